/*
 * Creates the program's windows and tears them down again. TForm1 comes first because the about,
 * read and comment dialogs take it as their parent. The read dialog is given callbacks for the
 * device list and for sending a command through Form1, which answer "Time Out" once Form1 is gone.
 * Teardown deletes the parentless windows, then Form1, which takes its child dialogs with it, so
 * their pointers are only cleared.
 */
#include "TavrinApp.h"

#include "MainMenu.h"
#include "Unit1.h"
#include "Unit_About.h"
#include "Unit_Comm.h"
#include "Unit_Show1.h"
#include "Unit_comment.h"
#include "Unit_message.h"
#include "Unit_read.h"
#include "Unit_wait2.h"

void CreateTavrinWindows(const QStringList& arguments) {
    Form1 = new TForm1();
    Form1->StartArguments = arguments;
    AboutBox = new TAboutBox(Form1);
    Form_read = new TForm_read(Form1);
    Form_read->DeviceItems = [] { return DeviceChooserItems(); };
    Form_read->Send2QLX = [](const QString& command, const Device_Rec& device) {
        return Form1 ? Form1->Send2QLX(command, device) : QStringLiteral("Time Out");
    };
    Form_comment = new TForm_comment(Form1);
    Form_Show = new TForm_Show();
    Form_Comm = new TForm_Comm();
    Form_wait2 = new TForm_wait2();
    Form_Message = new TForm_Message();
}

void DestroyTavrinWindows() {
    delete Form_Message;
    Form_Message = nullptr;
    delete Form_wait2;
    Form_wait2 = nullptr;
    delete Form_Show;
    Form_Show = nullptr;
    delete Form_Comm;
    Form_Comm = nullptr;
    delete Form1; // owns the dialogs
    Form1 = nullptr;
    AboutBox = nullptr;
    Form_read = nullptr;
    Form_comment = nullptr;
}
