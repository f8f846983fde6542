#include "CarvexFixture.h"
#include "platform/SerialPort.h"
#include "platform/TcpClient.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace carvex_test;

namespace {

// The module behind a TCP address: each command is a fresh connection and a line, and the
// answer is what has come after the pause.
class CarvexTcp : public CarvexTest {
  protected:
    void SetUp() override {
        CarvexTest::SetUp();
        startTcp();
        create();
        form->deviceIdChooser->setEditText("b");
        form->portChooser->setEditText("127.0.0.1");
    }
};

TEST_F(CarvexTcp, CommandsAndAnswersOverTcp) {
    using Window = carvex::CarvexWindow;
    struct Case {
        const char* name;
        std::function<void(Window&)> prepare;
        void (Window::*click)();
        QString frame, answer;
    } cases[] = {
        {"add number", [](Window& f) { f.newNumberEdit->setText("09121234567"); }, &Window::addNumberClick,
         "A{SaveNum(09121234567),b}", "$phoneNumber(09121234567)"},
        {"numbers", {}, &Window::showNumbersClick, "A{RepNum(9),b}", "$phoneNumber(09121234567)"},
        {"delete number", [](Window& f) { f.numberToDeleteEdit->setText("09121234567"); },
         &Window::removeNumberClick, "A{EraseNum(09121234567),b}", "$phoneNumber()"},
        {"credit", {}, &Window::showCreditClick, "A{GSM(ATD*141*1#;),b}", "$GSM(Credit 25000 Rials)"},
        {"top-up", [](Window& f) { f.creditCodeEdit->setText("1111222233334444"); }, &Window::addCreditClick,
         "A{GSM(ATD*141*1111222233334444#;),b}", "$GSM(Charged; credit 35000 Rials)"},
        {"AT command", [](Window& f) { f.atCommandChooser->setEditText("AT+CSQ"); },
         &Window::sendCommandClick, "A{GSM(AT+CSQ),b}", "$GSM(OK)"},
        {"site", [](Window& f) { f.siteEdit->setText("b,1,1,1,2"); }, &Window::connectSiteClick,
         "A{datatosite(b,1,1,1,2),b}", "$Message(Sending to site)"},
        {"active", {}, &Window::activeRxClick, "A{activeTX(9),b}", "$Message(RX active)"},
        {"version", {}, &Window::versionClick, "A{Version(9),b}", "$Version(GSM 2.4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearReceived();
        if (c.prepare) c.prepare(*form);
        (form.get()->*c.click)();
        EXPECT_EQ(sim.received(), QStringList({c.frame}));
        // The answer's line end starts a new (empty) log line.
        EXPECT_EQ(log().mid(log().size() - 2), QStringList({c.answer, ""}));
    }
    EXPECT_EQ(module.state("b").AtCommands.last(), "AT+CSQ");
    EXPECT_EQ(module.state("b").Activations, 1);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(form->readTimer->isActive());
}

// The module writes Persian in the Windows Persian code page; the log shows it as Persian.
TEST_F(CarvexTcp, PersianAnswersAreShownAsPersian) {
    module.update("b", [](SimModuleState& m) { m.Version = "نسخه 2.4"; });
    form->versionClick();
    EXPECT_EQ(log().value(0), "$Version(نسخه 2.4)");
}

TEST_F(CarvexTcp, SiteSettingsAndIdentityRoundTrip) {
    module.update("b", [](SimModuleState& m) {
        m.Period = 7;
        m.Delay = "45";
        m.AlarmType = 3;
        m.Calendar = 1;
    });
    form->showSettingsClick();
    EXPECT_EQ(form->connectPeriodChooser->currentIndex(), 7);
    EXPECT_EQ(form->connectDelayEdit->text(), "45");
    EXPECT_EQ(form->alarmTypeChooser->currentIndex(), 3);
    EXPECT_EQ(form->calendarChooser->currentIndex(), 1);

    form->connectPeriodChooser->setCurrentIndex(3);
    form->connectDelayEdit->setText("10");
    form->alarmTypeChooser->setCurrentIndex(1);
    form->calendarChooser->setCurrentIndex(0);
    form->saveInternetSettingsClick();
    EXPECT_EQ(sim.received().last(), "A{SetSitePara(3,10,1,0):245,b}");
    const SimModuleState m = module.state("b");
    EXPECT_EQ(m.Period, 3);
    EXPECT_EQ(m.Delay, "10");
    EXPECT_EQ(m.AlarmType, 1);
    EXPECT_EQ(m.Calendar, 0);

    form->showSerialNumberClick();
    EXPECT_EQ(form->uniqueIdEdit->text(), "860123456789012");
    EXPECT_EQ(form->internetIdEdit->text(), "b");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CarvexTcp, EachCommandReplacesTheConnection) {
    form->versionClick();
    QPointer<TcpClient> first = form->tcpClient;
    ASSERT_TRUE(first && first->Connected());
    form->versionClick();
    EXPECT_NE(form->tcpClient, first.data());
    EXPECT_TRUE(form->tcpClient->Connected());
    EXPECT_TRUE(!first || !first->Connected());
    EXPECT_EQ(form->tcpClient->Port, sim.tcpPort());
}

TEST_F(CarvexTcp, FaultyAnswers) {
    struct Case {
        const char* name;
        FaultSpec fault;
        QString entry; // the answer's first log line
        QStringList boxes;
    } cases[] = {
        {"silence", {Fault::Silent}, "", {}},
        {"half an answer, then the line closes", {Fault::CloseMidReply}, "$Version", {}},
        // The reading's own error, not a word about opening a port.
        {"a settings answer that stops early",
         {Fault::Raw, "$Site_para(3)"},
         "$Site_para(3)",
         {"List index out of bounds (3)"}},
        {"an answer in pieces", {Fault::Split}, "$Version(GSM 2.4)", {}},
    };
    sim.setSplit(3, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.boxes.clear();
        form->logMemo->setPlainText("before\n");
        sim.queueFaults({c.fault});
        form->versionClick();
        EXPECT_EQ(log().value(1), c.entry);
        EXPECT_EQ(boxes.texts(), c.boxes);
        EXPECT_TRUE(form->readTimer->isActive());
    }
    EXPECT_EQ(form->connectPeriodChooser->currentIndex(), 3);
    EXPECT_EQ(form->connectDelayEdit->text(), "");
}

TEST_F(CarvexTcp, ALateAnswerIsShownByTheTimerUnparsed) {
    sim.setReplyDelay(400);
    form->showSettingsClick();
    ASSERT_EQ(log(), QStringList({""}));
    // Ticks until the answer has come.
    ASSERT_TRUE(WaitUntil(
        [&] {
            form->readTimerTimeout();
            return log().size() > 1;
        },
        5000));
    EXPECT_EQ(log().value(1), "$Site_para(3,10,1,0)") << form->logMemo->toPlainText().toStdString();
    EXPECT_EQ(form->connectPeriodChooser->currentIndex(), -1);
    // Nothing more to show: no entry.
    form->readTimerTimeout();
    EXPECT_EQ(log().size(), 3);
}

TEST_F(CarvexTcp, NoConnection) {
    // An unreachable host: its message and log entry, then the send routine's.
    SetLoggerTcpPortForTests(closedPort());
    form->versionClick();
    const QString cannot = "Cannot connect to this  IP: 127.0.0.1";
    EXPECT_EQ(boxes.texts(), QStringList({cannot, NotConnected}));
    EXPECT_EQ(log(), QStringList({cannot}));
    EXPECT_EQ(sim.receivedCount(), 0);

    // Neither "com" nor ".": only an open connection carries the command.
    boxes.boxes.clear();
    form->portChooser->setEditText("شماره پورت");
    form->versionClick();
    EXPECT_EQ(boxes.texts(), QStringList({NotConnected}));
}

// A connection an earlier text opened leads to a logger the box no longer shows: a text that
// names no connection sends nothing over it.
TEST_F(CarvexTcp, AnOpenConnectionCarriesNoCommandTheBoxDoesNotName) {
    form->portChooserChange();
    EXPECT_EQ(log(), QStringList({"Connected"}));
    form->portChooser->setEditText("شماره پورت");
    form->showSerialNumberClick();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.contains("نه پورت سریال است و نه نشانی دستگاه"))
        << boxes.boxes[0].text.toStdString();
    form->showSerialNumberClick();
    EXPECT_EQ(boxes.texts().value(1), NotConnected);
    // What the logger has received is only what a box naming it sent.
    form->portChooser->setEditText("127.0.0.1");
    form->versionClick();
    EXPECT_EQ(sim.received(), QStringList({"A{Version(9),b}"}));
    EXPECT_EQ(form->uniqueIdEdit->text(), "");
}

// A module that answers late and closes the connection right after: the timer still shows it.
TEST_F(CarvexTest, ALateAnswerBeforeTheModuleClosesIsShown) {
    QTcpServer module;
    ASSERT_TRUE(module.listen(QHostAddress("127.0.0.3"), 0));
    SetLoggerTcpPortForTests(module.serverPort());
    QObject::connect(&module, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = module.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [peer] {
            peer->readAll();
            QTimer::singleShot(300, peer, [peer] {
                peer->write("$Version(GSM 2.4)\r\n");
                peer->disconnectFromHost();
            });
        });
    });
    create();
    form->deviceIdChooser->setEditText("b");
    form->portChooser->setEditText("127.0.0.3");
    form->versionClick();
    ASSERT_EQ(log(), QStringList({""}));
    ASSERT_TRUE(WaitUntil([&] { return !form->tcpClient->Connected(); }, 5000));
    form->readTimerTimeout();
    EXPECT_EQ(log(), QStringList({"", "$Version(GSM 2.4)", ""}));
}

// The module on the serial line, its answers cut as a real line may cut them.
TEST_F(CarvexTest, CommandsAndAnswersOverTheSerialLine) {
    startSerial("COM3");
    deviceFile({"device  =Store,COM3,T1,T2,,,b,T,sms,"});
    create();
    ASSERT_TRUE(form->serialPort->PortOpen());
    sim.setSplit(3, 30);
    using Delivery = QlxSimulator::Delivery;
    for (const Delivery d : {Delivery::Whole, Delivery::LineEndApart, Delivery::Pieces}) {
        SCOPED_TRACE(int(d));
        module.setDelivery(d, 150);
        sim.clearReceived();
        form->logMemo->clear();
        form->connectPeriodChooser->setCurrentIndex(-1);
        form->uniqueIdEdit->clear();

        form->showSettingsClick();
        ASSERT_TRUE(waitLog("$Site_para(3,10,1,0)"));
        EXPECT_EQ(form->connectPeriodChooser->currentIndex(), 3);
        EXPECT_EQ(form->connectDelayEdit->text(), "10");
        form->showSerialNumberClick();
        ASSERT_TRUE(waitLog("$MyUID(b,860123456789012)"));
        EXPECT_EQ(form->uniqueIdEdit->text(), "860123456789012");
        EXPECT_EQ(log(), QStringList({"$Site_para(3,10,1,0)", "$MyUID(b,860123456789012)"}));
        EXPECT_EQ(sim.received(), QStringList({"A{GetSitePara(9),b}", "A{GetUID(9),b}"}));
    }

    module.update("b", [](SimModuleState& m) { m.Version = "نسخه 2.4"; });
    form->versionClick();
    ASSERT_TRUE(waitLog("$Version(نسخه 2.4)"));

    // The checksummed command gets a framed answer ended by "#": read as well.
    form->connectPeriodChooser->setCurrentIndex(3);
    form->alarmTypeChooser->setCurrentIndex(2);
    form->calendarChooser->setCurrentIndex(0);
    form->saveInternetSettingsClick();
    ASSERT_TRUE(WaitUntil([&] { return log().last().startsWith("$Site_para(3,10,2,0):"); }, 5000));
    EXPECT_EQ(module.state("b").AlarmType, 2);
    EXPECT_EQ(form->alarmTypeChooser->currentIndex(), 2);

    // Silence: nothing arrives, nothing is logged.
    const int entries = int(log().size());
    sim.queueFaults({{Fault::Silent}});
    form->versionClick();
    Pump(200);
    form->readTimerTimeout();
    form->readTimerTimeout();
    EXPECT_EQ(log().size(), entries);
    EXPECT_TRUE(boxes.boxes.empty());
}

// Logger b's SIM module on TCP and on the serial line COM3 at once; the box picks the way.
class CarvexBothLines : public CarvexTest {
  protected:
    void SetUp() override {
        CarvexTest::SetUp();
        addLogger();
        QlxSimulator::Options o;
        o.tcpPort = 0;
        o.ptyLink = folder.path() + "ports/COM3";
        ASSERT_TRUE(sim.start(o)) << sim.errorString().toStdString();
        SetLoggerTcpPortForTests(sim.tcpPort());
        deviceFile({"device  =Store,COM3,T1,T2,,,b,T,sms,"});
        create();
        ASSERT_TRUE(form->serialPort->PortOpen());
        sim.setSplit(3, 20);
    }
    static constexpr const char* Boxes[] = {"COM3", "127.0.0.1"};
};

// A modem writes lines of its own (a call ringing, a text arriving, blank lines) and they can
// come just before an answer; the answer is read all the same, on either line.
TEST_F(CarvexBothLines, ModemLinesBeforeAnAnswerLeaveItReadable) {
    using Delivery = QlxSimulator::Delivery;
    const QByteArray modemLines[] = {"\r\nRING\r\n", "\r\n+CMTI: \"SM\",3\r\n", "\r\n"};
    int row = 0;
    for (const char* box : Boxes) {
        SCOPED_TRACE(box);
        form->portChooser->setEditText(box);
        for (const Delivery d : {Delivery::Whole, Delivery::LineEndApart}) {
            SCOPED_TRACE(int(d));
            module.setDelivery(d, 50);
            for (const QByteArray& lines : modemLines) {
                SCOPED_TRACE(lines.toStdString());
                const QString uniqueId = QString::number(860100000000000LL + ++row);
                module.update("b", [&](SimModuleState& m) {
                    m.UID = uniqueId;
                    m.Period = row % 14;
                });
                form->uniqueIdEdit->clear();
                form->internetIdEdit->clear();
                sim.queueModuleLines(lines);
                form->showSerialNumberClick();
                EXPECT_TRUE(WaitUntil([&] { return form->uniqueIdEdit->text() == uniqueId; }, 5000));
                EXPECT_EQ(form->internetIdEdit->text(), "b");

                sim.queueModuleLines(lines);
                form->showSettingsClick();
                EXPECT_TRUE(
                    WaitUntil([&] { return form->connectPeriodChooser->currentIndex() == row % 14; }, 5000));
                EXPECT_EQ(form->connectDelayEdit->text(), "10");
            }
        }
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('|').toStdString();
}

// The network's credit reply quotes its own text, and that text may hold "#": one answer.
TEST_F(CarvexBothLines, AHashInsideQuotesIsPartOfTheAnswer) {
    using Delivery = QlxSimulator::Delivery;
    module.update("b", [](SimModuleState& m) { m.Ussd = "Credit 1000. Dial *140# for packs"; });
    const QString entry = "$GSM(+CUSD: 0,\"Credit 1000. Dial *140# for packs\",15)";
    struct Case {
        const char* box;
        Delivery delivery;
    } cases[] = {
        {"COM3", Delivery::Whole},      {"COM3", Delivery::LineEndApart},      {"COM3", Delivery::Pieces},
        {"127.0.0.1", Delivery::Whole}, {"127.0.0.1", Delivery::LineEndApart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + std::to_string(int(c.delivery)));
        module.setDelivery(c.delivery, 50);
        form->portChooser->setEditText(c.box);
        form->logMemo->clear();
        form->showCreditClick();
        ASSERT_TRUE(waitLog(entry)) << form->logMemo->toPlainText().toStdString();
        // Whatever is still held is shown now: nothing of the answer is left over.
        form->readTimerTimeout();
        form->readTimerTimeout();
        for (const QString& line : log())
            EXPECT_TRUE(line == entry || line.isEmpty()) << line.toStdString();
        EXPECT_EQ(log().count(entry), 1);
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('|').toStdString();
}

// A late answer whose quote was left open and that ends with "#" comes just before the next
// answer: the next answer is read all the same, on either line.
TEST_F(CarvexBothLines, AStrayQuoteDoesNotSwallowTheNextAnswer) {
    const QString stray = "$GSM(+CUSD: 0,\"Credit 1000. Dial *140#,15)";
    int row = 0;
    for (const char* box : Boxes) {
        SCOPED_TRACE(box);
        form->portChooser->setEditText(box);
        form->logMemo->clear();
        form->uniqueIdEdit->clear();
        const QString uniqueId = QString::number(860200000000000LL + ++row);
        module.update("b", [&](SimModuleState& m) { m.UID = uniqueId; });
        sim.queueModuleLines(stray.toLatin1() + "#");
        form->showSerialNumberClick();
        EXPECT_TRUE(WaitUntil([&] { return form->uniqueIdEdit->text() == uniqueId; }, 5000))
            << form->logMemo->toPlainText().toStdString();
        EXPECT_EQ(form->internetIdEdit->text(), "b");
        EXPECT_TRUE(form->logMemo->toPlainText().contains(stray));
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('|').toStdString();
}

// Telephone numbers as people write them: in groups with blanks or hyphens, a blank pasted at
// the end. The module gets the digits; a "number" without digits is not sent.
TEST_F(CarvexBothLines, PhoneNumbersAsPeopleWriteThem) {
    for (const char* box : Boxes) {
        SCOPED_TRACE(box);
        form->portChooser->setEditText(box);
        module.update("b", [](SimModuleState& m) { m.Numbers.clear(); });
        const auto numbers = [&] { return module.state("b").Numbers; };
        struct Added {
            QString typed, stored;
        } added[] = {
            {"+98 912 123 4567", "+989121234567"},
            {"0912-123-4567", "09121234567"},
            {"0912 555 0000 ", "09125550000"},
        };
        for (const Added& a : added) {
            SCOPED_TRACE(a.typed.toStdString());
            form->newNumberEdit->setText(a.typed);
            form->addNumberClick();
            EXPECT_TRUE(WaitUntil([&] { return numbers().contains(a.stored); }, 5000))
                << numbers().join(' ').toStdString();
        }
        form->numberToDeleteEdit->setText(" 0912-123-4567");
        form->removeNumberClick();
        EXPECT_TRUE(WaitUntil([&] { return !numbers().contains("09121234567"); }, 5000));
        EXPECT_EQ(numbers(), QStringList({"+989121234567", "09125550000"}));
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('|').toStdString();

        // Without digits: a message each, and the next command is the first the module gets.
        sim.clearReceived();
        struct Refused {
            QLineEdit* edit;
            void (carvex::CarvexWindow::*click)();
            QString typed;
        } refused[] = {
            {form->newNumberEdit, &carvex::CarvexWindow::addNumberClick, "+"},
            {form->newNumberEdit, &carvex::CarvexWindow::addNumberClick, ""},
            {form->numberToDeleteEdit, &carvex::CarvexWindow::removeNumberClick, " - "},
        };
        for (const Refused& r : refused) {
            SCOPED_TRACE(r.typed.toStdString());
            boxes.boxes.clear();
            r.edit->setText(r.typed);
            (form.get()->*r.click)();
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_TRUE(boxes.boxes[0].text.contains("رقمی ندارد")) << boxes.boxes[0].text.toStdString();
        }
        form->showNumbersClick();
        EXPECT_TRUE(WaitUntil([&] { return sim.receivedCount() > 0; }, 5000));
        EXPECT_EQ(sim.received(), QStringList({"A{RepNum(9),b}"}));
        EXPECT_EQ(numbers(), QStringList({"+989121234567", "09125550000"}));
        boxes.boxes.clear();
    }
}

// The port-and-address box as a technician types it: "COM 3" is port 3; a text that is neither
// a port nor a host is refused and never sends over the connection an earlier text opened.
TEST_F(CarvexTest, TheBoxNamesTheOnlyConnectionUsed) {
    startTcp();                                // logger b on 127.0.0.1
    RawPty com3(folder.path() + "ports/COM3"); // another logger's line
    ASSERT_TRUE(com3.ok());
    create();
    form->deviceIdChooser->setEditText("b");
    form->show();
    form->portChooser->setFocus();
    const auto enter = [&](const QString& text) {
        form->portChooser->lineEdit()->clear();
        QTest::keyClicks(form->portChooser->lineEdit(), text);
        QTest::keyClick(form->portChooser->lineEdit(), Qt::Key_Return);
    };
    enter("127.0.0.1");
    ASSERT_TRUE(waitLog("Connected"));
    ASSERT_TRUE(form->tcpClient->Connected());

    for (const QString& port : {QString("COM 3"), QString("com 3"), QString(" Com  3 ")}) {
        SCOPED_TRACE(port.toStdString());
        form->serialPort->setPortOpen(false);
        com3.received.clear();
        enter(port);
        ASSERT_TRUE(WaitUntil([&] { return form->serialPort->PortOpen(); }, 5000));
        EXPECT_EQ(form->serialPort->CommPort(), 3);
        form->newNumberEdit->setText("09121234567");
        form->addNumberClick();
        EXPECT_TRUE(com3.waitFor("A{SaveNum(09121234567),b}"));
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('|').toStdString();
    }
    // The logger the box showed before got nothing of it.
    EXPECT_EQ(sim.receivedCount(), 0);
    EXPECT_TRUE(module.state("b").Numbers.isEmpty());

    com3.received.clear();
    for (const QString& text : {QString("127.0.0.1:54321"), QString("COM 3x"), QString("COM 1 2")}) {
        SCOPED_TRACE(text.toStdString());
        boxes.boxes.clear();
        enter(text);
        ASSERT_TRUE(WaitUntil([&] { return !boxes.boxes.empty(); }, 5000));
        EXPECT_TRUE(boxes.boxes[0].text.contains("نه پورت سریال است و نه نشانی دستگاه"))
            << boxes.boxes[0].text.toStdString();
        EXPECT_TRUE(boxes.boxes[0].text.contains(text)) << boxes.boxes[0].text.toStdString();
        form->numberToDeleteEdit->setText("09121234567");
        form->removeNumberClick();
        EXPECT_EQ(boxes.texts().value(1), NotConnected);
    }
    // The next command on each line is the first that line gets.
    enter("127.0.0.1");
    ASSERT_TRUE(WaitUntil([&] { return log().count("Connected") == 2; }, 5000));
    form->showNumbersClick();
    EXPECT_EQ(sim.received(), QStringList({"A{RepNum(9),b}"}));
    enter("COM3");
    ASSERT_TRUE(
        WaitUntil([&] { return form->serialPort->PortOpen() && form->serialPort->CommPort() == 3; }, 5000));
    form->versionClick();
    EXPECT_TRUE(com3.waitFor("A{Version(9),b}"));
    EXPECT_EQ(com3.received, "A{Version(9),b}");
}

} // namespace
