/*
 * Starts Brannic as a left-to-right application with one window, which closes on a termination
 * signal; the event loop's result is the exit code.
 */
#include "BrannicWindow.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"
#include "platform/TerminationSignals.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    HoldTerminationSignals();
    // Must come before QApplication is made, since QApplication reads it.
    UseQtEventLoop();
    QApplication app(argc, argv);
    InstallWindowHooks();
    app.setApplicationName(QStringLiteral("Brannic"));
    app.setLayoutDirection(Qt::LeftToRight);
    brannic::BrannicWindow window;
    brannic::brannicWindow = &window;
    window.show();
    CloseOnTerminationSignals(&window);
    return app.exec();
}
