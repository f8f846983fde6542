#pragma once
// A Carvex window in a temporary folder that is both the program folder (serial port links)
// and the working folder (DeviceStatus.txt), with boxes recorded and the timer held back so
// that each test ticks it itself.
#include "CarvexWindow.h"
#include "CommWindow.h"
#include "ProgramTest.h"
#include "QlxSim.h"
#include "SimModule.h"
#include "platform/EventWait.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace carvex_test {

inline const QString NotConnected = QStringLiteral("اتصال بر قرار نشده است");
inline const QString OpenPortFirst = QStringLiteral("ابتدا باید پور ت متصل به دستگاه را باز کنید ");

// The far end of a serial line, byte for byte: what Carvex wrote, and chunks written to it.
class RawPty {
  public:
    explicit RawPty(const QString& linkPath) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        const QString pty = QString::fromLocal8Bit(::ptsname(master_));
        slave_ = ::open(pty.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        termios t{};
        if (slave_ >= 0 && ::tcgetattr(slave_, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(slave_, TCSANOW, &t);
        }
        QDir().mkpath(QFileInfo(linkPath).absolutePath());
        QFile::link(pty, linkPath);
        notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            char data[1024];
            for (;;) {
                const ssize_t n = ::read(master_, data, sizeof data);
                if (n <= 0) break;
                received.append(data, int(n));
            }
        });
    }
    ~RawPty() {
        notifier_.reset();
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    bool ok() const { return master_ >= 0 && slave_ >= 0; }
    void write(const QByteArray& bytes) {
        [[maybe_unused]] auto n = ::write(master_, bytes.constData(), bytes.size());
    }
    // Waits until the text has arrived (generous limit: a guard against hanging only).
    bool waitFor(const QByteArray& text) {
        return WaitUntil([&] { return received.contains(text); }, 5000);
    }

    QByteArray received;

  private:
    int master_ = -1;
    int slave_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

class CarvexTest : public ProgramTest {
  protected:
    void SetUp() override {
        oldFolder_ = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    void TearDown() override {
        form.reset();
        sim.stop();
        SetLoggerTcpPortForTests(54321);
        QDir::setCurrent(oldFolder_);
        ProgramTest::TearDown();
    }

    void deviceFile(const QStringList& lines) { folder.writeLines("DeviceStatus.txt", lines); }

    void create() {
        form = std::make_unique<carvex::CarvexWindow>();
        form->readTimer->setInterval(24 * 3600 * 1000);
        form->readTimer->start();
        form->AnswerWaitMs = 100;
    }

    // A simulator with logger b and its SIM module; TCP on a free port of loopback.
    void startTcp() {
        addLogger();
        QlxSimulator::Options o;
        o.tcpPort = 0;
        ASSERT_TRUE(sim.start(o)) << sim.errorString().toStdString();
        SetLoggerTcpPortForTests(sim.tcpPort());
    }
    void startSerial(const QString& name = "COM3") {
        addLogger();
        QlxSimulator::Options o;
        o.tcp = false;
        o.ptyLink = folder.path() + "ports/" + name;
        ASSERT_TRUE(sim.start(o)) << sim.errorString().toStdString();
    }
    void addLogger() {
        SimLogger l;
        l.ID = "b";
        sim.addLogger(l);
    }
    static int closedPort() {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort();
    }

    // The log's entries (each ends its line).
    QStringList log() const {
        QString text = form->logMemo->toPlainText();
        if (text.isEmpty()) return {};
        if (text.endsWith('\n')) text.chop(1);
        return text.split('\n');
    }
    bool waitLog(const QString& line) {
        return WaitUntil([&] { return log().contains(line); }, 5000);
    }

    QlxSimulator sim;
    SimModule module{sim};
    std::unique_ptr<carvex::CarvexWindow> form;

  private:
    QString oldFolder_;
};

} // namespace carvex_test
