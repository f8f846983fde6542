// The network page against the simulated logger and its LAN module, over the pseudo-terminal
// and over TCP: the address commands and their checks, the device drop-down, the server list
// read and write, and the event log into a file.
#include "NetworkPage.h"
#include "AllSettingsPage.h"
#include "ClassicApp.h"
#include "ClassicCommPieces.h"
#include "ClassicFixtures.h"
#include "CommWindow.h"
#include "DeviceList.h"
#include "Frame.h"
#include "QlxSim.h"
#include "SimAllSettings.h"
#include "SimLan.h"
#include "StartDateGroup.h"
#include "platform/Clock.h"
#include "platform/EventWait.h"
#include "platform/SerialPort.h"
#include "platform/TcpClient.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
const QString PortClosed = QStringLiteral("پورت سریال باز نشده است ");
const QString ChooseDevice = QStringLiteral("لطفا آی دی دستگاه را انتخاب کنید ");
const QString NoLink = QStringLiteral("نتوانستم با دستگاه ارتباط برقرار کنم");
const QString ReadFirst = QStringLiteral("لطفا ابتدا پارامترها را از دستگاه دریافت نمایید");
const QString Stored = QStringLiteral("پارامتر ها با موفقیت ذخیره شد");
const QString LinkFault = QStringLiteral("وجود اشکال در ارتباط");

QStringList cells(const QString& text) {
    return text.split('|');
}

// Logger "b" with a LAN module, a communication window with the network page, short waits.
class NetPage : public ClassicTest {
  protected:
    void SetUp() override {
        ClassicTest::SetUp();
        SimLogger logger;
        logger.ID = "b";
        sim.addLogger(logger);
        comm = openCommWindow();
        InstallNetworkPage();
        page = NetworkPageOf(comm);
        Settings.tcpPause = Settings.badReplyPause = Settings.resendPause = 0;
        Settings.retryCount = 1;
        comm->show();
    }
    void TearDown() override {
        closeWindows();
        sim.stop();
        SetLoggerTcpPortForTests(54321);
        ClassicTest::TearDown();
    }
    // Serial: the simulator behind COM3, opened with the page's own button.
    void serial() {
        ASSERT_TRUE(sim.startForTest(false, folder.path(), "COM3")) << sim.errorString().toStdString();
        page->portChooser->setEditText("COM3");
        page->openPortButton->click();
        ASSERT_TRUE(comm->line->serialPort->PortOpen());
    }
    // TCP: the device's address is the simulator's.
    void lan() {
        ASSERT_TRUE(sim.startForTest(true)) << sim.errorString().toStdString();
        comm->addressEdit->setText("127.0.0.1");
        comm->connectButton->click();
        ASSERT_TRUE(comm->line->tcpClient->Connected());
    }
    void choose(const QString& id) {
        page->deviceChooser->setCurrentIndex(page->deviceChooser->findText(id));
        page->deviceChooserChange();
    }
    QString frame(const QString& command, const QString& id = "b") const {
        return CommandFrame(command, id, false);
    }
    QStringList column(int c) const {
        QStringList cells;
        for (int r = 1; r <= 15; ++r)
            cells << page->ServerCell(c, r);
        return cells;
    }

    FileDialogRecorder files;
    QlxSimulator sim;
    SimLan module{sim};
    NetworkPage* page = nullptr;
};
} // namespace

TEST_F(NetPage, PageSitsOnTheWindowWithItsDefaults) {
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(comm->pageTabs->tabText(comm->pageTabs->indexOf(page)), "تنظیمات شبکه");
    EXPECT_EQ(page->networkPages->currentWidget(), page->clientTab);
    EXPECT_EQ(page->deviceChooser->currentText(), "Select Device");
    EXPECT_EQ(page->deviceChooser->currentIndex(), -1);
    EXPECT_EQ(page->serialLog->toPlainText(), "Serial");
    EXPECT_FALSE(page->lanGroup->isEnabled());
    EXPECT_TRUE(page->setPortButton->isHidden());
    EXPECT_TRUE(page->portEdit->isHidden());
    EXPECT_FALSE(page->setIpButton->isHidden());
    EXPECT_EQ(page->serverGrid->rowCount(), 16);
    EXPECT_EQ(page->ServerCell(1, 0), "آی پی سرور");
    EXPECT_FALSE(page->serverGrid->item(3, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(page->serverGrid->item(3, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(page->serverProgress->maximum(), 15);
    ASSERT_NE(ClassicCommPiecesOf(comm), nullptr);
    EXPECT_TRUE(ClassicCommPiecesOf(comm)->sendStatusBar->isAncestorOf(page->serverProgress));
    // installed once
    InstallNetworkPage();
    EXPECT_EQ(comm->findChildren<NetworkPage*>().size(), 1);
}

TEST_F(NetPage, AddressButtonsSendTheirCommandsOverTheSerialLine) {
    serial();
    choose("b");
    const struct {
        QPushButton* button;
        const char* command;
    } cases[] = {
        {page->setIpButton, "ALan_myip(192,168,1,10)"},
        {page->setMaskButton, "ALan_myMask(255,255,255,0)"},
        {page->setGatewayButton, "ALan_myGateWay(192,168,1,1)"},
        {page->setMacButton, "ALan_mymac(0,22,33,44,55,66)"},
        {page->sendModuleCommandButton, "ALan_setting()"},
    };
    page->ipEdit->setText("10.1.2.3");
    page->macEdit->setText("1.2.3.4.5.6");
    for (const auto& c : cases) {
        sim.clearReceived();
        c.button->click();
        QString expected = c.command;
        if (c.button == page->setIpButton) expected = "ALan_myip(10,1,2,3)";
        if (c.button == page->setMacButton) expected = "ALan_mymac(1,2,3,4,5,6)";
        EXPECT_EQ(sim.received(), QStringList{frame(expected)}) << c.command;
    }
    const SimLanState m = module.state("b");
    EXPECT_EQ(m.Ip, "10,1,2,3");
    EXPECT_EQ(m.Mac, "1,2,3,4,5,6");
    // only "Send" shows its reply
    const QStringList memo = page->serialLog->toPlainText().split('\n');
    ASSERT_EQ(memo.size(), 2);
    EXPECT_TRUE(memo[1].startsWith("LanSetting(10,1,2,3;")) << memo[1].toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();

    sim.clearReceived();
    page->moduleCommandEdit->setText("x(1.5)");
    page->sendModuleCommandButton->click(); // no such command: the logger stays silent
    EXPECT_EQ(sim.received(), QStringList{frame("ALan_x(1,5)")});
    EXPECT_TRUE(page->serialLog->toPlainText().endsWith("\nTime Out CRC"));
}

// The address boxes carry an address and nothing else: digits typed on the Persian keyboard go
// out as digits; a command typed or set into a box never reaches the line.
TEST_F(NetPage, AddressBoxesTakeOnlyDigitsAndDots) {
    serial();
    choose("b");
    page->ipEdit->clear();
    // as the Persian keyboard types them: keys that carry the text
    for (const QChar c : QStringLiteral("۱۹۲.۱۶۸.۰.٧"))
        QTest::sendKeyEvent(QTest::Click, page->ipEdit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(page->ipEdit->text(), QStringLiteral("۱۹۲.۱۶۸.۰.٧"));
    page->setIpButton->click();
    EXPECT_EQ(sim.receivedBytes(), QList<QByteArray>{LineFrame("ALan_myip(192,168,0,7)", 'b')});
    EXPECT_EQ(module.state("b").Ip, "192,168,0,7");

    const QString crafted = "1):226,b;111AEraseall():226,b;(";
    const struct {
        QLineEdit* box;
        QPushButton* button;
    } boxes_[] = {{page->ipEdit, page->setIpButton},
                  {page->maskEdit, page->setMaskButton},
                  {page->gatewayEdit, page->setGatewayButton},
                  {page->macEdit, page->setMacButton}};
    for (const auto& b : boxes_) {
        SCOPED_TRACE(b.button->text().toStdString());
        b.box->clear();
        QTest::keyClicks(b.box, crafted);
        EXPECT_EQ(b.box->text(), "1226111226"); // only the digits were taken

        sim.clearReceived();
        boxes.boxes.clear();
        b.box->setText(crafted);
        b.button->click();
        EXPECT_EQ(sim.receivedCount(), 0);
        EXPECT_EQ(boxes.texts(),
                  QStringList{QStringLiteral("در کادر %1 فقط رقم و نقطه مجاز است").arg(b.button->text())});
    }
}

// An address the module reads as another number of numbers, or with a number over 255, would
// leave it unreachable: such boxes send nothing and say what they take; a whole one goes out.
TEST_F(NetPage, AddressesAreTakenOnlyWhole) {
    serial();
    choose("b");
    const struct {
        QLineEdit* box;
        QPushButton* button;
        QStringList refused;
        QString form; // what the refusal says the box takes
        const char* taken;
        const char* command;
    } boxes_[] = {
        {page->ipEdit,
         page->setIpButton,
         {"300.1.2", "", "1.2.3.256", "1..2.3", "1.2.3.4.", "1.2.3.4.5"},
         QStringLiteral("باید چهار عدد از 0 تا 255"),
         "10.0.0.255",
         "ALan_myip(10,0,0,255)"},
        {page->maskEdit,
         page->setMaskButton,
         {"255.255", "", "255.255.256.0"},
         QStringLiteral("باید چهار عدد از 0 تا 255"),
         "255.255.0.0",
         "ALan_myMask(255,255,0,0)"},
        {page->gatewayEdit,
         page->setGatewayButton,
         {"10.0.0", "", "10.0.0.1000"},
         QStringLiteral("باید چهار عدد از 0 تا 255"),
         "10.0.0.1",
         "ALan_myGateWay(10,0,0,1)"},
        {page->macEdit,
         page->setMacButton,
         {"1.2.3", "", "0.22.33.44.55.666", "1.2.3.4.5.6.7"},
         QStringLiteral("باید شش عدد از 0 تا 255"),
         "0.22.33.44.55.67",
         "ALan_mymac(0,22,33,44,55,67)"},
    };
    for (const auto& b : boxes_) {
        SCOPED_TRACE(b.button->text().toStdString());
        for (const QString& typed : b.refused) {
            SCOPED_TRACE(typed.toStdString());
            sim.clearReceived();
            boxes.boxes.clear();
            b.box->setText(typed);
            b.button->click();
            EXPECT_EQ(sim.receivedCount(), 0);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_TRUE(boxes.boxes[0].text.contains(b.form)) << boxes.boxes[0].text.toStdString();
            EXPECT_TRUE(boxes.boxes[0].text.contains(b.button->text()));
        }
        sim.clearReceived();
        boxes.boxes.clear();
        b.box->setText(QLatin1String(b.taken));
        b.button->click();
        EXPECT_EQ(sim.received(), QStringList{frame(b.command)});
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('|').toStdString();
    }
}

TEST_F(NetPage, ChecksRefuseBeforeAnythingIsSent) {
    // port closed: every button says so; "Send" adds an empty line
    for (QPushButton* b : {page->setIpButton, page->setMaskButton, page->setGatewayButton, page->setMacButton,
                           page->sendModuleCommandButton, page->readServersButton})
        b->click();
    EXPECT_EQ(boxes.texts(), QStringList(6, PortClosed));
    EXPECT_EQ(page->serialLog->toPlainText(), "Serial\n");

    serial();
    boxes.boxes.clear();
    page->networkPages->setCurrentWidget(page->clientTab);
    comm->pageTabs->setCurrentWidget(page);
    page->setIpButton->setFocus();
    page->setIpButton->click();
    EXPECT_EQ(boxes.texts(), QStringList{ChooseDevice});
    EXPECT_EQ(comm->focusWidget(), page->deviceChooser);
    EXPECT_EQ(sim.receivedCount(), 0);

    // typed text names the device but is no choice
    page->deviceChooser->lineEdit()->clear();
    QTest::keyClicks(page->deviceChooser->lineEdit(), "zq");
    QTest::keyClick(page->deviceChooser->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(currentDevice.ID, "zq");
    boxes.boxes.clear();
    page->setIpButton->click();
    EXPECT_EQ(boxes.texts(), QStringList{ChooseDevice});
    EXPECT_EQ(sim.receivedCount(), 0);

    // the port closed again from the page
    page->closePortButton->click();
    EXPECT_FALSE(comm->line->serialPort->PortOpen());
    // a port text without a digit closes the open port and opens none
    page->openPortButton->click();
    page->portChooser->setEditText("");
    page->openPortButton->click();
    EXPECT_FALSE(comm->line->serialPort->PortOpen());
}

TEST_F(NetPage, OverTheLanWhenTheDeviceHasAnAddressAndMessagesAreShown) {
    // The serial check still asks for an open port; the transport follows the address.
    QlxSimulator serialSide;
    SimLogger logger;
    logger.ID = "b";
    serialSide.addLogger(logger);
    QlxSimulator::Options o;
    o.tcp = false;
    o.ptyLink = folder.path() + "ports/COM4";
    ASSERT_TRUE(serialSide.start(o));
    page->portChooser->setEditText("COM4");
    page->openPortButton->click();
    ASSERT_TRUE(comm->line->serialPort->PortOpen());
    lan();
    choose("b");
    sim.addCommand("ALan_hello",
                   [](SimLogger&, const QStringList&) { return QString("Message(module busy)"); });

    page->setMaskButton->click();
    page->moduleCommandEdit->setText("hello()");
    page->sendModuleCommandButton->click();
    EXPECT_EQ(sim.received(), QStringList({frame("ALan_myMask(255,255,255,0)"), frame("ALan_hello()")}));
    EXPECT_EQ(serialSide.receivedCount(), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.contains("Message(module busy)"));
    EXPECT_EQ(boxes.boxes[0].buttons, btnOK | btnCancel);
    EXPECT_TRUE(page->serialLog->toPlainText().endsWith(
        "Message(module busy):" + QString::number(PacketCRC("$Message(module busy)")) + ",b#"))
        << page->serialLog->toPlainText().toStdString();
    serialSide.stop();
}

TEST_F(NetPage, DeviceDropDownAddsTheGridIdsOnceAndTheSeparatorIsAnId) {
    comm->deviceGrid->setRowCount(4);
    comm->SetGridRow(1, cells("Store|COM3|T||||b|T|"));
    comm->SetGridRow(3, cells("Lab|COM3|T||||c|T|"));
    page->deviceChooserDropDown();
    QStringList expected{" ", "b", "c", "__________"};
    expected << DeviceLetterItems();
    auto items = [this] {
        QStringList l;
        for (int i = 0; i < page->deviceChooser->count(); ++i)
            l << page->deviceChooser->itemText(i);
        return l;
    };
    EXPECT_EQ(items(), expected);
    EXPECT_EQ(page->deviceChooser->currentText(), "Select Device");
    comm->SetGridRow(2, cells("New|COM3|T||||d|T|"));
    page->deviceChooserDropDown();
    EXPECT_EQ(items(), expected);

    lan();
    QlxSimulator::Options o;
    o.tcp = false;
    o.ptyLink = folder.path() + "ports/COM5";
    QlxSimulator serialSide;
    ASSERT_TRUE(serialSide.start(o));
    comm->line->serialPort->setCommPort(5);
    comm->line->serialPort->setPortOpen(true);
    choose("__________");
    EXPECT_EQ(currentDevice.ID, "__________");
    page->setIpButton->click();
    EXPECT_EQ(sim.received(), QStringList{frame("ALan_myip(192,168,1,10)", "__________")});
    serialSide.stop();
}

TEST_F(NetPage, PcDateAndNewRowButtonsRunTheOtherPagesActions) {
    SetFixedClock(QDateTime(QDate(2017, 11, 17), QTime(14, 5)));
    page->pcDateButton->click();
    EXPECT_EQ(comm->commandBox->currentText(), "ASetDate(96,8,26,0,14,5,0)");
    EXPECT_EQ(page->serialLog->toPlainText(), "Serial");
    const int rows = comm->deviceGrid->rowCount();
    page->addDeviceRowButton->click();
    EXPECT_EQ(comm->deviceGrid->rowCount(), rows + 1);
}

TEST_F(NetPage, ServerListReadOverwritesTheNamedRowsAndWritesAllFifteen) {
    serial();
    choose("b");
    page->SetServerCell(1, 2, "kept");
    sim.addCommand("ALan_SendIPs", [](SimLogger&, const QStringList&) {
        return QString("X(Server_IP(0,192.168.1.20,bc),Server_IP(3,10.0.0.5,d),Server_IP(20,9.9.9.9,z)");
    });
    page->readServersButton->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    QStringList numbers(15), ips(15), ids(15);
    numbers[0] = "1", ips[0] = "192.168.1.20", ids[0] = "bc";
    numbers[3] = "4", ips[3] = "10.0.0.5", ids[3] = "d";
    ips[1] = "kept";
    EXPECT_EQ(column(0), numbers);
    EXPECT_EQ(column(1), ips);
    EXPECT_EQ(column(2), ids);

    sim.clearReceived();
    page->writeServersButton->click();
    QStringList frames;
    for (int s = 0; s < 15; ++s)
        frames << frame(
            QString("ALan_SerIP(%1,%2,%3)").arg(s).arg(QString(ips[s]).replace('.', ','), ids[s]));
    EXPECT_EQ(sim.received(), frames);
    EXPECT_TRUE(frames.contains(frame("ALan_SerIP(5,,)")));
    EXPECT_EQ(boxes.texts(), QStringList{Stored});
    EXPECT_EQ(page->serverProgress->value(), 0);
    const SimLanState m = module.state("b");
    EXPECT_EQ(m.ServerIp[0], "192.168.1.20");
    EXPECT_EQ(m.ServerIds[3], "d");

    // a module that lists all fifteen slots
    SimLan fresh(sim);
    fresh.update("b", [](SimLanState& s) { s.ServerIp[14] = "172.16.0.1"; });
    page->readServersButton->click();
    EXPECT_EQ(page->ServerCell(1, 1), "");
    EXPECT_EQ(page->ServerCell(1, 15), "172.16.0.1");
    EXPECT_EQ(page->ServerCell(0, 15), "15");
}

TEST_F(NetPage, ServerListFaults) {
    lan();
    comm->line->serialPort->setCommPort(9); // the serial check only asks whether a port is open
    QlxSimulator::Options o;
    o.tcp = false;
    o.ptyLink = folder.path() + "ports/COM9";
    QlxSimulator serialSide;
    ASSERT_TRUE(serialSide.start(o));
    comm->line->serialPort->setPortOpen(true);
    choose("b");

    // writing before a read filled slot 0
    page->writeServersButton->click();
    EXPECT_EQ(boxes.texts(), QStringList{ReadFirst});
    EXPECT_EQ(sim.receivedCount(), 0);

    // a first token that is a group is skipped, so slot 0 stays unread
    sim.addCommand("ALan_SendIPs",
                   [](SimLogger&, const QStringList&) { return QString("Server_IP(0,1.1.1.1,b)"); });
    boxes.boxes.clear();
    page->readServersButton->click();
    page->writeServersButton->click();
    EXPECT_EQ(boxes.texts(), QStringList{ReadFirst});

    // a malformed group: the error box, the rows before it stay
    sim.addCommand("ALan_SendIPs", [](SimLogger&, const QStringList&) {
        return QString("L(Server_IP(0,1.1.1.1,b),Server_IP(x,2.2.2.2,c))");
    });
    boxes.boxes.clear();
    page->readServersButton->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(page->ServerCell(1, 1), "1.1.1.1");

    // a cell that would reshape the command: nothing goes out
    page->SetServerCell(2, 7, "b):9,c;");
    boxes.boxes.clear();
    sim.clearReceived();
    page->writeServersButton->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.texts()[0].endsWith("7"));
    EXPECT_EQ(sim.receivedCount(), 0);
    page->SetServerCell(2, 7, "");

    // a row that times out: its message, the rows after it still go out, no success
    sim.queueFaults({Fault::None, Fault::None, Fault::Silent});
    boxes.boxes.clear();
    page->writeServersButton->click();
    EXPECT_EQ(sim.receivedCount(), 15);
    EXPECT_EQ(boxes.texts(), QStringList{NoLink});

    // reading with a silent logger
    sim.setFault(Fault::Silent);
    boxes.boxes.clear();
    page->readServersButton->click();
    EXPECT_EQ(boxes.texts(), QStringList{NoLink});
    serialSide.stop();
}

TEST_F(NetPage, EventLogIsSavedAsATextFileOverTheSerialLine) {
    serial();
    module.update("b", [](SimLanState& s) { s.Events = {"0,5,1,2", "1,7,3,4", "2,9,0,0"}; });
    page->deviceChooser->setEditText("b"); // the reader takes whatever the box shows
    files.answers.push_back(folder.path() + "log");
    page->eventLogButton->click();
    EXPECT_EQ(sim.received(), QStringList({frame("AEvent_Rep(0,0)"), frame("AEvent_Rep(0,1)"),
                                           frame("AEvent_Rep(0,2)"), frame("AEvent_Rep(0,3)")}));
    EXPECT_EQ(folder.readLines("log.txt"), QStringList({"0,5,1,2", "1,7,3,4", "2,9,0,0"}));
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(page->serverProgress->value(), 0);

    // the suffix is added also to a name that has it; a cancelled dialog writes nothing
    files.answers.push_back(folder.path() + "again.txt");
    page->eventLogButton->click();
    EXPECT_EQ(folder.readLines("again.txt.txt").size(), 3);
    page->eventLogButton->click();
    EXPECT_EQ(files.calls.size(), 3u);
    EXPECT_EQ(page->serverProgress->value(), 3);
}

// The save dialog confirmed the name typed; the file under the name with ".txt" added (the
// device list, say) is replaced only when the user agrees.
TEST_F(NetPage, EventLogReplacesAnExistingFileOnlyWhenTheUserAgrees) {
    serial();
    module.update("b", [](SimLanState& s) { s.Events = {"0,5,1,2"}; });
    page->deviceChooser->setEditText("b");
    const QStringList device{"device  =Lab,COM3,Temp,,,,b,T,wired,"};
    for (const int answer : {int(mrNo), int(mrYes)}) {
        SCOPED_TRACE(answer);
        folder.writeLines("DeviceStatus.txt", device);
        boxes.boxes.clear();
        boxes.answers = {answer};
        files.answers.push_back(folder.path() + "DeviceStatus");
        page->eventLogButton->click();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Confirmation);
        EXPECT_EQ(folder.readLines("DeviceStatus.txt"), answer == mrYes ? QStringList{"0,5,1,2"} : device);
    }
}

TEST_F(NetPage, EventLogFaultsSaveNothing) {
    lan(); // no port needed: the reader sends without the page's checks
    page->deviceChooser->setEditText("b");
    QString stopAt;
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"silent logger", [this] { sim.setFault(Fault::Silent); }},
        {"time-out after two entries",
         [this] {
             module.update("b", [](SimLanState& s) { s.Events = {"0,a", "1,b", "2,c"}; });
             sim.queueFaults({Fault::None, Fault::None, Fault::Silent});
         }},
        // the stop asked for while the reading runs, at the second entry's request
        {"stop flag",
         [this, &stopAt] {
             module.update("b", [](SimLanState& s) { s.Events = {"0,a", "1,b", "2,c"}; });
             stopAt = "AEvent_Rep(0,1)";
         }},
    };
    QObject::connect(&sim, &QlxSimulator::frameReceived, page, [&stopAt](const QString& frame) {
        if (!stopAt.isEmpty() && frame.startsWith(stopAt)) StopFlag = 1;
    });
    for (const auto& c : cases) {
        sim.setFault(Fault::None);
        StopFlag = 0;
        stopAt.clear();
        boxes.boxes.clear();
        c.arrange();
        page->eventLogButton->click();
        EXPECT_EQ(boxes.texts(), QStringList{LinkFault}) << c.name;
        EXPECT_TRUE(files.calls.empty()) << c.name;
    }
    stopAt.clear();
    StopFlag = 0;
    sim.setFault(Fault::None);
    // an entry number that is not digits: the error box, nothing saved
    sim.addCommand("AEvent_Rep", [](SimLogger&, const QStringList&) { return QString("EventRep(-1,x)"); });
    boxes.boxes.clear();
    page->eventLogButton->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_TRUE(files.calls.empty());
}

TEST_F(NetPage, PortButtonsOpenTheNamedPortOnly) {
    QlxSimulator::Options o;
    o.tcp = false;
    o.ptyLink = folder.path() + "ports/COM3";
    ASSERT_TRUE(sim.start(o));
    page->portChooser->setEditText("my port 3");
    page->portChooserDropDown();
    EXPECT_TRUE(page->portChooser->findText("COM3") >= 0);
    EXPECT_EQ(page->portChooser->currentText(), "my port 3");

    const struct {
        const char* text;
        bool open;
        bool errorBox;
    } cases[] = {
        {"my port 3", true, false}, // every digit of the text counts
        {"COM0", false, true},      // 0 is a port number here, not the automatic choice
        {"COM3", true, false},
        {"Select Port", false, false},
    };
    for (const auto& c : cases) {
        currentDevice.address = "127.0.0.9";
        boxes.boxes.clear();
        page->portChooser->setEditText(c.text);
        page->openPortButton->click();
        EXPECT_EQ(comm->line->serialPort->PortOpen(), c.open) << c.text;
        EXPECT_EQ(currentDevice.address, c.open ? "" : "127.0.0.9") << c.text;
        EXPECT_EQ(boxes.boxes.size() == 1 && boxes.boxes[0].kind == BoxKind::Error, c.errorBox) << c.text;
    }
}

namespace {
class ClassicWindows : public TavrinTest {
  protected:
    // The program's start installs its edition; the test ends with Tavrin's.
    ClassicWindows() { useEdition(TavrinEdition()); }
};
} // namespace

TEST_F(ClassicWindows, CarryTheNetworkPageAndTheHiddenStartDateGroup) {
    CreateClassicWindows({});
    ASSERT_NE(commWindow, nullptr);
    NetworkPage* page = NetworkPageOf(commWindow);
    ASSERT_NE(page, nullptr);
    EXPECT_GE(commWindow->pageTabs->indexOf(page), 0);
    StartDateGroup* group = StartDateGroupOf(commWindow);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isHidden());
    DestroyClassicWindows();
}

// Every address, port and device box on the page is wide enough for the text it holds, so the
// user reads "Select Device" and whole addresses rather than their last characters.
TEST_F(NetPage, EveryBoxShowsItsWholeText) {
    comm->pageTabs->setCurrentWidget(page);
    page->deviceChooser->setEditText("Select Device");
    page->portChooser->setEditText("COM12");
    QTest::qWait(0);
    for (QLineEdit* e : page->findChildren<QLineEdit*>()) {
        if (!e->isVisibleTo(page) || e->text().isEmpty()) continue;
        const int needed = e->fontMetrics().horizontalAdvance(e->text());
        EXPECT_GE(e->contentsRect().width() - 4, needed) << e->text().toStdString();
    }
}

namespace {
const QString Busy = QStringLiteral("دستور قبلی شما در حال اجرا است.  لطفا صبور باشید. ");

// Clicks button (queued, once) when the simulator receives a frame that begins with prefix.
QMetaObject::Connection clickOnFrame(QlxSimulator& sim, QObject* context, const QString& prefix,
                                     QPushButton* button, bool& clicked) {
    clicked = false;
    return QObject::connect(&sim, &QlxSimulator::frameReceived, context, [=, &clicked](const QString& frame) {
        if (clicked || !frame.startsWith(prefix)) return;
        clicked = true;
        QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
    });
}
} // namespace

// A command of the page clicked while another exchange waits for a slow logger: the busy box
// is the whole answer; no "Time Out" in the memo, no broken link reported, nothing sent.
TEST_F(NetPage, ABusyRefusalIsAnsweredByTheBusyBoxAlone) {
    ASSERT_TRUE(sim.startForTest(true, folder.path(), "COM3")) << sim.errorString().toStdString();
    module.update("b", [](SimLanState& s) { s.Events = {"0,a"}; });
    sim.setReplyDelay(300);
    for (const bool tcp : {false, true}) {
        page->portChooser->setEditText("COM3");
        page->openPortButton->click();
        ASSERT_TRUE(comm->line->serialPort->PortOpen());
        if (tcp) {
            comm->addressEdit->setText("127.0.0.1");
            comm->connectButton->click();
            ASSERT_TRUE(comm->line->tcpClient->Connected());
        }
        choose("b");
        for (QPushButton* second : {page->readServersButton, page->eventLogButton,
                                    page->sendModuleCommandButton, page->setIpButton}) {
            SCOPED_TRACE((tcp ? "tcp " : "serial ") + second->objectName().toStdString());
            boxes.boxes.clear();
            sim.clearReceived();
            page->serialLog->clear();
            bool clicked = false;
            const auto c = clickOnFrame(sim, page, "ALan_setting", second, clicked);
            page->sendModuleCommandButton->click();
            QObject::disconnect(c);
            EXPECT_TRUE(clicked);
            EXPECT_EQ(boxes.texts(), QStringList{Busy});
            EXPECT_EQ(sim.receivedCount(), 1);
            EXPECT_FALSE(page->serialLog->toPlainText().contains("Time Out"))
                << page->serialLog->toPlainText().toStdString();
            EXPECT_TRUE(files.calls.empty());
        }
    }
}

// The page's port buttons clicked while the event log is read from the logger on COM3: they are
// turned away like every other button, so every entry of the saved log is that logger's.
TEST_F(NetPage, PortButtonsKeepToTheBusyRuleDuringTheEventLog) {
    serial();
    QlxSimulator com4;
    SimLan com4Module{com4};
    SimLogger other;
    other.ID = "b";
    com4.addLogger(other);
    ASSERT_TRUE(com4.startForTest(false, folder.path(), "COM4")) << com4.errorString().toStdString();
    module.update("b", [](SimLanState& s) { s.Events = {"0,com3 a", "1,com3 b", "2,com3 c", "3,com3 d"}; });
    com4Module.update("b", [](SimLanState& s) {
        s.Events = {"0,com4 a", "1,com4 b", "2,com4 c", "3,com4 d"};
    });
    page->deviceChooser->setEditText("b");
    sim.setReplyDelay(200);
    for (QPushButton* button : {page->openPortButton, page->closePortButton}) {
        SCOPED_TRACE(button->objectName().toStdString());
        boxes.boxes.clear();
        sim.clearReceived();
        page->portChooser->setEditText("COM4");
        const QString log = button->objectName();
        files.answers = {folder.path() + log};
        bool clicked = false;
        const auto c = clickOnFrame(sim, page, "AEvent_Rep(0,1)", button, clicked);
        page->eventLogButton->click();
        QObject::disconnect(c);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(boxes.texts(), QStringList{Busy});
        EXPECT_EQ(folder.readLines(log + ".txt"),
                  QStringList({"0,com3 a", "1,com3 b", "2,com3 c", "3,com3 d"}));
        EXPECT_EQ(com4.receivedCount(), 0);
        EXPECT_TRUE(comm->line->serialPort->PortOpen());
        EXPECT_EQ(comm->line->serialPort->CommPort(), 3);
    }
}

// The all-settings page keeps to the busy rule both ways: its read or save clicked during the
// event log reading is turned away, and a command clicked while its telephone request waits is
// turned away, so no reply is ever taken for another command.
TEST_F(NetPage, TheAllSettingsPageKeepsToTheBusyRule) {
    ASSERT_TRUE(sim.startForTest(true, folder.path(), "COM3")) << sim.errorString().toStdString();
    page->portChooser->setEditText("COM3");
    page->openPortButton->click();
    ASSERT_TRUE(comm->line->serialPort->PortOpen());
    SimModule phones{sim};
    AddAllSettingsCommands(sim, phones);
    phones.update("b", [](SimModuleState& m) { m.Numbers = {"09121111111", "09122222222"}; });
    module.update("b", [](SimLanState& s) {
        s.Events = {"0,96,8,1,14,5,door", "1,96,8,1,15,0,door", "2,x"};
    });
    auto* all = new AllSettingsPage(comm);
    all->deviceChooser->setEditText("COM3");
    InputBoxRecorder ids;
    page->deviceChooser->setEditText("b");
    sim.setReplyDelay(300);

    for (const bool tcp : {false, true}) {
        for (QPushButton* second : {all->readAllButton, all->saveAllButton}) {
            SCOPED_TRACE((tcp ? "tcp " : "serial ") + second->objectName().toStdString());
            // the event log over the device's transport
            if (tcp && currentDevice.address.isEmpty()) {
                comm->addressEdit->setText("127.0.0.1");
                comm->connectButton->click();
                ASSERT_TRUE(comm->line->tcpClient->Connected());
            }
            boxes.boxes.clear();
            sim.clearReceived();
            ids.answers = {"b"};
            const QString log = second->objectName() + (tcp ? "_tcp" : "_serial");
            files.answers = {folder.path() + log};
            bool clicked = false;
            const auto c = clickOnFrame(sim, page, "AEvent_Rep(0,1)", second, clicked);
            page->eventLogButton->click();
            QObject::disconnect(c);
            EXPECT_TRUE(clicked);
            EXPECT_EQ(boxes.texts(), QStringList{Busy});
            EXPECT_EQ(sim.received().filter("AEvent_Rep").size(), 4);
            EXPECT_EQ(sim.receivedCount(), 4);
            EXPECT_EQ(folder.readLines(log + ".txt"),
                      QStringList({"0,96,8,1,14,5,door", "1,96,8,1,15,0,door", "2,x"}));
            EXPECT_TRUE(comm->line->serialPort->PortOpen());
            EXPECT_TRUE(all->phonesEdit->text().isEmpty());
        }
    }

    // a command clicked while the read's telephone request waits (on the serial line)
    currentDevice.address.clear();
    boxes.boxes.clear();
    sim.clearReceived();
    page->serialLog->clear();
    ids.answers = {"b"};
    bool clicked = false;
    const auto c = clickOnFrame(sim, page, "A{RepNum", page->sendModuleCommandButton, clicked);
    all->readAllButton->click();
    QObject::disconnect(c);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(sim.received().filter("ALan_").isEmpty());
    EXPECT_EQ(all->phonesEdit->text(), "09121111111,09122222222,");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, Busy);
    EXPECT_TRUE(boxes.boxes[1].text.startsWith("\r\nGet phone numbers OK"))
        << boxes.boxes[1].text.toStdString();
    EXPECT_FALSE(page->serialLog->toPlainText().contains("Time Out"));
}

// The all-settings page's cancel stops the exchange that runs and nothing after it: pressed
// with nothing running, or during the event log reading, the server list is read afterwards.
TEST_F(NetPage, TheCancelLeavesLaterCommandsAlone) {
    serial();
    choose("b");
    module.update("b", [](SimLanState& s) { s.Events = {"0,a", "1,b", "2,c"}; });
    sim.addCommand("ALan_SendIPs",
                   [](SimLogger&, const QStringList&) { return QString("L(Server_IP(0,10.0.0.5,b))"); });
    auto* all = new AllSettingsPage(comm);
    // A slow logger: the stop comes while the event log waits for an entry.
    sim.setReplyDelay(300);
    for (const bool duringTheEventLog : {false, true}) {
        SCOPED_TRACE(duringTheEventLog ? "during the event log" : "with nothing running");
        boxes.boxes.clear();
        page->SetServerCell(1, 1, "");
        if (duringTheEventLog) {
            bool clicked = false;
            const auto c = clickOnFrame(sim, page, "AEvent_Rep(0,1)", all->cancelButton, clicked);
            page->eventLogButton->click();
            QObject::disconnect(c);
            EXPECT_TRUE(clicked);
            EXPECT_EQ(boxes.texts(), QStringList{LinkFault});
            EXPECT_TRUE(files.calls.empty());
            // The logger still answers the request the stop cut off; that answer is off the
            // line before the next command.
            EXPECT_TRUE(WaitUntil([&] { return comm->line->receivedText.contains("EventRep(1"); }, 3000));
        } else {
            all->cancelButton->click();
        }
        boxes.boxes.clear();
        sim.clearReceived();
        page->readServersButton->click();
        EXPECT_EQ(sim.received(), QStringList{frame("ALan_SendIPs()")});
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(page->ServerCell(1, 1), "10.0.0.5");
    }
}
