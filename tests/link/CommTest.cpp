#include "ClassicEdition.h"
#include "CommWindow.h"
#include "Frame.h"
#include "ProgressDialog.h"
#include "QlxSim.h"
#include "ScopedEdition.h"
#include "TavrinTest.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"
#include "platform/SerialPort.h"
#include "platform/TcpClient.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// A logger "a" with two named sensors, a communication window, short time-outs.
class LinkTest : public TavrinTest {
  protected:
    void SetUp() override {
        TavrinTest::SetUp();
        AttemptsWithoutPauses(3);
        SimLogger logger;
        logger.ID = "a";
        logger.Sensor[0].Name = "Temp";
        logger.Sensor[1].Name = "Hum";
        sim.addLogger(logger);
        comm = openCommWindow();
        wait2 = openWindow(progressDialog);
    }
    void TearDown() override {
        closeWindows();
        sim.stop();
        TavrinTest::TearDown();
    }

    void startTcp() { ASSERT_TRUE(sim.startForTest(true)) << sim.errorString().toStdString(); }
    void startSerial(const QString& name = "COM3") {
        ASSERT_TRUE(sim.startForTest(false, folder.path(), name)) << sim.errorString().toStdString();
    }
    LoggerDevice device(const QString& ip, const QString& connection = {}) {
        LoggerDevice d;
        d.ID = "a";
        d.address = ip;
        d.Connection = connection;
        return d;
    }
    LoggerDevice lan() {
        EXPECT_TRUE(comm->line->ConnectLan("127.0.0.1"));
        return device("127.0.0.1");
    }
    static QString online() { return "Online"; }
    // The simulator records frames on its own thread; its signal wakes this thread's wait.
    bool waitForFrames(int n) {
        QObject receiver;
        QObject::connect(&sim, &QlxSimulator::frameReceived, &receiver, [] {});
        return WaitUntil([&] { return sim.receivedCount() >= n; }, 2000);
    }

    QlxSimulator sim;
    ProgressDialog* wait2 = nullptr;
    QString portLabel() const { return wait2->portLabel->text(); }
    QString statusLabel() const { return wait2->statusLabel->text(); }
};

bool isOnlineReply(const QString& reply) {
    return reply.startsWith("Online(") && reply.endsWith(",a#") && PacketCRC(reply) == 0;
}

TEST_F(LinkTest, TcpExchange) {
    startTcp();
    const LoggerDevice d = lan();
    EXPECT_EQ(comm->windowTitle(), "Connected");
    EXPECT_EQ(statusLabel(), "Status:Connected");
    EXPECT_EQ(portLabel(), "IP:127.0.0.1");

    const QString reply = comm->line->SendCommand("AOnline()", d);
    EXPECT_TRUE(isOnlineReply(reply)) << reply.toStdString();
    EXPECT_EQ(sim.received(), QStringList{"AOnline():30,a;"});
    // The frame reaches the memo soon after it went out.
    EXPECT_TRUE(WaitUntil([&] { return comm->sentLog->toPlainText() == "AOnline():30,a;"; }, 5000));
    EXPECT_EQ(Settings.sentCount, 1);
    EXPECT_EQ(Settings.receivedCount, 1);

    // the brace form goes out as such and is answered as the command it stands for
    Settings.Header = "{";
    EXPECT_TRUE(comm->line->SendCommand("AGetPara(1)", d).startsWith("Para(1,"));
    EXPECT_EQ(sim.received().last(), QStringLiteral("A{GetPara(1):%1,a}").arg(PacketCRC("A{GetPara(1)")));
}

// Each failure kind once or always, over TCP: what comes back and how often the frame went.
TEST_F(LinkTest, TcpRetriesByFailureKind) {
    startTcp();
    const LoggerDevice d = lan();
    const QByteArray message = "$Message(Low battery)#";
    const QByteArray otherDevice = QlxSimulator::ReplyPacket("MyDate(5,1,1,1,1)", "b").toLatin1();
    struct Case {
        const char* name;
        QList<FaultSpec> faults;
        int retryCount;
        QString expect; // "online": a valid Online reply
        int frames;
    } cases[] = {
        {"damaged once", {{Fault::BadChecksum}}, 3, online(), 2},
        {"damaged always", {{Fault::BadChecksum}, {Fault::BadChecksum}}, 2, "Time Out CRC", 2},
        {"CRC report once", {{Fault::Crc}}, 3, online(), 2},
        {"CRC report always", {{Fault::Crc}, {Fault::Crc}}, 2, "CRC(Error):90,a#", 2},
        {"silent once", {{Fault::Silent}}, 3, online(), 2},
        {"connection closed mid-reply", {{Fault::CloseMidReply}}, 3, online(), 2},
        {"split with pauses", {{Fault::Split}}, 3, online(), 1},
        {"message without checksum", {{Fault::Raw, message}}, 3, "Message(Low battery)#", 1},
        {"a valid packet of another device", {{Fault::Raw, otherDevice}}, 3, otherDevice.mid(1), 1},
    };
    sim.setSplit(3, 40); // pauses well above the 10 ms read time-out
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearReceived();
        sim.queueFaults(c.faults);
        Settings.retryCount = c.retryCount;
        const QString reply = comm->line->SendCommand("AOnline()", d);
        if (c.expect == online())
            EXPECT_TRUE(isOnlineReply(reply)) << reply.toStdString();
        else
            EXPECT_EQ(reply, c.expect);
        EXPECT_EQ(sim.receivedCount(), c.frames);
        sim.clearQueuedFaults(); // nothing left over for the next case
    }
}

// Hour codes run through the letters: a day whose hours spell "CRC" is the answer, taken at
// once; only the logger's own report sends the command again.
TEST_F(LinkTest, ADayWhoseHoursSpellCrcIsTheAnswer) {
    const QString hours = "RGRERCRCRCRERGRJRNRRRVRYR\\R_R`RaR`R_R\\RYRVRRRNRJ";
    ASSERT_EQ(hours.size(), 48);
    const QByteArray day = QlxSimulator::ReplyPacket("ExportDay(0,2,12,05," + hours + ")", "a").toLatin1();
    for (const bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "serial" : "tcp");
        if (serial)
            startSerial();
        else
            startTcp();
        const LoggerDevice d = serial ? device("COM3") : lan();
        struct Case {
            const char* name;
            QList<FaultSpec> faults;
            int frames;
        } cases[] = {
            {"the day, then silence", {{Fault::Raw, day}, {Fault::Silent}, {Fault::Silent}}, 1},
            {"the logger's report, then the day", {{Fault::Crc}, {Fault::Raw, day}}, 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            sim.clearReceived();
            sim.queueFaults(c.faults);
            EXPECT_EQ(comm->line->SendCommand("AExportDay(5,0,12,5)", d), QString::fromLatin1(day.mid(1)));
            EXPECT_EQ(sim.receivedCount(), c.frames);
            sim.clearQueuedFaults();
        }
        sim.stop();
    }
}

// Whatever a logger sends, the program goes on and the exchange fails cleanly.
TEST_F(LinkTest, TcpBadInput) {
    startTcp();
    const LoggerDevice d = lan();
    Settings.retryCount = 1;
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"garbage", "q!w@e%r^t&y*"},
        {"dollar without end", "$Online(1,2,3"},
        {"100 kB without end", "$" + QByteArray(100 * 1024, 'x')},
        {"binary zeros", QByteArray(64, '\0') + "#" + QByteArray(64, '\0')},
        {"packet end only", "####"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setFault(Fault::Raw, c.bytes);
        EXPECT_EQ(comm->line->SendCommand("AOnline()", d), "Time Out CRC");
    }
    sim.setFault(Fault::None);
    EXPECT_TRUE(isOnlineReply(comm->line->SendCommand("AOnline()", d)));
}

TEST_F(LinkTest, NothingIsSentWithoutTriesOrWithTheStopFlag) {
    startTcp();
    const LoggerDevice d = lan();
    Settings.retryCount = 0;
    EXPECT_EQ(comm->line->SendCommand("AOnline()", d), "Time Out 2");
    Settings.retryCount = 3;
    StopFlag = 1;
    EXPECT_EQ(comm->line->SendCommand("AOnline()", d), "Time Out");
    EXPECT_EQ(sim.receivedCount(), 0);
    EXPECT_EQ(Settings.sentCount, 0);
}

TEST_F(LinkTest, StopFlagEndsTheWaitWithTimeOut) {
    startTcp();
    const LoggerDevice d = lan();
    sim.setFault(Fault::Silent);
    QTimer::singleShot(50, [] { StopFlag = 1; });
    EXPECT_EQ(comm->line->SendCommand("AOnline()", d), "Time Out");
    EXPECT_EQ(sim.receivedCount(), 1);
}

// A click or timer handled inside a wait must not start a second exchange.
TEST_F(LinkTest, SecondCommandDuringAnExchangeIsRefused) {
    startTcp();
    const LoggerDevice d = lan();
    sim.setReplyDelay(200);
    QString inner = "not run";
    bool innerConnect = true;
    QTimer::singleShot(50, [&] {
        inner = comm->line->SendCommand("AGetDate()", d);
        innerConnect = comm->line->ConnectLan("127.0.0.1");
    });
    const QString reply = comm->line->SendCommand("AOnline()", d);
    EXPECT_TRUE(isOnlineReply(reply)) << reply.toStdString();
    EXPECT_EQ(inner, "Time Out");
    EXPECT_FALSE(innerConnect);
    EXPECT_EQ(sim.received(), QStringList{"AOnline():30,a;"});
    // afterwards the link is free again
    EXPECT_TRUE(comm->line->SendCommand("AGetDate()", d).startsWith("MyDate("));
}

// Persian text goes out in the line's code page; a character that has no byte there is refused
// before anything is sent, in both programs, and the user is told which one.
TEST_F(LinkTest, ACommandTheLineCannotCarryIsRefusedUnsent) {
    startTcp();
    Settings.retryCount = 1;
    for (const bool classic : {false, true}) {
        ScopedEdition edition(classic ? ClassicEditionInstance() : TavrinEdition());
        SCOPED_TRACE(classic ? "classic" : "tavrin");
        for (const QString& ip : {QStringLiteral("127.0.0.1"), QStringLiteral("COM3")}) {
            sim.clearReceived();
            boxes.boxes.clear();
            const LoggerDevice d = ip.contains('.') ? lan() : device(ip);
            EXPECT_EQ(comm->line->SendCommand(QStringLiteral("ASetName(0,Жара)"), d), "Time Out");
            EXPECT_EQ(comm->line->SendCommand(QStringLiteral("ASetName(0,温度)"), d), "Time Out");
            EXPECT_EQ(boxes.texts().size(), 2);
            EXPECT_TRUE(boxes.texts().value(0).endsWith(QStringLiteral("Жар")));
            EXPECT_TRUE(boxes.texts().value(1).endsWith(QStringLiteral("温度")));
            EXPECT_EQ(sim.receivedCount(), 0);
            EXPECT_FALSE(comm->line->serialPort->PortOpen());
        }
        boxes.boxes.clear();
        comm->line->SendCommand(QStringLiteral("ASetName(0,دما)"), lan());
        EXPECT_TRUE(waitForFrames(1));
        EXPECT_TRUE(sim.received().value(0).startsWith(QStringLiteral("ASetName(0,دما):")));
        EXPECT_TRUE(boxes.texts().filter("cannot carry").isEmpty());
        comm->line->tcpClient->Disconnect();
    }
}

TEST_F(LinkTest, LanDeviceWithoutConnectLanTimesOut) {
    startTcp();
    EXPECT_EQ(comm->line->SendCommand("AOnline()", device("127.0.0.1")), "Time Out");
    EXPECT_EQ(sim.receivedCount(), 0);
}

TEST_F(LinkTest, ConnectLanFailureIsReported) {
    QTcpServer probe; // a port with nobody listening
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    SetLoggerTcpPortForTests(probe.serverPort());
    probe.close();
    EXPECT_FALSE(comm->line->ConnectLan("127.0.0.1"));
    EXPECT_EQ(boxes.texts(), QStringList{"Cannot connect to this  IP: 127.0.0.1"});
    EXPECT_EQ(statusLabel(), "Status:Disconnected");
    EXPECT_EQ(portLabel(), "IP:127.0.0.1");
    EXPECT_FALSE(comm->line->tcpClient->Connected());
}

// The user waits on an exchange: the busy cursor shows while it runs and goes when it ends,
// answered, unanswered or refused a connection; a quiet exchange (the monitor's poll) shows none.
TEST_F(LinkTest, BusyCursorWhileAnExchangeRuns) {
    startTcp();
    QList<int> seen;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        seen << (QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1);
    });
    auto during = [&](const std::function<void()>& exchange) {
        seen.clear();
        watch.start();
        exchange();
        watch.stop();
        return seen;
    };
    ASSERT_TRUE(comm->line->ConnectLan("127.0.0.1"));
    Settings.tcpPause = 100;
    struct Case {
        const char* what;
        QString id;
        bool quiet;
        bool busy;
    } cases[] = {
        {"answered", "a", false, true}, {"unanswered", "z", false, true}, {"quiet", "a", true, false}};
    for (const Case& c : cases) {
        LoggerDevice d = device("127.0.0.1");
        d.ID = c.id;
        const QList<int> cursors = during([&] {
            std::optional<QuietExchanges> quiet;
            if (c.quiet) quiet.emplace();
            comm->line->SendCommand("AOnline()", d);
        });
        ASSERT_FALSE(cursors.isEmpty()) << c.what;
        EXPECT_EQ(cursors.contains(int(Qt::WaitCursor)), c.busy) << c.what;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.what;
    }

    QTcpServer probe; // a connection refused
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    SetLoggerTcpPortForTests(probe.serverPort());
    probe.close();
    BoxRecorder refusal;
    EXPECT_FALSE(comm->line->ConnectLan("127.0.0.1"));
    EXPECT_EQ(refusal.texts().size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LinkTest, ReadBufferReadsUntilSilence) {
    startTcp();
    ASSERT_TRUE(comm->line->ConnectLan("127.0.0.1"));
    comm->line->tcpClient->WriteLn("AGetExPa(9):128,a;");
    // The read starts once the reply is under way; how long a busy machine takes to answer is
    // not what this checks.
    ASSERT_TRUE(WaitUntil([&] { return comm->line->tcpClient->HasReceived(); }, 5000));
    EXPECT_EQ(comm->ReadBuffer(comm->line->tcpClient), "$Ex_para(0,3,1):37,a#");
    EXPECT_EQ(comm->ReadBuffer(comm->line->tcpClient), "");
}

TEST_F(LinkTest, LanPacketsAreShownWithTheirMessages) {
    comm->ShowLanPackets("Para(0,1):5,a#$Message(Saved):1,a#");
    EXPECT_EQ(comm->receivedLog->toPlainText(), "Para(0,1):5,a\nMessage(Saved):1,a");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Message(Saved):1,a");
    EXPECT_EQ(boxes.boxes[0].buttons, btnOK | btnCancel);
}

// ---------------------------------------------------------------- serial line

TEST_F(LinkTest, SerialExchangeOpensThePort) {
    startSerial();
    const QString reply = comm->line->SendCommand("AOnline()", device("COM3"));
    EXPECT_TRUE(isOnlineReply(reply)) << reply.toStdString();
    EXPECT_TRUE(comm->line->serialPort->PortOpen());
    EXPECT_EQ(comm->line->serialPort->CommPort(), 3);
    EXPECT_EQ(portLabel(), "COM3");
    EXPECT_EQ(sim.received(), QStringList{"AOnline():30,a;"});
    EXPECT_EQ(Settings.receivedCount, 1);

    // an address that names no port takes the open one
    EXPECT_TRUE(comm->line->SendCommand("AGetExPa(9)", device("")).startsWith("Ex_para("));
    EXPECT_EQ(sim.receivedCount(), 2);
    // a device on another port is never asked on this one; its own port is not there
    EXPECT_TRUE(comm->line->SendCommand("AGetExPa(9)", device("COM4")).contains("Time Out"));
    EXPECT_EQ(sim.receivedCount(), 2);
}

TEST_F(LinkTest, SerialWirelessCopies) {
    startSerial();
    const QString reply = comm->line->SendCommand("AOnline()", device("COM3", "wireless"));
    EXPECT_TRUE(isOnlineReply(reply)) << reply.toStdString();
    EXPECT_TRUE(waitForFrames(5));
    EXPECT_EQ(sim.received(), QStringList(5, "AOnline():30,a;"));
}

TEST_F(LinkTest, SerialRetriesAndSplitReplies) {
    startSerial();
    sim.setSplit(4, 40);
    struct Case {
        const char* name;
        QList<FaultSpec> faults;
        QString expect;
        int frames;
    } cases[] = {
        {"split in chunks", {{Fault::Split}}, online(), 1},
        {"damaged once", {{Fault::BadChecksum}}, online(), 2},
        {"CRC report once", {{Fault::Crc}}, online(), 2},
        {"message", {{Fault::Raw, "$Message(Door open)#"}}, "Message(Door open)#", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearReceived();
        sim.queueFaults(c.faults);
        const QString reply = comm->line->SendCommand("AOnline()", device("COM3"));
        if (c.expect == online())
            EXPECT_TRUE(isOnlineReply(reply)) << reply.toStdString();
        else
            EXPECT_EQ(reply, c.expect);
        EXPECT_EQ(sim.receivedCount(), c.frames);
    }
}

TEST_F(LinkTest, SerialSilenceAndEndlessGarbage) {
    startSerial();
    Settings.retryCount = 1;
    sim.setFault(Fault::Silent);
    EXPECT_EQ(comm->line->SendCommand("AOnline()", device("COM3")), "Time Out CRC");
    sim.setFault(Fault::Raw, "$" + QByteArray(100 * 1024, 'x'));
    EXPECT_EQ(comm->line->SendCommand("AOnline()", device("COM3")), "Time Out CRC");
    EXPECT_LE(comm->line->receivedText.size(), ReceiveLimit);
    EXPECT_EQ(sim.receivedCount(), 2);
}

TEST_F(LinkTest, SerialPortTroubleGivesTimeOut) {
    // no "COM" in the address and no port open; then a port that does not exist
    Settings.retryCount = 2;
    EXPECT_EQ(comm->line->SendCommand("AOnline()", device("XYZ")), "Time Out");
    EXPECT_EQ(comm->line->SendCommand("AOnline()", device("COM9x")), "Time Out");
    EXPECT_EQ(comm->line->SendCommand("AOnline()", device("COM250")), "Time Out");
    EXPECT_FALSE(comm->line->serialPort->PortOpen());
    EXPECT_EQ(Settings.sentCount, 0);
}

TEST_F(LinkTest, SerialOnlineReplyGoesToTheMonitorOncePerPoll) {
    startSerial();
    QStringList handed;
    OnlineReplyHook = [&](const QString& reply) { handed << reply; };
    const LoggerDevice d = device("COM3");
    const QString first = comm->line->SendCommand("AOnline()", d);
    EXPECT_EQ(handed, QStringList{first});
    EXPECT_EQ(comm->line->onlineDone, 1);
    comm->line->SendCommand("AOnline()", d);
    EXPECT_EQ(handed.size(), 1);
    comm->line->onlineDone = 0;
    comm->line->SendCommand("AOnline()", d);
    EXPECT_EQ(handed.size(), 2);
    // other replies are not handed over
    comm->line->onlineDone = 0;
    comm->line->SendCommand("AGetDate()", d);
    EXPECT_EQ(handed.size(), 2);
}

TEST_F(LinkTest, SerialStopFlagDuringTheWait) {
    startSerial();
    sim.setFault(Fault::Silent);
    // Stop once the logger has the frame, however long a busy machine took to deliver it.
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (sim.receivedCount() > 0) StopFlag = 1;
    });
    stopper.start(5);
    EXPECT_EQ(comm->line->SendCommand("AOnline()", device("COM3")), "Time Out");
    EXPECT_EQ(sim.receivedCount(), 1);
}

} // namespace

namespace {
TEST_F(LinkTest, SerialSecondCommandDoesNotTouchTheWaitingExchange) {
    startSerial();
    sim.setSplit(2, 300);
    sim.queueFaults({{Fault::Split}});
    QString inner = "not run";
    // runs while the first half of the reply waits for the second
    QTimer::singleShot(100, [&] { inner = comm->line->SendCommand("AGetDate()", device("COM3")); });
    const QString reply = comm->line->SendCommand("AOnline()", device("COM3"));
    EXPECT_TRUE(isOnlineReply(reply)) << reply.toStdString();
    EXPECT_EQ(inner, "Time Out");
    EXPECT_EQ(sim.received(), QStringList{"AOnline():30,a;"});
}
} // namespace

TEST_F(LinkTest, SerialLoggerUnpluggedAndPluggedBackIn) {
    startSerial();
    const LoggerDevice d = device("COM3");
    ASSERT_TRUE(isOnlineReply(comm->line->SendCommand("AOnline()", d)));

    // The far end goes away (a USB converter pulled out): the line keeps signalling an error
    // that reading cannot clear, so the port is given up rather than watched in a busy loop.
    sim.stop();
    EXPECT_TRUE(WaitUntil([&] { return !comm->line->serialPort->PortOpen(); }, 5000));

    // Plugged back in: the next command opens the port again.
    startSerial();
    EXPECT_TRUE(isOnlineReply(comm->line->SendCommand("AOnline()", d)));
}

TEST_F(LinkTest, TcpReplyThatCameTooLateIsNotTakenForTheNextCommand) {
    startTcp();
    const LoggerDevice d = lan();
    Settings.retryCount = 1;
    // The date reply comes after the exchange has given up on it ...
    sim.setReplyDelay(1500);
    EXPECT_EQ(comm->line->SendCommand("AGetDate()", d), "Time Out CRC");
    auto* socket = comm->line->tcpClient->findChild<QTcpSocket*>();
    ASSERT_TRUE(socket);
    ASSERT_TRUE(WaitUntil([&] { return socket->bytesAvailable() > 0; }, 10000));
    // ... and waits on the line when the next command goes out.
    sim.setReplyDelay(0);
    const QString reply = comm->line->SendCommand("AOnline()", d);
    EXPECT_TRUE(isOnlineReply(reply)) << reply.toStdString();
}

namespace {
// Resident memory of this process in bytes: now, and the peak so far.
struct Resident {
    qint64 now = 0, peak = 0;
};
Resident ResidentMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    Resident r;
    if (!status.open(QIODevice::ReadOnly)) return r;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 2) continue;
        if (f[0] == "VmRSS:") r.now = f[1].toLongLong() * 1024;
        if (f[0] == "VmHWM:") r.peak = f[1].toLongLong() * 1024;
    }
    return r;
}
} // namespace

// A peer that answers and then streams without end, while the program goes on idling between
// exchanges: what it sends waits on the line, not in the program's memory.
TEST_F(LinkTest, AFloodingPeerKeepsMemoryWithinABound) {
    ASSERT_TRUE(sim.startForTest(true, folder.path(), "COM3")) << sim.errorString().toStdString();
    constexpr qint64 Bound = 50 * 1024 * 1024;
    const qint64 idle = ResidentMemory().now;
    ASSERT_GT(idle, 0);
    for (const QString& ip : {QStringLiteral("127.0.0.1"), QStringLiteral("COM3")}) {
        SCOPED_TRACE(ip.toStdString());
        if (ip.contains(QLatin1Char('.'))) {
            ASSERT_TRUE(comm->line->ConnectLan(ip));
        }
        sim.queueFaults({{Fault::Flood}});
        comm->line->SendCommand("AOnline()", device(ip));
        QObject receiver;
        QTimer sample;
        qint64 peak = 0;
        QObject::connect(&sample, &QTimer::timeout, &receiver,
                         [&] { peak = qMax(peak, ResidentMemory().now); });
        sample.start(20);
        QTest::qWait(1500);
        const qint64 growth = qMax(peak, ResidentMemory().peak) - idle;
        RecordProperty(ip.contains('.') ? "tcp_growth_bytes" : "serial_growth_bytes",
                       QString::number(growth).toStdString());
        EXPECT_LT(growth, Bound);
    }
}
