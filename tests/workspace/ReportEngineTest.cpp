// The report engine without a window: decoding, loading, the month's numbers and statistics.
#include "ReportEngine.h"
#include "Convert.h"
#include "DeviceTable.h"
#include "FieldSplit.h"
#include "ReportFixtures.h"
#include "TavrinTest.h"

#include <gtest/gtest.h>

namespace {
class ReportEngine : public TavrinTest {
  protected:
    void SetUp() override {
        TavrinTest::SetUp();
        CurrentChart.meanHours = 3;
    }

    // The averages line as text, "x:y" per point and "x:-" per gap, for compact expectations.
    static QStringList graphText(const MonthReport& r, int from, int count) {
        QStringList out;
        for (int i = from; i < from + count && i < r.graph.size(); ++i) {
            const GraphPoint& p = r.graph[i];
            out << (p.gap ? QStringLiteral("%1:-").arg(p.x) : QStringLiteral("%1:%2").arg(p.x).arg(p.y));
        }
        return out;
    }
};

QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EConvertError& e) {
        return e.message();
    }
    return QString();
}
} // namespace

// Checks how a two-character hour code becomes a value. For sensor type "T" the value is raw / 10
// - 100, so "<=" (raw 1) gives -99.9 and raw 2599 gives 159.9. For type "P" it is raw / 10 - 200,
// so raw 3599 gives 159.9. A value counts only from -200.0 to 159.9 inclusive: raw 2600 (160.0)
// and raw -1001 (-200.1) do not.
TEST_F(ReportEngine, DecoderLimitsForOrdinaryAndPSensors) {
    struct Case {
        const char* sensorType;
        QString code;
        double value;
        bool counts;
    } cases[] = {
        {"T", QStringLiteral("<<"), -100.0, true},  {"P", QStringLiteral("<<"), -200.0, true},
        {"T", QStringLiteral("<="), -99.9, true}, // raw 1
        {"T", QStringLiteral("=<"), -94.0, true}, // raw 60
        {"T", QStringLiteral("g<"), 158.0, true}, // raw 2580
        {"T", codeOfRaw(2599), 159.9, true},        {"T", codeOfRaw(2600), 160.0, false},
        {"T", codeOfRaw(-1000), -200.0, true}, // digits below "<" count as negative
        {"T", codeOfRaw(-1001), -200.1, false},     {"P", codeOfRaw(3599), 159.9, true},
        {"P", codeOfRaw(3600), 160.0, false},       {"P", codeOfRaw(-1), -200.1, false},
        {"p", QStringLiteral("<<"), -100.0, true}, // the type test is case-sensitive
        {"PP", QStringLiteral("<<"), -100.0, true},
    };
    // The sensor type is set before each decode because the offset depends on it; "p" and "PP"
    // expect the "T" result.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sensorType) + " " + c.code.toStdString());
        CurrentChart.sensorType = QString::fromLatin1(c.sensorType);
        EXPECT_NEAR(DecodeHourValue(c.code), c.value, 1e-9);
        int raw = 0;
        // ASSERT stops the case if the code does not parse, so HourCodeCounts is never given an
        // unset raw.
        ASSERT_TRUE(HourCodeRaw(c.code, raw));
        EXPECT_EQ(HourCodeCounts(raw), c.counts);
    }
    int raw = 0;
    // A single character is not a whole code: HourCodeRaw reports failure and DecodeHourValue
    // gives NaN rather than a number.
    EXPECT_FALSE(HourCodeRaw(QStringLiteral("<"), raw));
    EXPECT_TRUE(std::isnan(DecodeHourValue(QStringLiteral("<"))));
}

// Every character in the separator set splits. Text after the last separator is dropped, so "abc"
// and "a,b" lose their tail. "a,,b," keeps the empty middle field, and "P(1,2)x" yields P, 1 and 2
// while x is lost.
TEST_F(ReportEngine, SplitByEditionRuleDropsTheTextAfterTheLastSeparator) {
    const struct {
        const char* text;
        QStringList fields;
    } cases[] = {
        {"a,,b,", {"a", "", "b"}}, {"a,b", {"a"}}, {"", {}}, {"abc", {}}, {"P(1,2)x", {"P", "1", "2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitByEditionRule(QString::fromLatin1(c.text), QStringLiteral(",()")), c.fields);
}

// headerLine builds a thirteen-field line whose date part is expected to give year 96 and month 3.
// A twelve-field line is ignored without an error.
TEST_F(ReportEngine, HeaderIsAppliedOnlyWithThirteenFields) {
    ReadReportHeader(headerLine(QStringLiteral("H"), 2, QStringLiteral("P"), -5, 45));
    EXPECT_EQ(CurrentChart.deviceType, "H");
    EXPECT_EQ(CurrentChart.sensorNumber, 2);
    EXPECT_EQ(CurrentChart.sensorType, "P");
    EXPECT_EQ(CurrentChart.bandLow, -5);
    EXPECT_EQ(CurrentChart.bandHigh, 45);
    EXPECT_EQ(CurrentChart.LogTime.year, 96);
    EXPECT_EQ(CurrentChart.LogTime.month, 3);
    // Twelve fields: the previous file's values stay in force.
    ReadReportHeader(QStringLiteral("Para(0,1,X,0,9,X,1,2,0,0,97,"));
    EXPECT_EQ(CurrentChart.deviceType, "H");
    EXPECT_EQ(CurrentChart.bandLow, -5);
    // A bad limit leaves the whole header as it was.
    EXPECT_EQ(errorOf([] { ReadReportHeader(QStringLiteral("Para(0,1,X,0,1,X,x,5,0,0,96,3,1):1,b#")); }),
              "'x' is not a valid integer value");
    // After the conversion error neither the device type nor the sensor type changed, so no field
    // is assigned until every field has converted.
    EXPECT_EQ(CurrentChart.deviceType, "H");
    EXPECT_EQ(CurrentChart.sensorType, "P");
}

// The worked example (ReportFixtures.h), month 1, by hand:
//  P = 3: day 1: (10 + 14) / 2 = 12, 12, 20, 20, 30, 30, two gaps; day 2: 24 x 4, 26 x 4.
//         n = 14, sum 324, mean 23.142857; squared deviations 397.714 / 13 = 30.593, SD 5.53,
//         CV 5.531 / 23.143 = 0.24. Day 1 min 12 max 30, day 2 min 24 max 26.
//  P = 1: 17 + 24 = 41 hours, sum 360 + 600 = 960, mean 23.41; squares 1073.95 / 40, SD 5.18, CV 0.22.
//  P = 6: day 1: (10 + 14 + 36) / 5 = 12, 20, 30, gap; day 2: 24, 24, 26, 26. n = 7, sum 162,
//         mean 23.14, squares 198.857 / 6 = 33.14, SD 5.76, CV 0.25.
//  P = 12: day 1: (10 + 14 + 36 + 120) / 11 = 16.36, 30; day 2: 24, 26. n = 4, sum 96.36, mean 24.09,
//         squares 98.28 / 3, SD 5.72, CV 0.24.
//  P = 24: day 1: 360 / 17 = 21.18 at x = 2; day 2: 25 at x = 3. n = 2, mean 23.09,
//         SD = 3.8235 / sqrt 2 = 2.70, CV 0.12.
TEST_F(ReportEngine, WorkedExampleForEveryPeriod) {
    // The worked example's last day line is in month 1, which the loader leaves as the current
    // month.
    LoadReportData(workedExample());
    ASSERT_EQ(CurrentChart.currentMonth, 1);
    const struct {
        int P;
        int n;
        const char* stats;
        QStringList day1Cells;
        QString day1Min, day1Max, day2Min, day2Max;
    } cases[] = {
        {1,
         41,
         "Mean = 23.41 ,  SD = 5.18  ,  CV = 0.22",
         {"  10.0", "", "  14.0", "  12.0"},
         "  10.0",
         "  30.0",
         "  24.0",
         "  26.0"},
        {3,
         14,
         "Mean = 23.14 ,  SD = 5.53  ,  CV = 0.24",
         {"  12.0", "  12.0", "  20.0", "  20.0", "  30.0", "  30.0", "", ""},
         "  12.0",
         "  30.0",
         "  24.0",
         "  26.0"},
        {6,
         7,
         "Mean = 23.14 ,  SD = 5.76  ,  CV = 0.25",
         {"  12.0", "  20.0", "  30.0", ""},
         "  12.0",
         "  30.0",
         "  24.0",
         "  26.0"},
        {12,
         4,
         "Mean = 24.09 ,  SD = 5.72  ,  CV = 0.24",
         {"  16.4", "  30.0"},
         "  16.4",
         "  30.0",
         "  24.0",
         "  26.0"},
        {24,
         2,
         "Mean = 23.09 ,  SD = 2.70  ,  CV = 0.12",
         {"  21.2"},
         "  21.2",
         "  21.2",
         "  25.0",
         "  25.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.P);
        CurrentChart.meanHours = c.P;
        const MonthReport r = DrawMonthReport(1, true, true);
        // Periods per day: P = 3 gives 8 period columns. The table then has the day column, the
        // periods, Min at periods + 1 and Max at periods + 2, hence periods + 3 columns.
        const int periods = 24 / c.P;
        EXPECT_EQ(r.periodCount, c.n);
        // With statistics on and more than one average, the foot has three lines: the statistics,
        // an empty line and the date line last.
        ASSERT_EQ(r.foot.size(), 3);
        EXPECT_EQ(r.foot[0], QString::fromLatin1(c.stats));
        EXPECT_EQ(r.foot[1], "");
        // Month 1 gives 32 rows: the heading row plus 31 day rows.
        EXPECT_EQ(r.table.rowCount, 32);
        EXPECT_EQ(r.table.colCount, periods + 3);
        // Cells are addressed (column, row): column k + 1 is period k and row 1 is day 1.
        for (int k = 0; k < c.day1Cells.size(); ++k)
            EXPECT_EQ(r.table.cell(k + 1, 1), c.day1Cells[k]) << k;
        EXPECT_EQ(r.table.cell(periods + 1, 1), c.day1Min);
        EXPECT_EQ(r.table.cell(periods + 2, 1), c.day1Max);
        EXPECT_EQ(r.table.cell(periods + 1, 2), c.day2Min);
        EXPECT_EQ(r.table.cell(periods + 2, 2), c.day2Max);
        // Day 3 and later: no reading, so no cell and no extreme.
        for (int k = 1; k <= periods + 2; ++k)
            EXPECT_EQ(r.table.cell(k, 3), "");
        ASSERT_EQ(r.dailyMin.size(), 2);
        // Daily extremes are plotted at mid-day, x = day + 0.5.
        EXPECT_EQ(r.dailyMin[0].x(), 1.5);
        EXPECT_EQ(r.dailyMax[1].x(), 2.5);
        // One gap at the start, then one point or gap per period of the 31 days.
        EXPECT_EQ(r.graph.size(), 1 + 31 * periods);
    }
}

// A point's x is day + (period + 1) / periods, so day 1's first three-hour average sits at 1 + 1/8
// = 1.125. The leading gap is at x = 1. GraphSegments cuts the line at gaps: day 1's six averages
// form one run and day 2's eight another. The last of those eight ends at x = 3.0.
TEST_F(ReportEngine, GraphPointsStandAtTheEndOfTheirPeriodAndGapsSitAtTheLowerLimit) {
    LoadReportData(workedExample());
    CurrentChart.meanHours = 3;
    // In these tests the second argument switches the daily extremes and the third the statistics
    // line.
    const MonthReport r = DrawMonthReport(1, false, true);
    EXPECT_EQ(graphText(r, 0, 10), QStringList({"1:-", "1.125:12", "1.25:12", "1.375:20", "1.5:20",
                                                "1.625:30", "1.75:30", "1.875:-", "2:-", "2.125:24"}));
    for (const GraphPoint& p : r.graph)
        if (p.gap) {
            EXPECT_EQ(p.y, 20.0);
        }
    const auto runs = GraphSegments(r.graph);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].size(), 6);
    EXPECT_EQ(runs[1].size(), 8);
    EXPECT_EQ(runs[1].last(), QPointF(3.0, 26.0));
    // Without the switch: no extremes in the chart or the table.
    EXPECT_TRUE(r.dailyMin.isEmpty());
    EXPECT_EQ(r.table.cell(9, 1), "");

    CurrentChart.meanHours = 24;
    const MonthReport day = DrawMonthReport(1, true, false);
    // At P = 24 each day's point stands at day + 1 and keeps the unrounded mean 360 / 17 =
    // 21.1765. The extreme marks below use the value rounded to a tenth.
    EXPECT_EQ(graphText(day, 0, 4), QStringList({"1:-", "2:21.1765", "3:25", "4:-"}));
    EXPECT_EQ(day.dailyMin[0], QPointF(1.5, 21.2));
    EXPECT_EQ(day.dailyMax[0], QPointF(1.5, 21.2));
    EXPECT_EQ(day.foot.size(), 1); // statistics switched off
}

// The store is indexed [month - 1][day - 1][hour]. A second line for the same day replaces the
// first, and an hour that does not count is left at 0 with its valid flag 0.
TEST_F(ReportEngine, LoadingKeepsTheLaterLineOfADayAndClearsTheOldFile) {
    LoadReportData(workedExample());
    EXPECT_EQ(HourData[0][1][0], 24.0); // the 99s were replaced
    EXPECT_EQ(HourValid[0][0][1], 0);
    EXPECT_EQ(HourData[0][0][1], 0.0);
    EXPECT_EQ(HourValid[0][0][2], 1);
    // The next file starts from a cleared store.
    LoadReportData({headerLine(), dayLine(2, 5, sameHours(1.0))});
    // The second load first cleared the store, so day 1 of month 1 no longer counts. The start and
    // end months now come from the single month-2 line.
    EXPECT_EQ(HourValid[0][0][2], 0);
    EXPECT_EQ(HourValid[1][4][23], 1);
    EXPECT_EQ(CurrentChart.startMonth, 2);
    EXPECT_EQ(CurrentChart.endMonth, 2);
}

// Only hours 0 and 2 count in the first period, so its average is (10 + 13) / 2 = 11.5. The second
// period has no counting hour: its cell is empty and graph[2] is a gap, since graph[0] is the
// leading gap.
TEST_F(ReportEngine, ThreeHourPeriodAveragesOnlyTheHoursThatCount) {
    Hours hours;
    hours << 10.0 << std::nullopt << 13.0 << std::nullopt << std::nullopt << std::nullopt;
    LoadReportData({headerLine(), dayLine(4, 1, hours)});
    const MonthReport r = DrawMonthReport(4, true, true);
    EXPECT_EQ(r.table.cell(1, 1), "  11.5");
    EXPECT_EQ(r.table.cell(2, 1), "");
    EXPECT_TRUE(r.graph[2].gap);
    EXPECT_EQ(r.graph[2].y, 20.0);
    // One average in the whole month: no statistics line.
    EXPECT_EQ(r.periodCount, 1);
    EXPECT_EQ(r.foot.size(), 1);
}

// Raw 0 with the "P" offset decodes to -200.0 and raw 300 to -170.0. The day line is written by
// hand: month 1, day 1, 24 codes, then a trailing comma so the split keeps the hour text.
TEST_F(ReportEngine, ADayWhoseSmallestAverageIsMinus200HasNoExtremes) {
    CurrentChart.sensorType = QStringLiteral("P");
    QString codes;
    for (int h = 0; h < 24; ++h)
        codes += h < 3 ? codeOfRaw(0) : codeOfRaw(300); // -200.0, then -170.0
    LoadReportData(
        {headerLine(QStringLiteral("T"), 0, QStringLiteral("P")), QStringLiteral("1,1,%1,").arg(codes)});
    const MonthReport r = DrawMonthReport(1, true, true);
    // The -200.0 average is still shown in the table, yet the day gets no Min/Max cell and no
    // extreme mark.
    EXPECT_EQ(r.table.cell(1, 1), "  -200.0");
    EXPECT_EQ(r.table.cell(2, 1), "  -170.0");
    EXPECT_TRUE(r.dailyMin.isEmpty());
    EXPECT_EQ(r.table.cell(9, 1), "");
}

// With P = 24 day 1 averages (21.2 + 21.3) / 2 = 21.25, marked as 21.2. Day 2 averages 21.75,
// marked as 21.8. Halves go to the even tenth.
TEST_F(ReportEngine, ExtremeMarksRoundHalvesToTheEvenTenth) {
    LoadReportData({headerLine(), dayLine(1, 1, Hours{21.2, 21.3}), dayLine(1, 2, Hours{21.7, 21.8})});
    CurrentChart.meanHours = 24;
    const MonthReport r = DrawMonthReport(1, true, true);
    ASSERT_EQ(r.dailyMin.size(), 2);
    EXPECT_EQ(r.dailyMin[0].y(), 21.2); // 21.25
    EXPECT_EQ(r.dailyMax[1].y(), 21.8); // 21.75
}

// For month 7 the table has 31 rows, one heading and 30 days. Day 31 is stored but not drawn, so
// only day 30's eight periods count and one daily maximum appears.
TEST_F(ReportEngine, LaterMonthsHaveThirtyDaysAndDay31IsNeverDrawn) {
    LoadReportData({headerLine(), dayLine(7, 30, sameHours(5.0)), dayLine(7, 31, sameHours(6.0))});
    EXPECT_EQ(HourValid[6][30][0], 1); // stored
    const MonthReport r = DrawMonthReport(7, true, true);
    EXPECT_EQ(r.table.rowCount, 31);
    EXPECT_EQ(r.table.cell(0, 30), "  7/30");
    EXPECT_EQ(r.periodCount, 8);
    EXPECT_EQ(r.dailyMax.size(), 1);
}

// Lines whose month is outside 1 to 12 or whose day is outside 1 to 31 are skipped without an
// error. Only the 2/3 line sets the current, start and end months.
TEST_F(ReportEngine, DayLinesBeyondTheStoreAreSkipped) {
    LoadReportData({headerLine(), dayLine(2, 3, sameHours(1.0)), dayLine(13, 1, sameHours(1.0)),
                    dayLine(0, 1, sameHours(1.0)), dayLine(2, 32, sameHours(1.0)),
                    dayLine(-1, 0, sameHours(1.0))});
    EXPECT_EQ(CurrentChart.currentMonth, 2);
    EXPECT_EQ(CurrentChart.startMonth, 2);
    EXPECT_EQ(CurrentChart.endMonth, 2);
}

// Each hour takes two characters, so the lone "<" after two codes is not read as hour 2.
TEST_F(ReportEngine, AShortHourTextCountsOnlyItsWholeCodes) {
    LoadReportData({headerLine(), QStringLiteral("1,1,%1%2<,").arg(codeOf(5.0), codeOf(7.0))});
    EXPECT_EQ(HourValid[0][0][0], 1);
    EXPECT_EQ(HourValid[0][0][1], 1);
    EXPECT_EQ(HourValid[0][0][2], 0); // a single character left
    EXPECT_EQ(HourValid[0][0][23], 0);
    // A longer text is read up to hour 23.
    LoadReportData({headerLine(), dayLine(1, 1, sameHours(5.0)).chopped(1) + QStringLiteral("<<<<,")});
    EXPECT_EQ(HourValid[0][0][23], 1);
}

// Each damaged input ends in an EConvertError message. An empty list fails on index 0, and "3,5,"
// splits into only two fields, so index 2 fails. ResetReportStore keeps the cases independent.
TEST_F(ReportEngine, DamagedFilesStopWithThePlatformErrors) {
    const struct {
        const char* what;
        QStringList lines;
        const char* error;
    } cases[] = {
        {"empty", {}, "List index out of bounds (0)"},
        {"two fields", {headerLine(), QStringLiteral("3,5,")}, "List index out of bounds (2)"},
        {"month not a number",
         {headerLine(), QStringLiteral("x3,5,<<,")},
         "'x3' is not a valid integer value"},
        {"empty day", {headerLine(), QStringLiteral("3,,<<,")}, "'' is not a valid integer value"},
        {"garbage", {headerLine(), QString::fromLatin1("\x01\xff\x7f,\x80(\x02)")}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetReportStore();
        const QString error = errorOf([&] { LoadReportData(c.lines); });
        if (c.error)
            EXPECT_EQ(error, QString::fromLatin1(c.error));
        else
            EXPECT_FALSE(error.isEmpty());
    }
    // Lines before the bad one stay loaded, the header too.
    CurrentChart.currentMonth = 0;
    bool headerSeen = false;
    EXPECT_FALSE(errorOf([&] {
                     // The callback passed as the second argument ran, and the header values
                     // stayed in force even though loading stopped on the third line.
                     LoadReportData({headerLine(QStringLiteral("H"), 2, QStringLiteral("T"), 3, 9),
                                     dayLine(4, 2, sameHours(8.0)), QStringLiteral("bad")},
                                    [&] { headerSeen = true; });
                 }).isEmpty());
    EXPECT_TRUE(headerSeen);
    EXPECT_EQ(CurrentChart.bandHigh, 9);
    EXPECT_EQ(CurrentChart.currentMonth, 4);
    EXPECT_EQ(HourValid[3][1][5], 1);
}

// Months cycle through 1 to 12. The last line, i = 99999, has 99999 % 12 = 3, so month 4 is
// current.
TEST_F(ReportEngine, AHundredThousandLinesLoad) {
    QStringList lines{headerLine()};
    for (int i = 0; i < 100000; ++i)
        lines << dayLine(1 + i % 12, 1 + i % 31, sameHours(i % 50));
    LoadReportData(lines);
    EXPECT_EQ(CurrentChart.startMonth, 1);
    EXPECT_EQ(CurrentChart.endMonth, 12);
    EXPECT_EQ(CurrentChart.currentMonth, 1 + 99999 % 12);
}

TEST_F(ReportEngine, NoMonthToDrawGivesTheEmptyLayout) {
    // Months outside 1 to 12 give an undrawn report: no graph, the 31-row table and the initial
    // foot.
    for (int month : {0, 13, -1}) {
        const MonthReport r = DrawMonthReport(month, true, true);
        EXPECT_FALSE(r.drawn);
        EXPECT_TRUE(r.graph.isEmpty());
        EXPECT_EQ(r.table.rowCount, 31);
        EXPECT_EQ(r.foot, InitialReportFoot());
    }
    // An averaging period that is not one of the menu's never divides by zero.
    CurrentChart.meanHours = 0;
    // A period of 0 yields 27 columns, which is 24 period columns plus 3, as for one-hour periods.
    EXPECT_EQ(DrawMonthReport(1, true, true).table.colCount, 27);
}

TEST_F(ReportEngine, TableLayoutBeforeAnyFile) {
    // Three-hour periods and 30 days give 8 + 3 columns and 30 + 1 rows. The heading row labels
    // each period by its end hour, 3 to 24. Before any file the day labels read "0/day".
    const ReportTableLayout t = SetupReportTable(3, 30);
    EXPECT_EQ(t.rowCount, 31);
    EXPECT_EQ(t.colCount, 11);
    EXPECT_EQ(t.cell(0, 0), "Day\\Hour");
    EXPECT_EQ(t.cell(1, 0), "  3");
    EXPECT_EQ(t.cell(8, 0), "  24");
    EXPECT_EQ(t.cell(9, 0), " Min");
    EXPECT_EQ(t.cell(10, 0), " Max");
    EXPECT_EQ(t.cell(0, 1), "  0/1");
    EXPECT_EQ(t.cell(0, 30), "  0/30");
}

// FormatMeanSD(n) reads PeriodMeans[0] to [n - 1]. For 10, 20 and 30 the mean is 20 and the SD is
// sqrt((100 + 0 + 100) / 2) = 10, so CV = 10 / 20 = 0.50. For -1 and 1 the SD is sqrt(2 / 1) =
// 1.41.
TEST_F(ReportEngine, StatisticsLine) {
    PeriodMeans[0] = 10;
    PeriodMeans[1] = 20;
    PeriodMeans[2] = 30;
    EXPECT_EQ(FormatMeanSD(3), "Mean = 20.00 ,  SD = 10.00  ,  CV = 0.50");
    // A mean of 0 has no coefficient of variation.
    PeriodMeans[0] = -1;
    PeriodMeans[1] = 1;
    EXPECT_EQ(FormatMeanSD(2), "Mean = 0.00 ,  SD = 1.41  ,  CV = --");
}

TEST_F(ReportEngine, DateLineNamesTheMonthAndTheYearFolder) {
    // The year text is taken from the file path only when ShowYear is 1. In these cases one- and
    // two-digit folder names show, a four-digit name does not, and a non-numeric folder gives an
    // empty year.
    LoadReportData({headerLine(), dayLine(2, 1, sameHours(1.0))});
    const struct {
        int showYear;
        const char* path;
        const char* year;
    } cases[] = {
        {1, "/data/96/Temp_b0.rep", "96"},
        {1, "/data/0/Temp_b0.rep", "0"}, // 1400
        {1, "/data/3/Temp_b0.rep", "3"},
        {1, "/data/89/Temp_b0.rep", "89"},
        {1, "/lab92/97/Temp_b0.rep", "97"}, // the year folder, not another number in the path
        {1, "/data/1405/Temp_b0.rep", ""},
        {1, "/data/96/May/Temp_b0.rep", "96"}, // outside a year folder a year of the nineties still shows
        {1, "/data/copies/Temp_b0.rep", ""},
        {0, "/data/96/Temp_b0.rep", ""},
        {0, "/data/3/Temp_b0.rep", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Settings.ShowYear = c.showYear;
        CurrentChart.FileName = QString::fromLatin1(c.path);
        const MonthReport r = DrawMonthReport(2, false, true);
        // The expected date line puts month 2 and the year text from the table into the fixed
        // line.
        EXPECT_EQ(r.foot.last(), QStringLiteral("تاریخ : 2- اردیبهشت ماه سال  %1                 امضاء")
                                     .arg(QString::fromLatin1(c.year)));
    }
}
