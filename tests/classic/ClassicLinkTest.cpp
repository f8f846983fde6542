// The earlier build's send routine, LAN connection and manual page against the simulator.
#include "ClassicCommPieces.h"
#include "ClassicFixtures.h"
#include "CommWindow.h"
#include "DeviceList.h"
#include "Frame.h"
#include "ProgressDialog.h"
#include "QlxSim.h"
#include "platform/EventWait.h"
#include "platform/SerialPort.h"
#include "platform/TcpClient.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// This is the box text expected when a serial port cannot be opened; its lines are separated by
// \r.
const QString PortMessage =
    QStringLiteral("!نمی توانم پورت را باز کنم \r           :موارد زیر را بررسی نمایید \r"
                   "   برنامه دیگری از پورت استفاده میکند؟ -\r"
                   "           برنامه دو بار اجرا شده است؟ -\r"
                   " تنظیمات پورت به درستی انجام نشده است؟ -");
// This is the box text expected when a command is sent while another one still waits for its
// reply.
const QString BusyMessage = QStringLiteral("دستور قبلی شما در حال اجرا است.  لطفا صبور باشید. ");

// Each test gets two attempts without pauses, a simulated logger with ID a whose first sensor is
// Temp, the comm window and the progress dialog. The simulator itself is started by startTcp or
// startSerial.
class ClassicLink : public ClassicTest {
  protected:
    void SetUp() override {
        ClassicTest::SetUp();
        // Two attempts are why a port that cannot open shows its box twice.
        AttemptsWithoutPauses(2);
        SimLogger logger;
        logger.ID = "a";
        logger.Sensor[0].Name = "Temp";
        sim.addLogger(logger);
        comm = openCommWindow();
        wait2 = openWindow(progressDialog);
    }
    void TearDown() override {
        closeWindows();
        sim.stop();
        ClassicTest::TearDown();
    }
    // A failed ASSERT in this helper returns only from the helper, not from the test.
    void startTcp() { ASSERT_TRUE(sim.startForTest(true)) << sim.errorString().toStdString(); }
    // The simulator behind the first port of the map.
    void startSerial() {
        ASSERT_TRUE(sim.startForTest(false, folder.path(), "COM1")) << sim.errorString().toStdString();
    }
    static LoggerDevice device(const QString& ip, const QString& id = "a") {
        LoggerDevice d;
        d.ID = id;
        d.address = ip;
        return d;
    }
    // A reply counts as online when it starts with Online( and its checksum over the whole reply
    // comes to zero.
    static bool isOnline(const QString& reply) {
        return reply.startsWith("Online(") && PacketCRC(reply) == 0;
    }

    QlxSimulator sim;
    ProgressDialog* wait2 = nullptr;
};

// This fixture is built on the plain shared set-up, so each case picks its own edition.
class ClassicFrame : public TavrinTest {};
} // namespace

// Commands starting with A{ are framed with the brace flag. The classic edition keeps an inner ;
// and ends the frame with }. Tavrin turns the inner ; into } and ends with ; as a plain frame
// does. The checksum is taken over the unframed command.
TEST_F(ClassicFrame, BraceClosesTheFrameItself) {
    const struct {
        bool classic;
        const char *command, *expected;
    } cases[] = {
        {true, "A{Online()", "A{Online():153,a}"},
        {true, "A{X(1;2)", "A{X(1;2):%1,a}"},
        {false, "A{X(1;2)", "A{X(1}2):%1,a;"},
        {true, "AOnline()", "AOnline():30,a;"},
    };
    for (const auto& c : cases) {
        ScopedEdition edition(c.classic ? ClassicEditionInstance() : TavrinEdition());
        const QString command = QString::fromLatin1(c.command);
        const bool brace = command.startsWith("A{");
        EXPECT_EQ(CommandFrame(command, "a", brace), QString::fromLatin1(c.expected).arg(PacketCRC(command)))
            << c.command;
    }
}

// With badReplyPause at 500, classic waits 500 before judging for an uppercase or digit ID and 0
// for a lowercase or empty one, and waits ten times the setting after a bad reply. Tavrin never
// waits before judging and waits the setting itself after a bad reply.
TEST_F(ClassicFrame, PausesOfAnAttempt) {
    Settings.badReplyPause = 500;
    const struct {
        bool classic;
        const char* id;
        int beforeJudging, afterBadReply;
    } cases[] = {
        {true, "B", 500, 5000}, {true, "1", 500, 5000}, {true, "a", 0, 5000},
        {true, "", 0, 5000},    {false, "B", 0, 500},   {false, "a", 0, 500},
    };
    for (const auto& c : cases) {
        ScopedEdition edition(c.classic ? ClassicEditionInstance() : TavrinEdition());
        EXPECT_EQ(WaitBeforeJudging(c.id), c.beforeJudging) << c.id;
        EXPECT_EQ(WaitAfterBadReply(), c.afterBadReply) << c.id;
    }
}

// The simulator delays its reply by 200 ms and the timer fires at 50 ms, inside the first send's
// wait. So the second send starts while the first is still busy.
TEST_F(ClassicLink, SecondCommandIsTurnedAwayWithTheBusyMessage) {
    startTcp();
    ASSERT_TRUE(comm->line->ConnectLan("127.0.0.1"));
    ASSERT_NE(ClassicCommPiecesOf(comm), nullptr);
    QStatusBar* sendStatusBar = ClassicCommPiecesOf(comm)->sendStatusBar;
    EXPECT_EQ(sendStatusBar->currentMessage(), "Ready");
    sim.setReplyDelay(200);
    QString inner = "not run", during;
    QTimer::singleShot(50, [&] {
        during = sendStatusBar->currentMessage();
        inner = comm->line->SendCommand("AGetDate()", device("127.0.0.1"));
    });
    // The outer send still gets its reply. The inner one returns a time out after the busy box,
    // and the simulator sees only the outer frame.
    EXPECT_TRUE(isOnline(comm->line->SendCommand("AOnline()", device("127.0.0.1"))));
    EXPECT_EQ(during, "Sending...");
    EXPECT_TRUE(inner.contains("Time Out"));
    EXPECT_EQ(boxes.texts(), QStringList{BusyMessage});
    EXPECT_EQ(sim.received(), QStringList{"AOnline():30,a;"});
    EXPECT_EQ(sendStatusBar->currentMessage(), "Ready");
    // The busy count is back to zero once the outer send returns.
    EXPECT_EQ(comm->line->sendBusy, 0);
}

TEST_F(ClassicLink, PortZeroTakesTheAutomaticChoiceAndNoDigitOpensNothing) {
    startSerial();
    // COM0 takes the automatic choice, here port 1 where the simulator listens, while the progress
    // dialog shows the text as given.
    EXPECT_TRUE(isOnline(comm->line->SendCommand("AOnline()", device("COM0"))));
    EXPECT_TRUE(comm->line->serialPort->PortOpen());
    EXPECT_EQ(comm->line->serialPort->CommPort(), 1);
    EXPECT_EQ(wait2->portLabel->text(), "COM0");

    // A text with no digit opens nothing: the send times out without a box, and the simulator's
    // count stays at the one earlier frame.
    comm->line->serialPort->setPortOpen(false);
    EXPECT_EQ(comm->line->SendCommand("AOnline()", device("COMX")), "Time Out");
    EXPECT_FALSE(comm->line->serialPort->PortOpen());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(sim.receivedCount(), 1);
}

// No simulator is started here, so com250 fails to open at both attempts, each time with its own
// box.
TEST_F(ClassicLink, PortThatCannotOpenIsToldAtEveryAttempt) {
    EXPECT_EQ(comm->line->SendCommand("AOnline()", device("com250")), "Time Out");
    EXPECT_EQ(boxes.texts(), QStringList({PortMessage, PortMessage}));
    EXPECT_FALSE(comm->line->serialPort->PortOpen());
    EXPECT_EQ(wait2->portLabel->text(), "com250");
}

// The uppercase ID B takes the classic pause before judging, here 20 ms. Its first reply has a bad
// checksum, so the command is sent a second time.
TEST_F(ClassicLink, UpperCaseIdIsAnsweredAfterItsPause) {
    Settings.badReplyPause = 20;
    SimLogger logger;
    logger.ID = "B";
    sim.addLogger(logger);
    startSerial();
    sim.queueFaults({{Fault::BadChecksum}});
    // When each frame reached the logger, on the simulator's thread: no reply can come before.
    QElapsedTimer clock;
    clock.start();
    QMutex mutex;
    std::vector<qint64> arrivals;
    // A direct connection runs the lambda on the simulator's thread as each frame arrives. The
    // mutex guards arrivals against the main thread's read below.
    QObject::connect(
        &sim, &QlxSimulator::frameReceived, &sim,
        [&](const QString&) {
            QMutexLocker lock(&mutex);
            arrivals.push_back(clock.elapsed());
        },
        Qt::DirectConnection);
    EXPECT_TRUE(comm->line->SendCommand("AOnline()", device("COM1", "B")).startsWith("Online("));
    const qint64 returned = clock.elapsed();
    EXPECT_EQ(sim.receivedCount(), 2);
    QMutexLocker lock(&mutex);
    ASSERT_EQ(arrivals.size(), 2u);
    // The good reply is judged only after the pause; before the retry come the pause before
    // judging, the pause after a bad reply (ten times as long) and the serial line's 50 ms.
    EXPECT_GE(returned - arrivals[1], 20);
    EXPECT_GE(arrivals[1] - arrivals[0], 20 + 200 + 50);
}

// For the same host, the client object and the window title are left as they were. Another host
// text replaces the client, which the QPointer shows by going null.
TEST_F(ClassicLink, LanLineIsKeptForTheSameHostAndReplacedForAnother) {
    startTcp();
    ASSERT_TRUE(comm->line->ConnectLan("127.0.0.1"));
    QPointer<TcpClient> first = comm->line->tcpClient;
    comm->setWindowTitle("kept");
    EXPECT_TRUE(comm->line->ConnectLan("127.0.0.1"));
    EXPECT_EQ(comm->line->tcpClient, first.data());
    EXPECT_EQ(comm->windowTitle(), "kept");
    EXPECT_TRUE(isOnline(comm->line->SendCommand("AOnline()", device("127.0.0.1"))));

    // Another name of the same machine is another host; a short form of the address needs no
    // name service.
    EXPECT_TRUE(comm->line->ConnectLan("127.1"));
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(comm->line->tcpClient->Connected());
    EXPECT_EQ(comm->line->tcpClient->Host, "127.1");
    EXPECT_TRUE(isOnline(comm->line->SendCommand("AOnline()", device("127.0.0.1"))));
    EXPECT_TRUE(boxes.boxes.empty());

    // After a deliberate drop, the disconnect handler shows no box.
    comm->line->DropTcpClient();
    EXPECT_FALSE(comm->line->tcpClient->Connected());
    comm->tcpClientDisconnected();
    EXPECT_TRUE(boxes.boxes.empty());
}

// The probe takes a free port and closes it, so nothing listens there and the connection fails
// with a box naming the address.
TEST_F(ClassicLink, FailedConnectionNamesTheAddress) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    SetLoggerTcpPortForTests(probe.serverPort());
    probe.close();
    EXPECT_FALSE(comm->line->ConnectLan("127.0.0.1"));
    EXPECT_EQ(boxes.texts(), QStringList{"Cannot connect to this  IP : 127.0.0.1"});
}

// The port number is taken from the box text. COM1 and 0 both open port 1, and a text without a
// number leaves the port closed, because an open port is closed first. The device address ends up
// empty.
TEST_F(ClassicLink, OpenPortButtonFindsTheNumberInTheBoxText) {
    startSerial();
    currentDevice.address = "192.168.1.4";
    const struct {
        const char* text;
        bool opens;
    } cases[] = {{"COM1", true}, {"0", true}, {"Select Port", false}, {"", false}};
    for (const auto& c : cases) {
        comm->line->serialPort->setPortOpen(true); // an open port is closed first
        ClassicCommPiecesOf(comm)->portBox->setEditText(c.text);
        comm->openPortClick();
        EXPECT_EQ(comm->line->serialPort->PortOpen(), c.opens) << c.text;
        if (c.opens) {
            EXPECT_EQ(comm->line->serialPort->CommPort(), 1);
        }
    }
    EXPECT_TRUE(currentDevice.address.isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
}

// Choosing a letter sets only currentDevice.ID, and the rename edit keeps its text.
TEST_F(ClassicLink, DeviceLetterSetsOnlyTheId) {
    const QString rename = comm->deviceIdEdit->text();
    comm->deviceChooser->setCurrentIndex(comm->deviceChooser->findText("d"));
    EXPECT_EQ(currentDevice.ID, "d");
    EXPECT_EQ(comm->deviceIdEdit->text(), rename);
}

// FindDupIdRow gives the row of the second duplicate, or 0 for none. Empty IDs never match, and
// ports match by the number the text names, so COM03, com3 and COM 3 equal COM3 but COM33 does
// not.
TEST_F(ClassicLink, SameIdIsADuplicateOnlyOnTheSamePort) {
    const struct {
        QStringList ids, ports;
        int dup;
    } cases[] = {
        {{"", "b", "b"}, {"", "COM1", "COM2"}, 0},
        {{"", "b", "b"}, {"", "COM1", "COM1"}, 2},
        {{"", "", ""}, {"", "COM1", "COM1"}, 0},
        {{"", "b", "c", "b"}, {"", "10.0.0.2", "COM1", "10.0.0.2"}, 3},
        // the port a text names, not the text
        {{"", "b", "b"}, {"", "COM3", "COM03"}, 2},
        {{"", "b", "b"}, {"", "COM3", "com3"}, 2},
        {{"", "b", "b"}, {"", "COM3", "COM 3"}, 2},
        {{"", "b", "b"}, {"", "COM3", "COM33"}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindDupIdRow(c.ids, c.ports), c.dup) << c.ids.join(',').toStdString();

    // On saving, classic lets one ID sit on two different ports but refuses it on one port however
    // that port is written. Tavrin refuses one ID even on different ports.
    QStringList row1(DeviceGridColumns), row2(DeviceGridColumns);
    row1[0] = row2[0] = "Lab";
    row1[1] = "COM1";
    row2[1] = "COM2";
    row1[GridIdColumn] = row2[GridIdColumn] = "b";
    EXPECT_EQ(SaveDeviceRows(folder.path() + "DeviceStatus.txt", {row1, row2}).outcome,
              DeviceListSave::Saved);
    for (const char* port : {"COM01", "com1"}) {
        row2[1] = port;
        EXPECT_EQ(SaveDeviceRows(folder.path() + "DeviceStatus.txt", {row1, row2}).outcome,
                  DeviceListSave::DuplicateId)
            << port;
    }
    row2[1] = "COM2";
    ScopedEdition tavrin(TavrinEdition());
    EXPECT_EQ(SaveDeviceRows(folder.path() + "DeviceStatus.txt", {row1, row2}).outcome,
              DeviceListSave::DuplicateId);
}

// With no ports the message says none was found. Otherwise each port follows the heading on its
// own line ending in \r.
TEST_F(ClassicLink, PortListMessage) {
    EXPECT_EQ(ClassicSerialPortListMessage({}),
              "\rپورت سریالی شناسایی نشد\rاگر از مبدل سریال استفاده میکنید ممکن است درست نصب نشده باشد\r"
              "یا ممکن است سطح دسترسی شما محدود شده باشد");
    EXPECT_EQ(ClassicSerialPortListMessage({"COM1", "COM7"}),
              "پورت های موجود در این کامپیوتر:\rCOM1\rCOM7\r");
    // The simulator's port is a pseudo-terminal, so the listing shows its device path after two
    // spaces.
    startSerial();
    comm->listPortsClick();
    ASSERT_EQ(boxes.texts().size(), 1);
    // The port's device stands beside its number.
    EXPECT_TRUE(boxes.texts().first().contains(QRegularExpression("\rCOM1  pts/[0-9]+\r")))
        << boxes.texts().first().toStdString();
}

// Of 55 lines only 51 devices load, at indices 0 to 50. Of the 60 reply fields, field 50 is still
// kept.
TEST_F(ClassicLink, TableHoldsFiftyOneDevices) {
    QStringList lines;
    for (int i = 0; i < 55; ++i)
        lines << QStringLiteral("device  =Lab%1,COM1,T,,,,%2,T,serial,").arg(i).arg(QChar('A' + i));
    Settings.RootDir = folder.path();
    folder.writeLines(DeviceStatusFileName, lines);
    LoadDevices();
    EXPECT_EQ(lastDeviceIndex, 50);
    EXPECT_EQ(deviceTable[50].Name, "Lab50");
    SplitFields("X(" + QStringLiteral("1,").repeated(60) + ")");
    EXPECT_EQ(ReplyFields[50], "1");
}

// Each case starts with port 1 open and the address set. COM1 and 1 open port 1 and clear the
// address. An empty text leaves the port closed without a box, and COM0 leaves it closed with one
// error box and keeps the address.
TEST_F(ClassicLink, NetworkPagePortButtons) {
    startSerial();
    const struct {
        const char* text;
        bool opens;
        bool errorBox;
    } cases[] = {{"COM1", true, false}, {"", false, false}, {"COM0", false, true}, {"1", true, false}};
    for (const auto& c : cases) {
        BoxRecorder caseBoxes;
        currentDevice.address = "192.168.1.4";
        comm->line->serialPort->setPortOpen(false);
        comm->line->serialPort->setCommPort(1);
        comm->line->serialPort->setPortOpen(true);
        ClassicCommPiecesOf(comm)->OpenPortOfText(c.text);
        EXPECT_EQ(comm->line->serialPort->PortOpen(), c.opens) << c.text;
        EXPECT_EQ(currentDevice.address.isEmpty(), c.opens) << c.text;
        EXPECT_EQ(caseBoxes.boxes.size(), c.errorBox ? 1u : 0u) << c.text;
    }
    // ClosePort on a port that is already closed leaves it closed.
    ClassicCommPiecesOf(comm)->ClosePort();
    EXPECT_FALSE(comm->line->serialPort->PortOpen());
    ClassicCommPiecesOf(comm)->ClosePort();
    EXPECT_FALSE(comm->line->serialPort->PortOpen());
}

// The send button pressed mid-exchange meets the busy box, and its command never reaches the
// simulator.
TEST_F(ClassicLink, SendButtonDuringAnExchangeShowsTheBusyMessage) {
    startTcp();
    ASSERT_TRUE(comm->line->ConnectLan("127.0.0.1"));
    sim.setReplyDelay(200);
    QTimer::singleShot(50, [&] {
        comm->deviceChooser->setCurrentIndex(comm->deviceChooser->findText("a"));
        comm->commandBox->setEditText("AGetDate()");
        comm->sendClick();
    });
    EXPECT_TRUE(isOnline(comm->line->SendCommand("AOnline()", device("127.0.0.1"))));
    EXPECT_EQ(boxes.texts(), QStringList{BusyMessage});
    EXPECT_EQ(sim.received(), QStringList{"AOnline():30,a;"});
}

// The name is sent upper-cased, missing names are filled in as SENSOR2 to SENSOR4, and the frame
// goes to the chosen letter a.
TEST_F(ClassicLink, RenameGoesToTheChosenLetter) {
    startTcp();
    ASSERT_TRUE(comm->line->ConnectLan("127.0.0.1"));
    currentDevice.address = "127.0.0.1";
    comm->deviceChooser->setCurrentIndex(comm->deviceChooser->findText("a"));
    comm->firstSensorEdit->setText("temp");
    comm->setNamesClick();
    const QString command = "ASetName(a,TEMP,SENSOR2,SENSOR3,SENSOR4,)";
    EXPECT_EQ(sim.received(), QStringList{QStringLiteral("%1:%2,a;").arg(command).arg(PacketCRC(command))});
}

// Port clicks asking for COM2 during an exchange on COM1 are turned away with the busy box, and
// the exchange's port stays open.
TEST_F(ClassicLink, PortButtonsDuringASerialExchangeLeaveItsPortOpen) {
    const QList<std::pair<const char*, std::function<void(CommWindow&)>>> clicks = {
        {"Open port", [](CommWindow& c) { c.openPortClick(); }},
        {"a port button of the network page",
         [](CommWindow& c) { ClassicCommPiecesOf(&c)->OpenPortOfText("COM2"); }},
    };
    // The click asks for another port than the one the exchange waits on.
    startSerial();
    ClassicCommPiecesOf(comm)->portBox->setEditText("COM2");
    sim.setReplyDelay(200);
    Settings.retryCount = 1;
    for (const auto& [name, click] : clicks) {
        SCOPED_TRACE(name);
        boxes.boxes.clear();
        // The std::function is copied in by an init-capture, because before C++20 a lambda cannot
        // capture a structured binding.
        QTimer::singleShot(50, comm, [&, click = click] { click(*comm); });
        EXPECT_TRUE(isOnline(comm->line->SendCommand("AOnline()", device("COM1"))));
        EXPECT_EQ(boxes.texts(), QStringList{BusyMessage});
        EXPECT_TRUE(comm->line->serialPort->PortOpen());
    }
}
