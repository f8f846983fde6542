// The online monitor against the logger simulator, over TCP on loopback and over a
// pseudo-terminal, through the real communication window, with the clock fixed.
#include "ClassicEdition.h"
#include "MainWindow.h"
#include "OnlineMonitor.h"
#include "OnlineMonitorWindow.h"
#include "QlxSim.h"
#include "ScopedEdition.h"
#include "TavrinApp.h"
#include "TavrinTest.h"
#include "download/Download.h"
#include "link/CommWindow.h"
#include "link/Frame.h"
#include "link/MessageList.h"
#include "link/ProgressDialog.h"
#include "platform/Clock.h"
#include "platform/EventWait.h"
#include "platform/TcpClient.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString LastRefreshHeader = QStringLiteral("Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute");

QString frame(const char* command, const char* id) {
    return CommandFrame(QLatin1String(command), QLatin1String(id), false);
}

struct FaultCase {
    const char* name;
    Fault fault;
    bool once; // one damaged reply, then good ones; else every reply
    bool shown;
    bool silent = true; // no value shown: the logger missed its poll (not when it answered "CRC")
};

class MonitorSimTest : public TavrinTest {
  protected:
    QlxSimulator sim;
    std::unique_ptr<OnlineMonitorWindow> monitor;

    void SetUp() override {
        TavrinTest::SetUp();
        at(10, 30);
        openLinkWindows();
        LastDownloadTime = QDateTime();
        FirstScan = true;
    }

    void TearDown() override {
        monitor.reset();
        onlineMonitorWindow = nullptr;
        OnlineReplyHook = nullptr;
        sim.stop();
        closeWindows();
        TavrinTest::TearDown();
    }

    // 96/1/5 (2017-03-25) at h:m:s.
    static void at(int h, int m, int s = 0) { SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(h, m, s))); }

    void start() {
        ASSERT_TRUE(sim.startForTest(true, folder.path(), "COM3")) << sim.errorString().toStdString();
    }

    void addLogger(const QString& id, const QStringList& names) {
        SimLogger l;
        l.ID = id;
        for (int k = 0; k < 4; ++k)
            l.Sensor[k].Name = names.value(k);
        sim.addLogger(l);
    }

    // Logger a on the LAN (Room1, Room2: series 0, 1), b on COM3 (Temp: series 2) and, when
    // asked, c on COM3 as well (Cold: series 3).
    void loggers(bool third, const QStringList& settings = {}, int tries = 1) {
        start();
        addLogger("a", {"Room1", "Room2"});
        addLogger("b", {"Temp"});
        QStringList lines{"device  =Lab,127.0.0.1,Room1,Room2,,,a,T,lan,",
                          "device  =Store,COM3,Temp,,,,b,T,wired,"};
        if (third) {
            addLogger("c", {"Cold"});
            lines << "device  =Cold,COM3,Cold,,,,c,T,wired,";
        }
        folder.writeLines("DeviceStatus.txt",
                          lines + settings +
                              QStringList{"timeout = 0,0,0", QStringLiteral("trycnt = %1").arg(tries)});
        LoadDevices();
    }

    void open() {
        monitor = std::make_unique<OnlineMonitorWindow>();
        onlineMonitorWindow = monitor.get();
        monitor->pollTimer->setInterval(3600 * 1000); // ticks come only from the test
        monitor->show();
    }

    void tick() { monitor->pollTimerTimeout(); }

    // The live value the simulator reports for a slot now.
    static QString reading(int slot) {
        const SolarDateTime now = SolarToday();
        return QString::number(QlxSimulator::Reading(slot, now.month, now.day, now.hour), 'f', 1);
    }

    void faultRun(bool lan, const std::vector<FaultCase>& cases);

    // What a sensor of a logger that missed its poll shows in place of its value.
    static QString silent() { return OnlineMonitorWindow::NoSignalText().trimmed(); }

    QStringList polledIds() const {
        QStringList ids;
        for (const QString& f : sim.received())
            if (f.startsWith(QLatin1String("AOnline()"))) ids << f.right(2).left(1);
        return ids;
    }
};

} // namespace

TEST_F(MonitorSimTest, FirstScanOverTcpAndSerialShowsLiveValues) {
    struct Case {
        int clockCheck;
        QStringList frames;
    } cases[] = {
        {0, {frame("AOnline()", "a"), frame("AOnline()", "b")}},
        {1,
         {frame("AOnline()", "a"), frame("AGetDate()", "a"), frame("AOnline()", "b"),
          frame("AGetDate()", "b")}},
    };
    loggers(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clockCheck);
        Settings.clockCheck = c.clockCheck;
        sim.clearReceived();
        FirstScan = true;
        open();
        tick();
        EXPECT_EQ(sim.received(), c.frames);
        EXPECT_EQ(monitor->SeriesTitle(0), LiveTitle("Room1", "a", 0, reading(0)));
        EXPECT_EQ(monitor->SeriesTitle(1), LiveTitle("Room2", "a", 1, reading(1)));
        // The serial reply came through the receive event's hand-over.
        EXPECT_EQ(monitor->SeriesTitle(2), LiveTitle("Temp", "b", 0, reading(0)));
        EXPECT_FALSE(FirstScan);
        EXPECT_TRUE(monitor->pollTimer->isActive());
        // The LAN connection does not outlive the tick; the serial port stays open.
        EXPECT_FALSE(comm->line->tcpClient && comm->line->tcpClient->Connected());
        monitor.reset();
    }
    EXPECT_TRUE(messages->linesMemo->toPlainText().isEmpty()); // the clocks agree
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MonitorSimTest, PeriodicPollsWithThreeDevices) {
    struct Case {
        int refresh;
        QStringList ids; // the scan, then six more ticks
    } cases[] = {
        {0, {"a", "b", "c"}},
        {1, {"a", "b", "c", "a", "b", "c", "a", "b", "c", "a"}},
        {5, {"a", "b", "c", "a"}},
    };
    loggers(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refresh);
        Settings.refresh = c.refresh;
        Settings.ticksSinceRefresh = 0;
        sim.clearReceived();
        FirstScan = true;
        open();
        for (int i = 0; i < 7; ++i)
            tick();
        EXPECT_EQ(polledIds(), c.ids);
        EXPECT_EQ(monitor->SeriesTitle(3), LiveTitle("Cold", "c", 0, reading(0)));
        monitor.reset();
    }
}

TEST_F(MonitorSimTest, AlarmsDisconnectedProbesAndFullMemory) {
    loggers(false);
    sim.addCommand("AOnline", [](SimLogger& l, const QStringList&) -> std::optional<QString> {
        return QStringLiteral("Online(23.5,134.1,134,-2,%1,0,%2,%3)").arg(l.AlarmBits).arg(l.ID, l.Memory);
    });
    sim.updateLogger("a", [](SimLogger& l) { l.AlarmBits = 3; });
    sim.updateLogger("b", [](SimLogger& l) {
        l.AlarmBits = 1;
        l.Memory = "3";
    });
    open();
    tick();
    EXPECT_EQ(monitor->SeriesTitle(0), "Room1_a0 : 23.5(Alarm)");
    EXPECT_EQ(monitor->SeriesTitle(1), "Room2_a1 : D.C.(Alarm)");
    EXPECT_EQ(monitor->SeriesTitle(2), "Temp_b0 : 23.5(Alarm)");
    EXPECT_TRUE(messages->isVisible());
    EXPECT_EQ(messages->linesMemo->toPlainText(), MemoryFullMessage("b"));
}

TEST_F(MonitorSimTest, ClockMismatchFromNinetyMinutesOverBothLines) {
    loggers(false, {"timecheak = 1"});
    at(11, 30);
    const SolarDateTime pc = SolarToday();
    // a is 89 minutes behind (agrees), b 90 (does not).
    sim.updateLogger("a", [pc](SimLogger& l) {
        l.ClockSet = true;
        l.Clock = pc;
        l.Clock.hour = 10;
        l.Clock.minute = 1;
    });
    sim.updateLogger("b", [pc](SimLogger& l) {
        l.ClockSet = true;
        l.Clock = pc;
        l.Clock.hour = 10;
        l.Clock.minute = 0;
    });
    open();
    tick();
    EXPECT_EQ(messages->linesMemo->toPlainText(),
              QStringLiteral(" ساعت وتاریخ کامپیوتر و دستگاه با هم مغایرت دارد Device ID =b\n"
                             "PC Date:96/1/5 11:30  Device Date:96/1/5 10:0          \n"));
    EXPECT_FALSE(messages->isVisible());
}

TEST_F(MonitorSimTest, HourlyDownloadAtMinuteOneThenAFreshScan) {
    loggers(false);
    folder.writeLines("Last_refresh.txt", {LastRefreshHeader, "a,T,0,0,96,1,5,9,0,", "a,T,1,0,96,1,5,9,0,",
                                           "b,T,0,0,96,1,5,9,0,"});
    LoadDevices();
    open(); // at 10:30: the hour's download is the opening one
    tick();
    at(11, 0, 59);
    tick();
    EXPECT_TRUE(sim.received().filter("AExportDay").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "96/Room1_a0.rep"));

    sim.clearReceived();
    at(11, 1, 0);
    tick();
    EXPECT_EQ(sim.received().filter("AExportDay").size(), 3);
    ASSERT_TRUE(QFileInfo::exists(folder.path() + "96/Room1_a0.rep"));
    EXPECT_TRUE(QFileInfo::exists(folder.path() + "96/Temp_b0.rep"));
    // The redraw read the new files: the month's line has points now.
    int real = 0;
    for (const MonitorPoint& p : monitor->SeriesPoints(0))
        real += p.gap ? 0 : 1;
    EXPECT_GT(real, 0);
    EXPECT_TRUE(FirstScan);
    EXPECT_TRUE(monitor->pollTimer->isActive());

    sim.clearReceived();
    at(11, 1, 1);
    tick();
    EXPECT_EQ(polledIds(), (QStringList{"a", "b"}));
    EXPECT_TRUE(sim.received().filter("AExportDay").isEmpty());
}

TEST_F(MonitorSimTest, CloseDuringAFirstScanStopsIt) {
    loggers(true);
    QObject receiver;
    QObject::connect(&sim, &QlxSimulator::frameReceived, &receiver, [this](const QString& f) {
        if (f.endsWith(QLatin1String(",b;")) && monitor) monitor->closeClick();
    });
    open();
    tick();
    EXPECT_EQ(polledIds(), (QStringList{"a", "b"}));
    EXPECT_EQ(StopFlag, 1);
    EXPECT_TRUE(FirstScan);
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_FALSE(monitor->pollTimer->isActive());
}

// One logger of three stops answering: its sensors show the no-signal text, the others their
// values; its values come back with its next answer. Both programs, the silent one on the LAN
// or on the serial line.
TEST_F(MonitorSimTest, SilentLoggerShowsNoSignalUntilItAnswersAgain) {
    std::atomic<bool> quiet{false};
    std::atomic<char> quietId{'a'};
    loggers(true);
    sim.addCommand("AOnline", [&](SimLogger& l, const QStringList&) -> std::optional<QString> {
        if (quiet && l.ID == QChar(quietId.load())) return std::nullopt;
        const SolarDateTime now = SolarToday();
        QStringList values;
        for (int s = 0; s < 4; ++s)
            values << QString::number(QlxSimulator::Reading(s, now.month, now.day, now.hour), 'f', 1);
        return QStringLiteral("Online(%1,0,0,%2,0)").arg(values.join(QLatin1Char(',')), l.ID);
    });
    struct Sensor {
        int series;
        const char* name;
        const char* id;
        int slot;
    };
    const Sensor sensors[] = {
        {0, "Room1", "a", 0}, {1, "Room2", "a", 1}, {2, "Temp", "b", 0}, {3, "Cold", "c", 0}};
    auto expectShown = [&](char silentId) {
        for (const Sensor& s : sensors)
            EXPECT_EQ(monitor->SeriesTitle(s.series),
                      LiveTitle(s.name, s.id, s.slot, *s.id == silentId ? silent() : reading(s.slot)))
                << s.name;
    };
    for (bool classic : {false, true})
        for (char id : {'a', 'c'}) {
            SCOPED_TRACE(std::string(classic ? "classic " : "tavrin ") + id);
            ScopedEdition edition(classic ? ClassicEditionInstance() : TavrinEdition());
            quietId = id;
            quiet = false;
            Settings.refresh = 1;
            FirstScan = true;
            open();
            tick();
            expectShown(0);
            quiet = true;
            for (int t = 0; t < 3; ++t) // one logger polled per tick: three ticks reach them all
                tick();
            expectShown(id);
            quiet = false;
            for (int t = 0; t < 3; ++t)
                tick();
            expectShown(0);
            monitor.reset();
        }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
}

// Polls one logger through faults: a retried fault still gives the live value, a lasting one
// gives none; the polling goes on either way.
TEST_F(MonitorSimTest, DamagedTcpRepliesAreRetriedAndNeverStopThePolling) {
    faultRun(true, {{"silence once", Fault::Silent, true, true},
                    {"checksum once", Fault::BadChecksum, true, true},
                    {"split once", Fault::Split, true, true},
                    {"CRC once", Fault::Crc, true, true},
                    {"dropped once", Fault::CloseMidReply, true, true},
                    {"checksum always", Fault::BadChecksum, false, false},
                    {"CRC always", Fault::Crc, false, false, false}});
}

TEST_F(MonitorSimTest, DamagedSerialRepliesAreRetriedAndNeverStopThePolling) {
    faultRun(false, {{"checksum once", Fault::BadChecksum, true, true},
                     {"split", Fault::Split, false, true},
                     {"CRC once", Fault::Crc, true, true},
                     {"CRC always", Fault::Crc, false, false, false}});
}

void MonitorSimTest::faultRun(bool lan, const std::vector<FaultCase>& cases) {
    start();
    addLogger("a", {"Room1"});
    addLogger("b", {"Temp"});
    folder.writeLines("DeviceStatus.txt", {lan ? "device  =Lab,127.0.0.1,Room1,,,,a,T,lan,"
                                               : "device  =Store,COM3,Temp,,,,b,T,wired,",
                                           "timeout = 0,0,0", "trycnt = 2"});
    LoadDevices();
    const QString name = lan ? "Room1" : "Temp";
    const QString id = lan ? "a" : "b";
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setFault(Fault::None);
        sim.setSplit(3, 30);
        if (c.once)
            sim.queueFaults({{c.fault, {}}});
        else
            sim.setFault(c.fault);
        FirstScan = true;
        open();
        tick();
        EXPECT_EQ(monitor->SeriesTitle(0), c.shown    ? LiveTitle(name, id, 0, reading(0))
                                           : c.silent ? LiveTitle(name, id, 0, silent())
                                                      : name);
        EXPECT_TRUE(monitor->pollTimer->isActive());
        EXPECT_FALSE(FirstScan);
        monitor.reset();
    }
    sim.setFault(Fault::None);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
}

// Tavrin as a user starts it with "online = 1": the windows are created, the show steps download
// all new data and open the monitor, whose first scan brings both loggers' live values.
namespace {
class TavrinStart : public TavrinTest {};
} // namespace

TEST_F(TavrinStart, OnlineSettingDownloadsAndShowsTheMonitor) {
    SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(10, 30)), true);
    QlxSimulator sim;
    ASSERT_TRUE(sim.startForTest(true, folder.path(), "COM3")) << sim.errorString().toStdString();
    for (const char* id : {"a", "b"}) {
        SimLogger l;
        l.ID = QLatin1String(id);
        l.Sensor[0].Name = QStringLiteral("T") + l.ID;
        sim.addLogger(l);
    }
    folder.writeLines("DeviceStatus.txt",
                      {"device  =Lab,127.0.0.1,Ta,,,,a,T,lan,", "device  =Store,COM3,Tb,,,,b,T,wired,",
                       "online = 1", "refresh = 1", "timeout = 0,0,0", "trycnt = 1"});
    folder.writeLines("Last_refresh.txt", {LastRefreshHeader, "a,T,0,0,96,1,4,9,0,", "b,T,0,0,96,1,4,9,0,"});

    // The monitor is modal: it is looked at and closed from inside its own loop.
    QStringList titles;
    bool closed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!onlineMonitorWindow || !onlineMonitorWindow->isVisible() || FirstScan) return;
        titles = {onlineMonitorWindow->SeriesTitle(0), onlineMonitorWindow->SeriesTitle(1)};
        onlineMonitorWindow->closeClick();
        closed = true;
    });
    watch.start(50);
    CreateTavrinWindows({});
    mainWindow->show();
    EXPECT_TRUE(WaitUntil([&] { return closed; }, 30000)); // did not hang
    watch.stop();

    EXPECT_EQ(sim.received().filter("AExportDay").size(), 4); // days 4 and 5 of both loggers
    EXPECT_TRUE(QFileInfo::exists(folder.path() + "96/Ta_a0.rep"));
    EXPECT_TRUE(QFileInfo::exists(folder.path() + "96/Tb_b0.rep"));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_TRUE(titles[0].startsWith("Ta_a0 : ")) << titles[0].toStdString();
    EXPECT_TRUE(titles[1].startsWith("Tb_b0 : ")) << titles[1].toStdString();
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
    DestroyTavrinWindows();
    sim.stop();
}

// A serial logger that stays silent (a cable pulled out) costs its wait, gets no live value, and
// the scan goes on to the next logger.
TEST_F(MonitorSimTest, SilentSerialLoggerIsPassedOver) {
    loggers(true);
    sim.queueFaults({{Fault::None, {}}, {Fault::Silent, {}}});
    open();
    tick();
    EXPECT_EQ(polledIds(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(monitor->SeriesTitle(0), LiveTitle("Room1", "a", 0, reading(0)));
    EXPECT_EQ(monitor->SeriesTitle(2), LiveTitle("Temp", "b", 0, silent()));
    EXPECT_EQ(monitor->SeriesTitle(3), LiveTitle("Cold", "c", 0, reading(0)));
    EXPECT_TRUE(monitor->pollTimer->isActive());
    EXPECT_TRUE(boxes.boxes.empty());
}

// A logger's text message in answer to a poll, over TCP and on the serial line: nobody waits at
// the monitor, so its text goes to the message list once in the hour, and the logger's sensors
// show the message mark in place of values the logger no longer vouches for.
TEST_F(MonitorSimTest, TextMessageOfALoggerIsAListLineAndMarksTheLogger) {
    loggers(true, {"refresh = 1"});
    std::atomic<bool> saying{true};
    sim.addCommand("AOnline", [&saying](SimLogger& l, const QStringList&) -> std::optional<QString> {
        if (saying && l.ID != QLatin1String("c")) return QStringLiteral("Message(Probe 1 fault)");
        return QStringLiteral("Online(1,2,3,4,0,0,%1,0)").arg(l.ID);
    });
    open();
    for (int s = 0; s < 5; ++s) {
        at(10, 30, s);
        tick();
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(messages->linesMemo->toPlainText().split('\n'),
              (QStringList{"Probe 1 fault Device ID =a", "Probe 1 fault Device ID =b"}));
    EXPECT_TRUE(messages->isVisible());
    EXPECT_EQ(monitor->SeriesTitle(0), LiveTitle("Room1", "a", 0, MonitorMessageMark()));
    EXPECT_EQ(monitor->SeriesTitle(1), LiveTitle("Room2", "a", 1, MonitorMessageMark()));
    EXPECT_EQ(monitor->SeriesTitle(2), LiveTitle("Temp", "b", 0, MonitorMessageMark()));
    EXPECT_EQ(monitor->SeriesTitle(3), "Cold_c0 : 1");
    EXPECT_TRUE(monitor->pollTimer->isActive());
    // The next hour tells it again (polls of c, then a); a logger that answers with values
    // loses its mark.
    for (int s = 0; s < 2; ++s) {
        at(11, 0, s);
        tick();
    }
    saying = false;
    for (int s = 2; s < 5; ++s) {
        at(11, 0, s);
        tick();
    }
    EXPECT_EQ(messages->linesMemo->toPlainText().split('\n').size(), 3);
    EXPECT_EQ(monitor->SeriesTitle(0), "Room1_a0 : 1");
    EXPECT_EQ(monitor->SeriesTitle(2), "Temp_b0 : 1");
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
}

namespace {
const bool BothPrograms[] = {false, true}; // Tavrin, TavrinClassic

QString programName(bool classic) {
    return classic ? QStringLiteral("TavrinClassic") : QStringLiteral("Tavrin");
}

// The lines of the message list that are exactly this text.
int listLines(const MessageList& list, const QString& text) {
    return int(list.linesMemo->toPlainText().split(QLatin1Char('\n')).count(text));
}
} // namespace

// A LAN logger whose cable is out (nothing answers at its address) while the monitor is left
// alone for three clock hours: no box waits for a click; its connect failure is one message list
// line per hour, and the other loggers are downloaded every hour and polled in between.
TEST_F(MonitorSimTest, UnpluggedLanLoggerIsAListLineAndTheOthersCarryOn) {
    start();
    addLogger("a", {"Room1"});
    addLogger("b", {"Temp"});
    for (bool classic : BothPrograms) {
        ScopedEdition edition(classic ? ClassicEditionInstance() : TavrinEdition());
        SCOPED_TRACE(programName(classic).toStdString());
        QDir(folder.path() + "96").removeRecursively();
        folder.writeLines("DeviceStatus.txt", {"device  =Lab,127.0.0.1,Room1,,,,a,T,lan,",
                                               "device  =Far,127.0.0.2,Cold,,,,d,T,lan,",
                                               "device  =Store,COM3,Temp,,,,b,T,wired,", "refresh = 1",
                                               "timeout = 0,0,0", "trycnt = 1"});
        folder.writeLines("Last_refresh.txt", {LastRefreshHeader, "a,T,0,0,96,1,5,9,0,",
                                               "d,T,0,0,96,1,5,9,0,", "b,T,0,0,96,1,5,9,0,"});
        LoadDevices();
        messages->linesMemo->clear();
        LastDownloadTime = QDateTime();
        FirstScan = true;
        at(10, 30);
        open();
        // Hour 10: the first scan and polls; hours 11 and 12: the download at minute 1, then the
        // scan and the polls.
        for (int hour = 10; hour <= 12; ++hour) {
            SCOPED_TRACE(hour);
            sim.clearReceived();
            for (int s = 0; s < 7; ++s) {
                at(hour, hour == 10 ? 30 : 1, s);
                tick();
            }
            EXPECT_GE(polledIds().count("a"), 2);
            EXPECT_GE(polledIds().count("b"), 2);
            EXPECT_EQ(sim.received().filter("AExportDay").size(), hour == 10 ? 0 : 2);
        }
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
        const QString cannot = (classic ? QStringLiteral("Cannot connect to this  IP : ")
                                        : QStringLiteral("Cannot connect to this  IP: ")) +
                               "127.0.0.2";
        EXPECT_EQ(listLines(*messages, cannot), 3) << messages->linesMemo->toPlainText().toStdString();
        EXPECT_EQ(listLines(*messages, QString::fromUtf16(DeviceFailedLine) + "d"), 2);
        EXPECT_EQ(listLines(*messages, QString::fromUtf16(DeviceFailedLine) + "a"), 0);
        EXPECT_EQ(listLines(*messages, QString::fromUtf16(DeviceFailedLine) + "b"), 0);
        EXPECT_TRUE(QFileInfo::exists(YearFolder(96) + RepFileName("Room1", "a", 0)));
        EXPECT_TRUE(QFileInfo::exists(YearFolder(96) + RepFileName("Temp", "b", 0)));
        EXPECT_EQ(monitor->SeriesTitle(0), LiveTitle("Room1", "a", 0, reading(0)));
        EXPECT_EQ(monitor->SeriesTitle(2), LiveTitle("Temp", "b", 0, reading(0)));
        EXPECT_TRUE(monitor->pollTimer->isActive());
        monitor.reset();
        onlineMonitorWindow = nullptr;
        boxes.boxes.clear();
    }
}

// Nowruz with the monitor left alone: the download that crosses into the new year puts the
// year-change notice in the message list, and the downloads of the hours after it go on, into
// the new year's folder, with no box waiting for a click.
TEST_F(MonitorSimTest, YearChangeNoticeIsAListLineAndTheHourlyWorkGoesOn) {
    start();
    addLogger("a", {"Room1"});
    addLogger("b", {"Temp"});
    const QString lastDay = QlxSimulator::HourCode(21.5, false).repeated(24); // 95/12/30
    for (const char* id : {"a", "b"})
        sim.setDay(id, 0, 12, 30, lastDay);
    for (bool classic : BothPrograms) {
        ScopedEdition edition(classic ? ClassicEditionInstance() : TavrinEdition());
        SCOPED_TRACE(programName(classic).toStdString());
        for (const char* year : {"95", "96"})
            QDir(folder.path() + year).removeRecursively();
        folder.writeLines("DeviceStatus.txt", {"device  =Lab,127.0.0.1,Room1,,,,a,T,lan,",
                                               "device  =Store,COM3,Temp,,,,b,T,wired,", "refresh = 1",
                                               "timeout = 0,0,0", "trycnt = 1"});
        folder.writeLines("Last_refresh.txt",
                          {LastRefreshHeader, "a,T,0,0,95,12,30,20,0,", "b,T,0,0,95,12,30,20,0,"});
        LoadDevices();
        YearChanged = 0;
        messages->linesMemo->clear();
        LastDownloadTime = QDateTime();
        FirstScan = true;
        const auto nowruz = [](int h, int m, int s) {
            SetFixedClock(QDateTime(QDate(2017, 3, 21), QTime(h, m, s))); // 96/1/1
        };
        nowruz(0, 30, 0);
        open();
        tick();
        for (int hour = 1; hour <= 3; ++hour) {
            SCOPED_TRACE(hour);
            sim.clearReceived();
            for (int s = 0; s < 4; ++s) {
                nowruz(hour, 1, s);
                tick();
            }
            EXPECT_EQ(sim.received().filter("AExportDay").size(), 2);
            EXPECT_GE(polledIds().count("a"), 1);
            EXPECT_GE(polledIds().count("b"), 1);
        }
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
        const QString notice = classic
                                   ? QStringLiteral("سال عوض شده است لطفا برنامه را بسته و مجددا باز کنید  ")
                                   : QStringLiteral("سال عوض شده است لطفا برنامه را بسته و مجددا باز کنید ");
        // Each download after the change tells it once.
        EXPECT_EQ(messages->linesMemo->toPlainText(), QStringList(3, notice).join('\n'));
        for (const auto& [id, name] : {std::pair{"a", "Room1"}, std::pair{"b", "Temp"}}) {
            SCOPED_TRACE(id);
            // The old year's last day in the old year's folder, the new year's first in the new.
            const QStringList old = folder.readLines("95/" + RepFileName(name, id, 0));
            ASSERT_EQ(old.size(), 2);
            EXPECT_EQ(old[1], "12,30," + lastDay + ",");
            const QStringList fresh = folder.readLines("96/" + RepFileName(name, id, 0));
            ASSERT_EQ(fresh.size(), 2);
            EXPECT_TRUE(fresh[1].startsWith("01,01,")) << fresh[1].toStdString();
        }
        EXPECT_TRUE(monitor->pollTimer->isActive());
        monitor.reset();
        onlineMonitorWindow = nullptr;
        boxes.boxes.clear();
    }
}
