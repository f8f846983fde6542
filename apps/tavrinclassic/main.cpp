/*
 * Starts TavrinClassic: makes its windows from the arguments after the program name, shows the
 * main one over the screen's available area, runs the event loop, then destroys the windows.
 */
#include "ClassicApp.h"
#include "MainWindow.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[]) {
    HoldTerminationSignals();
    UseQtEventLoop();
    QApplication app(argc, argv);
    InstallWindowHooks();
    app.setApplicationName(QStringLiteral("TavrinClassic"));
    app.setLayoutDirection(Qt::RightToLeft);
    CreateClassicWindows(app.arguments().mid(1));
    // Without a window manager "maximized" means nothing; fill the screen ourselves.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        mainWindow->setGeometry(screen->availableGeometry());
    mainWindow->showMaximized();
    CloseOnTerminationSignals(mainWindow);
    const int code = app.exec();
    // Runs only after exec returns, so the windows outlive the event loop.
    DestroyClassicWindows();
    return code;
}
