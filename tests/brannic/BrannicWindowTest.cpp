// Brannic's window against a LAN-module double over TCP on loopback and over a pseudo-terminal.
#include "BrannicWindow.h"
#include "EventWait.h"
#include "LanCommands.h"
#include "LanModuleDouble.h"
#include "LineText.h"
#include "ProgramTest.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>
#include <termios.h>

namespace {

constexpr int Patience = 5000; // ms; only a limit for "did not hang"

// A text that ends in a newline gives a last empty entry, as the expected lists below show.
QStringList Lines(const QPlainTextEdit* memo) {
    return memo->toPlainText().split(QLatin1Char('\n'));
}

void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Every test gets a fresh window, shown so that clicks and visibility checks behave as for a user,
// and a fresh module double.
class BrannicWindow : public ProgramTest {
  protected:
    void SetUp() override {
        form = std::make_unique<brannic::BrannicWindow>();
        form->show();
    }
    // The double on TCP, the window connected to it; ticks are driven by the test.
    void connectLan() {
        ASSERT_TRUE(module.listen());
        // With the timer stopped, reads happen only through readLanClick, so each tick's effect
        // can be checked on its own.
        form->lanReadTimer->stop();
        form->hostEdit->setText(QStringLiteral("127.0.0.1"));
        form->lanModulePortEdit->setText(QString::number(module.port()));
        Click(form->connectButton);
        // Connected is asserted right after the click, so the click itself completes the
        // connection; the double may only see it later, hence the wait.
        ASSERT_TRUE(form->tcpClient->Connected());
        ASSERT_TRUE(WaitUntil([&] { return module.peerConnected(); }, Patience));
    }
    // What the module sent is in the client's hands, so that a tick's wait never decides.
    bool arrived(qsizetype bytes) {
        // The client's socket is found as its child; no socket counts as nothing arrived.
        auto* socket = form->tcpClient->findChild<QTcpSocket*>();
        return socket && WaitUntil([&] { return socket->bytesAvailable() >= bytes; }, Patience);
    }
    // The double on a pseudo-terminal as COM4, the window's port open on it.
    void openSerial() {
        // The pseudo-terminal is linked as ports/COM4 under the program folder, so COM4 resolves
        // to this link rather than to /dev/ttyS3.
        ASSERT_TRUE(module.openPty(folder.path() + QStringLiteral("ports/COM4")));
        form->portEdit->setText(QStringLiteral("4"));
        Click(form->openPortButton);
        ASSERT_TRUE(form->serialPort->PortOpen()) << boxes.texts().join(' ').toStdString();
    }
    // Serial text waits for an end; the test says when the quiet time is over.
    void holdQuietTime() { form->serialShowTimer->setInterval(3600 * 1000); }
    bool waitPending(const QString& text) {
        // Polls the window's shared pendingSerialText, the serial input that has arrived but is
        // not yet shown.
        return WaitUntil([&] { return brannic::pendingSerialText == text; }, Patience);
    }

    LanModuleDouble module;
    std::unique_ptr<brannic::BrannicWindow> form;
};

TEST_F(BrannicWindow, StartsWithItsTextsAndTimers) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("QLX_LAN Setting"));
    EXPECT_EQ(form->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(form->serialGroup->title(), QStringLiteral("Serial Port"));
    EXPECT_EQ(form->lanGroup->title(), QStringLiteral("Lan"));
    EXPECT_EQ(Lines(form->serialLog), QStringList{"Serial"});
    // The LAN memo starts with its header and an empty line, the serial memo with its header
    // alone.
    EXPECT_EQ(Lines(form->lanLog), (QStringList{"Lan", ""}));
    EXPECT_TRUE(form->findChild<QStatusBar*>(QStringLiteral("StatusBar1")));
    // These controls exist but stay hidden; their handlers are still reachable as members, as
    // later tests use.
    for (const char* hidden : {"Btn_Port_Com", "E_port_Com", "Btn_Port_Lan", "E_Port_Lan", "Button4"}) {
        auto* w = form->findChild<QWidget*>(QLatin1String(hidden));
        ASSERT_TRUE(w) << hidden;
        EXPECT_FALSE(w->isVisible()) << hidden;
    }
    EXPECT_TRUE(form->setSerialAddressButton->isVisible());
    EXPECT_TRUE(form->lanReadTimer->isActive());
    EXPECT_EQ(form->lanReadTimer->interval(), 500);
    EXPECT_TRUE(form->serialShowTimer->isActive());
    EXPECT_EQ(form->serialShowTimer->interval(), 600);
    EXPECT_FALSE(form->serialPort->PortOpen());
    EXPECT_FALSE(form->tcpClient->Connected());
    EXPECT_TRUE(brannic::pendingSerialText.isEmpty());
}

TEST_F(BrannicWindow, LanButtonsSendTheirLines) {
    connectLan();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Connected"));
    // Six dot-separated numbers, the form the MAC box takes.
    form->lanMacEdit->setText(QStringLiteral("0.1.2.3.4.5"));
    struct Case {
        QPushButton* button;
        const char* line;
    } cases[] = {
        {form->setLanAddressButton, "@!myip(192.168.1.10.);\r\n"},
        {form->setLanMaskButton, "@!myMask(255.255.255.0.);\r\n"},
        {form->setLanGatewayButton, "@!myGateWay(192.168.1.1.);\r\n"},
        {form->setLanMacButton, "@!mymac(0.1.2.3.4.5.);\r\n"},
        {form->sendLanButton, "test\r\n"},
    };
    // Each click appends its line, so the module's received bytes are checked as a growing total
    // in click order.
    QByteArray expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Click(c.button);
        expected += c.line;
        // Waiting only for the expected size and then comparing makes a wrong or extra byte show
        // as a mismatch rather than as a hang.
        EXPECT_TRUE(WaitUntil([&] { return module.tcpReceived().size() >= expected.size(); }, Patience));
        EXPECT_EQ(module.tcpReceived(), expected);
    }
    // the hidden port command, with the port number the connection used
    form->setLanModulePort();
    expected += "@!myport(" + QByteArray::number(module.port()) + ".);\r\n";
    EXPECT_TRUE(WaitUntil([&] { return module.tcpReceived().size() >= expected.size(); }, Patience));
    EXPECT_EQ(module.tcpReceived(), expected);
    // Neither the five buttons nor the port command showed a box.
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(BrannicWindow, LanCommandWithoutConnectionShowsTheErrorBox) {
    // The double listens but nothing connects, so both buttons must fail at the client and reach
    // no module.
    ASSERT_TRUE(module.listen());
    Click(form->setLanAddressButton);
    Click(form->sendLanButton);
    // One error box for each click.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(module.connections(), 0);
    // The title stays as at start and never switches to a connection state.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("QLX_LAN Setting"));
}

TEST_F(BrannicWindow, ConnectFailuresSayWhichHost) {
    // a port where nobody listens: bound and let go again
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    const int deadPort = probe.serverPort();
    probe.close();
    struct Case {
        const char* host;
        QString port;
        const char* box; // nullptr: the platform's error box
    } cases[] = {
        {"127.0.0.1", QString::number(deadPort), "can not connect to this  IP: 127.0.0.1"},
        {"no.such.host.invalid", "54321", "can not connect to this  IP: no.such.host.invalid"},
        {"127.0.0.1", "70000", "can not connect to this  IP: 127.0.0.1"},
        {"127.0.0.1", "x1", nullptr},
    };
    // A refused, an unresolvable and an out-of-range target all give the same message box naming
    // the host; only a port that is not an integer gives an error box, with the conversion's text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        // Boxes are cleared for each case so that each click is seen to show exactly one.
        boxes.boxes.clear();
        form->hostEdit->setText(QLatin1String(c.host));
        form->lanModulePortEdit->setText(c.port);
        Click(form->connectButton);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        if (c.box) {
            EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Message);
            EXPECT_EQ(boxes.boxes[0].text, QLatin1String(c.box));
        } else {
            EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
            EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("'x1' is not a valid integer value"));
        }
        EXPECT_FALSE(form->tcpClient->Connected());
        EXPECT_EQ(form->windowTitle(), QStringLiteral("QLX_LAN Setting"));
    }
}

TEST_F(BrannicWindow, ReconnectPassesThroughDisconnected) {
    connectLan();
    QSignalSpy titles(form.get(), &QWidget::windowTitleChanged);
    // Connecting while connected first drops the old connection, so the title passes through "dis
    // Connected" before "Connected".
    Click(form->connectButton);
    ASSERT_TRUE(form->tcpClient->Connected());
    // The spy counts only from this second click, so two changes are expected.
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0][0].toString(), QStringLiteral("dis Connected"));
    EXPECT_EQ(titles[1][0].toString(), QStringLiteral("Connected"));
    // The first connection came from connectLan, the second from this click.
    EXPECT_EQ(module.connections(), 2);

    Click(form->disconnectButton);
    EXPECT_FALSE(form->tcpClient->Connected());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("dis Connected"));
}

TEST_F(BrannicWindow, ModuleClosingTheConnectionIsShownAndReadsStaySilent) {
    connectLan();
    // dropTcp closes from the module's side; the window must notice without any user action.
    module.dropTcp();
    ASSERT_TRUE(WaitUntil([&] { return !form->tcpClient->Connected(); }, Patience));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("dis Connected"));
    Click(form->setLanAddressButton); // error box, nothing sent
    // A read with the connection gone adds nothing and shows no box, unlike a command, which shows
    // the one box counted.
    form->readLanClick();             // silent
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(Lines(form->lanLog), (QStringList{"Lan", ""}));
}

TEST_F(BrannicWindow, EachReadOfTheLanInputAddsItsEntries) {
    connectLan();
    struct Case {
        const char* sent; // nullptr: nothing arrives in this tick
        QStringList added;
    } ticks[] = {
        {"$IP=192.168.1.10#$MASK=255.255.255.0#", {"IP=192.168.1.10", "MASK=255.255.255.0", ""}},
        {"xyz$abc", {"abc"}},
        {nullptr, {}},
        {"abc", {"abc"}},
        {"def#", {"def", ""}},
        {"ok\r\n", {"ok", ""}},
    };
    QStringList expected = Lines(form->lanLog);
    // In the first tick, two $...# entries arrive in one read and give two lines plus an empty
    // line after the final #; in the second, the text before $ is dropped.
    for (const Case& t : ticks) {
        SCOPED_TRACE(t.sent ? t.sent : "silence");
        if (t.sent) {
            module.sendTcp(t.sent);
            ASSERT_TRUE(arrived(qstrlen(t.sent)));
        }
        // readLanClick performs one read on demand in place of the stopped timer.
        form->readLanClick();
        expected << t.added;
        EXPECT_EQ(Lines(form->lanLog), expected);
    }
    Click(form->clearLanButton);
    // Clearing removes the headers too.
    EXPECT_EQ(form->lanLog->toPlainText(), QString());
}

TEST_F(BrannicWindow, TimerReadsWhatTheModuleAnswers) {
    // The double gets each command without its line end but with the @, and answers only this
    // address command with a $...# entry.
    module.answer = [](const QByteArray& command) -> QByteArray {
        return command == "@!myip(10.1.1.7.);" ? "$IP=10.1.1.7#" : "";
    };
    connectLan();
    form->lanAddressEdit->setText(QStringLiteral("10.1.1.7"));
    Click(form->setLanAddressButton);
    // Restarting the timer that connectLan stopped lets the window's own reads pick up the answer.
    form->lanReadTimer->start();
    ASSERT_TRUE(
        WaitUntil([&] { return Lines(form->lanLog).contains(QStringLiteral("IP=10.1.1.7")); }, Patience));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(BrannicWindow, SerialButtonsWriteTheirTextWithoutLineEnd) {
    openSerial();
    // Only the gateway box is set; the other boxes keep their starting values, which the expected
    // commands show.
    form->serialGatewayEdit->setText(QStringLiteral("10.0.0.254"));
    struct Case {
        QPushButton* button;
        const char* text;
    } cases[] = {
        {form->setSerialAddressButton, "!myip(192.168.1.10.);"},
        {form->setSerialMaskButton, "!myMask(255.255.255.0.);"},
        {form->setSerialGatewayButton, "!myGateWay(10.0.0.254.);"},
        {form->setSerialMacButton, "!mymac(0.22.33.44.55.66.);"},
        {form->sendSerialButton, "!setting();"},
    };
    QByteArray expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Click(c.button);
        // Serial commands carry neither the @ nor the line end that the LAN side adds.
        expected += c.text;
        EXPECT_TRUE(WaitUntil([&] { return module.ptyReceived().size() >= expected.size(); }, Patience));
        EXPECT_EQ(module.ptyReceived(), expected);
    }
    form->setSerialModulePort();
    // 54321 is the starting value of the serial module-port box.
    expected += "!myport(54321.);";
    EXPECT_TRUE(WaitUntil([&] { return module.ptyReceived().size() >= expected.size(); }, Patience));
    EXPECT_EQ(module.ptyReceived(), expected);
    EXPECT_TRUE(boxes.boxes.empty());

    Click(form->closePortButton);
    EXPECT_FALSE(form->serialPort->PortOpen());
    // With the port closed, a command shows an error box instead of writing.
    Click(form->setSerialAddressButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    Click(form->closePortButton); // closing a closed port is no error
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// What is typed into a value box stays that value: the command goes out with it, or nothing
// goes out and a message names what was refused; on both sides.
TEST_F(BrannicWindow, TypedValuesCannotAddACommand) {
    openSerial();
    connectLan();
    struct Case {
        QPushButton *serialButton, *lanButton;
        QLineEdit *serialBox, *lanBox;
        const char* typed;
        const char* sent; // the command without "@" and line end; nullptr: refused
    } cases[] = {
        {form->setSerialAddressButton, form->setLanAddressButton, form->serialAddressEdit,
         form->lanAddressEdit, "1.2.3.4.);!mymac(0.1.2.3.4.5", nullptr},
        {form->setSerialMaskButton, form->setLanMaskButton, form->serialMaskEdit, form->lanMaskEdit,
         "255.0.);!myip(1.1.1.1", nullptr},
        {form->setSerialGatewayButton, form->setLanGatewayButton, form->serialGatewayEdit,
         form->lanGatewayEdit, "10.0.0.1 ", nullptr},
        {form->setSerialMacButton, form->setLanMacButton, form->serialMacEdit, form->lanMacEdit,
         "0.1.2.3.4.5.);@!myip(9", nullptr},
        {form->setSerialAddressButton, form->setLanAddressButton, form->serialAddressEdit,
         form->lanAddressEdit, "10.1.1.7", "!myip(10.1.1.7.);"},
        {form->setSerialMaskButton, form->setLanMaskButton, form->serialMaskEdit, form->lanMaskEdit,
         "255.255.0.0", "!myMask(255.255.0.0.);"},
        {form->setSerialGatewayButton, form->setLanGatewayButton, form->serialGatewayEdit,
         form->lanGatewayEdit, "10.1.1.1", "!myGateWay(10.1.1.1.);"},
        {form->setSerialMacButton, form->setLanMacButton, form->serialMacEdit, form->lanMacEdit,
         "0.1.2.3.4.5", "!mymac(0.1.2.3.4.5.);"},
        // the Persian keyboard's digits are digits
        {form->setSerialAddressButton, form->setLanAddressButton, form->serialAddressEdit,
         form->lanAddressEdit, "۱۰.۱.۱.۸", "!myip(10.1.1.8.);"},
    };
    // The same text goes into the serial and LAN boxes and both buttons are clicked, so each case
    // checks both sides against the same rule.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.boxes.clear();
        const QByteArray serialBefore = module.ptyReceived(), lanBefore = module.tcpReceived();
        c.serialBox->setText(QString::fromUtf8(c.typed));
        c.lanBox->setText(QString::fromUtf8(c.typed));
        Click(c.serialButton);
        Click(c.lanButton);
        if (!c.sent) {
            Pump(50);
            EXPECT_EQ(module.ptyReceived(), serialBefore);
            EXPECT_EQ(module.tcpReceived(), lanBefore);
            // Both sides refuse with a box; the first is checked for its wording.
            ASSERT_EQ(boxes.boxes.size(), 2u);
            EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("may hold only digits")))
                << boxes.texts()[0].toStdString();
            continue;
        }
        const QByteArray serial = serialBefore + c.sent;
        // The LAN side wraps the same command in @ and CR LF.
        const QByteArray lan = lanBefore + "@" + c.sent + "\r\n";
        EXPECT_TRUE(WaitUntil([&] { return module.ptyReceived().size() >= serial.size(); }, Patience));
        EXPECT_TRUE(WaitUntil([&] { return module.tcpReceived().size() >= lan.size(); }, Patience));
        EXPECT_EQ(module.ptyReceived(), serial);
        EXPECT_EQ(module.tcpReceived(), lan);
        EXPECT_TRUE(boxes.boxes.empty());
    }
    // Free text goes as typed, in the line's code page; what the line cannot carry is refused.
    boxes.boxes.clear();
    const QByteArray serialBefore = module.ptyReceived();
    form->serialCommandEdit->setText(QStringLiteral("!name(انبار ۲);"));
    Click(form->sendSerialButton);
    // The expected bytes hold an ASCII 2: the Persian digit in the typed text goes out as a plain
    // digit, and the rest is encoded by ToLine.
    const QByteArray named = serialBefore + ToLine(QStringLiteral("!name(انبار 2);"));
    EXPECT_TRUE(WaitUntil([&] { return module.ptyReceived().size() >= named.size(); }, Patience));
    EXPECT_EQ(module.ptyReceived(), named);
    form->lanCommandEdit->setText(QStringLiteral("✓"));
    Click(form->sendLanButton);
    Pump(50);
    // No question mark stands in for the check mark: the refusal comes before anything is written.
    EXPECT_FALSE(module.tcpReceived().contains("?"));
    EXPECT_EQ(boxes.texts(), QStringList{"The line cannot carry these characters: ✓\nNothing was sent."});
    // RefusedValue holds a value only for a refusal: a plain port number passes, one with a dot
    // does not.
    ASSERT_FALSE(brannic::RefusedValue(brannic::PortKeyword, "54321").has_value());
    EXPECT_TRUE(brannic::RefusedValue(brannic::PortKeyword, "5432.1").has_value());
}

// An address the module cannot read as one (too few numbers, a number over 255, an empty box)
// would leave it unreachable: it is refused on both sides with the form the box takes, and
// only whole addresses go out.
TEST_F(BrannicWindow, OnlyWholeAddressesAreSent) {
    openSerial();
    connectLan();
    struct Box {
        const char* name;
        QPushButton *serialButton, *lanButton;
        QLineEdit *serialBox, *lanBox;
        const char* keyword;
        QString form; // what the refusal says the box takes
        QStringList refused;
        const char* taken;
    } boxes_[] = {
        {"IP",
         form->setSerialAddressButton,
         form->setLanAddressButton,
         form->serialAddressEdit,
         form->lanAddressEdit,
         "myip",
         "four numbers from 0 to 255 separated by \".\"",
         {"300.1.2", "", "1.2.3.256", "1..2.3", "1.2.3.4.5", "192.168.1", "192.168.1.10."},
         "10.0.0.255"},
        {"mask",
         form->setSerialMaskButton,
         form->setLanMaskButton,
         form->serialMaskEdit,
         form->lanMaskEdit,
         "myMask",
         "four numbers from 0 to 255 separated by \".\"",
         {"255.255.255", "", "255.255.256.0"},
         "255.255.0.0"},
        {"gateway",
         form->setSerialGatewayButton,
         form->setLanGatewayButton,
         form->serialGatewayEdit,
         form->lanGatewayEdit,
         "myGateWay",
         "four numbers from 0 to 255 separated by \".\"",
         {"10.0.0", "", "10.0.0.1000"},
         "10.0.0.1"},
        {"MAC",
         form->setSerialMacButton,
         form->setLanMacButton,
         form->serialMacEdit,
         form->lanMacEdit,
         "mymac",
         "six numbers from 0 to 255 separated by \".\", such as 0.22.33.44.55.66",
         {"00:1A:2B:3C:4D:5E", "00-1A-2B-3C-4D-5E", "1.2.3", "", "0.22.33.44.55.666"},
         "0.22.33.44.55.67"},
    };
    // For each box, every refused text is tried on both sides before the whole value, so the
    // received streams must still equal their state from before the box.
    for (const Box& b : boxes_) {
        SCOPED_TRACE(b.name);
        const QByteArray serialBefore = module.ptyReceived(), lanBefore = module.tcpReceived();
        // The refused texts include short addresses, numbers over 255, empty text, doubled or
        // trailing dots and, for the MAC, colon and dash forms.
        for (const QString& typed : b.refused) {
            SCOPED_TRACE(typed.toStdString());
            boxes.boxes.clear();
            b.serialBox->setText(typed);
            b.lanBox->setText(typed);
            Click(b.serialButton);
            Click(b.lanButton);
            ASSERT_EQ(boxes.boxes.size(), 2u);
            for (const QString& text : boxes.texts()) {
                EXPECT_TRUE(text.contains(b.form)) << text.toStdString();
                EXPECT_TRUE(text.endsWith("Nothing was sent.")) << text.toStdString();
            }
        }
        // The whole address that follows is the first thing either side sends.
        boxes.boxes.clear();
        b.serialBox->setText(QLatin1String(b.taken));
        b.lanBox->setText(QLatin1String(b.taken));
        Click(b.serialButton);
        Click(b.lanButton);
        const QByteArray command = "!" + QByteArray(b.keyword) + "(" + b.taken + ".);";
        const QByteArray serial = serialBefore + command, lan = lanBefore + "@" + command + "\r\n";
        EXPECT_TRUE(WaitUntil([&] { return module.ptyReceived().size() >= serial.size(); }, Patience));
        EXPECT_TRUE(WaitUntil([&] { return module.tcpReceived().size() >= lan.size(); }, Patience));
        EXPECT_EQ(module.ptyReceived(), serial);
        EXPECT_EQ(module.tcpReceived(), lan);
        // Any box here would mean that a whole value was refused.
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('|').toStdString();
    }

    // The module's port (its buttons are hidden, their handlers run all the same): a port
    // number, none of 0, an empty box or more than 16 bits.
    const QByteArray serialBefore = module.ptyReceived(), lanBefore = module.tcpReceived();
    // Empty text, zero and values above 65535 are refused; 65535, the largest 16-bit number, is
    // the value taken afterwards.
    for (const char* typed : {"", "0", "65536", "99999"}) {
        SCOPED_TRACE(typed);
        boxes.boxes.clear();
        form->serialModulePortEdit->setText(QLatin1String(typed));
        form->lanModulePortEdit->setText(QLatin1String(typed));
        form->setSerialModulePort();
        // Both handlers are called directly because their buttons are hidden.
        form->setLanModulePort();
        ASSERT_EQ(boxes.boxes.size(), 2u);
        for (const QString& text : boxes.texts())
            EXPECT_TRUE(text.contains("The port takes one number from 1 to 65535")) << text.toStdString();
    }
    form->serialModulePortEdit->setText("65535");
    form->lanModulePortEdit->setText("65535");
    form->setSerialModulePort();
    form->setLanModulePort();
    const QByteArray serial = serialBefore + "!myport(65535.);", lan = lanBefore + "@!myport(65535.);\r\n";
    EXPECT_TRUE(WaitUntil([&] { return module.ptyReceived().size() >= serial.size(); }, Patience));
    EXPECT_TRUE(WaitUntil([&] { return module.tcpReceived().size() >= lan.size(); }, Patience));
    EXPECT_EQ(module.ptyReceived(), serial);
    EXPECT_EQ(module.tcpReceived(), lan);
}

// A module writes an answer whole with its line end, or the line may cut it: into pieces, or
// with the line end apart. Each way the whole answer is shown.
TEST_F(BrannicWindow, AnswersAreShownHoweverTheLineCutsThem) {
    openSerial();
    connectLan();
    module.answer = [](const QByteArray& command) -> QByteArray {
        if (command == "!setting();") return "IP=192.168.1.10";
        if (command == "@!myip(192.168.1.10.);") return "$IP=192.168.1.10#";
        return {};
    };
    using Delivery = LanModuleDouble::Delivery;
    QStringList serialShown, lanShown;
    // Delivery picks how the double writes its answer: whole, split into pieces, or with the line
    // end written apart.
    for (const Delivery d : {Delivery::Whole, Delivery::Pieces, Delivery::LineEndApart}) {
        SCOPED_TRACE(int(d));
        module.delivery = d;
        Click(form->clearSerialButton);
        Click(form->clearLanButton);
        Click(form->sendSerialButton);
        // The serial answer has no $ or #; whatever the delivery, it is shown once, with an empty
        // line after it.
        EXPECT_TRUE(WaitUntil([&] { return Lines(form->serialLog).size() > 1; }, Patience));
        Pump(100); // nothing more comes
        EXPECT_EQ(Lines(form->serialLog), (QStringList{"IP=192.168.1.10", ""}));
        EXPECT_TRUE(brannic::pendingSerialText.isEmpty());

        const qsizetype before = module.tcpReceived().size();
        Click(form->setLanAddressButton);
        ASSERT_TRUE(WaitUntil([&] { return module.tcpReceived().size() > before; }, Patience));
        // The LAN answer arrives as the entry plus the double's CR LF; waiting for all of it lets
        // one read see the whole answer.
        ASSERT_TRUE(arrived(qstrlen("$IP=192.168.1.10#\r\n")));
        form->readLanClick();
        EXPECT_EQ(Lines(form->lanLog).mid(0, 2), (QStringList{"IP=192.168.1.10", ""}));
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(BrannicWindow, TheLastAnswerIsShownWhenTheModuleClosesRightAfterIt) {
    module.answer = [](const QByteArray&) -> QByteArray { return "$IP=10.1.1.7#"; };
    // With no line end and a close right after the answer, the last bytes arrive just before the
    // disconnect.
    module.lineEnd = "";
    module.closeAfterAnswer = true;
    connectLan();
    form->lanAddressEdit->setText(QStringLiteral("10.1.1.7"));
    Click(form->setLanAddressButton);
    ASSERT_TRUE(WaitUntil([&] { return !form->tcpClient->Connected(); }, Patience));
    // A read after the disconnect still shows what had arrived before it, unlike the read in the
    // earlier drop test, where nothing had arrived.
    form->readLanClick();
    EXPECT_EQ(Lines(form->lanLog), (QStringList{"Lan", "", "IP=10.1.1.7", ""}));
    // Nothing is left: later reads add nothing.
    form->readLanClick();
    // Four lines: the header, an empty line, the answer, and the empty line after its #.
    EXPECT_EQ(Lines(form->lanLog).size(), 4);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(BrannicWindow, OpenTakesTheLineSettingsFromTheEdit) {
    ASSERT_TRUE(module.openPty(folder.path() + QStringLiteral("ports/COM4")));
    form->portEdit->setText(QStringLiteral("4"));
    // A pseudo-terminal keeps speed and stop bits; it always has 8 data bits and no parity.
    struct Case {
        const char* settings;
        speed_t speed;
        bool twoStopBits;
    } cases[] = {
        {"4800,e,7,2", B4800, true},
        {"9600,n,8,1", B9600, false},
        {"19200,N,8,2", B19200, true},
    };
    // Each case closes first, because opening a port that is already open is refused, as the next
    // test shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Click(form->closePortButton);
        // The text gives the speed, a parity letter in either case, the data bits and the stop
        // bits, separated by commas.
        form->portSettingsEdit->setText(QLatin1String(c.settings));
        Click(form->openPortButton);
        ASSERT_TRUE(form->serialPort->PortOpen()) << boxes.texts().join(' ').toStdString();
        termios t{};
        // The line settings are read back through the double's slave descriptor.
        ASSERT_EQ(::tcgetattr(module.ptySlave(), &t), 0);
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        // CSTOPB is the termios flag for two stop bits.
        EXPECT_EQ(bool(t.c_cflag & CSTOPB), c.twoStopBits);
    }
}

TEST_F(BrannicWindow, OpenFailuresShowTheErrorBoxAndKeepThePortAsItWas) {
    ASSERT_TRUE(module.openPty(folder.path() + QStringLiteral("ports/COM4")));
    struct Case {
        const char* port;
        const char* settings;
        bool openBefore;
    } cases[] = {
        {"four", "9600,n,8,1", false}, {"4", "9600,n,8", false},
        {"4", "9600,q,8,1", false},    {"9", "9600,n,8,1", false}, // nothing behind COM9
        {"4", "9600,n,8,1", true},                                 // open already
    };
    // Each case starts closed, or open on COM4 when openBefore is set, and the failed open must
    // leave that state as it was; COM9 has no link in the ports folder, so it resolves to
    // /dev/ttyS8.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.port) + " " + c.settings);
        Click(form->closePortButton);
        if (c.openBefore) {
            form->portEdit->setText(QStringLiteral("4"));
            form->portSettingsEdit->setText(QStringLiteral("9600,n,8,1"));
            Click(form->openPortButton);
            ASSERT_TRUE(form->serialPort->PortOpen());
        }
        boxes.boxes.clear();
        form->portEdit->setText(QLatin1String(c.port));
        form->portSettingsEdit->setText(QLatin1String(c.settings));
        Click(form->openPortButton);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
        EXPECT_EQ(form->serialPort->PortOpen(), c.openBefore);
    }
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    // a port number of many digits is said plainly
    boxes.boxes.clear();
    // A number past the int range gets its own message rather than a conversion error.
    form->portEdit->setText(QStringLiteral("99999999999"));
    Click(form->openPortButton);
    EXPECT_EQ(boxes.texts(), QStringList{"99999999999 is too large to be a port number."});
    // The port stays open from the last case, since the refused open left it alone.
    EXPECT_TRUE(form->serialPort->PortOpen());
    // the port still works after a refused second open
    Click(form->sendSerialButton);
    // Exactly this one command is on the line, so none of the opens in this test wrote anything.
    EXPECT_TRUE(WaitUntil([&] { return module.ptyReceived() == "!setting();"; }, Patience));
}

TEST_F(BrannicWindow, SerialAnswersAreShownWhenTheyEnd) {
    openSerial();
    holdQuietTime();
    const QByteArray twenty(20, 'z');
    struct Case {
        const char* name;
        QList<QByteArray> chunks; // each one waited for before the next is sent
        QStringList added;        // log lines added after the last chunk
    } cases[] = {
        {"hash ends at once", {"$IP=192.168.1.10#"}, {"$IP=192.168.1.10#"}},
        {"ok then line end", {"ok", "\r\n"}, {"ok", ""}},
        {"fifty in one chunk", {QByteArray(50, 'f')}, {QString(50, 'f')}},
        {"three twenties", {twenty, twenty, twenty}, {QString(60, 'z')}},
    };
    // With the quiet time held off, text is shown only at an end: a # at once, a line end, or
    // enough length, as fifty bytes show at once while forty wait and sixty show; serial text
    // keeps its $ and #, unlike the LAN log.
    QStringList expected = Lines(form->serialLog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString pending;
        for (qsizetype i = 0; i < c.chunks.size(); ++i) {
            // Each chunk except the last is waited for as pending text before the next goes, so
            // the chunks arrive as separate reads.
            module.sendPty(c.chunks[i]);
            if (i + 1 < c.chunks.size()) {
                pending += QString::fromLatin1(c.chunks[i]);
                // The pending text gathers across chunks while the log stays unchanged.
                ASSERT_TRUE(waitPending(pending));
                EXPECT_EQ(Lines(form->serialLog), expected) << "shown before its end";
            }
        }
        expected << c.added;
        EXPECT_TRUE(WaitUntil([&] { return Lines(form->serialLog).size() >= expected.size(); }, Patience));
        EXPECT_EQ(Lines(form->serialLog), expected);
        EXPECT_TRUE(brannic::pendingSerialText.isEmpty());
    }
    Click(form->clearSerialButton);
    EXPECT_EQ(form->serialLog->toPlainText(), QString());
}

TEST_F(BrannicWindow, ShortSerialAnswerIsShownAfterTheQuietTime) {
    openSerial();
    // With no line end and no #, the normal 600 ms quiet time shows the short answer once the line
    // falls quiet, with no empty line after it.
    module.lineEnd = "";
    module.answer = [](const QByteArray& command) -> QByteArray {
        return command == "!setting();" ? "IP=192.168.1.10" : "";
    };
    Click(form->sendSerialButton);
    ASSERT_TRUE(WaitUntil([&] { return Lines(form->serialLog).contains(QStringLiteral("IP=192.168.1.10")); },
                          Patience));
    EXPECT_EQ(Lines(form->serialLog), (QStringList{"Serial", "IP=192.168.1.10"}));
    EXPECT_TRUE(brannic::pendingSerialText.isEmpty());
}

} // namespace
