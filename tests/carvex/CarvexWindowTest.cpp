/*
 * Tests the Carvex window through its fixture: deviceFile writes a device file into a temporary
 * folder, create builds the window from it, and the window then picks its device IDs, serial port
 * and TCP host. The tests drive the window's click handlers, choosers and read timer. They check
 * the bytes that arrive on RawPty objects made at ports/COMn paths in that folder or on local
 * QTcpServers, and they check the log memo and the message boxes the fixture collects in boxes.
 * Creating the window opens the serial port, but the TCP host is connected only when the window is
 * shown. Serial answers are collected in serialLines and are processed by readTimerTimeout ticks.
 */
#include "CarvexFixture.h"
#include "Frame.h"
#include "platform/SerialPort.h"
#include "platform/Shell.h"
#include "platform/TcpClient.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace carvex_test;

namespace {

// The fields after '=' are comma-separated. The second field is the port, COM3. The seventh field,
// "b", becomes a device ID. The last field, "sms", is what puts the ID in the chooser: the "lan"
// line in the second test adds no ID.
const QString StoreLine = "device  =Store,COM3,T1,T2,,,b,T,sms,";
// Has the same layout, but the port field holds an address. When this is the last sms line, the
// port chooser shows the address and deviceHosts lists it.
const QString LabLine = "device  =Lab,127.0.0.1,T1,,,,c,T,sms,";

// Returns every item text of the box in list order, so a test can compare the whole list at once;
// an empty box gives an empty list.
QStringList items(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// No deviceFile call is made, so create finds no device lines. Nothing is opened, and showing the
// window connects to nothing because deviceHosts is empty.
TEST_F(CarvexTest, WithoutDeviceFileNothingIsChosenOrOpened) {
    create();
    EXPECT_EQ(form->deviceIdChooser->count(), 0);
    EXPECT_EQ(form->deviceIdChooser->currentText(), "");
    EXPECT_EQ(form->portChooser->currentText(), "شماره پورت");
    EXPECT_FALSE(form->serialPort->PortOpen());
    form->show();
    EXPECT_FALSE(form->tcpClient->Connected());
    EXPECT_TRUE(form->deviceHosts.isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(form->windowTitle(), "Carvex Ver: 94/12/1");
    EXPECT_EQ(form->layoutDirection(), Qt::RightToLeft);
}

// Only the two sms lines give IDs, in file order: b, then c. The last sms line decides the current
// ID (c) and the text the port chooser shows. The serial port still comes from StoreLine, because
// the port chooser shows an address. The "timeout" line and the "lan" line raise no box.
TEST_F(CarvexTest, SmsLinesGiveIdsPortAndHostAndTheHostIsConnectedOnShow) {
    startTcp();
    // The port file must exist before create, because create opens the port named by StoreLine at
    // once.
    RawPty com3(folder.path() + "ports/COM3");
    ASSERT_TRUE(com3.ok());
    deviceFile({"timeout=1,500", StoreLine, "device  =Hall,COM5,T1,,,,d,T,lan,", LabLine});
    create();
    EXPECT_EQ(items(form->deviceIdChooser), QStringList({"b", "c"}));
    EXPECT_EQ(form->deviceIdChooser->currentText(), "c");
    EXPECT_TRUE(form->serialPort->PortOpen());
    EXPECT_EQ(form->serialPort->CommPort(), 3);
    EXPECT_EQ(form->portChooser->currentText(), "127.0.0.1");
    EXPECT_EQ(form->deviceHosts, QStringList({"127.0.0.1"}));
    EXPECT_FALSE(form->tcpClient->Connected());
    // This is the moment the TCP connection is made; before show it was not connected, and the log
    // holds just "Connected".
    form->show();
    EXPECT_TRUE(form->tcpClient->Connected());
    EXPECT_EQ(log(), QStringList({"Connected"}));
    EXPECT_TRUE(boxes.boxes.empty());
}

// Both lines are sms lines, so the later one wins. COM5 and ID d are shown, and every command must
// carry d and go to COM5.
TEST_F(CarvexTest, TheShownPortAndDeviceAreTheOnesUsed) {
    RawPty com3(folder.path() + "ports/COM3");
    RawPty com5(folder.path() + "ports/COM5");
    deviceFile({StoreLine, "device  =Hall,COM5,T1,,,,d,T,sms,"});
    create();
    EXPECT_EQ(form->portChooser->currentText(), "COM5");
    EXPECT_EQ(form->deviceIdChooser->currentText(), "d");
    EXPECT_EQ(form->serialPort->CommPort(), 5);
    form->versionClick();
    ASSERT_TRUE(com5.waitFor("A{Version(9),d}"));

    // Choosing the other port closes this one first.
    form->portChooser->setEditText("COM3");
    // Index -1 names no list entry, so the port comes from the edit text COM3 set just above.
    emit form->portChooser->activated(-1);
    EXPECT_TRUE(WaitUntil([&] { return form->serialPort->CommPort() == 3; }, 5000));
    form->showNumbersClick();
    ASSERT_TRUE(com3.waitFor("A{RepNum(9),d}"));
    // Gives late bytes time to arrive, so the exact comparisons below would catch a stray or
    // repeated write on either port.
    Pump(50);
    EXPECT_EQ(com5.received, "A{Version(9),d}");
    EXPECT_EQ(com3.received, "A{RepNum(9),d}");
    EXPECT_TRUE(boxes.boxes.empty());
}

// Each case has one malformed line. The expected result is one Message box that ends with the line
// number and its text, IDs from the good lines only (still in file order), and COM3 opened from
// StoreLine.
TEST_F(CarvexTest, ABadDeviceLineIsSkippedAndSaidAndTheLinesAfterItAreRead) {
    RawPty com3(folder.path() + "ports/COM3");
    struct Case {
        const char* name;
        QStringList lines;
        QString skipped; // the line the message names
        QStringList ids;
    } cases[] = {
        {"too few fields",
         {"device  =Lab,127.0.0.1,T1,,,,c,T,sms,", "device =Short,COM3,sms", StoreLine},
         "خط 2: device =Short,COM3,sms",
         {"c", "b"}},
        {"port name without a number",
         {"device  =Bad,COMx,T1,,,,e,T,sms,", StoreLine},
         "خط 1: device  =Bad,COMx,T1,,,,e,T,sms,",
         {"b"}},
        {"port number of many digits",
         {"device  =Big,COM99999999999,T1,,,,e,T,sms,", StoreLine},
         "خط 1: device  =Big,COM99999999999,T1,,,,e,T,sms,",
         {"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture keeps boxes across windows, so each case starts from an empty record.
        boxes.boxes.clear();
        deviceFile(c.lines);
        create();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Message);
        EXPECT_TRUE(boxes.boxes[0].text.endsWith(c.skipped)) << boxes.boxes[0].text.toStdString();
        EXPECT_EQ(items(form->deviceIdChooser), c.ids);
        EXPECT_EQ(form->portChooser->currentText(), "COM3");
        EXPECT_TRUE(form->serialPort->PortOpen());
        // Destroys this case's window so the next create builds a new one from the next file.
        form.reset();
    }
}

TEST_F(CarvexTest, APortThatCannotOpenIsReportedAndCommandsAskForIt) {
    // COM77 has no link here and the machine has no ttyS76.
    deviceFile({"device  =Cold,COM77,T1,,,,f,T,sms,"});
    create();
    // Creation raises exactly one box for the port that would not open, and no other box.
    ASSERT_EQ(boxes.texts(), QStringList({"امکان باز شدن این پورت وجود ندارد COM77\n"
                                          "نرم افزار دیگری از این پورت استفاده میکند؟\n"
                                          "یا شماره پورت سریال تغییر پیدا کرده است؟"}));
    EXPECT_FALSE(form->serialPort->PortOpen());
    // Cleared so the next check sees only the box raised by the click.
    boxes.boxes.clear();
    form->showNumbersClick();
    // With no open port, a command click gives only the OpenPortFirst box.
    EXPECT_EQ(boxes.texts(), QStringList({OpenPortFirst}));
}

// Covers each way the port can change: picked from the list, typed and then confirmed with Enter,
// and two bad inputs. The bad inputs are a number too large to be a port and a port that does not
// exist; each leaves no port open and gives its own message.
TEST_F(CarvexTest, ChoosingOrTypingAPortReopensTheSerialPort) {
    RawPty com3(folder.path() + "ports/COM3");
    RawPty com4(folder.path() + "ports/COM4");
    deviceFile({StoreLine});
    create();
    ASSERT_EQ(form->serialPort->CommPort(), 3);

    // Set directly so an address is listed ahead of the ports when the list is rebuilt.
    form->deviceHosts = QStringList({"192.168.1.10"});
    form->show();
    // The list is filled while the popup opens, so opening and closing it is enough to load the
    // items.
    form->portChooser->showPopup();
    form->portChooser->hidePopup();
    // The addresses first, then the ports (the machine may have ports of its own).
    const QStringList listed = items(form->portChooser);
    EXPECT_EQ(listed.value(0), "192.168.1.10");
    EXPECT_TRUE(listed.contains("COM3") && listed.contains("COM4")) << listed.join(' ').toStdString();
    const int com4Index = int(listed.indexOf("COM4"));
    EXPECT_EQ(form->portChooser->currentText(), "COM3");
    form->portChooser->setCurrentIndex(com4Index);
    // setCurrentIndex does not emit activated, so the signal the window reacts to is emitted by
    // hand with the same index.
    emit form->portChooser->activated(com4Index);
    // The reopen is waited for, up to 5000 ms, rather than assumed to be done on return.
    EXPECT_TRUE(
        WaitUntil([&] { return form->serialPort->PortOpen() && form->serialPort->CommPort() == 4; }, 5000));
    form->showNumbersClick();
    ASSERT_TRUE(com4.waitFor("A{RepNum(9),b}"));

    // Typing changes nothing until the port is finished with Enter.
    form->portChooser->lineEdit()->clear();
    QTest::keyClicks(form->portChooser->lineEdit(), "COM3");
    // After the keystrokes, COM4 is still the open port; nothing was reopened by typing alone.
    EXPECT_EQ(form->serialPort->CommPort(), 4);
    EXPECT_TRUE(form->serialPort->PortOpen());
    QTest::keyClick(form->portChooser->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return form->serialPort->CommPort() == 3; }, 5000));
    EXPECT_TRUE(boxes.boxes.empty());

    // A port number of many digits: a clear message, no port open.
    form->portChooser->lineEdit()->clear();
    QTest::keyClicks(form->portChooser->lineEdit(), "COM99999999999");
    QTest::keyClick(form->portChooser->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return !boxes.boxes.empty(); }, 5000));
    EXPECT_FALSE(form->serialPort->PortOpen());
    EXPECT_EQ(boxes.texts(), QStringList({"شماره پورت نادرست است: COM99999999999"}));
    // A port that is not there.
    boxes.boxes.clear();
    form->portChooser->setEditText("COM77");
    emit form->portChooser->activated(-1);
    EXPECT_TRUE(WaitUntil([&] { return !boxes.boxes.empty(); }, 5000));
    EXPECT_FALSE(form->serialPort->PortOpen());
    EXPECT_EQ(boxes.texts(),
              QStringList({"نمی توانم این پورت را باز کنم ؟ایا برنامه دیگری از پورت استفاده نمی کند"}));
    // Every command in this test went to COM4, so COM3 must have received nothing.
    EXPECT_TRUE(com3.received.isEmpty());
}

// A host is connected to once, when the user has finished typing it: not at every keystroke,
// and never at a half-typed address that is a real one.
TEST_F(CarvexTest, AnAddressIsConnectedToOnceWhenFinished) {
    QTcpServer early; // 127.0.0.1: on the way to 127.0.0.12
    ASSERT_TRUE(early.listen(QHostAddress("127.0.0.1"), 0));
    QTcpServer target;
    // target uses the same port number as early. The single port set below then reaches whichever
    // address is connected to, so a connect made halfway through typing would land on early.
    ASSERT_TRUE(target.listen(QHostAddress("127.0.0.12"), early.serverPort()));
    // Sets the TCP port the window uses for any typed address.
    SetLoggerTcpPortForTests(early.serverPort());
    int earlyConnections = 0, targetConnections = 0;
    QObject::connect(&early, &QTcpServer::newConnection, [&] { ++earlyConnections; });
    QObject::connect(&target, &QTcpServer::newConnection, [&] { ++targetConnections; });
    // No device file is written, so the port chooser starts empty for typing.
    create();
    form->show();
    form->portChooser->setFocus();
    form->portChooser->lineEdit()->clear();

    QTest::keyClicks(form->portChooser->lineEdit(), "127.0.0.12");
    Pump(50);
    // Fifty ms after the full address is typed, neither server has seen a connection.
    EXPECT_EQ(earlyConnections + targetConnections, 0);
    QTest::keyClick(form->portChooser->lineEdit(), Qt::Key_Return);
    // Waits for both the accepted connection and the log line, because they can come in either
    // order.
    EXPECT_TRUE(WaitUntil([&] { return targetConnections == 1 && !log().isEmpty(); }, 5000));
    EXPECT_EQ(earlyConnections, 0);
    EXPECT_EQ(targetConnections, 1);
    EXPECT_EQ(log(), QStringList({"Connected"}));
    EXPECT_TRUE(boxes.boxes.empty());

    // An address that cannot be reached: one message for it, none while it is typed.
    form->portChooser->lineEdit()->clear();
    QTest::keyClicks(form->portChooser->lineEdit(), "127.0.0.13");
    EXPECT_TRUE(boxes.boxes.empty());
    QTest::keyClick(form->portChooser->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return !boxes.boxes.empty(); }, 5000));
    // Exactly one message, even though each keystroke formed a new address.
    EXPECT_EQ(boxes.texts(), QStringList({"Cannot connect to this  IP: 127.0.0.13"}));

    // Leaving the box after a change finishes the address too.
    form->portChooser->lineEdit()->clear();
    QTest::keyClicks(form->portChooser->lineEdit(), "127.0.0.12");
    // Moving focus to another widget finishes the edit, and the window makes the second connection
    // to target.
    form->showNumbersButton->setFocus();
    EXPECT_TRUE(WaitUntil([&] { return targetConnections == 2; }, 5000));
    EXPECT_EQ(targetConnections, 2);
    EXPECT_EQ(earlyConnections, 0);
}

// Each case optionally fills a field, calls a handler directly, and compares the exact bytes on
// COM3. ID b comes from StoreLine.
TEST_F(CarvexTest, SerialCommandsGoOutExactlyAsBuilt) {
    RawPty com3(folder.path() + "ports/COM3");
    deviceFile({StoreLine});
    create();
    using Window = carvex::CarvexWindow;
    struct Case {
        const char* name;
        std::function<void(Window&)> prepare;
        void (Window::*click)();
        QByteArray sent;
    } cases[] = {
        {"numbers", {}, &Window::showNumbersClick, "A{RepNum(9),b}"},
        {"add number", [](Window& f) { f.newNumberEdit->setText("09121234567"); }, &Window::addNumberClick,
         "A{SaveNum(09121234567),b}"},
        {"delete number", [](Window& f) { f.numberToDeleteEdit->setText("0912"); },
         &Window::removeNumberClick, "A{EraseNum(0912),b}"},
        {"credit", {}, &Window::showCreditClick, "A{GSM(ATD*141*1#;),b}"},
        {"top-up", [](Window& f) { f.creditCodeEdit->setText("1234567890123456"); }, &Window::addCreditClick,
         "A{GSM(ATD*141*1234567890123456#;),b}"},
        {"site", [](Window& f) { f.siteEdit->setText("b,1,2,1,9"); }, &Window::connectSiteClick,
         "A{datatosite(b,1,2,1,9),b}"},
        {"AT command", {}, &Window::sendCommandClick, "A{GSM(AT Command),b}"},
        {"site settings", {}, &Window::showSettingsClick, "A{GetSitePara(9),b}"},
        {"serial number", {}, &Window::showSerialNumberClick, "A{GetUID(9),b}"},
        {"active", {}, &Window::activeRxClick, "A{activeTX(9),b}"},
        {"version", {}, &Window::versionClick, "A{Version(9),b}"},
        {"save settings",
         [](Window& f) {
             // The first entry of each of the three lists gives the zeros in the frame. The 192
             // after the colon is PacketCRC of the frame up to the colon, as the delay cases in
             // the next test compute.
             f.connectPeriodChooser->setCurrentIndex(0);
             f.alarmTypeChooser->setCurrentIndex(0);
             f.calendarChooser->setCurrentIndex(0);
         },
         &Window::saveInternetSettingsClick, "A{SetSitePara(0,0,0,0):192,b}"},
        {"empty ID", [](Window& f) { f.deviceIdChooser->setEditText(""); }, &Window::showSerialNumberClick,
         "A{GetUID(9),}"},
    };
    // The empty-ID case comes last, because it leaves the ID field empty and the frame then ends
    // in ",}".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that each case's comparison sees only its own bytes.
        com3.received.clear();
        // Cases with nothing to fill hold an empty std::function, and calling that would throw,
        // hence the check.
        if (c.prepare) c.prepare(*form);
        (form.get()->*c.click)();
        ASSERT_TRUE(com3.waitFor(c.sent));
        Pump(30);
        // Waiting for the bytes and then pumping makes the equality reject any extra bytes after
        // the expected ones.
        EXPECT_EQ(com3.received, c.sent);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// What is typed stays one value of one command: the bytes on the line are the command with
// that value, or nothing at all and a message; on the serial line and over TCP.
TEST_F(CarvexTest, TypedTextNeverChangesWhatTheCommandIs) {
    RawPty com3(folder.path() + "ports/COM3");
    // The module's end of TCP, byte for byte; it never answers.
    QTcpServer lan;
    // The server uses its own loopback address, and its port is also handed to the window as the
    // TCP port.
    ASSERT_TRUE(lan.listen(QHostAddress("127.0.0.4"), 0));
    SetLoggerTcpPortForTests(lan.serverPort());
    QByteArray lanReceived;
    // Every accepted peer appends all it reads to lanReceived and never answers.
    QObject::connect(&lan, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = lan.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [&, peer] { lanReceived += peer->readAll(); });
    });
    deviceFile({StoreLine});
    create();
    using Window = carvex::CarvexWindow;
    // Fills the three choosers so that saveInternetSettingsClick gets past its missing-settings
    // check (see the last settings test). A refusal in the delay case then comes from the delay
    // text alone.
    const auto lists = [](Window& f) {
        f.connectPeriodChooser->setCurrentIndex(0);
        f.alarmTypeChooser->setCurrentIndex(0);
        f.calendarChooser->setCurrentIndex(0);
    };
    struct Case {
        const char* name;
        std::function<void(Window&)> prepare;
        void (Window::*click)();
        QByteArray sent; // empty: refused
    } cases[] = {
        {"add number",
         [](Window& f) { f.newNumberEdit->setText("1),b}A{EraseNum(2"); },
         &Window::addNumberClick,
         {}},
        {"remove number",
         [](Window& f) { f.numberToDeleteEdit->setText("1),b}A{SaveNum(2"); },
         &Window::removeNumberClick,
         {}},
        {"AT command",
         [](Window& f) { f.atCommandChooser->setEditText("AT),b}A{EraseNum(2"); },
         &Window::sendCommandClick,
         {}},
        {"site",
         [](Window& f) { f.siteEdit->setText("b,1),b}A{activeTX(9"); },
         &Window::connectSiteClick,
         {}},
        {"device ID",
         [](Window& f) { f.deviceIdChooser->setEditText("b}A{EraseNum(1),b"); },
         &Window::showNumbersClick,
         {}},
        {"delay",
         [&](Window& f) {
             lists(f);
             // Restores the ID spoiled by the case before, so that only the delay text can be
             // refused here.
             f.deviceIdChooser->setEditText("b");
             // This text would close SetSitePara early and start a Version frame if it were sent
             // as it stands.
             f.connectDelayEdit->setText("0,0,0):1,b}A{Version(9");
         },
         &Window::saveInternetSettingsClick,
         {}},
        {"credit code",
         [](Window& f) { f.creditCodeEdit->setText("1234),b}A{GSM(ATD"); },
         &Window::addCreditClick,
         {}},
        {"number with its leading +", [](Window& f) { f.newNumberEdit->setText("+989121234567"); },
         &Window::addNumberClick, "A{SaveNum(+989121234567),b}"},
        {"AT command with its own marks",
         [](Window& f) { f.atCommandChooser->setEditText("AT+CCLK=\"26/12/14,09:00:00+14\";#*?"); },
         &Window::sendCommandClick, "A{GSM(AT+CCLK=\"26/12/14,09:00:00+14\";#*?),b}"},
        {"site request", [](Window& f) { f.siteEdit->setText("b,1,2,1,9"); }, &Window::connectSiteClick,
         "A{datatosite(b,1,2,1,9),b}"},
        {"delay of digits", [&](Window& f) { f.connectDelayEdit->setText("45"); },
         &Window::saveInternetSettingsClick,
         "A{SetSitePara(0,45,0,0):" + QByteArray::number(PacketCRC("A{SetSitePara(0,45,0,0)")) + ",b}"},
        // The Persian keyboard's digits go as the digits they are.
        {"Persian number", [](Window& f) { f.newNumberEdit->setText("۰۹۱۲۱۲۳۴۵۶۷"); },
         &Window::addNumberClick, "A{SaveNum(09121234567),b}"},
        {"Persian credit code", [](Window& f) { f.creditCodeEdit->setText("۱۲۳۴۵۶۷۸۹۰۱۲۳۴۵۶"); },
         &Window::addCreditClick, "A{GSM(ATD*141*1234567890123456#;),b}"},
        {"Persian delay", [&](Window& f) { f.connectDelayEdit->setText("۱۰"); },
         &Window::saveInternetSettingsClick,
         "A{SetSitePara(0,10,0,0):" + QByteArray::number(PacketCRC("A{SetSitePara(0,10,0,0)")) + ",b}"},
        {"Persian digits in an AT command", [](Window& f) { f.atCommandChooser->setEditText("ATD۰۹۱۲;"); },
         &Window::sendCommandClick, "A{GSM(ATD0912;),b}"},
        {"Persian letters in a number",
         [](Window& f) { f.newNumberEdit->setText("۰۹۱۲الف"); },
         &Window::addNumberClick,
         {}},
    };
    // box is the text put into the port chooser. received is a reference to that line's byte
    // buffer. end is what follows every frame on that line: nothing on serial and CRLF over TCP.
    struct Line {
        const char* box;
        QByteArray& received;
        QByteArray end;
    } lines[] = {{"COM3", com3.received, ""}, {"127.0.0.4", lanReceived, "\r\n"}};
    // The same cases run first against COM3 and then against the TCP address.
    for (const Line& line : lines) {
        SCOPED_TRACE(line.box);
        // Only the edit text is set; the test expects each click to send along the line that text
        // names.
        form->portChooser->setEditText(line.box);
        // Every round starts from ID b, whatever the previous round left in the field.
        form->deviceIdChooser->setEditText("b");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            boxes.boxes.clear();
            line.received.clear();
            // Every case here has a prepare function, so no empty check is needed.
            c.prepare(*form);
            (form.get()->*c.click)();
            if (c.sent.isEmpty()) {
                // A refusal sends nothing, so the test waits a short while for any stray bytes
                // before checking.
                Pump(50);
                EXPECT_TRUE(line.received.isEmpty()) << line.received.toStdString();
                ASSERT_EQ(boxes.boxes.size(), 1u);
                EXPECT_TRUE(boxes.boxes[0].text.contains("این نویسه ها را نمی پذیرد"))
                    << boxes.boxes[0].text.toStdString();
            } else {
                const QByteArray sent = c.sent + line.end;
                // Waits for a size rather than for equality, so a result that is too long fails on
                // the comparison below instead of timing out.
                ASSERT_TRUE(WaitUntil([&] { return line.received.size() >= sent.size(); }, 5000));
                Pump(30);
                EXPECT_EQ(line.received, sent);
                EXPECT_TRUE(boxes.boxes.empty());
            }
        }
    }
}

// Real mouse clicks go through the buttons' connections. Save with nothing chosen gives the
// settings prompt, and the serial number button sends GetUID for ID b.
TEST_F(CarvexTest, ButtonsRunTheirHandlers) {
    RawPty com3(folder.path() + "ports/COM3");
    deviceFile({StoreLine});
    create();
    form->show();
    QTest::mouseClick(form->saveSettingsButton, Qt::LeftButton);
    EXPECT_EQ(boxes.texts().value(0), "پارامتر ها را وارد کنید و در صورت عدم اطمینان آنها را تغییر ندهید");
    QTest::mouseClick(form->showSerialNumberButton, Qt::LeftButton);
    EXPECT_TRUE(com3.waitFor("A{GetUID(9),b}"));
}

// Each case must give one box, and after all the cases COM3 must still have received no byte at
// all.
TEST_F(CarvexTest, BadCreditCodesAndMissingSettingsSendNothing) {
    RawPty com3(folder.path() + "ports/COM3");
    deviceFile({StoreLine});
    create();
    const QString credit = "ابتدا کد 16 رقمی را وارد کنید";
    const QString settings = "پارامتر ها را وارد کنید و در صورت عدم اطمینان آنها را تغییر ندهید";
    using Window = carvex::CarvexWindow;
    struct Case {
        const char* name;
        std::function<void(Window&)> prepare;
        void (Window::*click)();
        QString box;
    } cases[] = {
        {"15 characters", [](Window& f) { f.creditCodeEdit->setText("123456789012345"); },
         &Window::addCreditClick, credit},
        {"17 characters", [](Window& f) { f.creditCodeEdit->setText("12345678901234567"); },
         &Window::addCreditClick, credit},
        {"16 characters with blanks", [](Window& f) { f.creditCodeEdit->setText("1234 5678 9012 3"); },
         &Window::addCreditClick,
         "«رمز شارژ» این نویسه ها را نمی پذیرد: فاصله\nتنها رقم پذیرفته است؛ چیزی فرستاده نشد."},
        {"nothing chosen", {}, &Window::saveInternetSettingsClick, settings},
        {"no delay",
         [](Window& f) {
             // Sets the three lists but empties the delay, so only the missing delay is left to
             // report.
             f.connectPeriodChooser->setCurrentIndex(2);
             f.alarmTypeChooser->setCurrentIndex(1);
             f.calendarChooser->setCurrentIndex(1);
             f.connectDelayEdit->clear();
         },
         &Window::saveInternetSettingsClick, settings},
        {"no calendar",
         [](Window& f) {
             // The cases build on each other: this case keeps the list choices made by the
             // previous one, supplies the delay, and then removes the calendar choice.
             f.connectDelayEdit->setText("5");
             // Index -1 leaves the combo box with nothing selected.
             f.calendarChooser->setCurrentIndex(-1);
         },
         &Window::saveInternetSettingsClick, settings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.boxes.clear();
        if (c.prepare) c.prepare(*form);
        (form.get()->*c.click)();
        EXPECT_EQ(boxes.texts(), QStringList({c.box}));
    }
    // Gives any bytes time to arrive before checking that none came.
    Pump(50);
    EXPECT_TRUE(com3.received.isEmpty());
}

// The file's lines, blank line included, become the items. The typed text AT+COPS? survives each
// load.
TEST_F(CarvexTest, TheAtListFileReplacesTheItemsAndKeepsTheText) {
    create();
    FileDialogRecorder dialogs;
    folder.writeLines("at.txt", {"AT+CSQ", "AT+CREG?", "", "ATI"});
    folder.write("empty.txt", "");
    form->atCommandChooser->setEditText("AT+COPS?");

    // The recorder answers the dialog with this path and records each call, including its filter.
    dialogs.answers = {folder.path() + "at.txt"};
    form->loadAtCommandsClick();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].filter, "text file(*.txt)");
    EXPECT_EQ(items(form->atCommandChooser), QStringList({"AT+CSQ", "AT+CREG?", "", "ATI"}));
    EXPECT_EQ(form->atCommandChooser->currentText(), "AT+COPS?");

    // Cancelled, and a file that cannot be read: the list stays.
    form->loadAtCommandsClick();
    // The call before this one had no queued answer and counted as cancelled. This missing file
    // then gives one Error box, and the four items stay.
    dialogs.answers = {folder.path() + "missing.txt"};
    form->loadAtCommandsClick();
    EXPECT_EQ(items(form->atCommandChooser).size(), 4);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);

    // An empty file empties the list but leaves the typed text in place.
    dialogs.answers = {folder.path() + "empty.txt"};
    form->loadAtCommandsClick();
    EXPECT_EQ(form->atCommandChooser->count(), 0);
    EXPECT_EQ(form->atCommandChooser->currentText(), "AT+COPS?");
}

TEST_F(CarvexTest, LogClearAndWorkingFolder) {
    create();
    QList<std::pair<ShellKind, QString>> opened;
    // The hook records the request instead of opening anything and reports success.
    SetShellHook([&](ShellKind kind, const QString& target) {
        opened.append({kind, target});
        return true;
    });
    form->openFolderClick();
    // Removed at once, because the hook refers to the local list opened, which ends with this
    // test.
    SetShellHook({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, ShellKind::Folder);
    // The folder opened is the test's temporary folder, compared as directories so that path
    // spelling does not matter.
    EXPECT_EQ(QDir(opened[0].second), QDir(folder.path()));

    form->logMemo->setPlainText("x\n");
    // clearListClick empties the log memo entirely.
    form->clearListClick();
    EXPECT_TRUE(form->logMemo->toPlainText().isEmpty());
}

// Serial answers arrive in chunks as the line delivers them; each chunk is written only when
// the one before has been taken, so the chunking is what the test says.
TEST_F(CarvexTest, SerialAnswersAreReadHoweverTheyAreCut) {
    RawPty com3(folder.path() + "ports/COM3");
    deviceFile({StoreLine});
    create();
    // Clears arrivedSinceTick, writes the chunk, and waits until the window has seen it. Each
    // chunk therefore arrives on its own before the next one is written.
    auto send = [&](const QByteArray& chunk) {
        form->serialLines.arrivedSinceTick = false;
        com3.write(chunk);
        ASSERT_TRUE(WaitUntil([&] { return form->serialLines.arrivedSinceTick; }, 5000));
    };
    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        bool tickBetween;
    } cases[] = {
        {"whole, with its line end", {"$MyUID(A,123456789)\r\n"}, false},
        {"line end apart", {"$MyUID(A,123456789)", "\r\n"}, false},
        {"in pieces", {"$MyUID(A,12", "3456789)\r", "\n"}, false},
        {"ended by #", {"$MyUID(A,123456789)#"}, false},
        {"a tick between the pieces", {"$MyUID(A,12", "3456789)\r\n"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->logMemo->clear();
        form->uniqueIdEdit->clear();
        form->internetIdEdit->clear();
        for (const QByteArray& chunk : c.chunks) {
            send(chunk);
            // One tick right after a chunk arrives does not flush the unfinished part, so the next
            // chunk still joins it.
            if (c.tickBetween) form->readTimerTimeout();
        }
        // Two ticks with nothing new arriving: a line held back after the first tick is flushed by
        // the second, so anything unfinished would now be in the log.
        form->readTimerTimeout();
        form->readTimerTimeout();
        EXPECT_EQ(log(), QStringList({"$MyUID(A,123456789)"}));
        // MyUID's second field goes to uniqueIdEdit and its first field to internetIdEdit.
        EXPECT_EQ(form->uniqueIdEdit->text(), "123456789");
        EXPECT_EQ(form->internetIdEdit->text(), "A");
    }

    // Two answers in one chunk: both shown, both read.
    form->logMemo->clear();
    // Site_para(3,10,1,0) sets the connect period to item 3 and puts 10 in the delay field. The
    // last two fields choose the alarm type and calendar items shown below.
    send("$Site_para(3,10,1,0)\r\n$MyUID(B,77)\r\n");
    EXPECT_EQ(log(), QStringList({"$Site_para(3,10,1,0)", "$MyUID(B,77)"}));
    EXPECT_EQ(form->connectPeriodChooser->currentText(), "5 دقیقه");
    EXPECT_EQ(form->connectDelayEdit->text(), "10");
    EXPECT_EQ(form->alarmTypeChooser->currentText(), "پیامک");
    EXPECT_EQ(form->calendarChooser->currentText(), "شمسی ");
    EXPECT_EQ(form->uniqueIdEdit->text(), "77");

    // Text that never ends is shown, unread, once a tick has passed without more of it.
    form->logMemo->clear();
    send("$MyUID(C,1");
    // The first tick after the partial text arrived logs nothing yet.
    form->readTimerTimeout();
    EXPECT_TRUE(log().isEmpty());
    // The second tick logs the text as it stands, but it is not parsed, so uniqueIdEdit keeps 77.
    form->readTimerTimeout();
    EXPECT_EQ(log(), QStringList({"$MyUID(C,1"}));
    EXPECT_EQ(form->uniqueIdEdit->text(), "77");

    // Other answers are only logged.
    form->logMemo->clear();
    // The lowercase site_para is only logged; the connect period stays at index 3 from the
    // Site_para above.
    send("$site_para(1,0,0,0)\r\n$phoneNumber(1,2)\r\n");
    EXPECT_EQ(log(), QStringList({"$site_para(1,0,0,0)", "$phoneNumber(1,2)"}));
    EXPECT_EQ(form->connectPeriodChooser->currentIndex(), 3);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CarvexTest, ASerialAnswerThatCannotBeReadGivesTheErrorBoxAndTheLineGoesOn) {
    RawPty com3(folder.path() + "ports/COM3");
    deviceFile({StoreLine});
    create();
    // Set so that the check below can show the bad answer left this chooser alone.
    form->alarmTypeChooser->setCurrentIndex(2);
    com3.write("$Site_para(3)");
    // Waits until the partial answer is held, so that CRLF arrives as a separate chunk.
    ASSERT_TRUE(WaitUntil([&] { return !form->serialLines.pendingLine.isEmpty(); }, 5000));
    com3.write("\r\n");
    ASSERT_TRUE(WaitUntil([&] { return !boxes.boxes.empty(); }, 5000));
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    // With too few fields, the chooser and edits keep what they had, and the held line is still
    // emptied.
    EXPECT_EQ(form->connectPeriodChooser->currentIndex(), 3);
    EXPECT_EQ(form->connectDelayEdit->text(), "");
    EXPECT_EQ(form->alarmTypeChooser->currentIndex(), 2);
    EXPECT_TRUE(form->serialLines.pendingLine.isEmpty());

    // One that cannot be read does not keep the next one of the same chunk from being read.
    com3.write("$Site_para(x)\r\n$Site_para(20,5,9,1)#");
    ASSERT_TRUE(waitLog("$Site_para(20,5,9,1)"));
    // 20 and 9 have no matching items, so those choosers select nothing (-1). 5 goes into the
    // delay field, and 1 selects calendar item 1. The earlier box and the one for x make two.
    EXPECT_EQ(form->connectPeriodChooser->currentIndex(), -1);
    EXPECT_EQ(form->connectDelayEdit->text(), "5");
    EXPECT_EQ(form->alarmTypeChooser->currentIndex(), -1);
    EXPECT_EQ(form->calendarChooser->currentIndex(), 1);
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

} // namespace

// Only visible edits are checked: processEvents after show lets the layout give them their real
// widths. Each width must fit the whole placeholder in that edit's own font.
TEST_F(CarvexTest, EveryPromptInAnEmptyBoxCanBeReadWhole) {
    create();
    form->show();
    QCoreApplication::processEvents();
    for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
        if (e->placeholderText().isEmpty() || !e->isVisible()) continue;
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(e->placeholderText()));
    }
}
