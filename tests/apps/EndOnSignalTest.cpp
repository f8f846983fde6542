// The programs told to end by a signal (a logout, a service manager, Ctrl+C) end as when their
// main window is closed: the serial port they hold is closed and its lock file goes with it.
#include "QlxSim.h"
#include "TestSupport.h"
#include "platform/EventWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The serial port's lock file when it names process pid (its first line): a lock left by an
// earlier run that was killed names another, and says nothing about this one.
QString LockFileOf(const QString& device, qint64 pid) {
    QString name = device;
    if (name.startsWith(QLatin1String("/dev/"))) name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // The folders Qt tries, in its order.
    const QStringList folders{
        "/var/lock",         "/etc/locks", "/var/spool/locks",
        "/var/spool/uucp",   "/tmp",       "/var/tmp",
        "/var/lock/lockdev", "/run/lock",  QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
    for (const QString& folder : folders) {
        QFile lock(folder + QStringLiteral("/LCK..") + name);
        if (!lock.open(QIODevice::ReadOnly)) continue;
        if (lock.readLine().trimmed().toLongLong() == pid) return lock.fileName();
    }
    return {};
}

// Runs the event loop until done() or the deadline, looking again every 50 ms: a file that
// appears raises no event of its own.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QTimer tick;
    tick.start(50);
    return WaitUntil(done, ms);
}

struct Case {
    const char* program;
    int signal;
    const char* deviceLine;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.program << " sent signal " << c.signal;
}

class EndOnSignal : public ::testing::TestWithParam<Case> {};

TEST_P(EndOnSignal, ReleasesTheSerialPort) {
    const Case c = GetParam();
    // The program folder is the executable's own: the program runs from a copy.
    QTemporaryDir folder;
    const QString program = folder.path() + QLatin1Char('/') + c.program;
    ASSERT_TRUE(QFile::copy(QStringLiteral(PROGRAM_DIR "/") + c.program, program));
    QFile status(folder.path() + "/DeviceStatus.txt");
    ASSERT_TRUE(status.open(QIODevice::WriteOnly));
    status.write(QByteArray(c.deviceLine) + "\r\ntimeout = 300,300,300\r\ntrycnt = 1\r\n");
    status.close();

    QlxSimulator sim;
    ASSERT_TRUE(sim.startForTest(false, folder.path() + "/", "COM3")) << sim.errorString().toStdString();
    SimLogger logger;
    logger.ID = "b";
    logger.Sensor[0].Name = "T1";
    sim.addLogger(logger);
    const QString device = sim.ptyName();

    QProcess run;
    run.setWorkingDirectory(folder.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(program, {});
    ASSERT_TRUE(run.waitForStarted(10000));
    QString lock;
    ASSERT_TRUE(WaitFor([&] { return !(lock = LockFileOf(device, run.processId())).isEmpty(); }, 20000))
        << c.program << " never opened " << device.toStdString();

    ::kill(run.processId(), c.signal);
    ASSERT_TRUE(WaitFor([&] { return run.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(lock)) << lock.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, EndOnSignal,
                         ::testing::Values(Case{"Tavrin", SIGTERM, "device  =Store,COM3,T1,,,,b,T,,"},
                                           Case{"TavrinClassic", SIGINT, "device  =Store,COM3,T1,,,,b,T,,"},
                                           Case{"Carvex", SIGHUP, "device  =Store,COM3,T1,T2,,,b,T,sms,"},
                                           Case{"Tavrin", SIGHUP, "device  =Store,COM3,T1,,,,b,T,,"}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.program) + "_" + std::to_string(info.param.signal);
                         });

} // namespace
