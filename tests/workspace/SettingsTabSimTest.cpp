// The main window's settings tab against the logger simulator, over TCP on loopback and over a
// pseudo-terminal, through the real communication window and command entry.
#include "MainWindow.h"
#include "QlxSim.h"
#include "TavrinApp.h"
#include "TavrinTest.h"
#include "link/CommWindow.h"
#include "platform/TcpClient.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

namespace {
// Texts of the tab's message boxes, compared verbatim.
const QString NoConnection = QStringLiteral("نمیتوانم با دستگاه ارتباط برقرار کنم");
const QString OrderMessage = QStringLiteral("حد اقل دمای مجاز باید از حد اکثر آن کمتر باشد!");
const QString NoDeviceChosen = QStringLiteral("لطفا ابتدا دستگاه را انتخاب کنید");
const QString InvalidValues = QStringLiteral("مقادیر معتبر نیستند");
// Device a has sensors in slots 0 and 2 only; its year folder is 3.
const QString DataFile = QStringLiteral("3/Temp_a0.rep");
// After a save, the header is rewritten with commas in place of the brackets, the seventh and
// eighth fields (1 and 2) replaced by the new band, and the part from ":" on dropped.
const QString Header = QStringLiteral("SenPara(0,T,Q,3,3,1,1,2,8,0,0,0,0,0,0,0,0):55,a#");

// The parameter chooses the transport: false means TCP on loopback, true means the serial
// pseudo-terminal.
class SettingsTab : public TavrinTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        TavrinTest::SetUp();
        // The address field holds COM3 for serial and the loopback address for TCP.
        const QString ip = serial() ? QStringLiteral("COM3") : QStringLiteral("127.0.0.1");
        // One device, "Store" with ID a, has names only in slots 0 and 2 (Temp and Hum). trycnt 1
        // means each request is tried once.
        folder.writeLines("DeviceStatus.txt",
                          {"device  =Store," + ip + ",Temp,,Hum,,a,T,,", "timeout = 0,0,0", "trycnt = 1"});
        // Year 3 for device a selects the "3/" folder of the data file.
        folder.writeLines("Last_refresh.txt",
                          {"Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute", "a,T,0,0,3,1,1,1,1,"});
        // The two day lines let the save tests check that a header rewrite keeps the rest of the
        // file.
        folder.writeLines(DataFile, {Header, "1,1,<<<<,", "1,2,====,"});
        SimLogger logger;
        logger.ID = "a";
        logger.Sensor[0].Name = "Temp";
        logger.Sensor[0].Setpoint = "25";
        // The drift field shows Correction5 divided by 5: 7 shows as 1.4, and Hum's -3 shows as
        // -0.6.
        logger.Sensor[0].Correction5 = 7;
        logger.Sensor[0].Low = 10;
        logger.Sensor[0].High = 30;
        logger.Sensor[0].PhoneLow = 5;
        logger.Sensor[0].PhoneHigh = 35;
        logger.Sensor[0].Period = "60";
        logger.Sensor[2].Name = "Hum";
        logger.Sensor[2].Correction5 = -3;
        // WaitIndex, CallMinutes and Buzzer are what an alarm read returns: chooser index 3, call
        // minutes 5, buzzer index 1.
        logger.WaitIndex = 3;
        logger.CallMinutes = 5;
        logger.Buzzer = 1;
        logger.AlarmBits = 5;
        sim.addLogger(logger);
        // The serial simulator gets the test folder and the port name; the TCP one needs neither.
        ASSERT_TRUE(serial() ? sim.startForTest(false, folder.path(), "COM3") : sim.startForTest(true))
            << sim.errorString().toStdString();
        // The windows are created after the simulator starts and read the DeviceStatus.txt written
        // above, which yields one chooser entry.
        CreateTavrinWindows({});
        ASSERT_EQ(mainWindow->deviceChooser->count(), 1);
    }
    void TearDown() override {
        // The windows are destroyed before the simulator stops, and the global SettingsDevice is
        // reset so that the next test starts with no device chosen.
        DestroyTavrinWindows();
        sim.stop();
        SettingsDevice = LoggerDevice();
        TavrinTest::TearDown();
    }
    bool serial() const { return GetParam(); }

    // QComboBox emits activated only on user interaction, not on setCurrentIndex, so the signal is
    // emitted here as the device choice would.
    void choose(int index) {
        mainWindow->deviceChooser->setCurrentIndex(index);
        emit mainWindow->deviceChooser->activated(index);
    }
    // The commands that reached the logger, without their frames.
    QStringList commands() const {
        // Each received frame is cut at its first ':', so only the command part is compared.
        QStringList out;
        for (const QString& f : sim.received())
            out << f.section(QLatin1Char(':'), 0, 0);
        return out;
    }
    bool lanConnected() const {
        // The TCP client may be null, as on the serial transport, so it is checked before
        // Connected().
        return commWindow->line->tcpClient && commWindow->line->tcpClient->Connected();
    }
    const MainWindow::SensorGroup& group(int slot) const { return mainWindow->SensorGroups[slot]; }
    bool shown(int slot) const {
        // Visibility is checked relative to the device group, so it holds even though the window
        // is never shown.
        return mainWindow->SensorGroups[slot].box->isVisibleTo(mainWindow->deviceGroup);
    }

    QlxSimulator sim;
};
} // namespace

TEST_P(SettingsTab, ChoosingADeviceReadsItsNamedSensorsIntoTheirGroups) {
    choose(0);
    // Only the named slots 0 and 2 are requested.
    EXPECT_EQ(commands(), QStringList({"AGetPara(0)", "AGetPara(2)"}));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(SettingsDevice.ID, "a");

    const MainWindow::SensorGroup& g = group(0);
    EXPECT_TRUE(shown(0));
    EXPECT_EQ(g.box->title(), "Temp");
    EXPECT_EQ(g.setpoint->text(), "25");
    EXPECT_EQ(g.drift->text(), "1.4");
    EXPECT_EQ(QStringList(
                  {g.low->text(), g.high->text(), g.phoneLow->text(), g.phoneHigh->text(), g.period->text()}),
              QStringList({"10", "30", "5", "35", "60"}));
    EXPECT_TRUE(shown(2));
    EXPECT_EQ(group(2).box->title(), "Hum");
    EXPECT_EQ(group(2).drift->text(), "-0.6");
    for (int slot : {1, 3}) {
        EXPECT_FALSE(shown(slot)) << slot;
        EXPECT_TRUE(group(slot).box->title().isEmpty()) << slot;
    }
    // The line is closed once the reading ends.
    EXPECT_FALSE(lanConnected());
}

// The reading takes over a second: the busy cursor shows from the choice on, through the pause
// before the first request, and goes when the reading ends, also when a sensor stays silent.
TEST_P(SettingsTab, ChoosingADeviceShowsTheBusyCursorUntilTheReadingEnds) {
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "answered");
        // In the second round, AGetPara is not answered, so the reading ends through the silence.
        if (silent) sim.addCommand("AGetPara", [](SimLogger&, const QStringList&) { return std::nullopt; });
        // The chooser is cleared so that each round starts without a chosen device.
        mainWindow->deviceChooser->setCurrentIndex(-1);
        int busySamples = 0, samples = 0;
        // The timer fires only while choose() runs the event loop inside its waits, so every
        // sample falls within the reading.
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            ++samples;
            if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor)
                ++busySamples;
        });
        watch.start();
        choose(0);
        watch.stop();
        // More than 10 samples at 50 ms is over half a second of waiting.
        ASSERT_GT(samples, 10); // the second's pause alone
        EXPECT_EQ(busySamples, samples);
        // Once the reading ends, no override cursor remains.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_P(SettingsTab, TheGroupFilledIsTheOneTheReplyNames) {
    // Request 0 is answered for slot 1 with correction 10, which shows as drift 2. Request 2 is
    // answered for slot 7.
    sim.addCommand("AGetPara", [](SimLogger&, const QStringList& a) -> std::optional<QString> {
        return a.value(0) == "0" ? QStringLiteral("Para(1,0,10,1,9,0,20,10)")
                                 : QStringLiteral("Para(7,0,0,1,2,3,4,5)");
    });
    choose(0);
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(1));
    EXPECT_EQ(group(1).drift->text(), "2");
    EXPECT_FALSE(shown(2)); // slot 7 shows nothing
}

TEST_P(SettingsTab, ASilentSensorStopsTheReadingAndKeepsWhatWasFilled) {
    sim.addCommand("AGetPara", [](SimLogger& l, const QStringList& a) -> std::optional<QString> {
        if (a.value(0) != "0") return std::nullopt;
        return QStringLiteral("Para(0,%1,%2,1,9,0,20,10)")
            .arg(l.Sensor[0].Setpoint)
            .arg(l.Sensor[0].Correction5);
    });
    choose(0);
    // With one try per request, the silent slot 2 gives exactly one connection message. Slot 0,
    // already filled, stays shown.
    EXPECT_EQ(boxes.texts(), QStringList{NoConnection});
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(2));
    EXPECT_EQ(commands(), QStringList({"AGetPara(0)", "AGetPara(2)"}));
    EXPECT_FALSE(lanConnected());
}

TEST_P(SettingsTab, ADeviceMessageIsShownAndABadCorrectionEndsTheReading) {
    // The device message is shown as its own box. The correction "x" in slot 2's reply raises an
    // error that ends the reading with neither group shown.
    sim.addCommand("AGetPara", [](SimLogger&, const QStringList& a) -> std::optional<QString> {
        return a.value(0) == "0" ? QStringLiteral("Message(busy)")
                                 : QStringLiteral("Para(2,0,x,1,9,0,20,10)");
    });
    choose(0);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("Message(busy)"));
    EXPECT_EQ(boxes.boxes[1].kind, BoxKind::Error);
    EXPECT_EQ(boxes.boxes[1].text, "'x' is not a valid integer value");
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(2));
}

TEST_P(SettingsTab, SaveSendsTheGroupAndRewritesTheDataFileHeader) {
    choose(0);
    // Clears the reads done by the choice, so that only the save's command is compared.
    sim.clearReceived();
    const MainWindow::SensorGroup& g = group(0);
    g.drift->setText("0.5");
    g.low->setText("12");
    g.high->setText("28");
    g.phoneLow->setText("3");
    g.phoneHigh->setText("40");
    g.save->click();

    // The drift 0.5 times 5 is 2.5, and the command carries 2. The fields follow the slot in this
    // order: setpoint, correction, low, high, phone low, phone high, period.
    EXPECT_EQ(commands(), QStringList{"ASetPara(0,25,2,12,28,3,40,60)"});
    const SimSensor s = sim.logger("a").Sensor[0];
    EXPECT_EQ(s.Correction5, 2);
    EXPECT_EQ(QList<int>({s.Low, s.High, s.PhoneLow, s.PhoneHigh}), QList<int>({12, 28, 3, 40}));
    EXPECT_EQ(s.Setpoint, "25");
    EXPECT_EQ(s.Period, "60");
    // The only box is the logger's reply; a successful header rewrite adds none.
    ASSERT_EQ(boxes.boxes.size(), 1u); // the logger's own message
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("Message(Para saved)"));
    EXPECT_EQ(folder.readLines(DataFile),
              QStringList({"SenPara,0,T,Q,3,3,1,12,28,8,0,0,0,0,0,0,0,", "1,1,<<<<,", "1,2,====,"}));
}

// The logger takes the band and the disk is full: the box names the file and the reason, and
// says that the logger already holds the new values while the file still shows the old band.
TEST_P(SettingsTab, SaveOnAFullDiskSaysWhichFileAndThatTheLoggerHasTheValues) {
    choose(0);
    const QByteArray before = folder.read(DataFile);
    const MainWindow::SensorGroup& g = group(0);
    g.low->setText("12");
    g.high->setText("28");
    {
        // Only the click runs while the limit object exists.
        const FileSizeLimit full(10);
        ASSERT_TRUE(full.active());
        g.save->click();
    }
    // The logger took the new low, while the data file's bytes are unchanged.
    EXPECT_EQ(sim.logger("a").Sensor[0].Low, 12);
    EXPECT_EQ(folder.read(DataFile), before);
    ASSERT_EQ(boxes.boxes.size(), 2u) << boxes.texts().join("|").toStdString();
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("Message(Para saved)"));
    const QString& told = boxes.boxes[1].text;
    EXPECT_TRUE(told.startsWith("Cannot write " + folder.path() + DataFile + ": ")) << told.toStdString();
    EXPECT_TRUE(told.contains("The logger already has the new values")) << told.toStdString();
}

TEST_P(SettingsTab, SaveRefusesBandsOutOfOrderOrNotWholeNumbers) {
    choose(0);
    sim.clearReceived();
    struct Case {
        const char *low, *high, *phoneLow, *phoneHigh, *drift;
        QString box;
    };
    // low equal to high and phone low above phone high both give the order message. "3o" is not an
    // integer, and "1,5" fails because the comma is not read as a decimal point.
    const Case cases[] = {
        {"20", "20", "5", "35", "1", OrderMessage},
        {"10", "30", "30", "25", "1", OrderMessage},
        {"10", "3o", "5", "35", "1", "'3o' is not a valid integer value"},
        {"10", "30", "5", "35", "1,5", "'1,5' is not a valid floating point value"},
    };
    const MainWindow::SensorGroup& g = group(0);
    for (const Case& c : cases) {
        boxes.boxes.clear();
        g.low->setText(c.low);
        g.high->setText(c.high);
        g.phoneLow->setText(c.phoneLow);
        g.phoneHigh->setText(c.phoneHigh);
        g.drift->setText(c.drift);
        g.save->click();
        EXPECT_EQ(boxes.texts(), QStringList{c.box}) << c.low << " " << c.high;
    }
    // No refused case reached the logger or touched the header.
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_EQ(folder.readLines(DataFile)[0], Header);
}

// A save the logger never took leaves the data file's band as it was: the chart must show the
// band the logger holds.
TEST_P(SettingsTab, ASaveTheLoggerNeverTookLeavesTheDataFileAsItWas) {
    const struct {
        const char* name;
        Fault fault;
        bool stopped;
    } cases[] = {
        {"silent logger", Fault::Silent, false},
        {"logger reports a damaged frame", Fault::Crc, false},
        {"stopped by Cancel", Fault::None, true},
    };
    choose(0);
    const QByteArray before = folder.read(DataFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.boxes.clear();
        sim.clearReceived();
        sim.setFault(c.fault);
        // With StopFlag set before the click, nothing is sent, which is why commands() is empty
        // only in the Cancel case.
        StopFlag = c.stopped ? 1 : 0;
        group(0).low->setText("-4");
        group(0).save->click();
        EXPECT_EQ(boxes.texts(), QStringList{NoConnection});
        EXPECT_EQ(folder.read(DataFile), before);
        // The logger keeps its low of 10 in every case.
        EXPECT_EQ(sim.logger("a").Sensor[0].Low, 10);
        EXPECT_EQ(commands().isEmpty(), c.stopped);
    }
}

TEST_P(SettingsTab, AlarmOptionsAreReadAndWrittenBack) {
    // The alarm group is shown first, so the test works through its visible controls.
    mainWindow->showAlarmSettingsClick();
    EXPECT_TRUE(mainWindow->alarmGroup->isVisibleTo(mainWindow->settingsTab));
    choose(0);
    sim.clearReceived();
    mainWindow->readAlarmButton->click();
    EXPECT_EQ(mainWindow->alarmWaitChooser->currentText(), "10 دقیقه");
    EXPECT_EQ(mainWindow->callMinutesBox->value(), 5);
    EXPECT_EQ(mainWindow->buzzerChooser->currentText(), "فعال ");
    EXPECT_FALSE(lanConnected());

    // The first write sends the values just read back unchanged (3, 5, 1). The second sends the
    // new ones (10, 20, 0).
    mainWindow->writeAlarmButton->click();
    mainWindow->alarmWaitChooser->setCurrentIndex(10);
    mainWindow->callMinutesBox->setValue(20);
    mainWindow->buzzerChooser->setCurrentIndex(0);
    mainWindow->writeAlarmButton->click();
    EXPECT_EQ(commands(), QStringList({"AGetExPa(9)", "ASetExtPa(3,5,1,0)", "ASetExtPa(10,20,0,0)"}));
    const SimLogger l = sim.logger("a");
    EXPECT_EQ(QList<int>({l.WaitIndex, l.CallMinutes, l.Buzzer}), QList<int>({10, 20, 0}));
    EXPECT_FALSE(lanConnected());
}

TEST_P(SettingsTab, AlarmOptionsFromAnOddReplyOrASilentLogger) {
    choose(0);
    sim.addCommand("AGetExPa", [](SimLogger&, const QStringList&) -> std::optional<QString> {
        // Wait index 11 and buzzer -1 are both outside their lists, so those choosers end up with
        // nothing chosen; the call minutes 7 are taken as they are.
        return QStringLiteral("Ex_para(11,7,-1)");
    });
    mainWindow->readAlarmButton->click();
    EXPECT_EQ(mainWindow->alarmWaitChooser->currentIndex(), -1); // an index outside the list chooses nothing
    EXPECT_EQ(mainWindow->callMinutesBox->value(), 7);
    EXPECT_EQ(mainWindow->buzzerChooser->currentIndex(), -1);

    sim.clearReceived();
    // A chooser with nothing chosen makes the write refuse before sending anything.
    mainWindow->writeAlarmButton->click();
    EXPECT_EQ(boxes.texts(), QStringList{InvalidValues});
    EXPECT_TRUE(commands().isEmpty());

    boxes.boxes.clear();
    mainWindow->alarmWaitChooser->setCurrentIndex(2);
    sim.setFault(Fault::Silent);
    // A silent logger leaves the values already in the controls unchanged.
    mainWindow->readAlarmButton->click();
    EXPECT_EQ(boxes.texts(), QStringList{"نمی توانم  با دستگاه ارتباط برقرار کنم!!!"});
    EXPECT_EQ(mainWindow->alarmWaitChooser->currentIndex(), 2);
    EXPECT_EQ(mainWindow->callMinutesBox->value(), 7);
}

TEST_P(SettingsTab, ClearingAnAlarm) {
    // Without a chosen device, nothing is sent.
    mainWindow->clearAlarmButton->click();
    EXPECT_EQ(boxes.texts(), QStringList{NoDeviceChosen});
    EXPECT_TRUE(commands().isEmpty());

    choose(0);
    boxes.boxes.clear();
    sim.clearReceived();
    StopFlag = 1; // cleared by the button before it sends
    mainWindow->clearAlarmButton->click();
    EXPECT_EQ(commands(), QStringList{"AClearal(9)"});
    EXPECT_EQ(sim.logger("a").AlarmBits, 0);
    EXPECT_EQ(StopFlag, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("Message(Alarm cleared)"));
    EXPECT_FALSE(lanConnected());
}

TEST_P(SettingsTab, WithoutAChosenDeviceTheAlarmButtonsSendNothing) {
    mainWindow->alarmWaitChooser->setCurrentIndex(1);
    mainWindow->buzzerChooser->setCurrentIndex(1);
    mainWindow->readAlarmButton->click();
    mainWindow->writeAlarmButton->click();
    EXPECT_EQ(boxes.texts(), QStringList({NoDeviceChosen, NoDeviceChosen}));
    EXPECT_TRUE(commands().isEmpty());
}

// Damaged, refused, cut and silent replies to one read of the alarm options.
TEST_P(SettingsTab, AlarmOptionsReadThroughFaultsOfTheLine) {
    struct Case {
        const char* name;
        FaultSpec fault; // the first reply only
        int tries;
        bool filled;
        QString box; // starts with
    };
    const Case cases[] = {
        {"damaged checksum, then good", FaultSpec(Fault::BadChecksum), 2, true, {}},
        {"logger reports CRC, then good", FaultSpec(Fault::Crc), 2, true, {}},
        {"reply in pieces, or the line closed mid-reply and then a good one",
         FaultSpec(serial() ? Fault::Split : Fault::CloseMidReply),
         2,
         true,
         {}},
        {"device message", FaultSpec(Fault::Raw, "$Message(low battery)#"), 1, false,
         "Message(low battery)#"},
        {"silent", FaultSpec(Fault::Silent), 1, false, "نمی توانم  با دستگاه ارتباط برقرار کنم!!!"},
    };
    // The device is set directly instead of through choose(), so no AGetPara reading runs before
    // the fault cases.
    mainWindow->deviceChooser->setCurrentIndex(0);
    SettingsDevice = deviceTable[0];
    if (!serial()) {
        // On TCP, the line is opened beforehand; the check at the end shows that each read closes
        // even a line opened before it.
        ASSERT_TRUE(commWindow->line->ConnectLan("127.0.0.1"));
    }
    for (const Case& c : cases) {
        boxes.boxes.clear();
        mainWindow->alarmWaitChooser->setCurrentIndex(-1);
        mainWindow->callMinutesBox->setValue(3);
        // Two tries let a fault that affects only the first reply recover on the retry. One try
        // ends the read on the fault.
        Settings.retryCount = c.tries;
        sim.queueFaults({c.fault});
        mainWindow->readAlarmButton->click();
        // A filled read shows the logger's WaitIndex 3 and call minutes 5. Otherwise, the reset
        // values -1 and 3 remain.
        EXPECT_EQ(mainWindow->alarmWaitChooser->currentIndex(), c.filled ? 3 : -1) << c.name;
        EXPECT_EQ(mainWindow->callMinutesBox->value(), c.filled ? 5 : 3) << c.name;
        if (c.box.isEmpty()) {
            EXPECT_TRUE(boxes.boxes.empty()) << c.name;
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
            EXPECT_TRUE(boxes.boxes[0].text.startsWith(c.box))
                << c.name << ": " << boxes.boxes[0].text.toStdString();
        }
        EXPECT_FALSE(lanConnected()) << c.name;
    }
}

// Cases of the TCP line alone.
class SettingsTabTcp : public SettingsTab {};

// A click handled inside the waits of a device choice must not pull the TCP line away from the
// exchange still waiting for its reply.
TEST_P(SettingsTabTcp, AClickDuringAnExchangeLeavesItsLineAlone) {
    // The delay keeps the exchange waiting long enough for the queued click to run inside its
    // wait.
    sim.setReplyDelay(300);
    std::atomic<bool> clicked = false;
    // The flag is atomic because the handler is called by the simulator and read later by the
    // test.
    sim.addCommand("AGetPara", [&clicked](SimLogger& l, const QStringList& a) -> std::optional<QString> {
        if (!clicked) {
            clicked = true;
            QMetaObject::invokeMethod(mainWindow->clearAlarmButton, "click", Qt::QueuedConnection);
        }
        const SimSensor& x = l.Sensor[a.value(0).toInt()];
        return QStringLiteral("Para(%1,%2,%3,1,9,0,20,10)").arg(a.value(0), x.Setpoint).arg(x.Correction5);
    });
    choose(0);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join("|").toStdString();
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(2));
    // The clear command was never sent, so the logger's AlarmBits stay at 5.
    EXPECT_FALSE(commands().contains("AClearal(9)")); // turned away unsent
    EXPECT_EQ(sim.logger("a").AlarmBits, 5);
}

// A second device chosen while the first is still being read must not rename the groups under
// the first one's replies, nor make Save send those values to the second logger.
TEST_P(SettingsTab, AnotherDeviceChosenDuringAReadingIsTurnedAway) {
    const QString ip = serial() ? QStringLiteral("COM3") : QStringLiteral("127.0.0.1");
    folder.writeLines("DeviceStatus.txt",
                      {"device  =Store," + ip + ",Temp,,Hum,,a,T,,", "device  =Cold," + ip + ",Cold,,,,b,T,,",
                       "timeout = 0,0,0", "trycnt = 1"});
    SimLogger other;
    other.ID = "b";
    other.Sensor[0].Name = "Cold";
    sim.addLogger(other);
    // setUp rereads DeviceStatus.txt, which now lists two devices.
    mainWindow->setUp();
    ASSERT_EQ(mainWindow->deviceChooser->count(), 2);
    sim.setReplyDelay(300);
    std::atomic<bool> chosen = false;
    sim.addCommand("AGetPara", [&chosen](SimLogger& l, const QStringList& a) -> std::optional<QString> {
        if (!chosen) {
            chosen = true;
            // The queued choice of device b runs while device a's reading waits for a reply; it
            // must be turned away.
            QMetaObject::invokeMethod(
                mainWindow,
                [] {
                    mainWindow->deviceChooser->setCurrentIndex(1);
                    emit mainWindow->deviceChooser->activated(1);
                },
                Qt::QueuedConnection);
        }
        const SimSensor& x = l.Sensor[a.value(0).toInt()];
        return QStringLiteral("Para(%1,%2,%3,1,9,0,20,10)").arg(a.value(0), x.Setpoint).arg(x.Correction5);
    });
    choose(0);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(SettingsDevice.ID, "a");
    EXPECT_EQ(mainWindow->deviceChooser->currentIndex(), 0);
    EXPECT_EQ(group(0).box->title(), "Temp");
    EXPECT_EQ(group(2).box->title(), "Hum");
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(2));
    // Slot 0 still holds device a's values, with drift 7/5.
    EXPECT_EQ(group(0).drift->text(), "1.4");
}

// Another device chosen while Save waits for the logger: the choice is told that the line is
// busy and the chooser shows the device the tab stands for; the header rewritten is the one of
// the device the band was sent to, and the other device's data file is left alone.
TEST_P(SettingsTab, SaveRewritesTheHeaderOfTheDeviceItWasSentTo) {
    const QString ip = serial() ? QStringLiteral("COM3") : QStringLiteral("127.0.0.1");
    folder.writeLines("DeviceStatus.txt",
                      {"device  =Store," + ip + ",Temp,,Hum,,a,T,,", "device  =Cold," + ip + ",Cold,,,,b,T,,",
                       "timeout = 0,0,0", "trycnt = 1"});
    const QStringList other{Header, "1,1,????,"};
    // Device b's data file uses the same header, so any rewrite of it would be visible.
    folder.writeLines("3/Cold_b0.rep", other);
    SimLogger b;
    b.ID = "b";
    b.Sensor[0].Name = "Cold";
    sim.addLogger(b);
    mainWindow->setUp();
    ASSERT_EQ(mainWindow->deviceChooser->count(), 2);
    choose(0);
    ASSERT_TRUE(shown(0));
    sim.setReplyDelay(300);
    // The choice of device b is queued from inside the save's exchange, so it runs while the save
    // waits.
    sim.addCommand("ASetPara", [](SimLogger&, const QStringList&) -> std::optional<QString> {
        QMetaObject::invokeMethod(
            mainWindow,
            [] {
                mainWindow->deviceChooser->setCurrentIndex(1);
                emit mainWindow->deviceChooser->activated(1);
            },
            Qt::QueuedConnection);
        return QStringLiteral("Message(Para saved)");
    });
    group(0).low->setText("12");
    group(0).high->setText("28");
    sim.clearReceived();
    boxes.boxes.clear();
    group(0).save->click();
    EXPECT_EQ(boxes.texts().value(0), LineBusyMessage());
    EXPECT_TRUE(boxes.texts().value(1).startsWith("Message(Para saved)"));
    EXPECT_EQ(SettingsDevice.ID, "a");
    EXPECT_EQ(mainWindow->deviceChooser->currentIndex(), 0);
    // No reading of device b started.
    EXPECT_TRUE(sim.received().filter("AGetPara").isEmpty());
    EXPECT_EQ(folder.readLines("3/Cold_b0.rep"), other);
    // Device a's header carries the band 12 and 28 sent to it.
    EXPECT_EQ(folder.readLines(DataFile).value(0), "SenPara,0,T,Q,3,3,1,12,28,8,0,0,0,0,0,0,0,");
}

// Runs every SettingsTab test once on TCP and once on serial, with those names as suffixes.
INSTANTIATE_TEST_SUITE_P(Transports, SettingsTab, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Serial" : "Tcp"; });
// The SettingsTabTcp cases run on TCP only.
INSTANTIATE_TEST_SUITE_P(Transports, SettingsTabTcp, ::testing::Values(false),
                         [](const auto&) { return "Tcp"; });
