// The online monitor left alone: Tavrin's windows, the monitor opened from the main window, three
// loggers of the simulator (two on the LAN, one on a pseudo-terminal) and a fourth LAN logger
// whose cable is out, under a simulated clock that runs through whole days: at minute 1 of every
// hour the hourly download, then the first scan and the polls of that hour.
// Prints the heap in use (malloc's count of bytes handed out) and the resident size at the end of
// each simulated day (with BENCH_DEBUG set, also the size of every memo), and the growth per day
// over the second half of the run, against the limit of 10 KB per day. With BENCH_KEEP_WINDOWS
// set the windows outlive the run, so that a heap profiler (heaptrack, diffing a short and a long
// run) names what still holds memory.
//   bench_monitor_memory [days] [polls per hour]   (default 30 and 2)
#include "BenchApplication.h"
#include "BenchTable.h"
#include "DeviceTable.h"
#include "MainWindow.h"
#include "OnlineMonitor.h"
#include "OnlineMonitorWindow.h"
#include "QlxSim.h"
#include "TavrinApp.h"
#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {
constexpr double GrowthLimitKbPerDay = 10.0;

// The simulator's thread reads the clock too.
std::atomic<qint64> clockMs{0};

void setClock(const QDateTime& t) {
    clockMs = t.toMSecsSinceEpoch();
}

// Bytes handed out by malloc, from the heap and in blocks of their own; freed memory is given back
// first, so that the resident size counts what is held.
double heapKb() {
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1024.0;
}

double residentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> f = statm.readAll().split(' ');
    return f.size() > 1 ? f[1].toDouble() * 4.0 : 0;
}
} // namespace

int main(int argc, char** argv) {
    BenchApplication app(argc, argv);
    const int days = argc > 1 ? std::max(2, atoi(argv[1])) : 30;
    const int polls = argc > 2 ? std::max(0, atoi(argv[2])) : 2;

    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    const QDateTime start(QDate(2026, 12, 14), QTime(10, 30, 0));
    setClock(start);
    SetClock([] { return QDateTime::fromMSecsSinceEpoch(clockMs); });

    QlxSimulator sim;
    if (!sim.startForTest(true, root, QStringLiteral("COM3"))) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return 2;
    }
    for (const char* id : {"a", "b", "c"}) {
        SimLogger l;
        l.ID = QLatin1String(id);
        l.Sensor[0].Name = QStringLiteral("T") + l.ID;
        l.Sensor[1].Name = QStringLiteral("H") + l.ID;
        sim.addLogger(l);
    }
    WriteLines(root + QStringLiteral("DeviceStatus.txt"),
               {QStringLiteral("device  =Lab,127.0.0.1,Ta,Ha,,,a,T,lan,"),
                QStringLiteral("device  =Store,COM3,Tb,Hb,,,b,T,wired,"),
                QStringLiteral("device  =Cold,127.0.0.1,Tc,Hc,,,c,T,lan,"),
                // Nothing listens there: the cable is out.
                QStringLiteral("device  =Far,127.0.0.2,Td,,,,d,T,lan,"), QStringLiteral("refresh = 1"),
                QStringLiteral("timecheak = 1"), QStringLiteral("timeout = 0,0,0"),
                QStringLiteral("trycnt = 2")});
    SetProgramFolder(root);
    CreateTavrinWindows({});
    mainWindow->show();

    std::vector<double> heap, resident;
    QTimer run;
    run.setSingleShot(true);
    run.setInterval(10);
    QObject::connect(&run, &QTimer::timeout, [&] {
        if (!onlineMonitorWindow || !onlineMonitorWindow->isVisible()) return run.start();
        onlineMonitorWindow->pollTimer->setInterval(3600 * 1000); // ticks come only from here
        QDateTime day = start;
        day.setTime(QTime(11, 0));
        for (int d = 0; d < days; ++d) {
            for (int h = 0; h < 24; ++h) {
                QDateTime t = day.addSecs(h * 3600 + 60); // minute 1: the hourly download
                for (int k = 0; k < polls + 2; ++k) {
                    setClock(t.addSecs(k));
                    onlineMonitorWindow->pollTimerTimeout();
                }
                // The simulator's own record of frames is no part of the program.
                sim.clearReceived();
            }
            day = day.addDays(1);
            Pump(0);
            heap.push_back(heapKb());
            resident.push_back(residentKb());
            std::printf("day %d: heap %.0f KB, resident %.0f KB\n", d + 1, heap.back(), resident.back());
            if (qEnvironmentVariableIsSet("BENCH_DEBUG")) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    for (QPlainTextEdit* m : w->findChildren<QPlainTextEdit*>())
                        std::printf("  %s/%s blocks %d chars %d undo %d\n", qPrintable(w->objectName()),
                                    qPrintable(m->objectName()), m->document()->blockCount(),
                                    m->document()->characterCount(), m->document()->availableUndoSteps());
            }
            std::fflush(stdout);
        }
        onlineMonitorWindow->closeClick();
    });
    run.start();
    mainWindow->showOnlineClick();

    // The memos fill up to their bounds over the first days (the frames sent within a day, the
    // replies within weeks); growth that goes on beyond them is a leak. The row takes the second
    // half of the run.
    // The least-squares slope: the transfer report empties itself every few days, so two single
    // days would measure its saw tooth.
    const auto perDay = [](const std::vector<double>& v, size_t from) {
        const double n = double(v.size() - from);
        if (n < 2) return 0.0;
        double mx = 0, my = 0;
        for (size_t i = from; i < v.size(); ++i) {
            mx += double(i) / n;
            my += v[i] / n;
        }
        double sxy = 0, sxx = 0;
        for (size_t i = from; i < v.size(); ++i) {
            sxy += (double(i) - mx) * (v[i] - my);
            sxx += (double(i) - mx) * (double(i) - mx);
        }
        return sxy / sxx;
    };
    const size_t half = heap.size() / 2;
    std::printf("heap growth per simulated day: days 1-%d %.1f KB, days %d-%d %.1f KB\n", int(half + 1),
                perDay(std::vector<double>(heap.begin(), heap.begin() + half + 1), 0), int(half + 1),
                int(heap.size()), perDay(heap, half));
    std::printf("resident growth per simulated day: days %d-%d %.1f KB\n", int(half + 1),
                int(resident.size()), perDay(resident, half));
    PrintRow(QStringLiteral("monitor heap growth per simulated day, second half of the run"),
             std::max(perDay(heap, half), 0.0), QStringLiteral("limit"), GrowthLimitKbPerDay, "KB", 1);
    sim.stop();
    // For a heap profiler: what still lives at the end shows where the growth comes from.
    if (qEnvironmentVariableIsSet("BENCH_KEEP_WINDOWS")) std::exit(0);
    DestroyTavrinWindows();
    return 0;
}
