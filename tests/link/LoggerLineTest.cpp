/*
 * Runs LoggerLine against a QlxSimulator holding one logger "a", with the fixture run once over
 * TCP and once over a serial port named COM3. Each exchange is judged by its AttemptStatus and by
 * the text SendCommand returns, while the simulator's received count shows how many frames went
 * out. ReplyText is checked as the mapping from a status to the send routine's text. A last test
 * uses a host that drops connects, a fixed clock and UnattendedWork to check that unattended work
 * rests from that host while a healthy logger keeps its turns.
 */
#include "LoggerLine.h"
#include "Frame.h"
#include "QlxSim.h"
#include "TestSupport.h"
#include "Unattended.h"
#include "platform/Clock.h"
#include "platform/EventWait.h"
#include "platform/TcpClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// The line alone, with no window anywhere: a logger "a" on the simulator, TCP or serial.
class LoggerLineTest : public ::testing::TestWithParam<bool> {
  protected:
    // The device table is reset before the simulator starts so every run begins alike; two
    // attempts per send explains the two frames each failing case expects below.
    void SetUp() override {
        ResetDeviceTable();
        AttemptsWithoutPauses(2);
        SimLogger logger;
        logger.ID = "a";
        logger.Sensor[0].Name = "Temp";
        sim.addLogger(logger);
        // Only the serial run names a port, and only the TCP run connects up front.
        ASSERT_TRUE(sim.startForTest(tcp(), folder.path(), tcp() ? QString() : QStringLiteral("COM3")))
            << sim.errorString().toStdString();
        line = std::make_unique<LoggerLine>();
        device.ID = "a";
        device.address = tcp() ? "127.0.0.1" : "COM3";
        if (tcp()) {
            ASSERT_TRUE(line->ConnectLan("127.0.0.1"));
        }
    }
    // The line goes before the simulator stops; StopFlag is global, so it is cleared to keep one
    // test's stop from reaching the next.
    void TearDown() override {
        line.reset();
        sim.stop();
        StopFlag = 0;
    }
    bool tcp() const { return GetParam(); }

    TempProgramFolder folder;
    QlxSimulator sim;
    std::unique_ptr<LoggerLine> line;
    LoggerDevice device;
};

TEST_P(LoggerLineTest, EachAttemptEndsWithItsStatusAndTheSendRoutineKeepsItsTexts) {
    struct Case {
        Fault fault;
        AttemptStatus status;
        const char* text; // the send routine's result; empty: the reply itself
        int frames;       // frames the logger got from the send routine
    };
    // With no fault one frame is enough; each fault costs two frames, one per attempt, and a CRC
    // report still returns the reply while silence and a bad checksum give "Time Out CRC".
    const Case cases[] = {
        {Fault::None, AttemptStatus::Ok, "", 1},
        {Fault::Silent, AttemptStatus::NoReply, "Time Out CRC", 2},
        {Fault::BadChecksum, AttemptStatus::BadChecksum, "Time Out CRC", 2},
        {Fault::Crc, AttemptStatus::CrcReport, "", 2},
    };
    QStringList sent;
    // Every framed command is collected, but only the first is checked at the end.
    QObject::connect(line.get(), &LoggerLine::frameSent, line.get(), [&](const QString& f) { sent << f; });
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fault));
        sim.setFault(c.fault);
        const Attempt one = line->Exchange("AOnline()", device, false, 1);
        EXPECT_EQ(one.status, c.status);
        if (c.status == AttemptStatus::Ok) {
            EXPECT_TRUE(one.reply.startsWith("Online(") && PacketCRC(one.reply) == 0)
                << one.reply.toStdString();
        }
        const int before = sim.receivedCount();
        const QString text = line->SendCommand("AOnline()", device);
        // Waits up to 2000 ms for the frames; the exact check after it catches any extra frame
        // sent.
        ASSERT_TRUE(WaitUntil([&] { return sim.receivedCount() >= before + c.frames; }, 2000));
        EXPECT_EQ(sim.receivedCount(), before + c.frames);
        if (*c.text)
            EXPECT_EQ(text, c.text);
        else
            EXPECT_EQ(text, one.reply);
    }
    // 30 is PacketCRC of "AOnline()" and "a" is the device's ID, as the frame tests show.
    EXPECT_EQ(sent.first(), "AOnline():30,a;");
    // No widget was made for any of it.
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
}

TEST_P(LoggerLineTest, StoppedOrRefusedExchangesSendNothing) {
    // A set StopFlag ends the exchange as Stopped, which SendCommand reports as "Time Out".
    StopFlag = 1;
    EXPECT_EQ(line->Transfer("AOnline()", device).status, AttemptStatus::Stopped);
    EXPECT_EQ(line->SendCommand("AOnline()", device), "Time Out");
    StopFlag = 0;
    {
        // While this hold exists the line refuses transfers; it is released at the end of the
        // block.
        const LoggerLine::LineHold hold(line.get());
        EXPECT_EQ(line->Transfer("AOnline()", device).status, AttemptStatus::Refused);
    }
    // With no retries the send is NotTried, giving "Time Out 2"; a zero count proves none of these
    // exchanges sent a frame.
    Settings.retryCount = 0;
    EXPECT_EQ(line->SendCommand("AOnline()", device), "Time Out 2");
    EXPECT_EQ(sim.receivedCount(), 0);
}

// Names the runs Tcp for true and Serial for false.
INSTANTIATE_TEST_SUITE_P(Transports, LoggerLineTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Tcp" : "Serial"; });

TEST(ReplyText, IsWhatTheSendRoutineAlwaysReturned) {
    const struct {
        AttemptStatus status;
        QString text;
    } cases[] = {
        {AttemptStatus::Ok, "Online(1)#"},        {AttemptStatus::CrcReport, "Online(1)#"},
        {AttemptStatus::NoReply, "Time Out CRC"}, {AttemptStatus::BadChecksum, "Time Out CRC"},
        {AttemptStatus::SendFailed, "Time Out"},  {AttemptStatus::Stopped, "Time Out"},
        {AttemptStatus::Refused, "Time Out"},     {AttemptStatus::NotTried, "Time Out 2"},
    };
    // Only Ok and CrcReport pass the reply through; every other status maps to a fixed text.
    for (const auto& c : cases)
        EXPECT_EQ(ReplyText({c.status, "Online(1)#"}), c.text) << int(c.status);
}

// A LAN logger whose host drops the packets of a connect: work nobody started waits its connect
// out once and then leaves it alone for a while, with no connect and no frame, so the other
// loggers keep their turns; after the rest it is tried again. A user's click always tries it.
TEST(LoggerLineDroppingHost, WorkNobodyStartedWaitsItOutOnceAWhile) {
    ResetDeviceTable();
    AttemptsWithoutPauses(3);
    QlxSimulator sim;
    SimLogger logger;
    logger.ID = "a";
    sim.addLogger(logger);
    ASSERT_TRUE(sim.startForTest(true)) << sim.errorString().toStdString();
    const DroppingHost dead(QStringLiteral("127.0.0.3"), sim.tcpPort());
    ASSERT_TRUE(dead.listening());
    // A fixed clock lets the rest period end by moving the clock rather than by waiting.
    SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(10, 30)));
    BoxRecorder boxes;
    LoggerLine line;
    int frames = 0;
    QObject::connect(&line, &LoggerLine::frameSent, [&frames](const QString&) { ++frames; });
    LoggerDevice silent, healthy;
    silent.ID = "e";
    silent.address = "127.0.0.3";
    healthy.ID = "a";
    healthy.address = "127.0.0.1";
    // Below the connect's time-out (1000 ms): nothing was waited out.
    constexpr int NoWait = 500;
    HourlyOnce told;
    QStringList listed;
    QElapsedTimer t;
    {
        // Inside this block work is unattended: failures go to the listed texts, not to message
        // boxes.
        const UnattendedWork unattended(told, [&listed](const QString& l) { listed << l; });
        t.start();
        // The first connect to the dropping host waits out its 1000 ms time-out.
        EXPECT_FALSE(line.ConnectLan(silent.address));
        EXPECT_GE(t.elapsed(), 900);
        // During the rest the silent host fails fast with no frame, while the healthy logger still
        // answers, so frames ends at 3.
        for (int poll = 0; poll < 3; ++poll) {
            t.restart();
            EXPECT_FALSE(line.ConnectLan(silent.address));
            EXPECT_EQ(line.SendCommand("AOnline()", silent), "Time Out");
            EXPECT_LT(t.elapsed(), NoWait) << poll;
            EXPECT_TRUE(line.ConnectLan(healthy.address));
            EXPECT_TRUE(line.SendCommand("AOnline()", healthy).startsWith("Online("));
        }
        EXPECT_EQ(frames, 3); // the healthy logger's
        // Moving the clock by SilentHostRestMinutes ends the rest, and the connect waits again.
        SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(10, 30 + LoggerLine::SilentHostRestMinutes)));
        t.restart();
        EXPECT_FALSE(line.ConnectLan(silent.address));
        EXPECT_GE(t.elapsed(), 900);
    }
    // Two waited-out connects still list the failure only once.
    EXPECT_EQ(listed, QStringList{"Cannot connect to this  IP: 127.0.0.3"});
    EXPECT_TRUE(boxes.boxes.empty());
    // Outside unattended work a connect always waits, and its failure appears as a box.
    t.restart();
    EXPECT_FALSE(line.ConnectLan(silent.address));
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_EQ(boxes.texts(), QStringList{"Cannot connect to this  IP: 127.0.0.3"});
    SetClock({});
    sim.stop();
}

} // namespace
