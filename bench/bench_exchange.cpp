// One exchange with a logger that answers at once, over loopback TCP and over a
// pseudo-terminal, with the pacing of the settings at 0 ("timeout = 0,0,0"). Prints the median
// time per exchange, the part beyond the prescribed pacing, and the CPU time of the window
// thread per exchange; then the CPU time spent waiting for a silent logger.
#include "QlxSim.h"
#include "Unit_Comm.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void run(const char* name, TForm_Comm& comm, const Device_Rec& device, int rounds, double pacingMs) {
    std::vector<double> times;
    const double cpuStart = threadCpuMs();
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const QString reply = comm.Write2Dev(QStringLiteral("AOnline()"), device);
        times.push_back(t.nsecsElapsed() / 1e6);
        if (reply.contains(QLatin1String("Time Out"))) ++failures;
    }
    const double cpu = (threadCpuMs() - cpuStart) / rounds;
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf(
        "%-8s %4d exchanges  median %8.3f ms  beyond pacing %7.3f ms  window-thread CPU %7.3f ms/exchange"
        "  failures %d\n",
        name, rounds, median, median - pacingMs, cpu, failures);
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    SetProgramFolder(folder.path() + QLatin1Char('/'));
    ResetUnitDev();
    ProgramRec.TimeOut1 = ProgramRec.TimeOut2 = ProgramRec.TimeOut3 = 0;
    ProgramRec.tryCnt = 1;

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

    TForm_Comm comm;
    Form_Comm = &comm;
    Device_Rec lan;
    lan.ID = QStringLiteral("a");
    lan.IP = QStringLiteral("127.0.0.1");
    Device_Rec serial = lan;
    serial.IP = QStringLiteral("COM7");

    if (!comm.Connect2Lan(lan.IP)) return 1;
    run("tcp", comm, lan, 500, 0.0);
    // The serial path keeps its prescribed 50 ms pause before each send.
    run("serial", comm, serial, 60, 50.0);

    // A silent logger: the window thread should sleep through the whole wait.
    sim.setFault(Fault::Silent);
    const double cpuStart = threadCpuMs();
    QElapsedTimer t;
    t.start();
    comm.Write2Dev(QStringLiteral("AOnline()"), lan);
    const double tcpWait = t.elapsed();
    const double tcpCpu = threadCpuMs() - cpuStart;
    const double cpuSerial = threadCpuMs();
    t.restart();
    comm.Write2Dev(QStringLiteral("AOnline()"), serial);
    std::printf("silent   tcp wait %.0f ms, CPU %.3f ms; serial wait %.0f ms, CPU %.3f ms\n", tcpWait, tcpCpu,
                double(t.elapsed()), threadCpuMs() - cpuSerial);
    return 0;
}
