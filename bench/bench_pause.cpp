// CPU used by the waits while nothing happens and while data waits unread on a socket: a wait
// must sleep in the kernel, not spin. Prints CPU milliseconds per second of waiting.
#include "BenchTable.h"
#include "EventWait.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>
#include <ctime>

namespace {
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <class F> void measure(const char* what, F wait) {
    const double before = cpuMs();
    wait();
    const double cpu = (cpuMs() - before) / 1.0;
    std::printf("%-46s %6.1f ms CPU per second of waiting\n", what, cpu);
    // A wait sleeps: a hundredth of the waiting time is the most it may spend.
    PrintRow(QStringLiteral("CPU per second of waiting: %1").arg(QLatin1String(what)), cpu,
             QStringLiteral("limit"), 10.0, "ms", 1);
}
} // namespace

int main(int argc, char** argv) {
    UseQtEventLoop();
    QCoreApplication app(argc, argv);
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    WaitUntil([&] { return server.hasPendingConnections(); }, 2000);
    QTcpSocket* peer = server.nextPendingConnection();

    measure("pump, nothing happening", [] { Pump(1000); });
    measure("pause without input, nothing happening", [] { PauseWithoutInput(1000); });
    peer->write(QByteArray(100, 'x'));
    peer->flush();
    measure("pause without input, data unread on a socket", [] { PauseWithoutInput(1000); });
    measure("wait for something that never comes", [] { WaitUntil([] { return false; }, 1000); });
    return BenchStatus();
}
