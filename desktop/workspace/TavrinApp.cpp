/*
 * Builds and tears down the program's global windows. Creation fills the global pointers in a
 * fixed order: the logger line first, then the main window, then the dialogs parented to it, then
 * the free-standing windows. Destruction deletes the free-standing windows first, then the main
 * window. Deleting the main window takes its dialogs with it, so their pointers are only cleared.
 * The line is deleted last, because the communication window holds a reference to it.
 */
#include "TavrinApp.h"

#include "AboutBox.h"
#include "CommWindow.h"
#include "HeaderEditor.h"
#include "MainMenu.h"
#include "MainWindow.h"
#include "MessageList.h"
#include "OnlineMonitorWindow.h"
#include "ProgressDialog.h"
#include "ReadDialog.h"

void CreateTavrinWindows(const QStringList& arguments) {
    // The line first: the windows are given it.
    loggerLine = new LoggerLine();
    mainWindow = new MainWindow();
    mainWindow->StartArguments = arguments;
    aboutBox = new AboutBox(mainWindow);
    readDialog = new ReadDialog(mainWindow);
    readDialog->DeviceItems = [] { return DeviceChooserItems(); };
    readDialog->SendToLogger = [](const QString& command, const LoggerDevice& device) {
        // Once the main window pointer is null, the read dialog gets a "Time Out" reply instead of
        // a send.
        return mainWindow ? mainWindow->SendToLogger(command, device) : QStringLiteral("Time Out");
    };
    headerEditor = new HeaderEditor(mainWindow);
    onlineMonitorWindow = new OnlineMonitorWindow();
    // The communication window keeps the line by reference, so the line must outlive it.
    commWindow = new CommWindow(*loggerLine);
    progressDialog = new ProgressDialog();
    messageList = new MessageList();
}

void DestroyTavrinWindows() {
    delete messageList;
    messageList = nullptr;
    delete progressDialog;
    progressDialog = nullptr;
    delete onlineMonitorWindow;
    onlineMonitorWindow = nullptr;
    delete commWindow;
    commWindow = nullptr;
    delete mainWindow; // owns the dialogs
    mainWindow = nullptr;
    // These three were deleted with the main window, their parent, so they are cleared and not
    // deleted again.
    aboutBox = nullptr;
    readDialog = nullptr;
    headerEditor = nullptr;
    delete loggerLine;
    loggerLine = nullptr;
}
