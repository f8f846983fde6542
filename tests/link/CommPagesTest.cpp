// The communication window's pages against the logger simulator: the device list (filling,
// rows, save and reload, sensor names to and from a logger) and the connection page (port and
// LAN by hand, device letter, typed commands, the PC's clock, the four-sensor rename).
#include "Clock.h"
#include "CommWindow.h"
#include "DeviceList.h"
#include "Frame.h"
#include "ProgressDialog.h"
#include "QlxSim.h"
#include "TavrinTest.h"
#include "platform/SerialPort.h"
#include "platform/TcpClient.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString Saved = QStringLiteral("تغییرات ذخیره شد ");
const QString Fetched = QStringLiteral("دریافت نام ها با موفقیت انجام شد");
const QString Renamed = QStringLiteral("نام ها با موفقیت در دستگاه ثبت شد ");
const QString Repeated = QStringLiteral("دو دستگاه نمی توانند یک آی دی داشته باشند ");

// Logger "b" with two named sensors, a loaded device table, a communication window and short
// time-outs.
class CommPages : public TavrinTest {
  protected:
    void SetUp() override {
        TavrinTest::SetUp();
        SimLogger logger;
        logger.ID = "b";
        logger.Sensor[0].Name = "Temp";
        logger.Sensor[1].Name = "Hum";
        sim.addLogger(logger);
        wait = openWindow(progressDialog);
    }
    void TearDown() override {
        closeWindows();
        sim.stop();
        RestartMainWindowHook = nullptr;
        SetLoggerTcpPortForTests(54321);
        TavrinTest::TearDown();
    }
    // Loads the table from these lines and opens the window on it.
    void open(const QStringList& status) {
        if (!status.isEmpty()) folder.writeLines(DeviceStatusFileName, status);
        LoadDevices();
        Settings.tcpPause = Settings.badReplyPause = Settings.resendPause = 0;
        Settings.retryCount = 2;
        comm = openCommWindow();
        comm->show();
    }
    void startTcp() { ASSERT_TRUE(sim.startForTest(true)) << sim.errorString().toStdString(); }
    void startSerial() {
        ASSERT_TRUE(sim.startForTest(false, folder.path(), "COM3")) << sim.errorString().toStdString();
    }
    void connectLan() {
        comm->addressEdit->setText("127.0.0.1");
        comm->connectButton->click();
        ASSERT_TRUE(comm->line->tcpClient->Connected());
    }
    void openPort(const QString& number) {
        comm->portNumberEdit->setText(number);
        comm->openPortButton->click();
    }
    void choose(int row, int column) { comm->deviceGrid->setCurrentCell(row, column); }
    void setCell(int row, int column, const QString& text) {
        comm->deviceGrid->item(row, column)->setText(text);
    }
    QStringList gridRow(int r) const { return comm->GridRow(r); }
    QStringList loggerNames() const {
        const SimLogger l = sim.logger("b");
        return {l.Sensor[0].Name, l.Sensor[1].Name, l.Sensor[2].Name, l.Sensor[3].Name};
    }
    void chooseLetter(const QString& letter) {
        comm->deviceChooser->setCurrentIndex(comm->deviceChooser->findText(letter));
    }

    QlxSimulator sim;
};

QStringList cells(const QString& text) {
    return text.split('|');
}

// "دما" and "رطوبت" in the Windows Persian code page, as the earlier program stored them.
const QByteArray Dama = "\xCF\xE3\xC7";
const QByteArray Rotubat = "\xD1\xD8\xE6\xC8\xCA";

} // namespace

TEST_F(CommPages, ShowFillsTheGridFromTheTableAndForgetsUnsavedEdits) {
    open({"refresh = 5", "device  =Store,127.0.0.5,Temp,Hum,,,b,T,wireless,",
          "device  =Lab,COM3,T1,,,,c,H,,"});
    EXPECT_EQ(comm->windowTitle(), "Communication");
    EXPECT_EQ(comm->pageTabs->currentWidget(), comm->devicesTab);
    EXPECT_EQ(comm->deviceGrid->rowCount(), 3);
    EXPECT_EQ(gridRow(0), DeviceGridHeadings());
    EXPECT_EQ(gridRow(1), cells("Store|127.0.0.5|Temp|Hum|||b|T|wireless"));
    EXPECT_EQ(gridRow(2), cells("Lab|COM3|T1||||c|H|"));
    EXPECT_EQ(comm->addressEdit->text(), "127.0.0.5");
    // the name column and the headings are not edited in place
    EXPECT_FALSE(comm->deviceGrid->item(1, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(comm->deviceGrid->item(0, 3)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(comm->deviceGrid->item(1, 3)->flags() & Qt::ItemIsEditable);

    setCell(2, 3, "edited");
    comm->addDeviceButton->click();
    comm->hide();
    comm->show();
    EXPECT_EQ(comm->deviceGrid->rowCount(), 3);
    EXPECT_EQ(gridRow(2), cells("Lab|COM3|T1||||c|H|"));
}

TEST_F(CommPages, ChosenRowIsSetOnlyByTheIdColumn) {
    open({"device  =Store,COM3,Temp,,,,b,T,,", "device  =Lab,COM4,T1,,,,c,H,,"});
    EXPECT_EQ(selectedRow, 0);
    comm->removeDeviceButton->click();
    EXPECT_EQ(boxes.texts(), QStringList{"ابتدا آی دی دستگاه را برای حذف شدن انتخاب کنید "});
    choose(2, GridIdColumn);
    EXPECT_EQ(selectedRow, 2);
    choose(2, 3);
    EXPECT_EQ(selectedRow, 0);
    choose(1, GridIdColumn);
    comm->removeDeviceButton->click();
    EXPECT_EQ(gridRow(1), QStringList(9, QString()));
    EXPECT_EQ(comm->deviceGrid->rowCount(), 3);
}

// Rows added, one emptied, the save: the file keeps its settings, the program state follows it
// and the serial port opened by hand is closed.
TEST_F(CommPages, SaveWritesTheListAndReloadsTheProgram) {
    startSerial();
    open({"refresh = 5", "device  =Store,COM3,Temp,Hum,,,b,T,wireless,", "Device  =Kept,COM9,a,,,,q,T,,",
          "timeout = 100,100,100"});
    int restarts = 0;
    RestartMainWindowHook = [&] {
        ++restarts;
        LoadDevices();
    };
    openPort("3");
    ASSERT_TRUE(comm->line->serialPort->PortOpen());

    ASSERT_EQ(comm->deviceGrid->rowCount(), 3); // both lines are devices to the loader
    comm->addDeviceButton->click();
    EXPECT_EQ(gridRow(3), cells("Kept|COM9|Sensor1|Sensor2|||r|T|"));
    setCell(3, 4, " P3 ");
    choose(2, GridIdColumn);
    comm->removeDeviceButton->click();
    comm->saveDevicesButton->click();

    EXPECT_EQ(boxes.texts(), QStringList{Saved});
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(comm->line->serialPort->PortOpen());
    // the capitalised line was a device, so it went with the emptied row
    EXPECT_EQ(
        folder.readLines(DeviceStatusFileName),
        (QStringList{"refresh = 5", "timeout = 100,100,100", "device  =Store,COM3,Temp,Hum,,,b,T,wireless,",
                     "device  =Kept,COM9,Sensor1,Sensor2, P3 ,,r,T,,"}));
    EXPECT_EQ(lastDeviceIndex, 1);
    EXPECT_EQ(deviceTable[1].Sensor[2].Name, " P3 ");
    EXPECT_EQ(Settings.tcpPause, 100);
}

// Saved, reloaded, shown and saved again, the file stays the same to the byte: each device once,
// whatever the case of its line, and a setting that mentions a device stays where it was.
TEST_F(CommPages, SaveAndRestartRoundTripsTheFileByteForByte) {
    folder.write(DeviceStatusFileName, "refresh = 5\r\n"
                                       "Device  =Kept,COM9,a,,,,q,T,,\r\n"
                                       "Comment0 = device room 4\r\n"
                                       "device  =Store,COM3,Temp,Hum,,,b,T,wireless,\r\n");
    const QByteArray saved = "refresh = 5\r\n"
                             "Comment0 = device room 4\r\n"
                             "device  =Kept,COM9,a,,,,q,T,,\r\n"
                             "device  =Store,COM3,Temp,Hum,,,b,T,wireless,\r\n";
    open({});
    RestartMainWindowHook = [] { LoadDevices(); };
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(comm->deviceGrid->rowCount(), 3);
        comm->saveDevicesButton->click();
        EXPECT_EQ(boxes.texts().last(), Saved);
        EXPECT_EQ(folder.read(DeviceStatusFileName), saved);
        EXPECT_EQ(lastDeviceIndex, 1);
        EXPECT_EQ(Settings.Comment, QStringList{"device room 4"});
        comm->hide();
        comm->show();
    }
}

// The loader reads an ID by its first character: a longer one is refused, naming its row, and
// a row added after "z" gets a free ID, never the brace of the earlier build's frame.
TEST_F(CommPages, IdsAreSingleCharactersAndNewRowsTakeAFreeOne) {
    open({"device  =Store,COM3,Temp,,,,z,T,,", "device  =Lab,COM4,T1,,,,a,T,,"});
    RestartMainWindowHook = [] { LoadDevices(); };
    const QByteArray before = folder.read(DeviceStatusFileName);
    choose(1, GridIdColumn);
    comm->addDeviceButton->click(); // below "a": "b" is free
    EXPECT_EQ(gridRow(3).at(GridIdColumn), "b");
    setCell(3, GridIdColumn, "zz");
    comm->saveDevicesButton->click();
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("آی دی دستگاه باید تنها یک نویسه باشد\nسطر 3"));
    EXPECT_EQ(folder.read(DeviceStatusFileName), before);

    setCell(3, GridIdColumn, "z");
    comm->addDeviceButton->click(); // below "z", with "a" taken
    EXPECT_EQ(gridRow(4).at(GridIdColumn), "b");
    comm->saveDevicesButton->click();
    EXPECT_EQ(boxes.texts().last(), Repeated);
    EXPECT_EQ(folder.read(DeviceStatusFileName), before);
}

TEST_F(CommPages, RefusedSavesWriteAndReloadNothing) {
    open({});
    int restarts = 0;
    RestartMainWindowHook = [&] { ++restarts; };
    ASSERT_EQ(comm->deviceGrid->rowCount(), 1);
    comm->addDeviceButton->click();
    comm->addDeviceButton->click();
    EXPECT_EQ(gridRow(1), cells("Device|Com1|Sensor1|Sensor2|||x|T|Wireless"));
    EXPECT_EQ(gridRow(2), gridRow(1));
    comm->saveDevicesButton->click();
    EXPECT_EQ(boxes.texts(), QStringList{Repeated});

    setCell(2, GridIdColumn, "y");
    setCell(2, 5, "Hall (2)");
    comm->saveDevicesButton->click();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_TRUE(boxes.texts().last().contains("Sensor4")) << boxes.texts().last().toStdString();
    EXPECT_FALSE(QFile::exists(folder.path() + DeviceStatusFileName));
    EXPECT_EQ(restarts, 0);

    // A name or ID that would lead a data file out of the program folder.
    for (const char* name : {"../../outside/victim", "a\\b", ".."}) {
        setCell(2, 5, name);
        comm->saveDevicesButton->click();
        EXPECT_TRUE(boxes.texts().last().contains(QStringLiteral("سطر 2"))) << name;
        EXPECT_TRUE(boxes.texts().last().contains("Sensor4")) << boxes.texts().last().toStdString();
        EXPECT_FALSE(QFile::exists(folder.path() + DeviceStatusFileName)) << name;
        EXPECT_EQ(restarts, 0);
    }

    setCell(2, 5, "Hall 2");
    comm->saveDevicesButton->click();
    EXPECT_EQ(boxes.texts().last(), Saved);
    EXPECT_EQ(restarts, 1);
}

// Names go to the logger and come back from it over the LAN; the line is dropped after each.
TEST_F(CommPages, SensorNamesToAndFromTheLoggerOverTcp) {
    startTcp();
    open({"device  =Store,127.0.0.1,,,,,b,T,,"});
    connectLan();
    EXPECT_EQ(currentDevice.address, "127.0.0.1");

    comm->readSensorNamesButton->click();
    comm->writeSensorNamesButton->click();
    EXPECT_EQ(boxes.texts(), (QStringList{"ابتدا آی دی دستگاه را انتخاب کنید",
                                          "ابتدا آی دی دستگاه را برای ذخیره شدن انتخاب کنید "}));
    EXPECT_EQ(sim.receivedCount(), 0);

    choose(1, GridIdColumn);
    comm->readSensorNamesButton->click();
    EXPECT_EQ(boxes.texts().last(), Fetched);
    EXPECT_EQ(gridRow(1), cells("Store|127.0.0.1|Temp|Hum|||b|T|"));
    EXPECT_FALSE(comm->line->tcpClient->Connected());

    setCell(1, 3, "Humidity");
    setCell(1, 5, "Door");
    comm->writeSensorNamesButton->click(); // reconnects to the last address by itself
    EXPECT_EQ(boxes.texts().last(), Renamed);
    EXPECT_EQ(loggerNames(), (QStringList{"Temp", "Humidity", "", "Door"}));
    EXPECT_EQ(sim.received().last(), QStringLiteral("ASet4Name(b,Temp,Humidity,,Door,):%1,b;")
                                         .arg(PacketCRC("ASet4Name(b,Temp,Humidity,,Door,)")));
    EXPECT_FALSE(comm->line->tcpClient->Connected());

    // a name that would change the command is not sent
    const int sent = sim.receivedCount();
    setCell(1, 4, "a,b");
    comm->writeSensorNamesButton->click();
    EXPECT_EQ(sim.receivedCount(), sent);
    EXPECT_NE(boxes.texts().last(), Renamed);
}

// Only a valid, complete MyName reply changes the grid; what the logger names is checked again
// at the save.
TEST_F(CommPages, SensorNamesFromTheLoggerOverTheSerialLine) {
    startSerial();
    open({"device  =Store,COM3,Old1,Old2,Old3,,b,T,,"});
    openPort("3");
    EXPECT_TRUE(currentDevice.address.isEmpty());
    choose(1, GridIdColumn);
    const QStringList before = gridRow(1);
    Settings.retryCount = 1;
    struct Case {
        const char* name;
        QList<FaultSpec> faults;
    } failures[] = {
        {"damaged checksum", {{Fault::BadChecksum}}},
        {"message in place of the names", {{Fault::Raw, "$Message(busy)#"}}},
        {"names without an ID",
         {{Fault::Raw, QlxSimulator::ReplyPacket("MyName(0,,QLX,A,B,C,D,0,)", "b").toLatin1()}}},
        {"too few names", {{Fault::Raw, QlxSimulator::ReplyPacket("MyName(0,b,QLX,A)", "b").toLatin1()}}},
        {"silence", {{Fault::Silent}}},
    };
    for (const Case& c : failures) {
        boxes.boxes.clear();
        sim.queueFaults(c.faults);
        comm->readSensorNamesButton->click();
        EXPECT_EQ(gridRow(1), before) << c.name;
        EXPECT_FALSE(boxes.texts().contains(Fetched)) << c.name;
    }

    // A name that would put its data file outside the program folder is not taken; the
    // message names the row.
    for (const char* name : {"../../outside/victim", "..\\..\\victim", "a/b"}) {
        sim.updateLogger("b", [name](SimLogger& l) { l.Sensor[1].Name = name; });
        boxes.boxes.clear();
        comm->readSensorNamesButton->click();
        EXPECT_EQ(gridRow(1), before) << name;
        ASSERT_EQ(boxes.boxes.size(), 1u) << name;
        EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("سطر 1"))) << name;
        EXPECT_NE(boxes.texts()[0], Fetched) << name;
    }
    sim.updateLogger("b", [](SimLogger& l) {
        l.Sensor[1].Name = "Hum";
        l.Sensor[2].Name = "P=3";
        l.Sensor[3].Name = "Door";
    });
    comm->readSensorNamesButton->click();
    EXPECT_EQ(boxes.texts().last(), Fetched);
    EXPECT_EQ(gridRow(1), cells("Store|COM3|Temp|Hum|P=3|Door|b|T|"));
    comm->saveDevicesButton->click();
    EXPECT_NE(boxes.texts().last(), Saved);
    EXPECT_EQ(folder.readLines(DeviceStatusFileName),
              QStringList{"device  =Store,COM3,Old1,Old2,Old3,,b,T,,"});
}

// A logger that holds its sensor names in the Windows Persian code page: the names reach the
// grid, the file and the data file names as Persian text, and go back as the same bytes.
TEST_F(CommPages, PersianNamesFromTheLoggerRoundTrip) {
    startSerial();
    SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(10, 30))); // 96/1/5
    const QString dama = QStringLiteral("دما"), rotubat = QStringLiteral("رطوبت");
    // the sensor's history, under its Persian name
    const QString history = QStringLiteral("96/") + dama + QStringLiteral("_b0.rep");
    folder.writeLines(
        history, {QlxSimulator::ReplyPacket("SenPara(0,1,Q,0,T,96,1)", "b").mid(1), "1,3,old,", "1,4,part,"});
    folder.writeLines(LastRefreshFileName,
                      {"Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute", "b,T,0,0,96,1,4,9,0,"});
    open({"timecheak = 0", "device  =Store,COM3,Old1,Old2,,,b,T,,"});
    RestartMainWindowHook = [] { LoadDevices(); };
    openPort("3");
    choose(1, GridIdColumn);

    const QByteArray names = "$MyName(0,b,QLX," + Dama + ',' + Rotubat + ",,,0,)";
    sim.queueFaults({{Fault::Raw, names + ':' + LineChecksum(names) + ",b#"}});
    comm->readSensorNamesButton->click();
    EXPECT_EQ(boxes.texts().last(), Fetched);
    EXPECT_EQ(gridRow(1), (QStringList{"Store", "COM3", dama, rotubat, "", "", "b", "T", ""}));

    comm->saveDevicesButton->click();
    EXPECT_EQ(boxes.texts().last(), Saved);
    const QByteArray saved =
        "timecheak = 0\r\ndevice  =Store,COM3," + dama.toUtf8() + ',' + rotubat.toUtf8() + ",,,b,T,,\r\n";
    EXPECT_EQ(folder.read(DeviceStatusFileName), saved);
    ASSERT_EQ(lastDeviceIndex, 0);
    EXPECT_EQ(deviceTable[0].Sensor[1].Name, rotubat);
    comm->hide();
    comm->show();
    comm->saveDevicesButton->click();
    EXPECT_EQ(folder.read(DeviceStatusFileName), saved);

    // back to the logger as the bytes it sent
    openPort("3");
    choose(1, GridIdColumn);
    sim.clearReceived();
    comm->writeSensorNamesButton->click();
    EXPECT_EQ(boxes.texts().last(), Renamed);
    EXPECT_EQ(sim.receivedBytes(),
              QList<QByteArray>{LineFrame("ASet4Name(b," + Dama + ',' + Rotubat + ",,,)", 'b')});
    chooseLetter("b");
    comm->firstSensorEdit->setText(dama);
    comm->setNamesButton->click();
    EXPECT_EQ(sim.receivedBytes().last(),
              LineFrame("ASetName(b," + Dama + ",SENSOR2,SENSOR3,SENSOR4,)", 'b'));

    // a character the code page lacks would reach the logger as "?": nothing goes out
    sim.clearReceived();
    setCell(1, 2, dama + QStringLiteral("✓"));
    comm->writeSensorNamesButton->click();
    comm->firstSensorEdit->setText(QStringLiteral("✓"));
    comm->setNamesButton->click();
    EXPECT_EQ(sim.receivedCount(), 0);
    ASSERT_GE(boxes.texts().size(), 2);
    for (const QString& text : boxes.texts().mid(boxes.texts().size() - 2))
        EXPECT_TRUE(text.endsWith(QStringLiteral("✓"))) << text.toStdString();

    // the next download goes on in the sensor's own file
    comm->getAllClick();
    const QStringList kept = folder.readLines(history);
    ASSERT_EQ(kept.size(), 4) << kept.join('|').toStdString();
    EXPECT_EQ(kept[1], "1,3,old,");
    EXPECT_FALSE(kept[2].contains("part")) << kept[2].toStdString();
    EXPECT_EQ(QDir(folder.path() + "96").entryList(QDir::Files, QDir::Name),
              (QStringList{dama + "_b0.rep", rotubat + "_b1.rep"}));
}

TEST_F(CommPages, CommandsByHandOverTheLan) {
    startTcp();
    SetFixedClock(QDateTime(QDate(2017, 11, 18), QTime(14, 5, 30)));
    open({});
    comm->sendButton->click();
    comm->setNamesButton->click();
    EXPECT_EQ(boxes.texts(), QStringList(2, "Please select device."));
    EXPECT_EQ(sim.receivedCount(), 0);

    chooseLetter("b");
    EXPECT_EQ(currentDevice.ID, "b");
    EXPECT_EQ(comm->deviceIdEdit->text(), "b");
    connectLan();

    comm->commandBox->setEditText("AGetDate()");
    comm->sendButton->click();
    EXPECT_TRUE(comm->receivedLog->toPlainText().startsWith("MyDate("))
        << comm->receivedLog->toPlainText().toStdString();
    EXPECT_FALSE(comm->line->tcpClient->Connected());

    comm->pcDateButton->click();
    EXPECT_EQ(comm->commandBox->currentText(), "ASetDate(96,8,27,0,14,5,0)");
    EXPECT_EQ(sim.received().size(), 1);
    comm->sendPcDateButton->click();
    const SimLogger l = sim.logger("b");
    EXPECT_TRUE(l.ClockSet);
    EXPECT_EQ((QList<int>{l.Clock.year, l.Clock.month, l.Clock.day, l.Clock.hour, l.Clock.minute}),
              (QList<int>{96, 8, 27, 14, 5}));
    EXPECT_EQ(boxes.texts().last(),
              QStringLiteral("Message(Date set):%1,b").arg(PacketCRC("$Message(Date set)")));

    // the four-sensor rename: upper case, and no "A" in any case
    comm->firstSensorEdit->setText("temp");
    comm->setNamesButton->click();
    const QString command = "ASetName(b,TEMP,SENSOR2,SENSOR3,SENSOR4,)";
    EXPECT_EQ(sim.received().last(), QStringLiteral("%1:%2,b;").arg(command).arg(PacketCRC(command)));
    const int sent = sim.receivedCount();
    comm->secondSensorEdit->setText("bar");
    comm->setNamesButton->click();
    EXPECT_EQ(boxes.texts().last(), "Surry!please do not Use 'A' or 'a'");
    EXPECT_EQ(sim.receivedCount(), sent);
}

TEST_F(CommPages, SerialPortByHand) {
    startSerial();
    sim.addCommand("ATestalarm", [](SimLogger&, const QStringList&) { return QString("ATalarm(1)"); });
    open({});
    openPort("x3");
    EXPECT_EQ(boxes.texts().last(), "'x3' is not a valid integer value");
    EXPECT_FALSE(comm->line->serialPort->PortOpen());

    currentDevice.address = "10.0.0.9";
    openPort("3");
    ASSERT_TRUE(comm->line->serialPort->PortOpen());
    EXPECT_TRUE(currentDevice.address.isEmpty());
    // a second port is not opened over the first
    openPort("4");
    EXPECT_EQ(boxes.boxes.back().kind, BoxKind::Error);
    EXPECT_EQ(comm->line->serialPort->CommPort(), 3);

    chooseLetter("b");
    comm->commandBox->setEditText("ATestalarm(9)");
    boxes.boxes.clear();
    comm->sendButton->click();
    EXPECT_EQ(comm->receivedLog->toPlainText(),
              QStringLiteral("ATalarm(1):%1,b").arg(PacketCRC("$ATalarm(1)")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.texts().first().contains("ATalarm(1)"));

    comm->listPortsButton->click();
    EXPECT_TRUE(
        boxes.texts().last().startsWith(QStringLiteral("پورت های موجود در این کامپیوتر:") + QChar(13)));
    // The port's device stands beside its number.
    EXPECT_TRUE(boxes.texts().last().contains(QRegularExpression("\rCOM3  pts/[0-9]+\r")))
        << boxes.texts().last().toStdString();
}
