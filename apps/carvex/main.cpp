/*
 * Starts Carvex as a right-to-left application with one window, closed when a termination signal
 * arrives; the event loop's result is the exit code.
 */
#include "CarvexWindow.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"
#include "platform/TerminationSignals.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    HoldTerminationSignals();
    UseQtEventLoop();
    QApplication app(argc, argv);
    InstallWindowHooks();
    app.setApplicationName(QStringLiteral("Carvex"));
    app.setLayoutDirection(Qt::RightToLeft);
    carvex::CarvexWindow carvexWindow;
    carvexWindow.show();
    CloseOnTerminationSignals(&carvexWindow);
    return app.exec();
}
