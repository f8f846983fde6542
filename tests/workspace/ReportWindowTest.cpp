// The main window's month report: it shows what the engine computed, and its navigation.
#include "Convert.h"
#include "DeviceTable.h"
#include "MainWindow.h"
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "ReportFixtures.h"
#include "TableHeadings.h"
#include "TavrinTest.h"

#include <QAction>
#include <QChart>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Each test gets its own MainWindow, built after TavrinTest's setup and destroyed before its
// teardown. It uses the test folder and the recorded message boxes that TavrinTest provides.
class ReportWindow : public TavrinTest {
  protected:
    void SetUp() override {
        TavrinTest::SetUp();
        // Building the window is enough to make it the global mainWindow; the first test checks
        // that mainWindow equals form.get().
        form = std::make_unique<MainWindow>();
        // A fixed size keeps the chart and table geometry the same in every test; the scrolling
        // tests shrink it further so that the grid has to scroll.
        form->resize(900, 600);
    }
    void TearDown() override {
        // Teardown runs in the reverse order of SetUp, so the window is gone before the base class
        // clears the state it used.
        form.reset();
        TavrinTest::TearDown();
    }

    // Writes the lines under the test folder and returns the full path. The name may include a
    // subfolder, such as "96/Temp_b0.rep". folder.path() is joined to the name without a
    // separator, as the other path comparisons in these tests also do.
    QString writeFile(const QString& name, const QStringList& lines) {
        folder.writeLines(name, lines);
        return folder.path() + name;
    }
    QString cell(int col, int row) const {
        const QTableWidgetItem* item = form->reportTable->item(row, col);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // Finds the tab by its page widget, not by a fixed index, so the check does not depend on tab
    // order.
    QString tabText(QWidget* page) const { return form->pageTabs->tabText(form->pageTabs->indexOf(page)); }
    // Collects the points of every averages-line series that has any points. Spare series kept
    // empty are skipped, so the size of the list is the number of stretches actually drawn.
    QList<QList<QPointF>> shownRuns() const {
        QList<QList<QPointF>> runs;
        for (QLineSeries* s : form->graphRuns())
            if (!s->points().isEmpty()) runs << s->points();
        return runs;
    }
    // The table as the engine laid it out must be what the grid shows.
    void expectTableShows(const ReportTableLayout& t) const {
        // The sizes are asserted first, so the cell loops below never read past the grid.
        ASSERT_EQ(form->reportTable->rowCount(), t.rowCount);
        ASSERT_EQ(form->reportTable->columnCount(), t.colCount);
        for (int r = 0; r < t.rowCount; ++r)
            for (int c = 0; c < t.colCount; ++c)
                EXPECT_EQ(cell(c, r), t.cell(c, r)) << c << "," << r;
    }

    std::unique_ptr<MainWindow> form;
};
} // namespace

TEST_F(ReportWindow, FreshWindowShowsTheEmptyLayout) {
    EXPECT_EQ(mainWindow, form.get());
    // A period of 3 matches threeHourMeanAction being checked below.
    EXPECT_EQ(CurrentChart.meanHours, 3);
    EXPECT_EQ(NavDevice, 0);
    // NavSensor is -1 before any sensor step. Stepping back past the first sensor returns it to
    // -1, as SensorStepsWalkTheYearFolder shows.
    EXPECT_EQ(NavSensor, -1);
    EXPECT_TRUE(form->threeHourMeanAction->isChecked());
    EXPECT_FALSE(form->showMinMaxAction->isChecked());
    EXPECT_TRUE(form->showMeanSdAction->isChecked());
    expectTableShows(SetupReportTable(3, 30));
    // With nothing loaded, the month part of the day label is 0: row 30 reads "  0/30".
    EXPECT_EQ(cell(0, 30), "  0/30");
    EXPECT_EQ(form->reportChart->footLines(), QStringList{"Date"});
    EXPECT_EQ(form->LeftAxis->titleText(), QStringLiteral("دما(سانتیگراد) و رطوبت (درصد) و..."));
    EXPECT_EQ(form->BottomAxis->min(), 1);
    EXPECT_EQ(form->BottomAxis->max(), 32);

    const QList<QAbstractSeries*> series = form->reportChart->chart()->series();
    ASSERT_EQ(series.size(), 5);
    const char* names[] = {"Series3", "Series8", "Series1", "Series7", "Series5"};
    const char* titles[] = {"حدپایین", "حداکثر روزانه", "گراف سنسور", "حداقل روزانه", "حد بالا"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(series[i]->objectName(), names[i]);
        EXPECT_EQ(series[i]->name(), QString::fromUtf8(titles[i]));
    }
    EXPECT_EQ(form->reportChart->objectName(), "Chart1");
    EXPECT_EQ(form->reportTable->objectName(), "SG_Table");

    // Month steps with nothing loaded: no month to draw, nothing read, the layout stays.
    form->previousMonthButton->click();
    form->nextMonthButton->click();
    EXPECT_EQ(CurrentChart.currentMonth, 0);
    expectTableShows(SetupReportTable(3, 30));
    EXPECT_TRUE(shownRuns().isEmpty());
}

TEST_F(ReportWindow, OpenedFileShowsWhatTheEngineComputed) {
    // The first comment line becomes the first line of the chart title, which is checked below.
    Settings.Comment = QStringList{"Lab A"};
    // The sensor name that the title and tabs show, Temp_b0, is taken from this file name.
    const QString path = writeFile("96/Temp_b0.rep", workedExample());
    form->OpenDataFile(path);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(CurrentChart.FileName, path);

    // The engine's own result for month 1 is the reference. The window is compared against it, not
    // against fixed numbers.
    const MonthReport expected = DrawMonthReport(1, false, true);
    EXPECT_EQ(shownRuns(), GraphSegments(expected.graph));
    // Day 1 has no readings from h18 on, and day 3 has none at all. Day 1's readings and day 2's
    // therefore form two separate stretches.
    EXPECT_EQ(shownRuns().size(), 2);
    expectTableShows(expected.table);
    EXPECT_EQ(form->reportChart->footLines(), expected.foot);
    // The band lines come from the header's limits, 20 and 30 (the headerLine defaults), and span
    // x from 0 to 32.
    EXPECT_EQ(form->lowerBandSeries->points(), QList<QPointF>({{0, 20}, {32, 20}}));
    EXPECT_EQ(form->upperBandSeries->points(), QList<QPointF>({{0, 30}, {32, 30}}));
    EXPECT_TRUE(form->dailyMinSeries->points().isEmpty());
    EXPECT_EQ(form->reportChart->titleLines(), QStringList({"Lab A", "Sensor Name : Temp_b0 "}));
    EXPECT_EQ(tabText(form->chartTab), QStringLiteral(" منحنی : Temp_b0"));
    EXPECT_EQ(tabText(form->tableTab), QStringLiteral(" جدول : Temp_b0"));
    EXPECT_EQ(form->LeftAxis->titleText(), QStringLiteral("دما برحسب سانتیگراد"));
    // The smallest three-hour mean is h0 10 with h2 14, giving 12. The largest is 30. The axis
    // must cover both.
    EXPECT_LE(form->LeftAxis->min(), 12.0);
    EXPECT_GE(form->LeftAxis->max(), 30.0);

    // The further runs of the averages line have no legend entry of their own.
    form->show();
    int shownMarkers = 0;
    for (QLegendMarker* m : form->reportChart->chart()->legend()->markers())
        shownMarkers += m->isVisible();
    // Five markers are visible, one for each of the five named series; the further run series add
    // none.
    EXPECT_EQ(shownMarkers, 5);

    form->showMinMaxAction->trigger();
    // Daily min and max are taken over the period means, not the raw hours. Day 1's three-hour
    // means are 12, 12, 20, 20, 30, 30, giving min 12 and max 30 (the raw 10 does not count). Day
    // 2 gives 24 and 26. The points sit at the middle of each day, 1.5 and 2.5.
    EXPECT_EQ(form->dailyMinSeries->points(), QList<QPointF>({{1.5, 12}, {2.5, 24}}));
    EXPECT_EQ(form->dailyMaxSeries->points(), QList<QPointF>({{1.5, 30}, {2.5, 26}}));
    // With 3-hour periods there are 8 data columns (1 to 8), so the min column is 9 and the max
    // column is 10.
    EXPECT_EQ(cell(9, 1), "  12.0");
    EXPECT_EQ(cell(10, 2), "  26.0");

    form->dayMeanAction->trigger();
    EXPECT_TRUE(form->dayMeanAction->isChecked());
    EXPECT_FALSE(form->threeHourMeanAction->isChecked());
    EXPECT_EQ(CurrentChart.meanHours, 24);
    // Day 1 has 17 hours with a reading: 10 + 14 + 3×12 + 6×20 + 6×30 = 360, so its mean is
    // 360/17. Day 2 is (12×24 + 12×26)/24 = 25, which shows that the later day-2 line replaced the
    // line of 99s. The points sit at x 2 and 3.
    EXPECT_EQ(shownRuns(), QList<QList<QPointF>>({{{2, 360.0 / 17}, {3, 25}}}));
    EXPECT_EQ(form->reportTable->columnCount(), 4);
    EXPECT_EQ(cell(1, 0), "  24");

    // A user's edit of a cell stays until the next redraw.
    form->reportTable->item(5, 1)->setText("note");
    EXPECT_EQ(cell(1, 5), "note");
    form->sixHourMeanAction->trigger();
    EXPECT_EQ(cell(1, 5), "");

    // The picture of the chart carries its foot.
    const QImage picture = form->reportChart->grab().toImage();
    EXPECT_FALSE(picture.isNull());
}

TEST_F(ReportWindow, LeftAxisNamesHumidityForHumiditySensors) {
    const struct {
        const char* devType;
        int senNumber;
        const char* senType;
        const char* file;
        bool humidity;
    } cases[] = {
        {"H", 2, "T", "A_b2.rep", true},        {"H", 1, "T", "A_b1.rep", false},
        {"T", 1, "H", "A_b1.rep", true},        {"H", 1, "T", "rh_b1.rep", true},
        {"H", 1, "T", "Humidity_b1.rep", true}, {"T", 1, "T", "RH_b1.rep", false},
        {"h", 2, "h", "A_b2.rep", false},
    };
    // All cases open into the same window; the axis title always follows the latest file. The
    // expected values show the rule: device type "H" with sensor 2, sensor type "H", or a file
    // name starting with "rh" or "Humidity" names humidity. Lowercase "h" types and an "RH" name
    // do not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = writeFile(
            QString::fromLatin1(c.file),
            {headerLine(QString::fromLatin1(c.devType), c.senNumber, QString::fromLatin1(c.senType)),
             dayLine(1, 1, sameHours(50))});
        form->OpenDataFile(path);
        EXPECT_EQ(form->LeftAxis->titleText(), c.humidity ? QStringLiteral("رطوبت بر حسب درصد غلظت")
                                                          : QStringLiteral("دما برحسب سانتیگراد"));
    }
}

TEST_F(ReportWindow, MonthStepsCrossAMonthWithoutData) {
    const QString path =
        writeFile("m.rep", {headerLine(), dayLine(3, 1, sameHours(21)), dayLine(5, 1, sameHours(22))});
    // Min/max is switched on first, so the table has columns 9 and 10, which the empty-month loop
    // below also checks.
    form->showMinMaxAction->trigger();
    form->OpenDataFile(path);
    EXPECT_EQ(CurrentChart.startMonth, 3);
    EXPECT_EQ(CurrentChart.endMonth, 5);
    // Opening a file shows the last month that has data.
    EXPECT_EQ(CurrentChart.currentMonth, 5);
    EXPECT_EQ(shownRuns().size(), 1);

    form->previousMonthButton->click();
    // Month 4 has no lines, but the step still stops there; it does not skip to a month with data.
    EXPECT_EQ(CurrentChart.currentMonth, 4);
    EXPECT_TRUE(shownRuns().isEmpty());
    EXPECT_TRUE(form->dailyMinSeries->points().isEmpty());
    for (int r = 1; r <= 31; ++r)
        for (int c = 1; c <= 10; ++c)
            EXPECT_EQ(cell(c, r), "");
    EXPECT_EQ(cell(0, 1), "  4/1");
    // Only the date line remains in the foot; a month without data has no statistics line.
    EXPECT_EQ(form->reportChart->footLines().size(), 1); // no statistics line

    form->lastMonthAction->trigger();
    // From month 4, this action steps back to 3.
    EXPECT_EQ(CurrentChart.currentMonth, 3);
    EXPECT_EQ(cell(1, 1), "  21.0");
    form->tablePreviousMonthButton->click();
    // Month 3 is startMonth, so a further step back leaves it unchanged.
    EXPECT_EQ(CurrentChart.currentMonth, 3);
    EXPECT_EQ(cell(1, 1), "  21.0");

    form->tableNextMonthButton->click();
    form->nextMonthAction->trigger();
    form->nextMonthButton->click();
    // The three forward steps go 3→4, 4→5, and 5→5, because endMonth is the upper bound.
    EXPECT_EQ(CurrentChart.currentMonth, 5);
    EXPECT_EQ(cell(1, 1), "  22.0");
}

TEST_F(ReportWindow, HeaderOnlyFileAfterAnotherDrawsTheOldMonthEmpty) {
    form->OpenDataFile(writeFile("a.rep", {headerLine(), dayLine(2, 1, sameHours(21))}));
    form->OpenDataFile(writeFile("b.rep", {headerLine(QStringLiteral("T"), 1, QStringLiteral("T"), 5, 8)}));
    // A file with only a header leaves currentMonth at the old file's 2. Its empty range is start
    // 13 and end 0, which puts the start above every month and the end below every month.
    EXPECT_EQ(CurrentChart.currentMonth, 2);
    EXPECT_EQ(CurrentChart.startMonth, 13);
    EXPECT_EQ(CurrentChart.endMonth, 0);
    EXPECT_TRUE(shownRuns().isEmpty());
    EXPECT_EQ(cell(1, 1), "");
    // The band still comes from the new header, whose low limit is 5.
    EXPECT_EQ(form->lowerBandSeries->points().first().y(), 5);
    form->previousMonthButton->click();
    form->nextMonthButton->click();
    // With start 13 above end 0, neither step moves the month.
    EXPECT_EQ(CurrentChart.currentMonth, 2);
}

TEST_F(ReportWindow, DamagedOrMissingFileEndsInTheErrorBox) {
    form->OpenDataFile(writeFile("good.rep", {headerLine(), dayLine(2, 1, sameHours(21))}));
    // The day field "x" is not an integer, so reading stops at this line, after the header has
    // been read.
    const QString bad = writeFile("bad.rep", {headerLine(QStringLiteral("T"), 1, QStringLiteral("T"), 7, 9),
                                              QStringLiteral("2,x,<<,")});
    Guard([&] { form->OpenDataFile(bad); });
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].text, "'x' is not a valid integer value");
    // The file name is recorded even though loading failed.
    EXPECT_EQ(CurrentChart.FileName, bad);
    EXPECT_EQ(form->lowerBandSeries->points().first().y(), 7); // the header was read
    // The tab and the table still show the previous good file, because no redraw happened.
    EXPECT_EQ(tabText(form->chartTab), QStringLiteral(" منحنی : good"));
    EXPECT_EQ(cell(1, 1), "  21.0"); // not redrawn

    // An empty file has no header line to index, so the error reports index 0.
    Guard([&] { form->OpenDataFile(writeFile("empty.rep", {})); });
    EXPECT_EQ(boxes.texts().last(), "List index out of bounds (0)");

    // Bytes that are no text at all: the Windows-1256 reading gives a line that is no number.
    QByteArray garbage;
    // 73 is odd and so coprime to 256, which means each run of 256 bytes holds every byte value
    // once. 4096 bytes is 16 such runs.
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 73 + 11) % 256);
    folder.write("garbage.rep", garbage);
    Guard([&] { form->OpenDataFile(folder.path() + "garbage.rep"); });
    EXPECT_EQ(boxes.boxes.back().kind, BoxKind::Error);

    // setChecked alone, without trigger, is enough to make the period 12, and the failed open
    // below does not reset it.
    form->twelveHourMeanAction->setChecked(true);
    Guard([&] { form->OpenDataFile(folder.path() + "missing.rep"); });
    EXPECT_TRUE(boxes.texts().last().startsWith("Cannot open file"));
    EXPECT_EQ(CurrentChart.meanHours, 12);
    // A missing file leaves the file name as it was, unlike the damaged file above, which replaced
    // it.
    EXPECT_EQ(CurrentChart.FileName, folder.path() + "garbage.rep");
}

TEST_F(ReportWindow, StatisticsSwitchRedrawsOnlyWhenTheOpenDialogHoldsAFile) {
    form->OpenDataFile(writeFile("a.rep", {headerLine(), dayLine(2, 1, sameHours(21))}));
    // With statistics on, the foot has 3 lines.
    ASSERT_EQ(form->reportChart->footLines().size(), 3);
    form->showMeanSdAction->trigger();
    EXPECT_FALSE(form->showMeanSdAction->isChecked());
    // The switch alone does not redraw, because the open dialog's file name is empty; the change
    // shows at the next redraw.
    EXPECT_EQ(form->reportChart->footLines().size(), 3); // shows at the next redraw
    form->previousMonthButton->click();
    EXPECT_EQ(form->reportChart->footLines().size(), 1);

    // Once the dialog holds the current file, the same switch redraws at once.
    form->dataFileChoice.FileName = CurrentChart.FileName;
    form->showMeanSdAction->trigger();
    EXPECT_EQ(form->reportChart->footLines().size(), 3);
}

TEST_F(ReportWindow, SensorStepsWalkTheYearFolder) {
    // The year folder is named after the current solar year.
    const int yy = SolarToday().year;
    const QString year = QString::number(yy) + "/";
    // Device a: slot 0 with a file, slot 1 named without a file, slot 2 unnamed. Device b: slot 3
    // with a file. Device c lies past the table's end (left over from an earlier device list).
    deviceTable[0].ID = "a";
    deviceTable[0].Sensor[0].Name = "T1";
    deviceTable[0].Sensor[1].Name = "T2";
    deviceTable[1].ID = "b";
    deviceTable[1].Sensor[3].Name = "H";
    deviceTable[2].ID = "c";
    deviceTable[2].Sensor[0].Name = "Old";
    // With lastDeviceIndex at 1, device c at index 2 lies beyond the list that the steps walk.
    lastDeviceIndex = 1;
    writeFile(year + "T1_a0.rep", {headerLine(), dayLine(1, 1, sameHours(1))});
    writeFile(year + "H_b3.rep", {headerLine(), dayLine(1, 1, sameHours(2))});
    writeFile(year + "Old_c0.rep", {headerLine(), dayLine(1, 1, sameHours(3))});
    const QString firstMessage = QStringLiteral("این گراف مربوط به اولین سنسور است");
    const QString lastMessage = QStringLiteral("این گراف مربوط به آخرین سنسور است");

    // Expected walk: forward from (0,-1) opens T1 at (0,0). Back from there gives the first-sensor
    // message and (0,-1). Forward skips slot 1, named but without a file, and slot 2, unnamed, to
    // reach H at (1,3). Further forward steps give the last-sensor message and move to (2,0) and
    // then (2,1), but never open Old_c0. Back from (2,1) returns to H.
    const struct {
        QAction* item;
        const char* file; // nullptr: the message
        int device, slot;
    } steps[] = {
        {form->nextSensorAction, "T1_a0.rep", 0, 0},    {form->previousSensorAction, nullptr, 0, -1},
        {form->nextSensorAction, "T1_a0.rep", 0, 0},    {form->nextSensorAction, "H_b3.rep", 1, 3},
        {form->nextSensorAction, nullptr, 2, 0},        {form->nextSensorAction, nullptr, 2, 1},
        {form->previousSensorAction, "H_b3.rep", 1, 3}, {form->previousSensorAction, "T1_a0.rep", 0, 0},
        {form->previousSensorAction, nullptr, 0, -1},   {form->previousSensorAction, nullptr, 0, -1},
    };
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        // Boxes and file name are cleared before each step, so an empty FileName afterwards means
        // the step opened nothing.
        boxes.boxes.clear();
        CurrentChart.FileName.clear();
        s.item->trigger();
        if (s.file) {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_EQ(CurrentChart.FileName, folder.path() + year + s.file);
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, s.item == form->nextSensorAction ? lastMessage : firstMessage);
            EXPECT_TRUE(CurrentChart.FileName.isEmpty());
        }
        EXPECT_EQ(NavDevice, s.device);
        EXPECT_EQ(NavSensor, s.slot);
    }
}

// The heading row (hours) and the label column (days) stay in view while the table scrolls,
// at any averaging period: what the top and left edges show is always a heading.
TEST_F(ReportWindow, HeadingRowAndDayColumnStayWhileTheTableScrolls) {
    // The small size makes the grid scroll in both directions.
    form->resize(700, 450);
    form->pageTabs->setCurrentWidget(form->tableTab);
    form->show();
    QTableWidget* grid = form->reportTable;
    for (int period : {1, 3}) {
        SCOPED_TRACE(period);
        // Rebuilds the grid directly with 31 days for each period, without loading a file.
        form->SetupReportTable(period, 31);
        // Lets the layout settle before scrolling; otherwise the scroll bar maximums are not yet
        // known.
        QCoreApplication::processEvents();
        grid->scrollToBottom();
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        // The vertical position must have moved, or the heading check would pass without any
        // scrolling.
        ASSERT_GT(grid->verticalScrollBar()->value(), 0);
        EXPECT_EQ(HeadingFaults(grid), QStringList());
    }
}

// One click on a cell, Ctrl+End, End, Home and the arrows: the top edge still shows the hour
// headings and the left edge the day labels, at any averaging period, and the chosen cell is
// not hidden under them. The cells keep their texts.
TEST_F(ReportWindow, HeadingsStayWhateverCellIsChosen) {
    QStringList lines{headerLine()};
    // Gives February 31 days with values 20.1 to 23.1, so every data cell has text.
    for (int d = 1; d <= 31; ++d)
        lines << dayLine(2, d, sameHours(20.0 + d / 10.0));
    const QString path = writeFile("96/Temp_b0.rep", lines);
    form->resize(700, 450);
    form->pageTabs->setCurrentWidget(form->tableTab);
    form->show();
    QTableWidget* grid = form->reportTable;
    for (QAction* period : {form->hourMeanAction, form->threeHourMeanAction, form->dayMeanAction}) {
        SCOPED_TRACE(period->text().toStdString());
        period->trigger();
        // The file is reopened after each period switch, so the table is rebuilt for that period.
        form->OpenDataFile(path);
        QCoreApplication::processEvents();
        // A snapshot of all cell texts, compared after the key presses to show that navigation
        // changes no text.
        const QStringList cells = ReportText(*form);
        auto expectHeadings = [&](const QString& after) {
            QCoreApplication::processEvents();
            EXPECT_EQ(HeadingFaults(grid), QStringList()) << after.toStdString();
        };
        // Row 5 is clamped to the last row for periods with fewer rows.
        const QModelIndex cell = grid->model()->index(std::min(5, grid->rowCount() - 1), 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        expectHeadings("click");
        // Each key, then the arrows one cell at a time across the whole table and back.
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_End, Qt::ControlModifier},  {Qt::Key_Home, {}},     {Qt::Key_End, {}},
            {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_PageDown, {}}, {Qt::Key_End, Qt::ControlModifier}};
        for (const auto& [key, modifiers] : keys) {
            QTest::keyClick(grid, key, modifiers);
            expectHeadings(QKeySequence(key | modifiers).toString());
        }
        // 32 presses in each direction are more than the 31 day rows, so every arrow reaches the
        // table's edge.
        for (Qt::Key arrow : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right})
            for (int k = 0; k < 32; ++k) {
                QTest::keyClick(grid, arrow);
                expectHeadings(QKeySequence(arrow).toString() + QString::number(k));
            }
        EXPECT_EQ(ReportText(*form), cells);
    }
}
