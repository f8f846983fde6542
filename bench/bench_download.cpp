// Download of all devices as the user starts it, with the program's windows up (main window,
// communication window, progress dialog, message list): a year of four sensors from the simulator, over
// loopback TCP with "timeout = 0,0,0", and over a pseudo-terminal with the simulator emulating 9600-baud wire
// time. Compares with a bare client making the same connection and exchanges with the same simulator (a raw
// socket or descriptor doing only the exchanges: frame, send, read until a complete verified
// reply), and on the serial line with the wire limit: the bytes of both frames of every
// exchange at 960 bytes/s plus the prescribed 50 ms pause before each send. Prints the time per
// day, the window thread's CPU per exchange and a table row per measure, min/median/max over the
// rounds; fails when the program beats a floor (the bench is then broken) or misses a limit.
//
// TCP rounds: the bare client runs just before and just after the program, on the same
// simulator and thread, and the round's floor is the faster of its two runs; the row's ratio is
// the median of the rounds' own ratios. The client and the simulator share one CPU (the first
// the bench may use): the bare client sleeps in poll() the moment it has sent, so with the
// simulator on another CPU every reply has to wake an idle CPU, while the program is often
// still at its own work when the reply comes. On a virtual machine whose idle CPUs halt-poll,
// that wake-up costs a few microseconds or up to a hundred, in spells that last whole runs: the
// bare client then takes four times as long as its quick runs and the program "beats" it. On
// one CPU neither side pays a CPU's wake-up, a reply costs the same switch to and from the
// simulator for both, and what is compared is the work each does per exchange. The faster of
// two floor runs bracketing the program's is a time the exchanges really took, so it stays a
// lower bound. The fastest floor of all rounds is printed beside it.
//   bench_download [days [tcp|serial [rounds]]]   (default: 366 days, both paths, 5 tcp / 1 serial)
#include "BareTcp.h"
#include "BenchApplication.h"
#include "BenchTable.h"
#include "Clock.h"
#include "CommWindow.h"
#include "EventWait.h"
#include "Frame.h"
#include "MainWindow.h"
#include "MessageList.h"
#include "ProgressDialog.h"
#include "QlxSim.h"
#include "TavrinApp.h"
#include "TestSupport.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Sensors = 4;
constexpr int SerialPauseMs = 50;
// The TCP download may take this many times the bare client's time.
constexpr double TcpMaxRatio = 1.2;

// The commands of one download, in order.
QStringList Commands(int days) {
    QStringList out;
    for (int s = 0; s < Sensors; ++s) {
        out << QStringLiteral("ASenPara(0,%1)").arg(s);
        for (int doy = 367 - days; doy <= 366; ++doy) {
            int m = 0, d = 0;
            DayOfYearToSolar(doy, m, d);
            out << QStringLiteral("AExportDay(%1,%2,%3,%1)").arg(d).arg(s).arg(m);
        }
    }
    return out;
}

// A bare TCP client: the connection the program opens too, each frame, then the reply read until
// it is a complete packet with a good checksum.
double BareTcpMs(int port, const std::vector<std::string>& commands) {
    BareTcpClient client;
    QElapsedTimer t;
    t.start();
    if (!client.connect(port)) return -1;
    for (const std::string& c : commands)
        if (!client.exchange(c, 'a')) return -1;
    return t.nsecsElapsed() / 1e6;
}

// Keeps the calling thread, and every thread it starts from now on, on the first CPU it may
// use; restores what it had when it goes.
class OneCpu {
  public:
    OneCpu() {
        if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &saved_)) continue;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
            return;
        }
    }
    ~OneCpu() {
        if (pinned_) sched_setaffinity(0, sizeof saved_, &saved_);
    }
    OneCpu(const OneCpu&) = delete;
    OneCpu& operator=(const OneCpu&) = delete;

  private:
    cpu_set_t saved_{};
    bool pinned_ = false;
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A bare serial client on the pseudo-terminal; bytes counts both directions.
double BareSerialMs(const QString& device, const QStringList& commands, qint64& bytes) {
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0) return -1;
    QElapsedTimer t;
    t.start();
    for (const QString& c : commands) {
        const QByteArray out = ("111" + CommandFrame(c, QStringLiteral("a"), false)).toLatin1();
        if (::write(fd, out.constData(), size_t(out.size())) != out.size()) break;
        bytes += out.size();
        QByteArray reply;
        while (!reply.contains('#')) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 3000) <= 0) {
                ::close(fd);
                return -1;
            }
            char buf[512];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) reply.append(buf, int(n));
        }
        bytes += reply.size();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    ::close(fd);
    return ms;
}

struct Result {
    double downloadMs = 0, floorMs = 0; // floorMs: the faster of the round's floor runs
    double wireLimitMs = 0;             // serial: the bytes at 960 bytes/s and the pauses
    double cpuPerExchangeMs = 0;
    int exchanges = 0;
    bool complete = false;
};

Result Run(bool serial, int days, const TempProgramFolder& folder, bool floorFirst) {
    Result r;
    QlxSimulator sim;
    SimLogger logger;
    logger.ID = QStringLiteral("a");
    for (int s = 0; s < Sensors; ++s)
        logger.Sensor[s].Name = QStringLiteral("S%1").arg(s);
    sim.addLogger(logger);
    QlxSimulator::Options o;
    o.tcp = !serial;
    o.tcpPort = 0;
    if (serial) o.ptyLink = folder.path() + QStringLiteral("ports/COM3");
    if (!sim.start(o)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return r;
    }
    sim.setWireTime(serial);
    if (!serial) SetLoggerTcpPortForTests(sim.tcpPort());

    const QStringList commands = Commands(days);
    r.exchanges = int(commands.size());
    std::vector<std::string> bareCommands;
    for (const QString& c : commands)
        bareCommands.push_back(c.toStdString());
    bool floorFailed = false;
    auto runFloor = [&] {
        qint64 bytes = 0;
        const double bare =
            serial ? BareSerialMs(o.ptyLink, commands, bytes) : BareTcpMs(sim.tcpPort(), bareCommands);
        if (bare < 0) floorFailed = true;
        const double floor = serial ? bare + double(SerialPauseMs) * commands.size() : bare;
        r.floorMs = r.floorMs > 0 ? std::min(r.floorMs, floor) : floor;
        r.wireLimitMs = bytes * 1000.0 / 960.0 + double(SerialPauseMs) * commands.size();
    };
    // The serial wire time dwarfs the wake-ups: one floor run a round, taking turns going first.
    if (floorFirst || !serial) runFloor();

    ResetDeviceTable();
    Settings.RootDir = folder.path();
    QStringList status{serial ? QStringLiteral("device  =Bench,COM3,S0,S1,S2,S3,a,T,wired,")
                              : QStringLiteral("device  =Bench,127.0.0.1,S0,S1,S2,S3,a,T,lan,"),
                       QStringLiteral("timeout = 0,0,0")};
    folder.writeLines(QStringLiteral("DeviceStatus.txt"), status);
    int m = 0, d = 0;
    DayOfYearToSolar(367 - days, m, d);
    QStringList last{QStringLiteral("Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute")};
    for (int s = 0; s < Sensors; ++s)
        last << QStringLiteral("a,T,%1,0,95,%2,%3,0,0,").arg(s).arg(m).arg(d);
    folder.writeLines(QStringLiteral("Last_refresh.txt"), last);
    LoadDevices();

    CreateTavrinWindows({});
    mainWindow->resize(1024, 700);
    mainWindow->show();
    // The button is the communication window's: the user opened it over the main window, and
    // both have long been laid out and drawn when the click comes.
    commWindow->show();
    commWindow->activateWindow();
    Pump(300);
    QElapsedTimer t;
    t.start();
    const double cpuStart = threadCpuMs();
    commWindow->getAllClick();
    r.downloadMs = t.nsecsElapsed() / 1e6;
    r.cpuPerExchangeMs = (threadCpuMs() - cpuStart) / r.exchanges;
    r.complete = true;
    for (int s = 0; s < Sensors; ++s)
        r.complete = r.complete && deviceTable[0].Sensor[s].downloaded;
    DestroyTavrinWindows();
    if (!floorFirst || !serial) runFloor();
    if (floorFailed) r.floorMs = -1;
    sim.stop();
    return r;
}

// Where the time added to the floor goes: downloads of one day a sensor are nearly all the
// download's fixed work (the dialog shown and painted, the connection, the data files written and
// synced, the reply memo filled), the year's extra days nearly all exchanges.
void PrintTcpDecomposition(int rounds, int exchanges, const std::vector<double>& perDay,
                           const std::vector<double>& floorPerDay, int days) {
    std::vector<double> oneDay, oneDayFloor;
    int shortExchanges = 0;
    for (int round = 0; round < rounds; ++round) {
        TempProgramFolder folder;
        const Result r = Run(false, 1, folder, round % 2 == 0);
        if (r.floorMs <= 0 || !r.complete) return;
        shortExchanges = r.exchanges;
        oneDay.push_back(r.downloadMs);
        oneDayFloor.push_back(r.floorMs);
    }
    const double fixedMs = SpreadOf(oneDay).median - SpreadOf(oneDayFloor).median;
    const double yearMs = SpreadOf(perDay).median * days * Sensors;
    const double yearFloorMs = SpreadOf(floorPerDay).median * days * Sensors;
    const int more = exchanges - shortExchanges;
    std::printf("  a download of 1 day a sensor: %.2f ms over its floor (the fixed work of a download)\n",
                fixedMs);
    std::printf("  each further exchange: %.4f ms, bare client %.4f ms, ratio %.3f\n",
                (yearMs - SpreadOf(oneDay).median) / more,
                (yearFloorMs - SpreadOf(oneDayFloor).median) / more,
                (yearMs - SpreadOf(oneDay).median) / (yearFloorMs - SpreadOf(oneDayFloor).median));
}

} // namespace

int main(int argc, char** argv) {
    BenchApplication app(argc, argv);
    const int days = argc > 1 ? qBound(1, atoi(argv[1]), 366) : 366;
    // 2017-03-20 is 95/12/30, day 366, late in the evening: every day of the year is complete.
    SetFixedClock(QDateTime(QDate(2017, 3, 20), QTime(23, 30)));

    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (bool serial : {false, true}) {
        if (!only.isEmpty() && only != (serial ? QLatin1String("serial") : QLatin1String("tcp"))) continue;
        // Loopback times are fractions of a millisecond and jump with the machine's load: the
        // spread of a few rounds is shown. The serial line's wire time dwarfs that.
        const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : serial ? 1 : 5;
        std::optional<OneCpu> oneCpu;
        if (!serial) oneCpu.emplace();
        std::vector<double> ratio, added, cpu, perDay, floorPerDay;
        bool complete = true;
        Result last;
        for (int round = 0; round < rounds; ++round) {
            TempProgramFolder folder;
            const Result r = Run(serial, days, folder, round % 2 == 0);
            if (r.floorMs <= 0) {
                std::fprintf(stderr, "the bare client failed\n");
                return 1;
            }
            last = r;
            complete = complete && r.complete;
            const double bound = serial ? r.wireLimitMs : r.floorMs;
            ratio.push_back(r.downloadMs / bound);
            added.push_back((r.downloadMs - r.floorMs) / r.exchanges);
            cpu.push_back(r.cpuPerExchangeMs);
            perDay.push_back(r.downloadMs / (days * Sensors));
            floorPerDay.push_back(r.floorMs / (days * Sensors));
        }
        const Spread q = SpreadOf(ratio), a = SpreadOf(added), c = SpreadOf(cpu), d = SpreadOf(perDay),
                     f = SpreadOf(floorPerDay);
        const QString path = serial ? QStringLiteral("serial") : QStringLiteral("tcp");
        std::printf("%-6s %d days x %d sensors, %d exchanges, %d round(s): %s\n", qPrintable(path), days,
                    Sensors, last.exchanges, rounds, complete ? "complete" : "INCOMPLETE");
        std::printf("  time per day %s; bare client %s\n", qPrintable(d.text("ms", 3)),
                    qPrintable(f.text("ms", 3)));
        std::printf("  ratio to the %s: %s\n", serial ? "wire limit" : "bare client",
                    qPrintable(q.text("", 3)));
        std::printf("  added per exchange over the bare client %s\n", qPrintable(a.text("ms", 3)));
        std::printf("  window-thread CPU per exchange %s\n", qPrintable(c.text("ms", 3)));
        if (serial) {
            std::printf("  bare client's ratio to the wire limit: %.3f\n", last.floorMs / last.wireLimitMs);
            PrintFloorRow(QStringLiteral("serial download, %1 days x 4 sensors, per day").arg(days), d.median,
                          QStringLiteral("wire limit (bytes at 960 B/s + 50 ms pause per exchange)"),
                          d.median / q.median, q.median);
            PrintRow(QStringLiteral("serial download, CPU per exchange"), c.median, QStringLiteral("limit"),
                     1.0);
        } else {
            std::printf("  ratio of the median time to the fastest bare client of all rounds: %.3f\n",
                        d.median / f.min);
            PrintFloorRow(QStringLiteral("tcp download, %1 days x 4 sensors, per day").arg(days), d.median,
                          QStringLiteral("bare client (ratio: median over the rounds)"), f.median, q.median,
                          TcpMaxRatio);
            PrintRow(QStringLiteral("tcp download, time added per exchange over the bare client"), a.median,
                     QStringLiteral("limit"), 0.03);
            if (days > 1) PrintTcpDecomposition(rounds, last.exchanges, perDay, floorPerDay, days);
        }
        if (!complete) return 1;
    }
    return BenchStatus();
}
