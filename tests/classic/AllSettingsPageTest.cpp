#include "AllSettingsPage.h"
#include "ClassicApp.h"
#include "ClassicFixtures.h"
#include "CommWindow.h"
#include "QlxSim.h"
#include "SimAllSettings.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialPort.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// 29 May 2016 14:05:33 is 9 Khordad 1395: the read's file is 95_3_9_14_5_33.txt.
const char* ReadFileName = "95_3_9_14_5_33.txt";

// Two loggers "a" and "b" behind the serial line COM3, each with a SIM module; a
// communication window of the earlier build with the page on it.
class AllSettingsPageTest : public ClassicTest {
  protected:
    void SetUp() override {
        ClassicTest::SetUp();
        Settings.tcpPause = Settings.badReplyPause = Settings.resendPause = 0;
        Settings.retryCount = 2;
        SetFixedClock(QDateTime(QDate(2016, 5, 29), QTime(14, 5, 33)));
        SimLogger a;
        a.ID = "a";
        a.Name = "Lab";
        a.SmsIds = "bc";
        a.WaitIndex = 4;
        a.CallMinutes = 7;
        a.Buzzer = 1;
        for (int s = 0; s < 4; ++s) {
            a.Sensor[s].Name = QStringLiteral("T%1").arg(s);
            a.Sensor[s].Setpoint = "55";
            a.Sensor[s].Correction5 = s - 2;
            a.Sensor[s].Low = 10 + s;
            a.Sensor[s].High = 20 + s;
            a.Sensor[s].PhoneLow = 5 + s;
            a.Sensor[s].PhoneHigh = 25 + s;
            a.Sensor[s].Period = "30";
        }
        sim.addLogger(a);
        SimLogger b;
        b.ID = "b";
        sim.addLogger(b);
        AddAllSettingsCommands(sim, module);
        module.update("a", [](SimModuleState& m) {
            m.Numbers = {"09121111111", "09122222222", "09123333333"};
        });
        module.update("b", [](SimModuleState& m) { m.Numbers = {"09350000000"}; });

        comm = openCommWindow();
        page = new AllSettingsPage(comm);
        currentDevice = LoggerDevice{};
    }
    void TearDown() override {
        closeWindows();
        sim.stop();
        ClassicTest::TearDown();
    }
    void startSerial() {
        ASSERT_TRUE(sim.startForTest(false, folder.path(), "COM3")) << sim.errorString().toStdString();
    }
    // Clicks a button with the ID box answered (nothing: cancelled).
    void click(QPushButton* button, std::optional<QString> id) {
        if (id) ids.answers.push_back(*id);
        button->click();
    }
    QStringList fileLines(const QString& name) const {
        QFile f(folder.path() + name);
        if (!f.open(QIODevice::ReadOnly)) return {"<no file>"};
        QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
        lines.removeLast();
        return lines;
    }
    QString cell(int row, int col) const { return page->settingsGrid->item(row, col)->text(); }
    QStringList column(int col) const {
        QStringList out;
        for (int row = 1; row < 7; ++row)
            out << cell(row, col);
        return out;
    }
    QStringList filesInFolder() const { return QDir(folder.path()).entryList({"*.txt"}, QDir::Files); }

    QlxSimulator sim;
    SimModule module{sim};
    AllSettingsPage* page = nullptr;
    InputBoxRecorder ids;
    FileDialogRecorder files;
};

TEST_F(AllSettingsPageTest, PageSitsOnTheCommunicationWindow) {
    startSerial();
    EXPECT_EQ(comm->pageTabs->tabText(comm->pageTabs->indexOf(page)), "تنظیمات");
    EXPECT_EQ(page->objectName(), "Tab_AllSetting");
    EXPECT_EQ(comm->findChild<QProgressBar*>("ProgressBar_Server"), page->serverProgress);
    auto* box = qobject_cast<QBoxLayout*>(comm->layout());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->indexOf(page->serverProgress), box->indexOf(comm->pageTabs) + 1);
    EXPECT_EQ(page->deviceChooser->currentText(), "Select Port");
    EXPECT_EQ(cell(1, 0), "");
    EXPECT_EQ(cell(0, 1), "");
    for (const char* name :
         {"Button17", "Button18", "Button20", "Read_SFile", "SG_Setting", "le_name_S", "le_IDS", "le_Uid",
          "le_Buzer", "le_Waitforalarm", "le_phone", "Memo1", "Label3", "Label4"})
        EXPECT_NE(page->findChild<QWidget*>(name), nullptr) << name;

    // The port list is read when it drops down; the text stays until a port is picked.
    page->deviceChooser->showPopup();
    page->deviceChooser->hidePopup();
    EXPECT_TRUE(page->deviceChooser->findText("COM3") >= 0);
    EXPECT_EQ(page->deviceChooser->currentText(), "Select Port");
}

// The telephone numbers come only at the second request; every setting of logger a reaches
// the page, the memo and the file, and the report says what was answered.
TEST_F(AllSettingsPageTest, ReadAllOverTheSerialLine) {
    startSerial();
    sim.queueFaults({FaultSpec(Fault::Silent)});
    page->deviceChooser->setEditText("COM3");
    click(page->readAllButton, "a");

    ASSERT_EQ(ids.calls.size(), 1u);
    EXPECT_EQ(ids.calls[0].caption, "Enter Device ID");
    EXPECT_EQ(ids.calls[0].prompt, "ای دی دستگاه را وارد کنید");
    EXPECT_EQ(ids.calls[0].defaultText, "");
    EXPECT_EQ(currentDevice.ID, "a");
    EXPECT_TRUE(comm->line->serialPort->PortOpen());

    const QStringList frames = sim.received();
    ASSERT_GE(frames.size(), 9);
    EXPECT_EQ(frames.mid(0, 2), QStringList({"A{RepNum(9):196,a}", "A{RepNum(9):196,a}"}));
    QStringList commands;
    for (const QString& f : frames.mid(2))
        commands << f.left(f.indexOf(':'));
    EXPECT_EQ(commands, ReadAllCommands());

    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(column(s + 1),
                  QStringList({QStringLiteral("T%1").arg(s), QString::number(s - 2), QString::number(10 + s),
                               QString::number(20 + s), QString::number(5 + s), QString::number(25 + s)}))
            << s;
    EXPECT_EQ(cell(2, 0), "میزان اصلاح");
    EXPECT_EQ(cell(0, 1), "سنسور اول ");
    EXPECT_EQ(page->deviceNameEdit->text(), "Lab");
    EXPECT_EQ(page->smsIdsEdit->text(), "bc");
    EXPECT_EQ(page->uidEdit->text(), "860123456789012");
    EXPECT_EQ(page->alarmWaitEdit->text(), "4");
    EXPECT_EQ(page->buzzerEdit->text(), "1");
    EXPECT_EQ(page->phonesEdit->text(), "09121111111,09122222222,09123333333,");
    EXPECT_EQ(page->commandLabel->text(), "AGetExPa(9)");
    EXPECT_TRUE(page->responseLabel->text().startsWith("Ex_para(4,7,1):"));
    EXPECT_EQ(page->serverProgress->value(), 0);

    const QStringList memo = page->MemoLines();
    ASSERT_EQ(memo.size(), 8);
    EXPECT_EQ(memo[0], QlxSimulator::ReplyPacket("phoneNumber(09121111111,09122222222,09123333333,#)", "a"));
    EXPECT_EQ(memo[1], QlxSimulator::ReplyPacket("Para(0,55,-2,10,20,5,25,30)", "a").mid(1));
    EXPECT_TRUE(memo[7].startsWith("Ex_para(4,7,1):"));
    EXPECT_EQ(fileLines(ReadFileName), memo);
    EXPECT_EQ(page->LastSettingsFile(), folder.path() + ReadFileName);

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "\r\nGet phone numbers OK\r\nAGetPara(0)OK\r\nAGetPara(1)OK\r\nAGetPara(2)OK"
              "\r\nAGetPara(3)OK\r\nAGetName()OK\r\nAGetUID(9)OK\r\nAGetExPa(9)OK");
}

// The buttons stay enabled while a read or save runs; a read, save or file opened inside its
// waits would empty the memo (and reopen the port) under it. Such a click is turned away.
TEST_F(AllSettingsPageTest, ReadSaveOrOpenClickedDuringAReadIsTurnedAway) {
    startSerial();
    page->deviceChooser->setEditText("COM3");
    folder.writeLines("old.txt", {"MyName(b,b,Old,,,,,,)"});
    for (QPushButton* second : {page->readAllButton, page->saveAllButton, page->openFileButton}) {
        SCOPED_TRACE(second->objectName().toStdString());
        ids.calls.clear();
        boxes.boxes.clear();
        bool clicked = false;
        const QMetaObject::Connection c =
            QObject::connect(page->serverProgress, &QProgressBar::valueChanged, page, [&](int value) {
                if (value != 3 || clicked) return;
                clicked = true;
                ids.answers.push_back("b");
                files.answers.push_back(folder.path() + "old.txt");
                QMetaObject::invokeMethod(second, "click", Qt::QueuedConnection);
            });
        click(page->readAllButton, "a");
        QObject::disconnect(c);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(ids.calls.size(), 1u);
        ids.answers.clear();
        files.answers.clear();
        const QStringList memo = page->MemoLines();
        ASSERT_EQ(memo.size(), 8);
        EXPECT_TRUE(memo[7].startsWith("Ex_para(4,7,1):"));
        EXPECT_EQ(fileLines(ReadFileName), memo);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_FALSE(boxes.boxes[0].text.contains("Error"));
    }
}

// The page's cancel stops the exchange that runs, and only that one: pressed with nothing
// running it changes nothing, and after a read it stopped the next read and save reach the
// logger.
TEST_F(AllSettingsPageTest, CancelStopsOnlyTheExchangeThatRuns) {
    startSerial();
    page->deviceChooser->setEditText("COM3");
    page->cancelButton->click();
    EXPECT_EQ(StopFlag, 0);
    click(page->readAllButton, "a");
    EXPECT_EQ(page->MemoLines().size(), 8);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.count("OK"), 8);

    // pressed while the read runs: the commands after it get "Time Out", nothing of them
    // reaches the page or the file
    page->deviceNameEdit->setText("kept");
    const QMetaObject::Connection c =
        QObject::connect(page->serverProgress, &QProgressBar::valueChanged, page, [&](int value) {
            if (value == 3) QMetaObject::invokeMethod(page->cancelButton, "click", Qt::QueuedConnection);
        });
    sim.clearReceived();
    boxes.boxes.clear();
    click(page->readAllButton, "a");
    QObject::disconnect(c);
    EXPECT_EQ(page->responseLabel->text(), "Time Out");
    EXPECT_EQ(page->deviceNameEdit->text(), "kept");
    EXPECT_LE(page->MemoLines().size(), 3);
    EXPECT_EQ(fileLines(ReadFileName), page->MemoLines());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.endsWith("\r\nAGetName()\r\nAGetUID(9)\r\nAGetExPa(9)"))
        << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(StopFlag, 0);

    // the next exchange begins with the flag cleared
    sim.clearReceived();
    click(page->saveAllButton, "b");
    EXPECT_GE(sim.receivedCount(), 8);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_FALSE(boxes.boxes[1].text.contains("Error")) << boxes.boxes[1].text.toStdString();
}

// A logger that rejects every frame with its CRC report: no command counts as read or saved,
// and nothing of the reports reaches the page, the memo or the settings file.
TEST_F(AllSettingsPageTest, CrcReportsAreFailuresNeverSettings) {
    startSerial();
    page->deviceChooser->setEditText("COM3");
    page->deviceNameEdit->setText("kept");
    // The telephone request is answered; every command after it is rejected.
    sim.queueFaults({FaultSpec(Fault::None)});
    sim.setFault(Fault::Crc);
    click(page->readAllButton, "a");

    EXPECT_TRUE(page->responseLabel->text().startsWith("CRC(Error)"))
        << page->responseLabel->text().toStdString();
    EXPECT_EQ(page->deviceNameEdit->text(), "kept");
    EXPECT_EQ(column(1), QStringList(6, QString()));
    const QStringList memo = page->MemoLines();
    ASSERT_EQ(memo.size(), 1);
    EXPECT_TRUE(memo[0].contains("phoneNumber"));
    EXPECT_EQ(fileLines(ReadFileName), memo);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "\r\nGet phone numbers OK\r\nAGetPara(0)\r\nAGetPara(1)\r\nAGetPara(2)"
                                   "\r\nAGetPara(3)\r\nAGetName()\r\nAGetUID(9)\r\nAGetExPa(9)");

    // the save: every line an error
    click(page->saveAllButton, "a");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_FALSE(boxes.boxes[1].text.contains("OK")) << boxes.boxes[1].text.toStdString();
    EXPECT_EQ(boxes.boxes[1].text.count("...Error"), 8 + 3);
}

// The ID box decides whether anything happens at all.
TEST_F(AllSettingsPageTest, IdAnswerOtherThanOneCharacterEndsTheAction) {
    startSerial();
    page->deviceChooser->setEditText("COM3");
    currentDevice.ID = "z";
    const std::optional<QString> answers[] = {std::nullopt, QString(""), QString("ab")};
    for (QPushButton* button : {page->readAllButton, page->saveAllButton})
        for (const auto& answer : answers) {
            click(button, answer);
            EXPECT_TRUE(sim.received().isEmpty()) << button->objectName().toStdString();
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_TRUE(filesInFolder().isEmpty());
            EXPECT_EQ(currentDevice.ID, "z");
        }
    EXPECT_FALSE(comm->line->serialPort->PortOpen());
}

// "Select Port" names no port: an open port is closed, nothing is sent, an empty file and an
// empty report. A port that cannot be opened: the error box, no file, no report.
TEST_F(AllSettingsPageTest, ReadAllWithoutAUsablePort) {
    startSerial();
    comm->line->serialPort->setCommPort(3);
    comm->line->serialPort->setPortOpen(true);
    page->trafficMemo->setPlainText("old");
    click(page->readAllButton, " ");
    EXPECT_EQ(currentDevice.ID, " ");
    EXPECT_FALSE(comm->line->serialPort->PortOpen());
    EXPECT_TRUE(sim.received().isEmpty());
    EXPECT_TRUE(fileLines(ReadFileName).isEmpty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "");
    EXPECT_TRUE(page->trafficMemo->toPlainText().isEmpty());

    QFile::remove(folder.path() + ReadFileName);
    page->trafficMemo->setPlainText("old");
    page->deviceChooser->setEditText("COM0");
    click(page->readAllButton, "a");
    EXPECT_FALSE(comm->line->serialPort->PortOpen());
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].kind, BoxKind::Error);
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_TRUE(page->trafficMemo->toPlainText().isEmpty());
}

// The port closed under the read (by another action while it waits): the error box ends it.
TEST_F(AllSettingsPageTest, PortClosedDuringTheTelephoneRequest) {
    startSerial();
    sim.setFault(Fault::Silent);
    page->deviceChooser->setEditText("COM3");
    QTimer::singleShot(500, comm, [this] { comm->line->serialPort->setPortOpen(false); });
    click(page->readAllButton, "a");
    EXPECT_EQ(sim.received().size(), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_TRUE(filesInFolder().isEmpty());
}

// A "Para" reply whose slot is no number ends the read in the conversion error box: no further
// command, no file, no report.
TEST_F(AllSettingsPageTest, ReplyWithABadSlotEndsTheRead) {
    startSerial();
    sim.addCommand("AGetPara",
                   [](SimLogger&, const QStringList&) -> std::optional<QString> { return "Para(x,0,1)"; });
    page->deviceChooser->setEditText("COM3");
    click(page->readAllButton, "a");
    const QStringList frames = sim.received();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_TRUE(frames[1].startsWith("AGetPara(0):"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(AllSettingsPageTest, SettingsFileThatCannotBeWritten) {
    SetProgramFolder(folder.path() + "missing/");
    page->deviceNameEdit->setText("kept");
    click(page->readAllButton, "a");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(page->deviceNameEdit->text(), "kept");
}

// Logger a's settings copied onto logger b over the port the read left open: each value goes
// back in the place it was read from, the setpoint becomes 0, the minutes 3, the period stays,
// and b's telephone list becomes a's.
TEST_F(AllSettingsPageTest, ReadFromOneLoggerSaveOnAnother) {
    startSerial();
    page->deviceChooser->setEditText("COM3");
    click(page->readAllButton, "a");
    sim.clearReceived();
    click(page->saveAllButton, "b");
    EXPECT_EQ(currentDevice.ID, "b");

    const SimLogger a = sim.logger("a"), b = sim.logger("b");
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(b.Sensor[s].Name, a.Sensor[s].Name);
        EXPECT_EQ(b.Sensor[s].Correction5, a.Sensor[s].Correction5);
        EXPECT_EQ(b.Sensor[s].Low, a.Sensor[s].Low);
        EXPECT_EQ(b.Sensor[s].High, a.Sensor[s].High);
        EXPECT_EQ(b.Sensor[s].PhoneLow, a.Sensor[s].PhoneLow);
        EXPECT_EQ(b.Sensor[s].PhoneHigh, a.Sensor[s].PhoneHigh);
        EXPECT_EQ(b.Sensor[s].Setpoint, "0");
        EXPECT_EQ(b.Sensor[s].Period, SimSensor{}.Period);
    }
    EXPECT_EQ(b.Name, "Lab");
    EXPECT_EQ(b.SmsIds, "bc");
    EXPECT_EQ(b.WaitIndex, 4);
    EXPECT_EQ(b.CallMinutes, 3);
    EXPECT_EQ(b.Buzzer, 1);
    EXPECT_EQ(module.state("b").Numbers, module.state("a").Numbers);

    const QStringList frames = sim.received();
    ASSERT_EQ(frames.size(), 8 + 1 + 3);
    EXPECT_TRUE(frames[0].startsWith("ASetPara(0,0,-2,10,20,5,25):"));
    EXPECT_TRUE(frames[8].startsWith("A{EraseNum(09000000000:"));
    EXPECT_TRUE(frames[9].startsWith("ASaveNum(09121111111,):"));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(
        boxes.boxes[1].text,
        "\r\nSet Setting for Sensor1...OK\r\nSet Setting for Sensor2...OK\r\nSet Setting for Sensor3...OK"
        "\r\nSet Setting for Sensor4...OK\r\nSet Sensors name...OK\r\nSet Device name...OK"
        "\r\nSet Extra para...OK\r\nSet IDs for SMS...OK\r\nSet Phone number...OK"
        "\r\nSet Phone number...OK\r\nSet Phone number...OK");
}

// A page never filled, and a typed value that would reshape its command.
TEST_F(AllSettingsPageTest, SaveOfAnEmptyPage) {
    startSerial();
    currentDevice.address = "COM3";
    page->deviceNameEdit->setText("a,b");
    click(page->saveAllButton, "b");
    QStringList commands;
    for (const QString& f : sim.received())
        commands << f.left(f.lastIndexOf(':'));
    EXPECT_EQ(commands, QStringList({"ASetPara(0,0,,,,,)", "ASetPara(1,0,,,,,)", "ASetPara(2,0,,,,,)",
                                     "ASetPara(3,0,,,,,)", "ASet4Name(b,,,,,)", "ASetExtPa(,3,)",
                                     "ASetSerPara(,)", "A{EraseNum(09000000000"}));
    EXPECT_TRUE(module.state("b").Numbers.isEmpty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(
        boxes.boxes[0].text,
        "\r\nSet Setting for Sensor1...OK\r\nSet Setting for Sensor2...OK\r\nSet Setting for Sensor3...OK"
        "\r\nSet Setting for Sensor4...OK\r\nSet Sensors name...OK\r\nSet Device name...Error"
        "\r\nSet Extra para...OK\r\nSet IDs for SMS...OK");
}

// A file lays its lines over what the page shows; what it does not mention stays.
TEST_F(AllSettingsPageTest, OpenFromFile) {
    AllSettingsValues before;
    before.Cells[1][RowName] = "fromRead";
    before.Cells[3][RowLow] = "1";
    before.Uid = "uid";
    before.Phones = "0912,";
    page->SetValues(before);
    page->trafficMemo->setPlainText("read line");
    const QStringList lines = {"",
                               "Get phone numbers OK",
                               "Para(2,0,7,2,8,0,12,10):1,a#",
                               "Para(2,0,7,3",
                               "Ex_para(1,3,0):1,a#",
                               "a note"};
    folder.writeLines("saved.txt", lines);

    page->openFileButton->click(); // cancelled
    EXPECT_EQ(page->trafficMemo->toPlainText(), "read line");
    ASSERT_EQ(files.calls.size(), 1u);
    EXPECT_EQ(files.calls[0].kind, FileDialogKind::Open);
    EXPECT_EQ(files.calls[0].filter, "Text file(*.txt)");

    files.answers.push_back(folder.path() + "saved.txt");
    page->openFileButton->click();
    EXPECT_EQ(page->MemoLines(), lines);
    EXPECT_EQ(cell(1, 1), "fromRead");
    EXPECT_EQ(column(3), QStringList({"", "7", "3", "8", "0", "12"}));
    EXPECT_EQ(page->uidEdit->text(), "uid");
    EXPECT_EQ(page->phonesEdit->text(), "0912,");
    EXPECT_EQ(page->alarmWaitEdit->text(), "1");
    EXPECT_EQ(page->buzzerEdit->text(), "0");
    EXPECT_EQ(cell(6, 0), "حداکثر مجاز تلفن");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(AllSettingsPageTest, OpenFromFileStopsAtABadSlotOrAnUnreadableFile) {
    folder.writeLines("bad.txt", {"Ex_para(1,3,0)", "Para(x,0,1,2,3,4,5)", "MyUID(a,later)"});
    files.answers.push_back(folder.path() + "bad.txt");
    page->openFileButton->click();
    EXPECT_EQ(page->alarmWaitEdit->text(), "1");
    EXPECT_EQ(page->uidEdit->text(), "");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);

    page->uidEdit->setText("kept");
    files.answers.push_back(folder.path() + "gone.txt");
    page->openFileButton->click();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].kind, BoxKind::Error);
    EXPECT_TRUE(page->trafficMemo->toPlainText().isEmpty());
    EXPECT_EQ(page->uidEdit->text(), "kept");
}

TEST_F(AllSettingsPageTest, InstalledOnceOnTheProgramsWindow) {
    closeWindows();
    comm = openCommWindow();
    InstallAllSettingsPage();
    ASSERT_NE(allSettingsPage, nullptr);
    EXPECT_EQ(allSettingsPage->parentWidget()->parentWidget(), comm->pageTabs);
    InstallAllSettingsPage();
    EXPECT_EQ(comm->findChildren<AllSettingsPage*>().size(), 1);
    closeWindows();
    EXPECT_TRUE(allSettingsPage.isNull());
}

} // namespace
