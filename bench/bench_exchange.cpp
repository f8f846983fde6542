// One exchange with a logger that answers at once, over loopback TCP and over a
// pseudo-terminal, with the pacing of the settings at 0 ("timeout = 0,0,0"), against the floor:
// a bare client making the same exchange with the same simulator (a raw socket or descriptor; on
// the serial line plus the prescribed 50 ms pause before each send). Prints the median time per exchange, the
// CPU time of the window thread per exchange, a table row per measure; then the CPU time spent waiting for a
// silent logger.
#include "BareTcp.h"
#include "BenchApplication.h"
#include "BenchTable.h"
#include "CommWindow.h"
#include "Frame.h"
#include "QlxSim.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialPort.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The median time of one exchange through the send routine, and the window thread's CPU.
double run(const char* name, CommWindow& comm, const LoggerDevice& device, int rounds, double& cpu) {
    std::vector<double> times;
    const double cpuStart = threadCpuMs();
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const QString reply = comm.line->SendCommand(QStringLiteral("AOnline()"), device);
        times.push_back(t.nsecsElapsed() / 1e6);
        if (reply.contains(QLatin1String("Time Out"))) ++failures;
    }
    cpu = (threadCpuMs() - cpuStart) / rounds;
    const Spread s = SpreadOf(times);
    std::printf("%-8s %4d exchanges  %s  window-thread CPU %7.3f ms/exchange  failures %d\n", name, rounds,
                qPrintable(s.text("ms", 3)), cpu, failures);
    return s.median;
}

QByteArray frame(bool serial) {
    return ((serial ? QStringLiteral("111") : QString()) +
            CommandFrame(QStringLiteral("AOnline()"), QStringLiteral("a"), false) +
            (serial ? QString() : QStringLiteral("\r\n")))
        .toLatin1();
}

// The same exchange by a bare TCP client on a raw socket.
double bareTcp(int port, int rounds) {
    BareTcpClient client;
    if (!client.connect(port)) return -1;
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        if (!client.exchange("AOnline()", 'a')) return -1;
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return SpreadOf(times).median;
}

// The same exchange by a bare client on the pseudo-terminal, after the prescribed pause.
double bareSerial(const QString& device, int rounds, double pauseMs) {
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0) return -1;
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const QByteArray out = frame(true);
        if (::write(fd, out.constData(), size_t(out.size())) != out.size()) break;
        QByteArray reply;
        while (!reply.contains('#')) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 3000) <= 0) break;
            char buf[512];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) reply.append(buf, int(n));
        }
        times.push_back(t.nsecsElapsed() / 1e6 + pauseMs);
    }
    ::close(fd);
    return SpreadOf(times).median;
}
} // namespace

int main(int argc, char** argv) {
    BenchApplication app(argc, argv);
    QTemporaryDir folder;
    SetProgramFolder(folder.path() + QLatin1Char('/'));
    ResetDeviceTable();
    Settings.tcpPause = Settings.badReplyPause = Settings.resendPause = 0;
    Settings.retryCount = 1;

    QlxSimulator sim;
    SimLogger logger;
    logger.Sensor[0].Name = QStringLiteral("Temp");
    sim.addLogger(logger);
    QlxSimulator::Options options;
    options.tcpPort = 0;
    options.ptyLink = folder.path() + QStringLiteral("/ports/COM7");
    if (!sim.start(options)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    SetLoggerTcpPortForTests(sim.tcpPort());

    LoggerLine line;
    loggerLine = &line;
    CommWindow comm(line);
    commWindow = &comm;
    LoggerDevice lan;
    lan.ID = QStringLiteral("a");
    lan.address = QStringLiteral("127.0.0.1");
    LoggerDevice serial = lan;
    serial.address = QStringLiteral("COM7");

    const double tcpFloor = bareTcp(sim.tcpPort(), 500);
    if (!comm.line->ConnectLan(lan.address)) return 1;
    double tcpExchangeCpu = 0, serialCpu = 0;
    const double tcp = run("tcp", comm, lan, 500, tcpExchangeCpu);
    // The serial path keeps its prescribed 50 ms pause before each send.
    const double serialOurs = run("serial", comm, serial, 60, serialCpu);
    comm.line->serialPort->setPortOpen(false);
    const double serialFloor = bareSerial(options.ptyLink, 60, 50.0);
    PrintFloorRow(QStringLiteral("tcp exchange"), tcp, QStringLiteral("bare client"), tcpFloor,
                  tcp / tcpFloor);
    PrintRow(QStringLiteral("tcp exchange, window-thread CPU"), tcpExchangeCpu,
             QStringLiteral("bare client's time"), tcpFloor);
    PrintFloorRow(QStringLiteral("serial exchange"), serialOurs, QStringLiteral("bare client + 50 ms pause"),
                  serialFloor, serialOurs / serialFloor);
    PrintRow(QStringLiteral("serial exchange, window-thread CPU"), serialCpu, QStringLiteral("limit"), 1.0);

    // A silent logger: the window thread should sleep through the whole wait.
    sim.setFault(Fault::Silent);
    const double cpuStart = threadCpuMs();
    QElapsedTimer t;
    t.start();
    comm.line->SendCommand(QStringLiteral("AOnline()"), lan);
    const double tcpWait = t.elapsed();
    const double tcpCpu = threadCpuMs() - cpuStart;
    const double cpuSerial = threadCpuMs();
    t.restart();
    comm.line->SendCommand(QStringLiteral("AOnline()"), serial);
    std::printf("silent   tcp wait %.0f ms, CPU %.3f ms; serial wait %.0f ms, CPU %.3f ms\n", tcpWait, tcpCpu,
                double(t.elapsed()), threadCpuMs() - cpuSerial);
    return BenchStatus();
}
