// The monitor window driven tick by tick with a fixed clock and scripted loggers behind the link
// seam: scan order, periodic polls, legend, messages, hourly download, closing, drawing.
#include "MainWindow.h"
#include "OnlineMonitor.h"
#include "OnlineMonitorWindow.h"
#include "OpenCounter.h"
#include "ReportEngine.h"
#include "ReportFixtures.h"
#include "TavrinTest.h"
#include "link/Frame.h"
#include "link/MessageList.h"
#include "platform/Clock.h"
#include "platform/EventWait.h"

#include <QCoreApplication>
#include <QLineSeries>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// A reply as the link hands it on: "$" dropped, checksum and "#" kept.
QString packet(const QString& payload, const QString& id) {
    return payload + QLatin1Char(':') + QString::number(PacketCRC(payload)) + QLatin1Char(',') + id +
           QLatin1Char('#');
}

const QDate Today(2026, 12, 14);

// 24 hours of one value as HourCodes (ordinary sensor: raw = (value + 100) * 10).
QString dayCodes(double value) {
    const int raw = int((value + 100) * 10 + 0.5);
    const QString code = QString(QChar(60 + raw / 60)) + QChar(60 + raw % 60);
    return code.repeated(24);
}

} // namespace

class MonitorWindow : public TavrinTest {
  protected:
    QStringList calls;
    std::function<QString(const QString&, const LoggerDevice&)> answer;
    bool connected = false;
    std::unique_ptr<OnlineMonitorWindow> monitor;
    MonitorLink savedLink;

    void SetUp() override {
        TavrinTest::SetUp();
        at(10, 30, 0);
        savedLink = OnlineLink();
        MonitorLink& link = OnlineLink();
        link.SendToLogger = [this](const QString& command, const LoggerDevice& device) {
            calls << command + QLatin1Char(' ') + device.ID;
            return answer ? answer(command, device) : QStringLiteral("Time Out");
        };
        link.ConnectLan = [this](const QString& ip) {
            calls << QStringLiteral("connect ") + ip;
            connected = true;
            return true;
        };
        link.getAllClick = [this] { calls << QStringLiteral("download"); };
        link.TcpConnected = [this] { return connected; };
        link.TcpDisconnect = [this] {
            calls << QStringLiteral("disconnect");
            connected = false;
        };
        link.ClearOnlineDone = [this] { calls << QStringLiteral("clear"); };
        openWindow(messageList);
        LastDownloadTime = QDateTime();
        FirstScan = true;
    }

    void TearDown() override {
        monitor.reset();
        onlineMonitorWindow = nullptr;
        closeWindows();
        OnlineLink() = savedLink;
        TavrinTest::TearDown();
    }

    static void at(int h, int m, int s) { SetFixedClock(QDateTime(Today, QTime(h, m, s))); }

    // One LAN logger (a) with two sensors and two serial loggers (b, c): series 0 to 4.
    void threeDevices(const QStringList& settings = {}) {
        QStringList lines = {QStringLiteral("device  =Lab,127.0.0.2,Room1,Room2,,,a,T,lan,"),
                             QStringLiteral("device  =Store,COM3,Temp,,,,b,T,,"),
                             QStringLiteral("device  =Cold,COM3,Freezer,,,Probe,c,T,,")};
        folder.writeLines(QStringLiteral("DeviceStatus.txt"), lines + settings);
        LoadDevices();
        ASSERT_EQ(Settings.lastPolledDevice, 2);
    }

    void open() {
        monitor = std::make_unique<OnlineMonitorWindow>();
        onlineMonitorWindow = monitor.get();
        // Ticks come only from the test.
        monitor->pollTimer->setInterval(3600 * 1000);
        monitor->show();
        ASSERT_TRUE(monitor->isVisible());
    }

    void tick() { monitor->pollTimerTimeout(); }

    QStringList polls() const { return calls.filter(QStringLiteral("AOnline()")); }
};

TEST_F(MonitorWindow, FirstScanPollsEveryDeviceInOrderWithAndWithoutClockCheck) {
    struct Case {
        int clockCheck;
        QStringList expected;
    } cases[] = {
        {0,
         {"connect 127.0.0.2", "clear", "AOnline() a", "clear", "AOnline() b", "clear", "AOnline() c",
          "disconnect"}},
        {1,
         {"connect 127.0.0.2", "clear", "AOnline() a", "AGetDate() a", "clear", "AOnline() b", "AGetDate() b",
          "clear", "AOnline() c", "AGetDate() c", "disconnect"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clockCheck);
        threeDevices({QStringLiteral("timecheak = %1").arg(c.clockCheck)});
        ASSERT_EQ(Settings.clockCheck, c.clockCheck);
        calls.clear();
        FirstScan = true;
        open();
        EXPECT_TRUE(monitor->pollTimer->isActive());
        tick();
        EXPECT_EQ(calls, c.expected);
        EXPECT_FALSE(FirstScan);
        EXPECT_TRUE(monitor->pollTimer->isActive());
        EXPECT_EQ(Settings.polledDevice, 2);
        EXPECT_EQ(monitor->windowTitle(), OnlineMonitorWindow::Title());
        // Later ticks with "refresh" 0 send nothing.
        calls.clear();
        tick();
        EXPECT_TRUE(calls.isEmpty()) << calls.join(" | ").toStdString();
        monitor.reset();
    }
}

TEST_F(MonitorWindow, PeriodicPollEveryRefreshTicksRoundTheDevices) {
    struct Case {
        int refresh;
        QStringList expected; // polls of ten ticks after the scan
    } cases[] = {
        {0, {}},
        {1,
         {"AOnline() b", "AOnline() c", "AOnline() a", "AOnline() b", "AOnline() c", "AOnline() a",
          "AOnline() b", "AOnline() c", "AOnline() a", "AOnline() b"}},
        {5, {"AOnline() a", "AOnline() b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refresh);
        threeDevices({QStringLiteral("refresh = %1").arg(c.refresh)});
        ASSERT_EQ(Settings.refresh, c.refresh);
        FirstScan = true;
        open();
        // The scan and the first count share the first tick; after the scan device 0 is next.
        tick();
        EXPECT_EQ(Settings.polledDevice, c.refresh == 1 ? 0 : 2);
        calls.clear();
        for (int i = 0; i < 10; ++i)
            tick();
        EXPECT_EQ(polls(), c.expected);
        EXPECT_TRUE(monitor->pollTimer->isActive());
        monitor.reset();
    }
    // A LAN logger is connected for its poll and disconnected at the end of the tick.
    threeDevices({QStringLiteral("refresh = 1")});
    open();
    tick();
    calls.clear();
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(calls, (QStringList{"clear", "AOnline() b", "clear", "AOnline() c", "connect 127.0.0.2",
                                  "clear", "AOnline() a", "disconnect"}));
}

TEST_F(MonitorWindow, LiveValuesInTheLegendUntilTheNextRedraw) {
    threeDevices();
    answer = [](const QString& command, const LoggerDevice& device) {
        if (device.ID == QLatin1String("a"))
            return packet(QStringLiteral("Online(23.5,134.1,9,9,1,x,a,0)"), "a");
        return QStringLiteral("Time Out CRC");
    };
    open();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(monitor->SeriesActive(i)) << i;
    EXPECT_FALSE(monitor->SeriesActive(5));
    at(10, 34, 0);
    tick();
    EXPECT_EQ(monitor->SeriesTitle(0), QStringLiteral("Room1_a0 : 23.5(Alarm)"));
    EXPECT_EQ(monitor->SeriesTitle(1), QStringLiteral("Room2_a1 : D.C."));
    // b answered nothing that passed the checksum: no value of its own, the no-signal text.
    EXPECT_EQ(monitor->SeriesTitle(2), QStringLiteral("Temp_b0 : No Signal Please cheak cable"));
    EXPECT_EQ(LastOnlineMinute, 34);

    // A serial logger's reply comes through the receive event's hand-over.
    monitor->ShowOnlineReply(packet(QStringLiteral("Online(5,6,7,134,8,x,c,0)"), "c"));
    EXPECT_EQ(monitor->SeriesTitle(3), QStringLiteral("Freezer_c0 : 5"));
    EXPECT_EQ(monitor->SeriesTitle(4), QStringLiteral("Probe_c3 : 134(Alarm)"));

    // Unknown device and a reply that is no "Online" reply change nothing.
    at(10, 40, 0);
    monitor->ShowOnlineReply(packet(QStringLiteral("Online(1,1,1,1,0,x,z,0)"), "z"));
    monitor->ShowOnlineReply(packet(QStringLiteral("Onlin(1,1,1,1,0,x,c,0)"), "c"));
    EXPECT_EQ(monitor->SeriesTitle(3), QStringLiteral("Freezer_c0 : 5"));
    EXPECT_EQ(LastOnlineMinute, 34);

    // A resize redraws; the legend keeps what the loggers last said.
    QStringList shown;
    for (int i = 0; i < 5; ++i)
        shown << monitor->SeriesTitle(i);
    monitor->resize(monitor->width() - 40, monitor->height() - 40);
    QCoreApplication::processEvents();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(monitor->SeriesTitle(i), shown[i]);
    EXPECT_EQ(SeriesNames[4], QStringLiteral("Probe"));
    EXPECT_TRUE(boxes.boxes.empty());

    // Closed, the monitor opens again with the names alone until its first scan.
    monitor->close();
    StopFlag = 0;
    monitor->show();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(monitor->SeriesTitle(i), SeriesNames[i]);
}

// The hourly download redraws the month: until the next polls the legend shows each sensor's
// last value or mark, with the mark of a sensor whose days the download could not save.
TEST_F(MonitorWindow, LegendKeepsTheLastAnswersThroughTheHourlyDownload) {
    threeDevices();
    answer = [](const QString&, const LoggerDevice& device) {
        if (device.ID == QLatin1String("a"))
            return packet(QStringLiteral("Online(23.5,24,9,9,0,x,a,0)"), "a");
        return QStringLiteral("Time Out CRC");
    };
    OnlineLink().getAllClick = [this] {
        calls << QStringLiteral("download");
        deviceTable[0].Sensor[1].notStored = true;
    };
    open();
    at(10, 34, 0);
    tick();
    at(11, 1, 0);
    calls.clear();
    tick();
    ASSERT_EQ(calls.value(0), QStringLiteral("download"));
    EXPECT_EQ(calls.filter("AOnline").size(), 0); // the polls come with the next tick
    EXPECT_EQ(monitor->SeriesTitle(0), QStringLiteral("Room1_a0 : 23.5"));
    EXPECT_EQ(monitor->SeriesTitle(1), QStringLiteral("Room2_a1 : 24") + MonitorNotStoredMark());
    EXPECT_EQ(monitor->SeriesTitle(2), QStringLiteral("Temp_b0 : No Signal Please cheak cable"));
    EXPECT_EQ(monitor->SeriesTitle(3), QStringLiteral("Freezer_c0 : No Signal Please cheak cable"));
    at(11, 1, 1);
    tick();
    EXPECT_EQ(monitor->SeriesTitle(1), QStringLiteral("Room2_a1 : 24") + MonitorNotStoredMark());
    // Saved by a later download: the next value comes without the mark.
    deviceTable[0].Sensor[1].notStored = false;
    monitor->ShowOnlineReply(packet(QStringLiteral("Online(23.5,25,9,9,0,x,a,0)"), "a"));
    EXPECT_EQ(monitor->SeriesTitle(1), QStringLiteral("Room2_a1 : 25"));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MonitorWindow, FullMemoryIsReportedInTheMessageList) {
    threeDevices();
    open();
    monitor->ShowOnlineReply(packet(QStringLiteral("Online(1,2,3,4,0,x,b,1)"), "b"));
    EXPECT_FALSE(messageList->HasLines());
    EXPECT_FALSE(messageList->isVisible());
    monitor->ShowOnlineReply(packet(QStringLiteral("Online(1,2,3,4,0,x,b,3)"), "b"));
    EXPECT_TRUE(messageList->isVisible());
    EXPECT_EQ(messageList->linesMemo->toPlainText(),
              QStringLiteral(" حافظه دستگاه پر شده است و نیاز به پاک کردن دارد\nDevice ID =b"));
    EXPECT_EQ(monitor->SeriesTitle(2), QStringLiteral("Temp_b0 : 1"));
    // Each poll of the logger says it again: once in a clock hour is enough.
    monitor->ShowOnlineReply(packet(QStringLiteral("Online(1,2,3,4,0,x,b,3)"), "b"));
    EXPECT_EQ(messageList->linesMemo->toPlainText().count(QStringLiteral("Device ID =b")), 1);
    at(11, 0, 0);
    monitor->ShowOnlineReply(packet(QStringLiteral("Online(1,2,3,4,0,x,b,3)"), "b"));
    EXPECT_EQ(messageList->linesMemo->toPlainText().count(QStringLiteral("Device ID =b")), 2);
}

TEST_F(MonitorWindow, ClockMismatchFromNinetyMinutesOn) {
    struct Case {
        int pcHour, pcMinute;
        bool mismatch;
    } cases[] = {{11, 29, false}, {11, 30, true}};
    folder.writeLines(
        QStringLiteral("DeviceStatus.txt"),
        {QStringLiteral("device  =Lab,127.0.0.2,Room1,,,,a,T,lan,"), QStringLiteral("timecheak = 1")});
    LoadDevices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pcMinute);
        at(c.pcHour, c.pcMinute, 0);
        const SolarDateTime pc = SolarToday();
        answer = [pc](const QString& command, const LoggerDevice&) {
            if (command != QLatin1String("AGetDate()")) return QStringLiteral("Time Out CRC");
            return packet(QStringLiteral("MyDate(%1,%2,%3,10,00)").arg(pc.year).arg(pc.month).arg(pc.day),
                          "a");
        };
        messageList->clearClick();
        FirstScan = true;
        open();
        tick();
        if (!c.mismatch) {
            EXPECT_FALSE(messageList->HasLines());
        } else {
            EXPECT_EQ(messageList->linesMemo->toPlainText(),
                      QStringLiteral(" ساعت وتاریخ کامپیوتر و دستگاه با هم مغایرت دارد Device ID =a\n"
                                     "PC Date:%1/%2/%3 11:30  Device Date:%1/%2/%3 10:00          \n")
                          .arg(pc.year)
                          .arg(pc.month)
                          .arg(pc.day));
            // The check does not bring the list up; the next first scan does.
            EXPECT_FALSE(messageList->isVisible());
            FirstScan = true;
            tick();
            EXPECT_TRUE(messageList->isVisible());
        }
        monitor.reset();
    }
    // A damaged or missing date reply adds nothing.
    messageList->clearClick();
    answer = [](const QString&, const LoggerDevice&) { return QStringLiteral("MyDate(1,1,1,1,1):999,a#"); };
    FirstScan = true;
    open();
    tick();
    EXPECT_FALSE(messageList->HasLines());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MonitorWindow, HourlyDownloadOnceAnHourFromMinuteOne) {
    threeDevices();
    open(); // at 10:30
    tick();
    struct Step {
        int h, m, s;
        bool downloads;
    } steps[] = {{10, 59, 59, false},
                 {11, 0, 0, false},
                 {11, 0, 1, false},
                 // the ticks of 11:01:00 and 11:01:01 were held up by a poll
                 {11, 1, 3, true},
                 {11, 1, 4, false},
                 {11, 40, 0, false},
                 {12, 1, 0, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(QTime(step.h, step.m, step.s).toString().toStdString());
        at(step.h, step.m, step.s);
        calls.clear();
        tick();
        EXPECT_EQ(calls.count(QStringLiteral("download")), step.downloads ? 1 : 0);
        if (step.downloads) {
            // The download redraws and leaves a first scan for the next tick.
            EXPECT_TRUE(FirstScan);
            EXPECT_TRUE(monitor->pollTimer->isActive());
            calls.clear();
            tick();
            EXPECT_EQ(polls(), (QStringList{"AOnline() a", "AOnline() b", "AOnline() c"}));
            EXPECT_FALSE(calls.contains(QStringLiteral("download")));
        }
    }
}

TEST_F(MonitorWindow, ClosingDuringAFirstScanStopsIt) {
    threeDevices({QStringLiteral("timecheak = 1")});
    answer = [this](const QString& command, const LoggerDevice& device) {
        if (device.ID == QLatin1String("b")) monitor->closeClick();
        return QStringLiteral("Time Out");
    };
    open();
    tick();
    EXPECT_EQ(calls, (QStringList{"connect 127.0.0.2", "clear", "AOnline() a", "AGetDate() a", "clear",
                                  "AOnline() b"}));
    EXPECT_EQ(StopFlag, 1);
    EXPECT_TRUE(FirstScan);
    EXPECT_FALSE(monitor->pollTimer->isActive());
    EXPECT_FALSE(monitor->isVisible());

    // A tick already queued: it reaches device 0 and stops there, sending nothing.
    calls.clear();
    tick();
    EXPECT_EQ(calls, (QStringList{"connect 127.0.0.2", "clear"}));
    EXPECT_FALSE(monitor->pollTimer->isActive());
}

TEST_F(MonitorWindow, DamagedAlarmFieldShowsTheErrorAndMonitoringGoesOn) {
    threeDevices({QStringLiteral("refresh = 1")});
    answer = [](const QString&, const LoggerDevice& device) {
        if (device.ID == QLatin1String("a")) return packet(QStringLiteral("Online(1,2,3,4,x,x,a,0)"), "a");
        return QStringLiteral("Time Out CRC");
    };
    open();
    tick();
    // Nobody waits at the monitor: the error of the scan's poll and of the periodic poll of a
    // is one message list line in the hour.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(messageList->linesMemo->toPlainText(), QStringLiteral("'x' is not a valid integer value"));
    EXPECT_EQ(polls(), (QStringList{"AOnline() a", "AOnline() b", "AOnline() c", "AOnline() a"}));
    EXPECT_TRUE(monitor->pollTimer->isActive());
    EXPECT_EQ(monitor->SeriesTitle(0), QStringLiteral("Room1"));
}

TEST_F(MonitorWindow, NoSignalMarkBlinksAfterTwoMinutesOfSilence) {
    threeDevices();
    open(); // last live value counts from the window's creation at 10:30:00
    struct Case {
        int m, s;
        bool marked;
    } cases[] = {{32, 58, false}, {33, 0, true}, {33, 1, false}, {33, 2, true}};
    for (const Case& c : cases) {
        at(10, c.m, c.s);
        tick();
        EXPECT_EQ(monitor->windowTitle(),
                  c.marked ? OnlineMonitorWindow::Title() + OnlineMonitorWindow::NoSignalText()
                           : OnlineMonitorWindow::Title())
            << c.m << ":" << c.s;
    }
    monitor->ShowOnlineReply(packet(QStringLiteral("Online(1,2,3,4,0,x,a,0)"), "a"));
    at(10, 34, 0);
    tick();
    EXPECT_EQ(monitor->windowTitle(), OnlineMonitorWindow::Title());
}

// Every poll holds the tick up for about a second, as a logger that does not answer does; the
// mark still comes and goes with the clock's seconds.
TEST_F(MonitorWindow, NoSignalMarkFollowsTheClockWhateverAPollCosts) {
    threeDevices({QStringLiteral("refresh = 1")});
    open(); // the last live value counts from 10:30:00
    FirstScan = false;
    SetFixedClock(QDateTime(Today, QTime(10, 33, 0)), true);
    answer = [](const QString&, const LoggerDevice&) {
        Pump(1000);
        return QStringLiteral("Time Out");
    };
    struct Seen {
        QString title;
        QTime at;
    };
    QList<Seen> seen;
    QObject watcher;
    QObject::connect(monitor.get(), &QWidget::windowTitleChanged, &watcher, [&](const QString& title) {
        seen.append({title, Now().time()});
    });
    monitor->pollTimer->setInterval(1000);
    monitor->pollTimer->start();
    QTest::qWait(6500);
    monitor->pollTimer->stop();

    int marked = 0, plain = 0;
    for (const Seen& s : seen) {
        const bool even = s.at.second() % 2 == 0;
        if (s.at.msec() > 5) { // not at the very edge of a second
            EXPECT_EQ(s.title, even ? OnlineMonitorWindow::Title() + OnlineMonitorWindow::NoSignalText()
                                    : OnlineMonitorWindow::Title())
                << s.at.toString("ss.zzz").toStdString();
        }
        ++(s.title == OnlineMonitorWindow::Title() ? plain : marked);
    }
    EXPECT_GE(marked, 2);
    EXPECT_GE(plain, 2);
    EXPECT_GE(polls().size(), 2);
}

TEST_F(MonitorWindow, DrawsTheCurrentMonthOfEachSensorFile) {
    threeDevices();
    const SolarDateTime today = SolarToday();
    const QString header =
        QStringLiteral("SenPara(0,a,T,x,0,T,10,30,x,x,%1,%2,0),").arg(today.year).arg(today.month);
    folder.writeLines(QStringLiteral("%1/Room1_a0.rep").arg(today.year),
                      {header, QStringLiteral("%1,3,%2,").arg(today.month).arg(dayCodes(20.0)),
                       QStringLiteral("%1,4,%2,").arg(today.month - 1).arg(dayCodes(30.0))});
    // A damaged file: its error is shown, the others are drawn and the monitor runs.
    folder.writeLines(QStringLiteral("%1/Temp_b0.rep").arg(today.year), {header, QStringLiteral("x,3,,")});
    open();
    const int days = today.month <= 6 ? 31 : 30;
    const QList<MonitorPoint>& points = monitor->SeriesPoints(0);
    ASSERT_EQ(points.size(), 1 + days * 8);
    int real = 0;
    for (const MonitorPoint& p : points)
        if (!p.gap) {
            ++real;
            EXPECT_DOUBLE_EQ(p.y, 20.0);
            EXPECT_GT(p.x, 3.0);
            EXPECT_LE(p.x, 4.0);
        }
    EXPECT_EQ(real, 8);
    EXPECT_TRUE(monitor->SeriesPoints(1).isEmpty()); // no file
    EXPECT_EQ(monitor->FootLines(),
              QStringList(QStringLiteral("Date: %1 / %2").arg(today.year).arg(today.month)));
    EXPECT_LE(monitor->LeftAxis()->min(), 20.0);
    EXPECT_GE(monitor->LeftAxis()->max(), 20.0);
    EXPECT_EQ(monitor->BottomAxis()->min(), 1.0);
    EXPECT_EQ(monitor->BottomAxis()->max(), 32.0);
    // The monitor opens by itself, with nobody to click a box away: the error is in the list.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(messageList->linesMemo->toPlainText().contains(QStringLiteral("'x'")));
    EXPECT_TRUE(monitor->pollTimer->isActive());
    EXPECT_TRUE(FirstScan);

    // A click on a sensor is a user's: it answers with its box.
    monitor->monitorChartClickSeries(0);
    EXPECT_EQ(boxes.texts(), QStringList(QStringLiteral("نام سنسور:\nRoom1")));
}

TEST_F(MonitorWindow, OpeningDownloadsThenShowsModallyUntilClosed) {
    threeDevices();
    monitor = std::make_unique<OnlineMonitorWindow>();
    onlineMonitorWindow = monitor.get();
    monitor->pollTimer->setInterval(3600 * 1000);
    StopFlag = 1;
    bool shownWhenClosed = false;
    QTimer::singleShot(0, [&] {
        shownWhenClosed = monitor->isVisible();
        monitor->closeClick();
    });
    ShowOnlineMonitor();
    EXPECT_TRUE(shownWhenClosed);
    EXPECT_EQ(calls.first(), QStringLiteral("download"));
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_EQ(StopFlag, 1);
    EXPECT_TRUE(FirstScan);
}

// The monitor is modal; the message list it brings up must still take clicks: its OK closes
// it over the running monitor, clicked as a user clicks (through the window system, where a
// window blocked by a modal one gets nothing).
TEST_F(MonitorWindow, MessageListWorksOverTheModalMonitor) {
    threeDevices();
    monitor = std::make_unique<OnlineMonitorWindow>();
    onlineMonitorWindow = monitor.get();
    monitor->pollTimer->setInterval(3600 * 1000);
    messageList->AddLine(QStringLiteral("نتوانستم با این دستگاه ارتباط بر قرار کنم Device ID =b"));
    bool listShown = false, clearWorked = false, okClosed = false;
    auto click = [](QPushButton* button) {
        QWindow* window = button->window()->windowHandle();
        const QPoint at = button->mapTo(button->window(), button->rect().center());
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    QTimer::singleShot(0, [&] {
        StopFlag = 1; // the first scan shows the list and stops there
        monitor->pollTimerTimeout();
        listShown = messageList->isVisible();
        click(messageList->clearButton);
        clearWorked = !messageList->HasLines();
        messageList->AddLine(QStringLiteral("x"));
        click(messageList->okButton);
        okClosed = !messageList->isVisible();
        // Shown again and left open when the monitor closes.
        monitor->ShowOnlineReply(packet(QStringLiteral("Online(1,2,3,4,0,x,b,3)"), "b"));
        monitor->closeClick();
    });
    ShowOnlineMonitor();
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(clearWorked);
    EXPECT_TRUE(okClosed);
    // The list left open does not block the other windows once the monitor is gone.
    ASSERT_TRUE(messageList->isVisible());
    QPushButton elsewhere(QStringLiteral("another window"));
    elsewhere.show();
    bool clicked = false;
    QObject::connect(&elsewhere, &QPushButton::clicked, [&] { clicked = true; });
    click(&elsewhere);
    EXPECT_TRUE(clicked);
}

// Closing the monitor during a poll's wait frees the main window while that poll still waits;
// opening the monitor again from there would run a second monitor whose every poll the waiting
// exchange turns away. It is not opened until the first has finished.
TEST_F(MonitorWindow, OpeningAgainWhileAClosedMonitorStillWaitsIsTurnedAway) {
    threeDevices();
    monitor = std::make_unique<OnlineMonitorWindow>();
    onlineMonitorWindow = monitor.get();
    monitor->pollTimer->setInterval(3600 * 1000);
    int opened = 0;
    answer = [&](const QString& command, const LoggerDevice&) {
        if (command == QLatin1String("AOnline()") && opened++ == 0) {
            monitor->closeButton->click();
            // Should a second monitor open, it is closed at once so that the test goes on.
            QTimer::singleShot(0, [&] {
                if (monitor->isVisible()) monitor->closeClick();
            });
            ShowOnlineMonitor();
        }
        return QStringLiteral("Time Out");
    };
    QTimer::singleShot(0, [&] { monitor->pollTimerTimeout(); });
    ShowOnlineMonitor();
    EXPECT_EQ(calls.filter(QStringLiteral("download")).size(), 1);
    EXPECT_EQ(polls(), QStringList{QStringLiteral("AOnline() a")});
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_EQ(StopFlag, 1);
}

// The monitor draws from a store of its own: the report the main window opened keeps its
// numbers, months and limit lines, whatever the monitor read.
TEST_F(MonitorWindow, MainReportKeepsTheFileItOpened) {
    threeDevices();
    const SolarDateTime today = SolarToday();
    // The monitor's files: other months, other values, another band.
    for (const char* name : {"Room1_a0.rep", "Temp_b0.rep"})
        folder.writeLines(QStringLiteral("%1/%2").arg(today.year).arg(QLatin1String(name)),
                          {QStringLiteral("SenPara(0,a,T,x,0,T,0,50,x,x,%1,1,0),").arg(today.year),
                           QStringLiteral("2,5,%1,").arg(dayCodes(40.0)),
                           QStringLiteral("%1,5,%2,").arg(today.month).arg(dayCodes(30.0))});
    folder.writeLines(QStringLiteral("Opened_x0.rep"),
                      {QStringLiteral("SenPara(0,a,T,x,0,T,12,18,x,x,96,3,0),"),
                       QStringLiteral("3,1,%1,").arg(dayCodes(15.0)),
                       QStringLiteral("4,2,%1,").arg(dayCodes(16.0))});
    auto main = std::make_unique<MainWindow>();
    struct Gone {
        std::unique_ptr<MainWindow>& main;
        ~Gone() { main.reset(); }
    } gone{main};
    main->OpenDataFile(folder.path() + QStringLiteral("Opened_x0.rep"));
    auto report = [&] {
        QStringList text = ReportText(*main);
        for (const QLineSeries* line : {main->lowerBandSeries, main->upperBandSeries})
            for (const QPointF& p : line->points())
                text << QStringLiteral("limit %1,%2").arg(p.x()).arg(p.y());
        return text.join(QLatin1Char('|'));
    };
    const QString opened = report();
    main->showPreviousMonth();
    const QString previous = report();
    ASSERT_NE(previous, opened);
    main->showNextMonth();
    ASSERT_EQ(report(), opened);

    open();
    ASSERT_FALSE(monitor->SeriesPoints(0).isEmpty());
    monitor->closeClick();
    EXPECT_EQ(report(), opened);
    main->showPreviousMonth();
    EXPECT_EQ(report(), previous);
}

// Every named sensor's file is read twice by a show: once to draw, once for the layout. The
// window taking the whole screen as it opens is part of that show, not a third read.
TEST_F(MonitorWindow, ShowReadsEachFileTwice) {
    threeDevices();
    const SolarDateTime today = SolarToday();
    const QString year = QString::number(today.year);
    const QStringList names{QStringLiteral("Room1_a0.rep"), QStringLiteral("Room2_a1.rep"),
                            QStringLiteral("Temp_b0.rep"), QStringLiteral("Probe_c3.rep")};
    for (const QString& name : names)
        folder.writeLines(year + QLatin1Char('/') + name,
                          {QStringLiteral("SenPara(0,a,T,x,0,T,10,30,x,x,%1,1,0),").arg(today.year),
                           QStringLiteral("%1,3,%2,").arg(today.month).arg(dayCodes(20.0))});
    monitor = std::make_unique<OnlineMonitorWindow>();
    onlineMonitorWindow = monitor.get();
    monitor->pollTimer->setInterval(3600 * 1000);
    OpenCounter counter(folder.path() + year);
    QMap<QString, int> opens;
    QTimer::singleShot(0, [&] {
        // Whatever the window system does to the opening window has happened by now.
        Pump(200);
        opens = counter.take();
        monitor->closeClick();
    });
    ShowOnlineMonitor();
    QMap<QString, int> expected;
    for (const QString& name : names)
        expected[name] = 2;
    EXPECT_EQ(opens, expected);
}
