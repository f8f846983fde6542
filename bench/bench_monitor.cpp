// The online monitor as the user meets it: the program's eight windows, the main window showing
// one sensor's file, the monitor opened from the main window's button with 31 sensors whose
// current-year files hold the whole year, and the loggers answering at once. Measures, from the
// start of a redraw to the end of the chart's next paint on the screen:
// - a redraw (every file read and decoded, the month's 3-hour means into 31 series, the paint),
//   against the limit of 20 ms;
// - a tick as the user has it every "refresh" seconds: one poll of a logger that answers at once
//   (the simulator over loopback TCP, through the communication window), against 5 ms.
// Prints the median of many runs and a table row per measure.
//   bench_monitor [runs]   (default 30)
#include "BenchApplication.h"
#include "BenchTable.h"
#include "CommWindow.h"
#include "DeviceTable.h"
#include "MainWindow.h"
#include "OnlineMonitor.h"
#include "OnlineMonitorWindow.h"
#include "QlxSim.h"
#include "ReportChartView.h"
#include "TavrinApp.h"
#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
constexpr double RedrawLimitMs = 20.0;
constexpr double TickLimitMs = 5.0;

QString codeOf(double value) {
    const int raw = int(std::lround((value + 100.0) * 10.0));
    return QString(QChar(char16_t(60 + raw / 60))) + QChar(char16_t(60 + raw % 60));
}

QStringList fullYear(int yy, int sensor, double shift = 0) {
    QStringList lines{QStringLiteral("Para(0,1,T,0,1,T,18,28,0,0,%1,1,1):245,b#").arg(yy)};
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= (m <= 6 ? 31 : 30); ++d) {
            QString codes;
            for (int h = 0; h < 24; ++h)
                codes += codeOf(20.0 + shift + sensor * 0.5 + 4.0 * std::sin((h + d + m) / 3.8));
            lines << QStringLiteral("%1,%2,%3,").arg(m).arg(d).arg(codes);
        }
    return lines;
}

// Runs the event loop until the chart has been painted once more.
void waitForPaint(PaintCounter& counter) {
    const int before = counter.paints;
    WaitUntil([&] { return counter.paints != before; }, 5000);
}
} // namespace

int main(int argc, char** argv) {
    BenchApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 30;
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    SetFixedClock(QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0)));
    const SolarDateTime today = SolarToday();

    // Eight LAN loggers, 31 named sensors, answering at once.
    QlxSimulator sim;
    QlxSimulator::Options options;
    options.tcpPort = 0;
    if (!sim.start(options)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    SetLoggerTcpPortForTests(sim.tcpPort());
    QStringList status;
    QDir().mkpath(root + QString::number(today.year));
    for (int d = 0; d < 8; ++d) {
        QStringList names;
        for (int s = 0; s < 4; ++s)
            names << (d * 4 + s < 31 ? QStringLiteral("S%1").arg(d * 4 + s) : QString());
        status << QStringLiteral("device  =Dev%1,127.0.0.1,%2,%3,T,lan,")
                      .arg(d)
                      .arg(names.join(QLatin1Char(',')))
                      .arg(QChar('a' + d));
        SimLogger logger;
        logger.ID = QChar('a' + d);
        for (int s = 0; s < 4; ++s)
            logger.Sensor[s].Name = names[s];
        sim.addLogger(logger);
    }
    // No pause before a LAN command: the tick's own work is measured.
    status << QStringLiteral("timeout = 0,0,0");
    // Each redraw follows new readings, as after the hourly download: every line changes.
    auto writeFiles = [&](double shift) {
        for (int sensor = 0; sensor < 31; ++sensor)
            WriteLines(root + QStringLiteral("%1/S%2_%3%4.rep")
                                  .arg(today.year)
                                  .arg(sensor)
                                  .arg(QChar('a' + sensor / 4))
                                  .arg(sensor % 4),
                       fullYear(today.year, sensor, shift));
    };
    writeFiles(0);
    WriteLines(root + QStringLiteral("DeviceStatus.txt"), status);
    SetProgramFolder(root);
    CreateTavrinWindows({});
    mainWindow->resize(1280, 800);
    mainWindow->show();
    mainWindow->OpenDataFile(root + QStringLiteral("%1/S5_b1.rep").arg(today.year));

    // The redraws are measured without traffic; the ticks poll through the real link.
    MonitorLink& link = OnlineLink();
    const MonitorLink realLink = link;
    link.SendToLogger = [](const QString&, const LoggerDevice&) { return QStringLiteral("Time Out"); };
    link.getAllClick = [] {};
    link.ConnectLan = [](const QString&) { return true; };
    link.TcpConnected = [] { return false; };
    onlineMonitorWindow->pollTimer->setInterval(3600 * 1000);

    PaintCounter counter;
    onlineMonitorWindow->monitorChart->viewport()->installEventFilter(&counter);
    std::vector<double> redraw, tick;
    int drawn = 0;
    int polls = 0;
    // Measured once the monitor is up, from within its modal loop as the program runs it.
    QTimer measure;
    measure.setInterval(10);
    QObject::connect(&measure, &QTimer::timeout, [&] {
        if (!onlineMonitorWindow->isVisible()) return;
        measure.stop();
        waitForPaint(counter);
        for (int i = 0; i < MonitorSeriesCount; ++i)
            drawn += onlineMonitorWindow->SeriesActive(i) && !onlineMonitorWindow->SeriesPoints(i).isEmpty();
        for (int i = 0; i < runs; ++i) {
            writeFiles(0.1 * ((i % 5) + 1));
            QElapsedTimer t;
            t.start();
            onlineMonitorWindow->DrawMonthChart();
            waitForPaint(counter);
            redraw.push_back(t.nsecsElapsed() / 1e6);
        }
        FirstScan = false;
        link.SendToLogger = realLink.SendToLogger;
        link.ConnectLan = realLink.ConnectLan;
        link.TcpConnected = realLink.TcpConnected;
        link.TcpDisconnect = realLink.TcpDisconnect;
        link.ClearOnlineDone = realLink.ClearOnlineDone;
        Settings.refresh = 1;
        Settings.ticksSinceRefresh = 0;
        const int framesBefore = sim.receivedCount();
        for (int i = 0; i < runs * 5; ++i) {
            QElapsedTimer t;
            t.start();
            onlineMonitorWindow->pollTimerTimeout();
            tick.push_back(t.nsecsElapsed() / 1e6);
        }
        polls = sim.receivedCount() - framesBefore;
        onlineMonitorWindow->closeClick();
    });
    measure.start();
    // The main window's button: download (nothing new), then the monitor, modal until closed.
    mainWindow->showOnlineClick();

    const Spread r = SpreadOf(redraw), k = SpreadOf(tick);
    std::printf("series drawn: %d of 31\n", drawn);
    std::printf("redraw, 31 sensors, full-year files, main window present: %s\n", qPrintable(r.text()));
    std::printf("tick polling one logger: %s; %d polls in %d ticks\n", qPrintable(k.text()), polls,
                int(tick.size()));
    PrintRow(QStringLiteral("monitor redraw, 31 full-year sensors, main window present"), r.median,
             QStringLiteral("limit"), RedrawLimitMs);
    PrintRow(QStringLiteral("monitor tick, one poll of an answering logger"), k.median,
             QStringLiteral("limit"), TickLimitMs);
    DestroyTavrinWindows();
    sim.stop();
    return drawn == 31 && polls == int(tick.size()) ? BenchStatus() : 1;
}
