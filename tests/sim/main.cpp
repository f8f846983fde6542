// qlx-sim: QLX loggers on TCP and on a pseudo-terminal, for trying the programs without one.
//   qlx-sim [--address 127.0.0.1] [--port 54321] [--pty <program folder>/ports/COM3]
//           [--logger a:Store:Temp,Humidity,,] ... [--delay ms] [--wire-time]
#include "QlxSim.h"
#include "SimLan.h"
#include "SimModule.h"
#include "platform/EventWait.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <unistd.h>

namespace {
// A signal only writes to this pipe; the event loop quits when it becomes readable.
int quitPipe[2] = {-1, -1};
// Only writes one byte to the pipe, since write may be called from a signal handler. The result is
// ignored.
void onSignal(int) {
    const char c = 'q';
    [[maybe_unused]] const auto n = ::write(quitPipe[1], &c, 1);
}
} // namespace

int main(int argc, char** argv) {
    UseQtEventLoop();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qlx-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("QLX logger simulator"));
    parser.addHelpOption();
    QCommandLineOption address(QStringLiteral("address"), QStringLiteral("TCP address to listen on."),
                               QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port (0: none)."),
                            QStringLiteral("port"), QStringLiteral("54321"));
    QCommandLineOption pty(QStringLiteral("pty"),
                           QStringLiteral("Link the serial side here, e.g. ports/COM3."),
                           QStringLiteral("path"));
    QCommandLineOption logger(
        QStringLiteral("logger"),
        QStringLiteral("A logger: ID:name:sensor1,sensor2,sensor3,sensor4 (repeatable)."),
        QStringLiteral("logger"));
    QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Answer time in ms."),
                             QStringLiteral("ms"), QStringLiteral("0"));
    QCommandLineOption wire(QStringLiteral("wire-time"),
                            QStringLiteral("Take the time of a 9600-baud line."));
    parser.addOptions({address, port, pty, logger, delay, wire});
    parser.process(app);

    // The simulator is created first because SimModule keeps a reference to it. Declared later,
    // the module objects are destroyed before it.
    QlxSimulator sim;
    SimModule simModule(sim);
    SimLan simLan(sim);
    QStringList loggers = parser.values(logger);
    // With no --logger option, a single logger "a" named QLX with two named sensors is simulated.
    if (loggers.isEmpty()) loggers << QStringLiteral("a:QLX:Temp,Humidity,,");
    for (const QString& text : loggers) {
        const QStringList parts = text.split(QLatin1Char(':'));
        SimLogger l;
        // Only the first character of the ID part is used. For example, "b:Store:Temp,Humidity,,"
        // gives ID b, name Store and sensors Temp, Humidity and two empty ones.
        l.ID = parts.value(0, QStringLiteral("a")).left(1);
        l.Name = parts.value(1, QStringLiteral("QLX"));
        // Sensors beyond the names given get empty names.
        const QStringList names = parts.value(2).split(QLatin1Char(','));
        for (int s = 0; s < 4; ++s)
            l.Sensor[s].Name = names.value(s);
        sim.addLogger(l);
    }
    // A non-numeric --delay value becomes 0, meaning no delay.
    sim.setReplyDelay(parser.value(delay).toInt());
    sim.setWireTime(parser.isSet(wire));

    QlxSimulator::Options options;
    options.tcpAddress = parser.value(address);
    options.tcpPort = parser.value(port).toInt();
    // Port 0 or a non-numeric port turns TCP off entirely here, although in Options a port of 0
    // would mean any free port.
    options.tcp = options.tcpPort > 0;
    options.ptyLink = parser.value(pty);
    QTextStream out(stdout);
    if (!sim.start(options)) {
        QTextStream(stderr) << "qlx-sim: " << sim.errorString() << Qt::endl;
        return 1;
    }
    // Prints the port the simulator reports after starting, not only the requested one.
    if (options.tcp) out << "TCP " << options.tcpAddress << ':' << sim.tcpPort() << Qt::endl;
    if (!options.ptyLink.isEmpty())
        out << "serial " << options.ptyLink << " -> " << sim.ptyName() << Qt::endl;
    // Echoes each received frame to standard output with a "<<" prefix.
    QObject::connect(&sim, &QlxSimulator::frameReceived, &app,
                     [&out](const QString& f) { out << "<< " << f << Qt::endl; });
    // If the pipe cannot be made, no handlers are installed and SIGINT and SIGTERM keep their
    // default effect.
    if (::pipe(quitPipe) == 0) {
        // The notifier is owned by app. When the signal byte makes the pipe readable, the event
        // loop quits and main returns through app.exec().
        auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    return app.exec();
}
