// Download of a whole year of four sensors from the simulator: over loopback TCP with
// "timeout = 0,0,0", and over a pseudo-terminal with the simulator emulating 9600-baud wire
// time. Prints the time per day and its ratio to the floor: the same exchanges made by a bare
// client (the simulator's own answer time, and on the serial line the wire time of both
// frames), plus on the serial line the prescribed 50 ms pause before each send.
//   bench_download [days [tcp|serial]]   (default: 366 days, both paths)
#include "Clock.h"
#include "Frame.h"
#include "QlxSim.h"
#include "TestSupport.h"
#include "Unit_Comm.h"
#include "Unit_message.h"
#include "Unit_wait2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int Sensors = 4;
constexpr int SerialPauseMs = 50;

// The commands of one download, in order.
QStringList Commands(int days) {
    QStringList out;
    for (int s = 0; s < Sensors; ++s) {
        out << QStringLiteral("ASenPara(0,%1)").arg(s);
        for (int doy = 367 - days; doy <= 366; ++doy) {
            int m = 0, d = 0;
            DayOfYearToShamsi(doy, m, d);
            out << QStringLiteral("AExportDay(%1,%2,%3,%1)").arg(d).arg(s).arg(m);
        }
    }
    return out;
}

// A bare TCP client: each frame, then the reply up to its "#".
double BareTcpMs(int port, const QStringList& commands) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(2000)) return -1;
    QElapsedTimer t;
    t.start();
    for (const QString& c : commands) {
        socket.write((CommandFrame(c, QStringLiteral("a"), false) + QStringLiteral("\r\n")).toLatin1());
        QByteArray reply;
        while (!reply.contains('#')) {
            if (!socket.waitForReadyRead(3000)) return -1;
            reply += socket.readAll();
        }
    }
    return double(t.elapsed());
}

// A bare serial client on the pseudo-terminal.
double BareSerialMs(const QString& device, const QStringList& commands) {
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0) return -1;
    QElapsedTimer t;
    t.start();
    for (const QString& c : commands) {
        const QByteArray out = ("111" + CommandFrame(c, QStringLiteral("a"), false)).toLatin1();
        if (::write(fd, out.constData(), size_t(out.size())) != out.size()) break;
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
    }
    const double ms = double(t.elapsed());
    ::close(fd);
    return ms;
}

struct Result {
    double downloadMs = 0, floorMs = 0;
    double sendOnlyMs = 0; // the same commands through the send routine, without the download
    bool complete = false;
};

Result Run(bool serial, int days, const TempProgramFolder& folder) {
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
    r.floorMs = serial ? BareSerialMs(o.ptyLink, commands) + double(SerialPauseMs) * commands.size()
                       : BareTcpMs(sim.tcpPort(), commands);

    ResetUnitDev();
    ProgramRec.RootDir = folder.path();
    QStringList status{serial ? QStringLiteral("device  =Bench,COM3,S0,S1,S2,S3,a,T,wired,")
                              : QStringLiteral("device  =Bench,127.0.0.1,S0,S1,S2,S3,a,T,lan,"),
                       QStringLiteral("timeout = 0,0,0")};
    folder.writeLines(QStringLiteral("DeviceStatus.txt"), status);
    int m = 0, d = 0;
    DayOfYearToShamsi(367 - days, m, d);
    QStringList last{QStringLiteral("Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute")};
    for (int s = 0; s < Sensors; ++s)
        last << QStringLiteral("a,T,%1,0,95,%2,%3,0,0,").arg(s).arg(m).arg(d);
    folder.writeLines(QStringLiteral("Last_refresh.txt"), last);
    LoadDevices();

    TForm_Comm comm;
    TForm_wait2 wait;
    TForm_Message messages;
    Form_Comm = &comm;
    Form_wait2 = &wait;
    Form_Message = &messages;
    QElapsedTimer t;
    t.start();
    comm.BtnGetAllClick();
    r.downloadMs = double(t.elapsed());
    r.complete = true;
    for (int s = 0; s < Sensors; ++s)
        r.complete = r.complete && DevTable[0].Sensor[s].Visit;

    // Where the time beyond the floor goes: the send routine alone, with the same commands.
    if (!serial) comm.Connect2Lan(QStringLiteral("127.0.0.1"));
    t.restart();
    for (const QString& c : commands)
        comm.Write2Dev(c, DevTable[0]);
    r.sendOnlyMs = double(t.elapsed());
    Form_Comm = nullptr;
    Form_wait2 = nullptr;
    Form_Message = nullptr;
    sim.stop();
    return r;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BoxRecorder::installDefault();
    const int days = argc > 1 ? qBound(1, atoi(argv[1]), 366) : 366;
    // 2017-03-20 is 95/12/30, day 366, late in the evening: every day of the year is complete.
    SetFixedClock(QDateTime(QDate(2017, 3, 20), QTime(23, 30)));

    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (bool serial : {false, true}) {
        if (!only.isEmpty() && only != (serial ? QLatin1String("serial") : QLatin1String("tcp"))) continue;
        // Loopback times are fractions of a millisecond and jump with the machine's load: the
        // best of a few rounds of each is compared. The serial line's wire time dwarfs that.
        const int rounds = serial ? 1 : 5;
        Result best;
        for (int round = 0; round < rounds; ++round) {
            TempProgramFolder folder;
            const Result r = Run(serial, days, folder);
            if (round == 0 || r.downloadMs < best.downloadMs) best.downloadMs = r.downloadMs;
            if (round == 0 || r.floorMs < best.floorMs) best.floorMs = r.floorMs;
            if (round == 0 || r.sendOnlyMs < best.sendOnlyMs) best.sendOnlyMs = r.sendOnlyMs;
            best.complete = (round == 0 || best.complete) && r.complete;
        }
        const double perDay = best.downloadMs / (days * Sensors);
        const double floorPerDay = best.floorMs / (days * Sensors);
        std::printf("%-6s %d days x %d sensors: %s  %.3f ms/day, floor %.3f ms/day, ratio %.3f"
                    " (send routine alone %.3f ms/day)\n",
                    serial ? "serial" : "tcp", days, Sensors, best.complete ? "complete" : "INCOMPLETE",
                    perDay, floorPerDay, floorPerDay > 0 ? perDay / floorPerDay : 0.0,
                    best.sendOnlyMs / (days * Sensors));
    }
    return 0;
}
