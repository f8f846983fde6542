#include "platform/EventWait.h"
#include "platform/Forms.h"
#include "Unit1.h"
#include "platform/TerminationSignals.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    HoldTerminationSignals();
    UseQtEventLoop();
    QApplication app(argc, argv);
    InstallWindowHooks();
    app.setApplicationName(QStringLiteral("Carvex"));
    app.setLayoutDirection(Qt::RightToLeft);
    carvex::TForm1 Form1;
    Form1.show();
    CloseOnTerminationSignals(&Form1);
    return app.exec();
}
