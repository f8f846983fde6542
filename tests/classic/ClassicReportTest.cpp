// The earlier build's report engine: its splitter, reading bounds, comment lines, short lines,
// header trap and file names.
#include "ClassicFixtures.h"
#include "Convert.h"
#include "Download.h"
#include "FieldSplit.h"
#include "ReportEngine.h"
#include "TestSupport.h"

namespace {
// Fixture for the earlier build's report engine; the loads below take its comments array as the
// per-month comment lists.
class ClassicReport : public ClassicTest {
  protected:
    // One list per month, indexed by month minus one: month 8's comments land in comments[7]. Each
    // load empties every list before filling it.
    QStringList comments[12];
};
} // namespace

// Separators are ',', '(' and ')'. Text after the last separator is always a field, so "a,,b,"
// ends in an empty field and ")" in "Para(0,1)" yields a fourth, empty one. Colons are not
// separators, so a comment's time stays whole.
TEST_F(ClassicReport, SplitterKeepsTheFieldAfterTheLastSeparator) {
    struct Case {
        QString text;
        QStringList fields;
    } cases[] = {
        {"a,b", {"a", "b"}},
        {"a,,b,", {"a", "", "b", ""}},
        {"", {""}},
        {"Comment,8,96/8/26 14:5:door open", {"Comment", "8", "96/8/26 14:5:door open"}},
        {"Para(0,1)", {"Para", "0", "1", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitByEditionRule(c.text, ",()"), c.fields) << c.text.toStdString();
}

// Raw codes are tenths, so -999 is -199.9. For type T a code counts from -999 to 2599; for P from
// 1 to 3599. The upper bound itself is excluded for both.
TEST_F(ClassicReport, ReadingsCountFromMinus199Point9) {
    struct Case {
        const char* type;
        int raw;
        bool counts;
    } cases[] = {
        {"T", -1000, false}, {"T", -999, true}, {"T", 2599, true}, {"T", 2600, false},
        {"P", 0, false},     {"P", 1, true},    {"P", 3599, true}, {"P", 3600, false},
    };
    for (const Case& c : cases) {
        CurrentChart.sensorType = c.type;
        EXPECT_EQ(HourCodeCounts(c.raw), c.counts) << c.type << " " << c.raw;
    }
    // Through a whole load as well: the code of -200.0 leaves its hour empty.
    const QString line = QStringLiteral("01,01,") + rawCode(-1000) + rawCode(-999).repeated(23) + ',';
    // Day 1 of month 1: hour 0 carries -1000, below the T bound, and the other 23 hours carry
    // -999.
    LoadReportData({header(), line}, {}, comments);
    // HourValid and HourData are indexed [month-1][day-1][hour].
    EXPECT_EQ(HourValid[0][0][0], 0);
    EXPECT_EQ(HourValid[0][0][1], 1);
    EXPECT_NEAR(HourData[0][0][1], -199.9, 1e-9);
}

TEST_F(ClassicReport, CommentLinesGoToTheirMonthAndShortLinesAreSkipped) {
    // Dropping the first character of a 55-character day line gives a 54-character line, which the
    // load must skip.
    const QString day54 = day55(8, 3, 21.0).mid(1); // "8,03,..." : one character short
    ASSERT_EQ(day54.size(), 54);
    // The month-13 comment, the non-numeric month and the comment with no text all fail to reach
    // any list.
    const QStringList lines = {header(),
                               day55(7, 30, 20.0),
                               "Comment,8,96/8/26 14:5:door open",
                               "Comment,8,96/8/27 9:0:left, then closed",
                               "Comment,7,96/7/2 8:1:calibrated",
                               "Comment,13,out of range",
                               "Comment,x,not a month",
                               "Comment,8",
                               day54,
                               QString(60, 'x'), // long, but no fields
                               day55(8, 2, 22.0)};
    // This stale entry shows that the load clears the lists first.
    comments[3] << "stale";
    LoadReportData(lines, {}, comments);
    // The second comment is cut at "left" because its comma splits it; only the third field is
    // kept.
    EXPECT_EQ(comments[7], (QStringList{"96/8/26 14:5:door open", "96/8/27 9:0:left"}));
    EXPECT_EQ(comments[6], QStringList{"96/7/2 8:1:calibrated"});
    EXPECT_TRUE(comments[3].isEmpty());
    // Start and end months come from the date lines, 7 and 8, and the current month is the last
    // one read.
    EXPECT_EQ(CurrentChart.startMonth, 7);
    EXPECT_EQ(CurrentChart.endMonth, 8);
    EXPECT_EQ(CurrentChart.currentMonth, 8);
    // Day 3 of month 8 is the short line, so its hours stay invalid while day 2 is loaded.
    EXPECT_EQ(HourValid[7][2][0], 0); // the 54-character line
    EXPECT_EQ(HourValid[7][1][0], 1);
    EXPECT_NEAR(HourData[6][29][5], 20.0, 1e-9);
    // None of the bad lines raises a message box.
    EXPECT_TRUE(boxes.boxes.empty());

    // The date line of month 8 is followed by month 8's comments only.
    CurrentChart.meanHours = 3;
    // The foot is the date line followed by that month's comments.
    const QStringList foot8 = DrawMonthReport(8, false, false, comments).foot;
    ASSERT_EQ(foot8.size(), 3);
    EXPECT_TRUE(foot8[0].startsWith(QStringLiteral("تاریخ : ")));
    EXPECT_EQ(foot8.mid(1), comments[7]);
    EXPECT_EQ(DrawMonthReport(7, false, false, comments).foot.mid(1), comments[6]);
    // Month 9 has no comments, so only the date line remains.
    EXPECT_EQ(DrawMonthReport(9, false, false, comments).foot.size(), 1);
}

TEST_F(ClassicReport, AFileOfCommentsOnlyGivesNoData) {
    CurrentChart.currentMonth = 5;
    LoadReportData({header(), "Comment,5,a", "Comment,6,b"}, {}, comments);
    // With no date line, start stays at 13 and end at 0, and the current month keeps its earlier
    // value.
    EXPECT_EQ(CurrentChart.startMonth, 13);
    EXPECT_EQ(CurrentChart.endMonth, 0);
    EXPECT_EQ(CurrentChart.currentMonth, 5);
    EXPECT_EQ(comments[4], QStringList{"a"});
    EXPECT_EQ(comments[5], QStringList{"b"});
    // The next load empties every month's list.
    LoadReportData({header()}, {}, comments);
    for (const QStringList& c : comments)
        EXPECT_TRUE(c.isEmpty());
}

TEST_F(ClassicReport, ABadHeaderFieldKeepsWhatWasReadBeforeIt) {
    struct Case {
        QString line;
        QString devType;
        int senNumber;
        QString senType;
        int low, high;
    } cases[] = {
        {header("H", "2", "H", "15", "25"), "H", 2, "H", 15, 25},
        {header("H", "x", "H", "15", "25"), "H", 9, "P", 1, 2},
        {header("H", "2", "H", "15", "y"), "H", 2, "H", 15, 2},
        {header("H", "2", "H", "", "25"), "H", 2, "H", 1, 2},
    };
    for (const Case& c : cases) {
        boxes.boxes.clear();
        // Known values are set before each case so that fields left unread show through.
        CurrentChart.deviceType = "Q";
        CurrentChart.sensorNumber = 9;
        CurrentChart.sensorType = "P";
        CurrentChart.bandLow = 1;
        CurrentChart.bandHigh = 2;
        EXPECT_NO_THROW(ReadReportHeader(c.line));
        EXPECT_EQ(CurrentChart.deviceType, c.devType) << c.line.toStdString();
        EXPECT_EQ(CurrentChart.sensorNumber, c.senNumber) << c.line.toStdString();
        EXPECT_EQ(CurrentChart.sensorType, c.senType) << c.line.toStdString();
        EXPECT_EQ(CurrentChart.bandLow, c.low) << c.line.toStdString();
        EXPECT_EQ(CurrentChart.bandHigh, c.high) << c.line.toStdString();
        // A case is bad when any field after the device type failed to read; exactly one box must
        // then be shown.
        const bool bad = c.devType == "H" && (c.senNumber != 2 || c.low != 15 || c.high != 25);
        EXPECT_EQ(boxes.texts(), bad ? QStringList{"نتوانستم تنظیمات را از فایل بخوانم"} : QStringList())
            << c.line.toStdString();
    }
}

TEST_F(ClassicReport, DataFilesAreNamedIdSlotName) {
    // Earlier build: id, slot plus one, underscore, name, ".rep".
    EXPECT_EQ(RepFileName("Temp", "b", 0), "b1_Temp.rep");
    EXPECT_EQ(RepFileName("Room 2", "a", 3), "a4_Room 2.rep");
    Settings.RootDir = "/data/";
    deviceTable[2].ID = "c";
    deviceTable[2].Sensor[1].Name = "Cold";
    // The path is the root, then the year folder, then the file name.
    EXPECT_EQ(SensorRepFile(96, 2, 1), "/data/96/c2_Cold.rep");
    // A name from a logger never leads out of the year folder.
    deviceTable[2].Sensor[1].Name = "../../etc/passwd";
    EXPECT_TRUE(SensorRepFile(96, 2, 1).isEmpty());
    ScopedEdition tavrin(TavrinEdition());
    // Under the Tavrin edition the order changes to name, underscore, id and the zero-based slot.
    EXPECT_EQ(RepFileName("Temp", "b", 0), "Temp_b0.rep");
}
