// The earlier build's online monitor: the shown month and its buttons, its series limits, its
// live titles, its print, and the main chart emptied when it opens.
#include "ClassicFixtures.h"
#include "Clock.h"
#include "MainWindow.h"
#include "MonitorMonthPages.h"
#include "OnlineMonitor.h"
#include "OnlineMonitorWindow.h"
#include "Printing.h"
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "TestSupport.h"
#include "platform/EventWait.h"
#include "tests/workspace/ReportFixtures.h"

#include <QFileInfo>
#include <QLineSeries>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTimer>
#include <memory>

namespace {
// Day 22 of month 7 of the year 96.
const QDate Today(2017, 10, 14);

class ClassicMonitor : public ClassicTest {
  protected:
    void SetUp() override {
        ClassicTest::SetUp();
        SetFixedClock(QDateTime(Today, QTime(10, 30)));
        savedLink = OnlineLink();
        OnlineLink() = MonitorLink();
        LastDownloadTime = QDateTime();
        FirstScan = true;
        ShownDate = SolarDateTime();
    }
    void TearDown() override {
        monitor.reset();
        onlineMonitorWindow = nullptr;
        main.reset();
        OnlineLink() = savedLink;
        ClassicTest::TearDown();
    }

    void devices(const QStringList& lines) {
        folder.writeLines("DeviceStatus.txt", lines);
        LoadDevices();
    }
    void twoDevices() {
        devices({"device  =Lab,127.0.0.2,Room1,Room2,,,a,T,lan,", "device  =Store,COM3,Temp,,,,b,T,,"});
        // Room1 has months 6 and 7; Temp only month 7.
        folder.writeLines("96/a1_Room1.rep",
                          QStringList{header()} + monthLines(6, 10.0) + monthLines(7, 20.0));
        folder.writeLines("96/b1_Temp.rep", QStringList{header()} + monthLines(7, 5.0));
    }
    void open() {
        monitor = std::make_unique<OnlineMonitorWindow>();
        onlineMonitorWindow = monitor.get();
        pages = MonitorMonthPagesOf(monitor.get());
        ASSERT_NE(pages, nullptr);
        monitor->pollTimer->setInterval(3600 * 1000); // ticks only from the test
        monitor->resize(1000, 700);
        monitor->show();
        ASSERT_TRUE(monitor->isVisible());
    }
    // The largest x of a drawn point of series i, 0 when it has none.
    double lastX(int i) const {
        double x = 0;
        for (const MonitorPoint& p : monitor->SeriesPoints(i))
            if (!p.gap) x = std::max(x, p.x);
        return x;
    }
    double firstY(int i) const {
        for (const MonitorPoint& p : monitor->SeriesPoints(i))
            if (!p.gap) return p.y;
        return -1000;
    }

    MonitorLink savedLink;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<OnlineMonitorWindow> monitor;
    MonitorMonthPages* pages = nullptr;
};
} // namespace

TEST_F(ClassicMonitor, ButtonsSitOnTheChartsBottomEdge) {
    twoDevices();
    open();
    struct Case {
        QPushButton* button;
        const char* name;
        QString caption;
        QWidget* parent;
    } cases[] = {
        {pages->previousMonthButton, "BTN_Back", QStringLiteral("ماه قبل"), monitor.get()},
        {pages->nextMonthButton, "Btn_Next", QStringLiteral("ماه بعد"), monitor.get()},
        {pages->printButton, "Btn_print", QStringLiteral("چاپ "), monitor->monitorChart},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.name;
        EXPECT_EQ(c.button->objectName(), c.name);
        EXPECT_EQ(c.button->text(), c.caption);
        EXPECT_EQ(c.button->parentWidget(), c.parent);
        EXPECT_EQ(c.button->size(), QSize(75, 25));
        EXPECT_TRUE(c.button->font().bold());
    }
    // Along the bottom edge, a little inside it and inside the sides.
    const QRect chart = monitor->monitorChart->geometry();
    const int top = chart.height() - 25 - 8;
    EXPECT_EQ(pages->previousMonthButton->pos(), QPoint(chart.x() + 8, top));
    EXPECT_EQ(pages->nextMonthButton->pos(), QPoint(chart.x() + chart.width() - 75 - 8, top));
    EXPECT_EQ(pages->printButton->pos(), QPoint((chart.x() + chart.width() - 75) / 2, top));
}

TEST_F(ClassicMonitor, MonthButtonsMoveTheShownMonthWithinTheYearAndStopThePolls) {
    twoDevices();
    open();
    EXPECT_EQ(ShownDate.year, 96);
    EXPECT_EQ(ShownDate.month, 7);
    EXPECT_EQ(monitor->FootLines(), QStringList{"Date: 96 / 7"});
    EXPECT_TRUE(monitor->pollTimer->isActive());
    EXPECT_EQ(lastX(0), 31.0); // month 7 has 30 days

    struct Step {
        int from;         // month set before the click, 0 = as it is
        bool back;        // previousMonthButton, else nextMonthButton
        int month;        // month shown after
        double last0, y0; // series 0: last point, first value (0 / -1000 = none)
        double last2;     // series 2 (Temp)
    } steps[] = {
        {0, true, 6, 32.0, 10.0, 0},                                // 31 days, Temp has no month 6
        {0, false, 7, 31.0, 20.0, 31.0}, {1, true, 1, 0, -1000, 0}, // stays at 1, no data
        {12, false, 12, 0, -1000, 0},                               // stays at 12
        {5, false, 6, 32.0, 10.0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.month);
        monitor->pollTimer->start();
        if (s.from) ShownDate.month = uint16_t(s.from);
        (s.back ? pages->previousMonthButton : pages->nextMonthButton)->click();
        EXPECT_EQ(ShownDate.month, s.month);
        EXPECT_EQ(ShownDate.year, 96);
        EXPECT_EQ(monitor->FootLines(), QStringList{QStringLiteral("Date: 96 / %1").arg(s.month)});
        EXPECT_FALSE(monitor->pollTimer->isActive());
        EXPECT_EQ(lastX(0), s.last0);
        EXPECT_EQ(firstY(0), s.y0);
        EXPECT_EQ(lastX(2), s.last2);
        EXPECT_TRUE(monitor->SeriesActive(0));
        EXPECT_TRUE(monitor->SeriesActive(2));
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ClassicMonitor, AResizeDrawsTheNavigatedMonthAndAShowStartsAtToday) {
    twoDevices();
    open();
    pages->previousMonthButton->click();
    ASSERT_EQ(ShownDate.month, 6);
    monitor->resize(900, 650);
    EXPECT_EQ(lastX(0), 32.0);
    EXPECT_EQ(firstY(0), 10.0);
    EXPECT_EQ(monitor->monitorChart->geometry(), monitor->rect()); // the chart fills the window
    // Shown again: today's month, timer on.
    monitor->hide();
    monitor->show();
    EXPECT_EQ(ShownDate.month, 7);
    EXPECT_EQ(lastX(0), 31.0);
    EXPECT_TRUE(monitor->pollTimer->isActive());
}

TEST_F(ClassicMonitor, Series29IsTitledButEmptyAndSeries30HasNone) {
    // Eight devices of four sensors: device h holds series 28 to 31.
    QStringList lines;
    for (int d = 0; d < 8; ++d) {
        const QChar id('a' + d);
        lines << QStringLiteral("device  =D%1,COM3,S%2,S%3,S%4,S%5,%6,T,,")
                     .arg(d)
                     .arg(4 * d)
                     .arg(4 * d + 1)
                     .arg(4 * d + 2)
                     .arg(4 * d + 3)
                     .arg(id);
        for (int slot = 0; slot < 4; ++slot)
            folder.writeLines(QStringLiteral("96/%1%2_S%3.rep").arg(id).arg(slot + 1).arg(4 * d + slot),
                              QStringList{header()} + monthLines(7, 20.0 + slot));
    }
    devices(lines);
    ASSERT_EQ(deviceTable[7].Sensor[1].ChartIndex, 29);
    open();
    struct Case {
        int series;
        bool active;
        QString title;
        bool points;
    } cases[] = {
        {0, true, "S0", true},
        {28, true, "S28", true},
        {29, true, "S29", false},
        {30, false, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(monitor->SeriesActive(c.series), c.active) << c.series;
        if (c.active) {
            EXPECT_EQ(monitor->SeriesTitle(c.series), c.title) << c.series;
        }
        EXPECT_EQ(lastX(c.series) > 0, c.points) << c.series;
    }
    // Live values: series 29 shows one, series 30 none.
    monitor->polls.ShowLiveValue("23.5", "h", 1);
    monitor->polls.ShowLiveValue("24.5", "h", 2);
    EXPECT_EQ(monitor->SeriesTitle(29), "h2_S29 : 23.5");
    EXPECT_FALSE(monitor->SeriesTitle(30).contains("24.5"));
    EXPECT_FALSE(monitor->SeriesActive(30));
}

TEST_F(ClassicMonitor, LiveTitlesNameDeviceSlotThenSensor) {
    twoDevices();
    open();
    monitor->polls.ShowLiveValue("23.5", "b", 0);
    monitor->polls.ShowLiveValue("21.0(Alarm)", "a", 1);
    EXPECT_EQ(monitor->SeriesTitle(2), "b1_Temp : 23.5");
    EXPECT_EQ(monitor->SeriesTitle(1), "a2_Room2 : 21.0(Alarm)");
    EXPECT_EQ(LiveTitle("Room1", "b", 0, "23.5"), "b1_Room1 : 23.5");
}

TEST_F(ClassicMonitor, OpeningEmptiesTheMainChart) {
    twoDevices();
    main = std::make_unique<MainWindow>();
    main->showMinMaxAction->setChecked(true);
    main->OpenDataFile(folder.path() + "96/b1_Temp.rep");
    ASSERT_FALSE(main->dailyMaxSeries->points().isEmpty());
    open();
    for (QXYSeries* s :
         std::initializer_list<QXYSeries*>{main->lowerBandSeries, main->dailyMaxSeries, main->meanSeries,
                                           main->dailyMinSeries, main->upperBandSeries})
        EXPECT_TRUE(s->points().isEmpty()) << s->objectName().toStdString();
}

// Opened from the main window's button, the monitor empties the main chart; once it is closed
// the main window shows its month again, lines, limits and daily extremes as before, under the
// statistics line that describes them. With no file open, it shows nothing.
TEST_F(ClassicMonitor, ClosingItShowsTheMainWindowsMonthAgain) {
    twoDevices();
    main = std::make_unique<MainWindow>();
    main->showMinMaxAction->setChecked(true);
    auto lines = [&] {
        QList<QList<QPointF>> points;
        for (QXYSeries* s : std::initializer_list<QXYSeries*>{main->lowerBandSeries, main->dailyMaxSeries,
                                                              main->dailyMinSeries, main->upperBandSeries})
            points << s->points();
        for (QLineSeries* run : main->graphRuns())
            points << run->points();
        return points;
    };
    const QList<QList<QPointF>> none = lines();
    monitor = std::make_unique<OnlineMonitorWindow>();
    onlineMonitorWindow = monitor.get();
    monitor->pollTimer->setInterval(3600 * 1000);
    auto showAndClose = [&] {
        bool emptied = false;
        QTimer::singleShot(0, [&] {
            WaitUntil([&] { return monitor->isVisible(); }, 3000);
            emptied = lines() == none;
            monitor->closeClick();
        });
        main->showOnlineClick();
        EXPECT_TRUE(emptied);
    };
    showAndClose();
    EXPECT_EQ(lines(), none);

    main->OpenDataFile(folder.path() + "96/a1_Room1.rep");
    main->showPreviousMonth();
    const QList<QList<QPointF>> shown = lines();
    const QStringList foot = main->reportChart->footLines();
    ASSERT_NE(shown, none);
    ASSERT_TRUE(foot.join('|').contains("Mean =")) << foot.join('|').toStdString();
    showAndClose();
    EXPECT_EQ(lines(), shown);
    EXPECT_EQ(main->reportChart->footLines(), foot);
    EXPECT_EQ(CurrentChart.currentMonth, 6);
}

// The monitor draws from a store of its own: the file opened in the main window keeps its
// months, band, comments and numbers; the main chart is emptied as the monitor opens, and the
// next month step draws the opened file again.
TEST_F(ClassicMonitor, MainReportKeepsTheFileItOpened) {
    twoDevices();
    folder.writeLines("Opened.rep", QStringList{header("T", "1", "T", "12", "18")} + monthLines(2, 15.0) +
                                        monthLines(3, 16.0) + QStringList{"Comment,2,96/2/1 8:0:door open"});
    main = std::make_unique<MainWindow>();
    main->OpenDataFile(folder.path() + "Opened.rep");
    auto report = [&] {
        QStringList text = ReportText(*main);
        for (const QStringList& comments : main->ChartComment)
            text << comments;
        return text.join(QLatin1Char('|'));
    };
    main->showPreviousMonth();
    const QString previous = report();
    main->showNextMonth();
    const QString opened = report();
    ASSERT_NE(previous, opened);

    open();
    monitor->closeClick();
    EXPECT_EQ(report(), opened);
    main->showPreviousMonth();
    EXPECT_EQ(report(), previous);
    EXPECT_FALSE(main->meanSeries->points().isEmpty());
}

TEST_F(ClassicMonitor, PrintsTheChartOnlyWhenConfirmed) {
    twoDevices();
    open();
    const QString pdf = folder.path() + "monitor.pdf";
    for (const bool confirm : {false, true}) {
        int calls = 0;
        const PrinterSetupHook previous = SetPrinterSetupHook([&](QPrinter& printer) {
            ++calls;
            if (!confirm) return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        pages->printButton->click();
        SetPrinterSetupHook(previous);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(QFileInfo::exists(pdf), confirm);
        if (confirm) {
            EXPECT_GT(QFileInfo(pdf).size(), 1000);
        }
        EXPECT_EQ(ShownDate.month, 7);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// The earlier build stores up to 51 devices: the first scan and the periodic poll reach all of
// them, so a full memory or a wrong clock of the 32nd and later is reported too.
TEST_F(ClassicMonitor, FirstScanAndPeriodicPollReachEveryStoredDevice) {
    for (const int count : {31, 40, 51}) {
        SCOPED_TRACE(count);
        QStringList lines;
        for (int d = 0; d < count; ++d)
            lines << QStringLiteral("device  =D%1,COM3,S%1,,,,d,T,,").arg(d);
        devices(lines << QStringLiteral("refresh = 1"));
        ASSERT_EQ(Settings.lastPolledDevice, count - 1);
        QStringList polled;
        OnlineLink().SendToLogger = [&](const QString& command, const LoggerDevice& device) {
            if (command == QLatin1String("AOnline()")) polled << device.Name;
            return QStringLiteral("Time Out");
        };
        StopFlag = 0;
        FirstScan = true;
        open();
        monitor->pollTimerTimeout(); // the first scan, then one periodic poll
        monitor->pollTimerTimeout();
        QStringList expected;
        for (int d = 0; d < count; ++d)
            expected << QStringLiteral("D%1").arg(d);
        expected << "D0"
                 << "D1";
        EXPECT_EQ(polled, expected);
        monitor.reset();
        onlineMonitorWindow = nullptr;
    }
}
