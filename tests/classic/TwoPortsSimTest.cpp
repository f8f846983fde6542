// Two loggers, each behind its own serial port, in both programs: every day of each is asked on
// its own port and stored in its own files, whether the two share an ID or not.
#include "ClassicEdition.h"
#include "Clock.h"
#include "CommWindow.h"
#include "DeviceList.h"
#include "LinkWindows.h"
#include "MessageList.h"
#include "OnlineMonitor.h"
#include "OnlineMonitorWindow.h"
#include "QlxSim.h"
#include "ReadDialog.h"
#include "ScopedEdition.h"
#include "TestSupport.h"
#include "platform/SerialPort.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

const QString LastRefreshHeader = QStringLiteral("Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute");

// 48 hour characters that tell the logger (by its port), the slot and the day apart.
QString Codes(const QString& port, int slot, int doy) {
    return (port + QString::number(slot) + QStringLiteral("%1").arg(doy, 3, 10, QLatin1Char('0')))
        .repeated(8)
        .left(48);
}

QStringList DayLines(const QString& port, int slot, const QList<int>& doys) {
    QStringList lines;
    for (int doy : doys)
        lines << QlxSimulator::StoredDayLine(doy, Codes(port, slot, doy));
    return lines;
}

QList<int> Days(int from, int to) {
    QList<int> out;
    for (int d = from; d <= to; ++d)
        out << d;
    return out;
}

struct Program2 {
    const char* name;
    bool classic;
};

class TwoPorts : public ::testing::TestWithParam<Program2>, protected LinkWindows {
  protected:
    void SetUp() override {
        edition.emplace(GetParam().classic ? ClassicEditionInstance() : TavrinEdition());
        ResetDeviceTable();
        ResetCommWindow();
        SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(10, 30))); // 96/1/5
        Settings.RootDir = folder.path();
        openLinkWindows();
    }
    void TearDown() override {
        com3.reset();
        com4.reset();
        SetLoggerTcpPortForTests(54321);
        closeLinkWindows();
        SetClock({});
        StopFlag = 0;
        ResetDeviceTable();
        edition.reset();
    }
    std::optional<ScopedEdition> edition;
    // A logger with one sensor in slot 0 behind port COMn, holding days 1 to 5.
    void startLogger(QlxSimulator& sim, const QString& port, const QString& id) {
        ASSERT_TRUE(sim.startForTest(false, folder.path(), port)) << sim.errorString().toStdString();
        SimLogger l;
        l.ID = id;
        l.Sensor[0].Name = QStringLiteral("S");
        sim.addLogger(l);
        for (int doy = 1; doy <= 5; ++doy) {
            int m = 0, d = 0;
            DayOfYearToSolar(doy, m, d);
            sim.setDay(id, 0, m, d, Codes(port, 0, doy));
        }
    }
    // The same on a loopback host at the loggers' TCP port (port 0: any free one, then kept).
    void startLanLogger(QlxSimulator& sim, const QString& host, const QString& id, int& port) {
        QlxSimulator::Options o;
        o.tcpAddress = host;
        o.tcpPort = port;
        ASSERT_TRUE(sim.start(o)) << sim.errorString().toStdString();
        port = sim.tcpPort();
        SetLoggerTcpPortForTests(port);
        SimLogger l;
        l.ID = id;
        l.Sensor[0].Name = QStringLiteral("S");
        sim.addLogger(l);
        for (int doy = 1; doy <= 5; ++doy) {
            int m = 0, d = 0;
            DayOfYearToSolar(doy, m, d);
            sim.setDay(id, 0, m, d, Codes(host, 0, doy));
        }
    }
    // Two loggers of one ID: behind COM3 and COM4, or at two hosts.
    QStringList startTwo(bool lan, const QString& id3, const QString& id4) {
        com3 = std::make_unique<QlxSimulator>();
        com4 = std::make_unique<QlxSimulator>();
        if (!lan) {
            startLogger(*com3, "COM3", id3);
            startLogger(*com4, "COM4", id4);
            return {"COM3", "COM4"};
        }
        int port = 0;
        startLanLogger(*com3, "127.0.0.2", id3, port);
        startLanLogger(*com4, "127.0.0.3", id4, port);
        return {"127.0.0.2", "127.0.0.3"};
    }
    // The data file of slot 0 of a sensor, as the program names it.
    QString dataFile(const QString& prefix, const QString& id, const QString& sensor) const {
        return prefix +
               (GetParam().classic ? id + QStringLiteral("1_") + sensor
                                   : sensor + QLatin1Char('_') + id + QLatin1Char('0')) +
               QStringLiteral(".rep");
    }
    QStringList dayLinesOf(const QString& name) const {
        QStringList lines = folder.readLines(name);
        if (!lines.isEmpty()) lines.removeFirst(); // the header
        return lines;
    }

    TempProgramFolder folder;
    BoxRecorder boxes;
    std::unique_ptr<QlxSimulator> com3, com4;
};

} // namespace

TEST_P(TwoPorts, EachLoggerIsReadOnItsOwnPortIntoItsOwnFiles) {
    struct Case {
        const char* what;
        QString id3, id4;
    };
    const Case cases[] = {{"the same ID", "b", "b"}, {"two IDs", "b", "c"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        com3 = std::make_unique<QlxSimulator>();
        com4 = std::make_unique<QlxSimulator>();
        startLogger(*com3, "COM3", c.id3);
        startLogger(*com4, "COM4", c.id4);
        QDir(folder.path() + "96").removeRecursively();
        comm->line->serialPort->setPortOpen(false);
        folder.writeLines("DeviceStatus.txt", {"device  =Store,COM3,Temp,,,,b,T,wired,",
                                               "device  =Lab,COM4,Hum,,,," + c.id4 + ",T,wired,",
                                               "timeout = 0,0,0", "trycnt = 1"});
        // With the same ID the file's one line per ID and slot belongs to both devices.
        folder.writeLines("Last_refresh.txt",
                          {LastRefreshHeader, "b,T,0,0,96,1,2,8,0,", "c,T,0,0,96,1,2,8,0,"});
        LoadDevices();

        // the download of all devices
        comm->getAllClick();
        EXPECT_EQ(dayLinesOf(dataFile("96/", c.id3, "Temp")), DayLines("COM3", 0, Days(2, 5)));
        EXPECT_EQ(dayLinesOf(dataFile("96/", c.id4, "Hum")), DayLines("COM4", 0, Days(2, 5)));
        EXPECT_EQ(com3->received().filter("AExportDay").size(), 4);
        EXPECT_EQ(com4->received().filter("AExportDay").size(), 4);

        // the read dialog, with the other logger's port open
        for (int device : {0, 1}) {
            SCOPED_TRACE(device);
            ReadDialog form;
            const QString prefix = QStringLiteral("read%1_").arg(device);
            form.RunSaveDialog = [this, prefix] { return folder.path() + prefix; };
            form.show();
            form.deviceChooser->setCurrentIndex(device);
            form.fromMonthChooser->setCurrentIndex(0);
            form.toMonthChooser->setCurrentIndex(0);
            QTest::mouseClick(form.readButton, Qt::LeftButton);
            const QString port = device == 0 ? "COM3" : "COM4";
            const QString id = device == 0 ? c.id3 : c.id4;
            EXPECT_EQ(dayLinesOf(dataFile(prefix, id, device == 0 ? "Temp" : "Hum")),
                      DayLines(port, 0, Days(1, 5)));
            EXPECT_EQ(comm->line->serialPort->CommPort(), device == 0 ? 3 : 4);
        }
    }
}

// In the earlier build "COM0" names the port it picks by itself (here the first of the PC's
// ports, COM3): a device on it is read there, also after another device's port was opened.
TEST_P(TwoPorts, ComZeroIsTheEarlierBuildsOwnChoiceOfPort) {
    if (!GetParam().classic) GTEST_SKIP() << "only the earlier build picks a port for COM0";
    com3 = std::make_unique<QlxSimulator>();
    com4 = std::make_unique<QlxSimulator>();
    startLogger(*com3, "COM3", "b");
    startLogger(*com4, "COM4", "c");
    folder.writeLines("DeviceStatus.txt",
                      {"device  =Lab,COM4,Hum,,,,c,T,wired,", "device  =Store,COM0,Temp,,,,b,T,wired,",
                       "timeout = 0,0,0", "trycnt = 1"});
    folder.writeLines("Last_refresh.txt", {LastRefreshHeader, "b,T,0,0,96,1,2,8,0,", "c,T,0,0,96,1,2,8,0,"});
    LoadDevices();
    comm->getAllClick();
    EXPECT_EQ(dayLinesOf(dataFile("96/", "c", "Hum")), DayLines("COM4", 0, Days(2, 5)));
    EXPECT_EQ(dayLinesOf(dataFile("96/", "b", "Temp")), DayLines("COM3", 0, Days(2, 5)));
    EXPECT_TRUE(boxes.boxes.empty());
}

// The monitor's first scan polls each logger on its own port or host, and each live value and
// alarm is its own logger's, also when the two share an ID.
TEST_P(TwoPorts, TheMonitorPollsEachLoggerOnItsOwnPort) {
    struct Case {
        const char* what;
        bool lan;
        QString id4;
    };
    const Case cases[] = {{"two IDs", false, "c"},
                          {"the same ID", false, "b"},
                          {"two IDs at two hosts", true, "c"},
                          {"the same ID at two hosts", true, "b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList places = startTwo(c.lan, "b", c.id4);
        // The second logger's sensor reads warmer and is in alarm, so that the two differ.
        com4->addCommand("AOnline", [](SimLogger& l, const QStringList&) -> std::optional<QString> {
            return QStringLiteral("Online(41.0,0.0,0.0,0.0,1,0,%1,0)").arg(l.ID);
        });
        comm->line->serialPort->setPortOpen(false);
        folder.writeLines("DeviceStatus.txt", {"device  =Store," + places[0] + ",Temp,,,,b,T,wired,",
                                               "device  =Lab," + places[1] + ",Hum,,,," + c.id4 + ",T,wired,",
                                               "timeout = 0,0,0", "trycnt = 1"});
        LoadDevices();
        LastDownloadTime = QDateTime();
        FirstScan = true;
        auto monitor = std::make_unique<OnlineMonitorWindow>();
        onlineMonitorWindow = monitor.get();
        monitor->pollTimer->setInterval(3600 * 1000); // ticks come only from the test
        monitor->show();
        monitor->pollTimerTimeout();

        EXPECT_EQ(com3->received().filter("AOnline").size(), 1);
        EXPECT_EQ(com4->received().filter("AOnline").size(), 1);
        const SolarDateTime now = SolarToday();
        const QString value = QString::number(QlxSimulator::Reading(0, now.month, now.day, now.hour), 'f', 1);
        EXPECT_EQ(monitor->SeriesTitle(0), LiveTitle("Temp", "b", 0, value));
        EXPECT_EQ(monitor->SeriesTitle(1), LiveTitle("Hum", c.id4, 0, "41.0(Alarm)"));
        monitor.reset();
        onlineMonitorWindow = nullptr;
        OnlineReplyHook = nullptr;
        com3.reset();
        com4.reset();
    }
}

// Two loggers of one ID whose sensors the data file rule names alike would be read into one
// file, the second over the first: the load names both rows, and only the first is read into
// the file; the second is told in the message list. On the serial line and over the LAN.
TEST_P(TwoPorts, SensorsOfOneDataFileAreNotReadOverEachOther) {
    for (const bool lan : {false, true}) {
        SCOPED_TRACE(lan ? "lan" : "serial");
        const QStringList places = startTwo(lan, "b", "b");
        QDir(folder.path() + "96").removeRecursively();
        comm->line->serialPort->setPortOpen(false);
        boxes.boxes.clear();
        messages->linesMemo->clear();
        folder.writeLines("DeviceStatus.txt", {"device  =Store," + places[0] + ",Temp,,,,b,T,wired,",
                                               "device  =Lab," + places[1] + ",Temp,,,,b,T,wired,",
                                               "timeout = 0,0,0", "trycnt = 1"});
        folder.writeLines("Last_refresh.txt", {LastRefreshHeader, "b,T,0,0,96,1,2,8,0,"});
        LoadDevices();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("سطر 1 (Store، %1)").arg(places[0])));
        EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("سطر 2 (Lab، %1)").arg(places[1])));

        comm->getAllClick();
        EXPECT_EQ(dayLinesOf(dataFile("96/", "b", "Temp")), DayLines(places[0], 0, Days(2, 5)));
        EXPECT_EQ(com3->received().filter("AExportDay").size(), 4);
        EXPECT_TRUE(com4->received().isEmpty()) << com4->received().join(' ').toStdString();
        EXPECT_TRUE(messages->linesMemo->toPlainText().contains("shares its data file with device Store"))
            << messages->linesMemo->toPlainText().toStdString();
        EXPECT_EQ(boxes.boxes.size(), 1u) << boxes.texts().join('|').toStdString();
        com3.reset();
        com4.reset();
    }
}

// The names read from the second logger would give its sensor the first one's data file: they
// are refused, naming both rows, and the grid stays as it was. On the serial line and over the
// LAN.
TEST_P(TwoPorts, NamesReadFromALoggerThatWouldShareADataFileAreRefused) {
    for (const bool lan : {false, true}) {
        SCOPED_TRACE(lan ? "lan" : "serial");
        const QStringList places = startTwo(lan, "b", "b");
        com4->updateLogger("b", [](SimLogger& l) { l.Sensor[0].Name = QStringLiteral("Temp"); });
        comm->line->serialPort->setPortOpen(false);
        folder.writeLines("DeviceStatus.txt", {"device  =Store," + places[0] + ",Temp,,,,b,T,wired,",
                                               "device  =Lab," + places[1] + ",Hum,,,,b,T,wired,",
                                               "timeout = 0,0,0", "trycnt = 1"});
        LoadDevices();
        comm->show();
        // the second logger's line, as the connection page opens it
        if (lan) {
            currentDevice.address = places[1];
            ASSERT_TRUE(comm->line->ConnectLan(places[1]));
        } else {
            comm->OpenPortByHand(4);
        }
        boxes.boxes.clear();
        const QStringList before = comm->GridRow(2);
        comm->deviceGrid->setCurrentCell(2, GridIdColumn);
        comm->readSensorNamesButton->click();
        EXPECT_EQ(com4->received().filter("AGetName").size(), 1);
        EXPECT_EQ(comm->GridRow(2), before);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("سطر 1 و سطر 2")))
            << boxes.texts()[0].toStdString();
        EXPECT_TRUE(boxes.boxes[0].text.contains(dataFile("", "b", "Temp")))
            << boxes.texts()[0].toStdString();
        comm->hide();
        com3.reset();
        com4.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, TwoPorts,
                         ::testing::Values(Program2{"Tavrin", false}, Program2{"TavrinClassic", true}),
                         [](const ::testing::TestParamInfo<Program2>& info) {
                             return std::string(info.param.name);
                         });
