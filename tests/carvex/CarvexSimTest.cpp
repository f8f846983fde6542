#include "CarvexFixture.h"
#include "platform/SerialPort.h"
#include "platform/TcpClient.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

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
        form->cb_ID->setEditText("b");
        form->ComboBox1->setEditText("127.0.0.1");
    }
};

TEST_F(CarvexTcp, CommandsAndAnswersOverTcp) {
    using Form = carvex::TForm1;
    struct Case {
        const char* name;
        std::function<void(Form&)> prepare;
        void (Form::*click)();
        QString frame, answer;
    } cases[] = {
        {"add number", [](Form& f) { f.E_ADD_Num->setText("09121234567"); }, &Form::Button2Click,
         "A{SaveNum(09121234567),b}", "$phoneNumber(09121234567)"},
        {"numbers", {}, &Form::Button4Click, "A{RepNum(9),b}", "$phoneNumber(09121234567)"},
        {"delete number", [](Form& f) { f.E_Clear_num->setText("09121234567"); }, &Form::Button3Click,
         "A{EraseNum(09121234567),b}", "$phoneNumber()"},
        {"credit", {}, &Form::Button11Click, "A{GSM(ATD*141*1#;),b}", "$GSM(Credit 25000 Rials)"},
        {"top-up", [](Form& f) { f.Edit_etabar->setText("1111222233334444"); }, &Form::Button12Click,
         "A{GSM(ATD*141*1111222233334444#;),b}", "$GSM(Charged; credit 35000 Rials)"},
        {"AT command", [](Form& f) { f.CB_ATCMD->setEditText("AT+CSQ"); }, &Form::Button7Click,
         "A{GSM(AT+CSQ),b}", "$GSM(OK)"},
        {"site", [](Form& f) { f.e_site->setText("b,1,1,1,2"); }, &Form::Button9Click,
         "A{datatosite(b,1,1,1,2),b}", "$Message(Sending to site)"},
        {"active", {}, &Form::Button8Click, "A{activeTX(9),b}", "$Message(RX active)"},
        {"version", {}, &Form::Button5Click, "A{Version(9),b}", "$Version(GSM 2.4)"},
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
    EXPECT_TRUE(form->Timer1->isActive());
}

// The module writes Persian in the Windows Persian code page; the log shows it as Persian.
TEST_F(CarvexTcp, PersianAnswersAreShownAsPersian) {
    module.update("b", [](SimModuleState& m) { m.Version = "نسخه 2.4"; });
    form->Button5Click();
    EXPECT_EQ(log().value(0), "$Version(نسخه 2.4)");
}

TEST_F(CarvexTcp, SiteSettingsAndIdentityRoundTrip) {
    module.update("b", [](SimModuleState& m) {
        m.Period = 7;
        m.Delay = "45";
        m.AlarmType = 3;
        m.Calendar = 1;
    });
    form->Button13Click();
    EXPECT_EQ(form->cb_wait2con->currentIndex(), 7);
    EXPECT_EQ(form->E_Delay->text(), "45");
    EXPECT_EQ(form->cb_alType->currentIndex(), 3);
    EXPECT_EQ(form->cb_calender->currentIndex(), 1);

    form->cb_wait2con->setCurrentIndex(3);
    form->E_Delay->setText("10");
    form->cb_alType->setCurrentIndex(1);
    form->cb_calender->setCurrentIndex(0);
    form->BtnSaveNetClick();
    EXPECT_EQ(sim.received().last(), "A{SetSitePara(3,10,1,0):245,b}");
    const SimModuleState m = module.state("b");
    EXPECT_EQ(m.Period, 3);
    EXPECT_EQ(m.Delay, "10");
    EXPECT_EQ(m.AlarmType, 1);
    EXPECT_EQ(m.Calendar, 0);

    form->Button14Click();
    EXPECT_EQ(form->E_uid->text(), "860123456789012");
    EXPECT_EQ(form->E_id2->text(), "b");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CarvexTcp, EachCommandReplacesTheConnection) {
    form->Button5Click();
    QPointer<TcpClient> first = form->IdTCPClient1;
    ASSERT_TRUE(first && first->Connected());
    form->Button5Click();
    EXPECT_NE(form->IdTCPClient1, first.data());
    EXPECT_TRUE(form->IdTCPClient1->Connected());
    EXPECT_TRUE(!first || !first->Connected());
    EXPECT_EQ(form->IdTCPClient1->Port, sim.tcpPort());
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
        form->Memo1->setPlainText("before\n");
        sim.queueFaults({c.fault});
        form->Button5Click();
        EXPECT_EQ(log().value(1), c.entry);
        EXPECT_EQ(boxes.texts(), c.boxes);
        EXPECT_TRUE(form->Timer1->isActive());
    }
    EXPECT_EQ(form->cb_wait2con->currentIndex(), 3);
    EXPECT_EQ(form->E_Delay->text(), "");
}

TEST_F(CarvexTcp, ALateAnswerIsShownByTheTimerUnparsed) {
    sim.setReplyDelay(400);
    form->Button13Click();
    ASSERT_EQ(log(), QStringList({""}));
    // Ticks until the answer has come.
    ASSERT_TRUE(WaitUntil(
        [&] {
            form->Timer1Timer();
            return log().size() > 1;
        },
        5000));
    EXPECT_EQ(log().value(1), "$Site_para(3,10,1,0)") << form->Memo1->toPlainText().toStdString();
    EXPECT_EQ(form->cb_wait2con->currentIndex(), -1);
    // Nothing more to show: no entry.
    form->Timer1Timer();
    EXPECT_EQ(log().size(), 3);
}

TEST_F(CarvexTcp, NoConnection) {
    // An unreachable host: its message and log entry, then the send routine's.
    SetLoggerTcpPortForTests(closedPort());
    form->Button5Click();
    const QString cannot = "Cannot connect to this  IP: 127.0.0.1";
    EXPECT_EQ(boxes.texts(), QStringList({cannot, NotConnected}));
    EXPECT_EQ(log(), QStringList({cannot}));
    EXPECT_EQ(sim.receivedCount(), 0);

    // Neither "com" nor ".": only an open connection carries the command.
    boxes.boxes.clear();
    form->ComboBox1->setEditText("شماره پورت");
    form->Button5Click();
    EXPECT_EQ(boxes.texts(), QStringList({NotConnected}));
}

TEST_F(CarvexTcp, AnOpenConnectionCarriesCommandsWhateverTheBoxSays) {
    form->ComboBox1Change();
    EXPECT_EQ(log(), QStringList({"Connected"}));
    form->ComboBox1->setEditText("شماره پورت");
    form->Button14Click();
    EXPECT_EQ(sim.received(), QStringList({"A{GetUID(9),b}"}));
    EXPECT_EQ(form->E_uid->text(), "860123456789012");
    EXPECT_TRUE(boxes.boxes.empty());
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
    form->cb_ID->setEditText("b");
    form->ComboBox1->setEditText("127.0.0.3");
    form->Button5Click();
    ASSERT_EQ(log(), QStringList({""}));
    ASSERT_TRUE(WaitUntil([&] { return !form->IdTCPClient1->Connected(); }, 5000));
    form->Timer1Timer();
    EXPECT_EQ(log(), QStringList({"", "$Version(GSM 2.4)", ""}));
}

// The module on the serial line, its answers cut as a real line may cut them.
TEST_F(CarvexTest, CommandsAndAnswersOverTheSerialLine) {
    startSerial("COM3");
    deviceFile({"device  =Store,COM3,T1,T2,,,b,T,sms,"});
    create();
    ASSERT_TRUE(form->MSComm1->PortOpen());
    sim.setSplit(3, 30);
    using Delivery = QlxSimulator::Delivery;
    for (const Delivery d : {Delivery::Whole, Delivery::LineEndApart, Delivery::Pieces}) {
        SCOPED_TRACE(int(d));
        module.setDelivery(d, 150);
        sim.clearReceived();
        form->Memo1->clear();
        form->cb_wait2con->setCurrentIndex(-1);
        form->E_uid->clear();

        form->Button13Click();
        ASSERT_TRUE(waitLog("$Site_para(3,10,1,0)"));
        EXPECT_EQ(form->cb_wait2con->currentIndex(), 3);
        EXPECT_EQ(form->E_Delay->text(), "10");
        form->Button14Click();
        ASSERT_TRUE(waitLog("$MyUID(b,860123456789012)"));
        EXPECT_EQ(form->E_uid->text(), "860123456789012");
        EXPECT_EQ(log(), QStringList({"$Site_para(3,10,1,0)", "$MyUID(b,860123456789012)"}));
        EXPECT_EQ(sim.received(), QStringList({"A{GetSitePara(9),b}", "A{GetUID(9),b}"}));
    }

    module.update("b", [](SimModuleState& m) { m.Version = "نسخه 2.4"; });
    form->Button5Click();
    ASSERT_TRUE(waitLog("$Version(نسخه 2.4)"));

    // The checksummed command gets a framed answer ended by "#": read as well.
    form->cb_wait2con->setCurrentIndex(3);
    form->cb_alType->setCurrentIndex(2);
    form->cb_calender->setCurrentIndex(0);
    form->BtnSaveNetClick();
    ASSERT_TRUE(WaitUntil([&] { return log().last().startsWith("$Site_para(3,10,2,0):"); }, 5000));
    EXPECT_EQ(module.state("b").AlarmType, 2);
    EXPECT_EQ(form->cb_alType->currentIndex(), 2);

    // Silence: nothing arrives, nothing is logged.
    const int entries = int(log().size());
    sim.queueFaults({{Fault::Silent}});
    form->Button5Click();
    Pump(200);
    form->Timer1Timer();
    form->Timer1Timer();
    EXPECT_EQ(log().size(), entries);
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
