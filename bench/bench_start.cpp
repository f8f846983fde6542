// Start of Tavrin to its first shown main window, with 31 devices and 124 sensors configured.
// Each run is a fresh process (this program started again with --child), so the time includes
// the application's start and the peak memory is that run's own. Prints the median wall time and
// the largest peak resident memory of the runs.
#include "BenchTable.h"
#include "MainWindow.h"
#include "ProgramFolder.h"
#include "TavrinApp.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {
// Ends the run when the main window is exposed on the screen: the first frame can be drawn.
class FirstExpose : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose && !done) {
            done = true;
            std::printf("shown\n");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
    bool done = false;
};

int child(int argc, char** argv, const QString& folder) {
    UseQtEventLoop();
    QApplication app(argc, argv);
    InstallWindowHooks();
    app.setLayoutDirection(Qt::RightToLeft);
    SetProgramFolder(folder);
    CreateTavrinWindows({});
    FirstExpose watch;
    mainWindow->winId();
    mainWindow->windowHandle()->installEventFilter(&watch);
    mainWindow->showMaximized();
    app.exec();
    DestroyTavrinWindows();
    return 0;
}

void writeDeviceStatus(const QString& folder) {
    QFile f(folder + "DeviceStatus.txt");
    if (!f.open(QIODevice::WriteOnly)) return;
    for (int i = 0; i < 31; ++i) {
        const QChar id = QChar('a' + (i % 26));
        f.write(QStringLiteral("device  =Logger %1,10.0.%2.%3,T%1a,T%1b,H%1c,H%1d,%4,T,lan,\r\n")
                    .arg(i)
                    .arg(i / 250)
                    .arg(i % 250 + 1)
                    .arg(i < 26 ? QString(id) : QString(id).toUpper())
                    .toUtf8());
    }
    f.write("refresh = 5\r\ncomment = Central lab\r\n");
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    writeDeviceStatus(folder);
    const int runs = 15;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QElapsedTimer wall;
        wall.start();
        // From the program's start to its word that the window is on the screen.
        p.start(QCoreApplication::applicationFilePath(), {"--child", folder});
        p.waitForReadyRead(60000);
        ms.push_back(wall.nsecsElapsed() / 1e6);
        p.waitForFinished(60000);
    }
    std::sort(ms.begin(), ms.end());
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    std::printf(
        "start to shown main window, 31 devices / 124 sensors: median %.1f ms over %d runs (limit 300 ms)\n",
        ms[ms.size() / 2], runs);
    std::printf("peak resident memory of a run: %.1f MB (limit 80 MB)\n", usage.ru_maxrss / 1024.0);
    PrintRow(QStringLiteral("start to shown main window, 124 sensors"), ms[ms.size() / 2],
             QStringLiteral("limit"), 300.0);
    PrintRow(QStringLiteral("peak resident memory at start"), usage.ru_maxrss / 1024.0,
             QStringLiteral("limit"), 80.0, "MB", 1);
    return BenchStatus();
}
