// The earlier build's main window: comments stored in the data file, the humidity title, the
// emptied chart on a header, the sensor navigation's file names, the read menu's message, the
// joined print heading and the first device's port number.
#include "ClassicFixtures.h"
#include "Clock.h"
#include "CommWindow.h"
#include "Download.h"
#include "MainWindow.h"
#include "Printing.h"
#include "ReadDialog.h"
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "ReportPrint.h"
#include "SettingsTab.h"
#include "TestSupport.h"

#include <QAction>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <memory>

namespace {
// The left-axis titles that HumidityTitleWithoutTheSlotTest compares against exactly; every case
// expects one of these two.
const QString Humidity = QStringLiteral("رطوبت بر حسب درصد غلظت");
const QString Temperature = QStringLiteral("دما برحسب سانتیگراد");

// Each test gets a fresh MainWindow built under a fixed clock, and inputs records every input-box
// call and hands out its queued answers in order.
class ClassicMainWindow : public ClassicTest {
  protected:
    // The base setup runs first, so the folder and the message-box recorder exist before the
    // window is built. Because of the clock set here, every stored comment carries the stamp
    // "96/8/26 14:5", with the minute not padded.
    void SetUp() override {
        ClassicTest::SetUp();
        // 14:05 on day 26 of month 8 of the year 96.
        SetFixedClock(QDateTime(QDate(2017, 11, 17), QTime(14, 5)));
        form = std::make_unique<MainWindow>();
        form->resize(900, 600);
    }
    // The window is destroyed before the base teardown, the reverse of the order in SetUp.
    void TearDown() override {
        form.reset();
        ClassicTest::TearDown();
    }
    // The name is appended to folder.path() as it is, the same way the navigation test builds the
    // file names it expects.
    QString writeFile(const QString& name, const QStringList& lines) {
        folder.writeLines(name, lines);
        return folder.path() + name;
    }

    InputBoxRecorder inputs;
    std::unique_ptr<MainWindow> form;
};
} // namespace

// Before any file is opened, no month holds a comment and readFoundData is false.
TEST_F(ClassicMainWindow, ChartCommentsAreCreatedEmpty) {
    for (const QStringList& c : form->ChartComment)
        EXPECT_TRUE(c.isEmpty());
    EXPECT_FALSE(form->readFoundData);
}

// A comment is appended to the file as "Comment,<month>,<stamp>:<text>". It also becomes the last
// foot line and goes into ChartComment[month - 1], so month 8 lands at index 7.
TEST_F(ClassicMainWindow, ACommentIsStoredInTheFileAndComesBackUnderItsMonth) {
    const QString path =
        writeFile("96/b1_Temp.rep", QStringList{header()} + monthLines(7, 20.0) + monthLines(8, 21.0));
    form->OpenDataFile(path);
    // A file holding months 7 and 8 opens on its last month, so the comment is filed under month
    // 8.
    ASSERT_EQ(CurrentChart.currentMonth, 8);
    const QStringList before = folder.readLines("96/b1_Temp.rep");

    inputs.answers = {"door open"};
    form->addCommentClick();
    ASSERT_EQ(inputs.calls.size(), 1u);
    EXPECT_EQ(inputs.calls[0].caption, QStringLiteral("افزودن توضیحات به نمودار"));
    EXPECT_TRUE(inputs.calls[0].prompt.isEmpty());
    EXPECT_TRUE(inputs.calls[0].defaultText.isEmpty());
    // Every reading stays; the comment is the new last line.
    EXPECT_EQ(folder.readLines("96/b1_Temp.rep"), before + QStringList{"Comment,8,96/8/26 14:5:door open"});
    EXPECT_EQ(form->reportChart->footLines().last(), "96/8/26 14:5:door open");
    EXPECT_EQ(form->ChartComment[7], QStringList{"96/8/26 14:5:door open"});

    // A line break would make the rest of the comment a line of its own.
    inputs.answers = {"two\nlines\r"};
    form->addCommentClick();
    // "two\nlines\r" is stored as "two lines ": each break becomes a space, and the \r leaves the
    // trailing one. The file grows by exactly one line per comment, which gives before.size() + 2.
    EXPECT_EQ(folder.readLines("96/b1_Temp.rep").last(), "Comment,8,96/8/26 14:5:two lines ");
    EXPECT_EQ(folder.readLines("96/b1_Temp.rep").size(), before.size() + 2);

    // A comma ends what comes back.
    inputs.answers = {"fan off, door shut"};
    form->addCommentClick();
    // The file keeps the whole text, commas included; only the reopened foot line stops at the
    // first comma, which gives "fan off".
    EXPECT_EQ(folder.readLines("96/b1_Temp.rep").last(), "Comment,8,96/8/26 14:5:fan off, door shut");

    // Opened again: under month 8's date line, not under month 7's, and the data is all there.
    form->OpenDataFile(path);
    QStringList foot = form->reportChart->footLines();
    ASSERT_GE(foot.size(), 2);
    EXPECT_EQ(foot.mid(foot.size() - 3),
              (QStringList{"96/8/26 14:5:door open", "96/8/26 14:5:two lines ", "96/8/26 14:5:fan off"}));
    // The line just before the three comments is month 8's date line.
    EXPECT_TRUE(foot[foot.size() - 4].startsWith(QStringLiteral("تاریخ : ")));
    EXPECT_EQ(CurrentChart.startMonth, 7);
    EXPECT_EQ(CurrentChart.endMonth, 8);
    form->showPreviousMonth();
    ASSERT_EQ(CurrentChart.currentMonth, 7);
    foot = form->reportChart->footLines();
    // In month 7 the date line is last, and none of month 8's comments appear there.
    EXPECT_TRUE(foot.last().startsWith(QStringLiteral("تاریخ : ")));
    EXPECT_FALSE(foot.join('\n').contains("door open"));
    EXPECT_TRUE(boxes.boxes.empty());
}

// With no file open, the click only shows the message. With a file open, an empty answer and a
// cancelled box both leave the file's bytes, the foot lines and ChartComment untouched, yet each
// still opens the box, which gives two calls.
TEST_F(ClassicMainWindow, NoCommentWithoutAFileOrAnAnswer) {
    // No file open: the message and no input box.
    form->addCommentClick();
    EXPECT_EQ(boxes.texts(), QStringList{"نموداری برای افزودن توضیحات انتخاب نشده است"});
    EXPECT_TRUE(inputs.calls.empty());

    const QString path = writeFile("96/b1_Temp.rep", QStringList{header()} + monthLines(8, 21.0));
    form->OpenDataFile(path);
    const QByteArray bytes = folder.read("96/b1_Temp.rep");
    const QStringList foot = form->reportChart->footLines();
    for (const char* answer : std::initializer_list<const char*>{"", nullptr}) { // empty, cancelled
        inputs.answers.clear();
        // For nullptr nothing is queued, so the recorder has no answer to give.
        if (answer) inputs.answers = {answer};
        form->addCommentClick();
        EXPECT_EQ(folder.read("96/b1_Temp.rep"), bytes);
        EXPECT_EQ(form->reportChart->footLines(), foot);
        EXPECT_TRUE(form->ChartComment[7].isEmpty());
    }
    EXPECT_EQ(inputs.calls.size(), 2u);
}

// Only the header's fields decide the title. Names containing RH or the humidity word still give
// the temperature title in the last three cases. A sensor type of H gives humidity even with a
// device type of T. A device type of H gives humidity with sensor number 0 but not with 2, and a
// lowercase h gives temperature.
TEST_F(ClassicMainWindow, HumidityTitleWithoutTheSlotTest) {
    struct Case {
        QString file;
        QString devType, senNumber, senType;
        QString title;
    } cases[] = {
        {"b1_RoomRH.rep", "H", "0", "T", Humidity},
        {"b1_Room.rep", "T", "0", "H", Humidity},
        {"b1_humidity.rep", "H", "0", "T", Humidity},
        {QStringLiteral("b1_رطوبت اتاق.rep"), "H", "0", "T", Humidity},
        {"b3_Room.rep", "H", "2", "T", Temperature}, // Tavrin would call slot 2 humidity
        {"b1_RoomRH.rep", "T", "2", "T", Temperature},
        {QStringLiteral("b1_رطوبت.rep"), "h", "0", "T", Temperature},
    };
    for (const Case& c : cases) {
        const QString path =
            writeFile("96/" + c.file, {header(c.devType, c.senNumber, c.senType), day55(8, 1, 50.0)});
        form->OpenDataFile(path);
        // The file name is printed with a failing case.
        EXPECT_EQ(form->LeftAxis->titleText(), c.title) << c.file.toStdString();
    }
}

// A header read empties the daily maximum and minimum series and every graph run, then draws each
// limit from x 0 to 32: header fields 5 and 40 become flat lines at y 5 and y 40.
TEST_F(ClassicMainWindow, AHeaderEmptiesAllFiveSeriesAndDrawsTheLimits) {
    // With min/max shown, the daily series are filled by the first open, so their emptying can be
    // seen.
    form->showMinMaxAction->setChecked(true);
    form->OpenDataFile(writeFile("96/b1_Temp.rep", QStringList{header()} + monthLines(8, 21.0)));
    ASSERT_FALSE(form->dailyMaxSeries->points().isEmpty());
    ASSERT_FALSE(form->dailyMinSeries->points().isEmpty());
    ASSERT_FALSE(form->meanSeries->points().isEmpty());
    form->ReadReportHeader(header("T", "1", "T", "5", "40"));
    EXPECT_TRUE(form->dailyMaxSeries->points().isEmpty());
    EXPECT_TRUE(form->dailyMinSeries->points().isEmpty());
    for (QLineSeries* run : form->graphRuns())
        EXPECT_TRUE(run->points().isEmpty());
    EXPECT_EQ(form->lowerBandSeries->points(), (QList<QPointF>{{0, 5}, {32, 5}}));
    EXPECT_EQ(form->upperBandSeries->points(), (QList<QPointF>{{0, 40}, {32, 40}}));

    // A bad field: the message, the header values read so far, and the chart still drawn.
    boxes.boxes.clear();
    form->OpenDataFile(
        writeFile("96/b2_Bad.rep", QStringList{header("T", "1", "T", "7", "x")} + monthLines(8, 21.0)));
    EXPECT_EQ(boxes.texts(), QStringList{"نتوانستم تنظیمات را از فایل بخوانم"});
    EXPECT_EQ(form->lowerBandSeries->points(), (QList<QPointF>{{0, 7}, {32, 7}}));
    EXPECT_EQ(form->upperBandSeries->points(), (QList<QPointF>{{0, 40}, {32, 40}}));
    EXPECT_FALSE(form->meanSeries->points().isEmpty());
}

// Navigation opens "<ID><slot+1>_<Name>.rep" in the year folder: device a's slot 1 gives a2_T2 and
// device b's slot 0 gives b1_Temp. lastDeviceIndex 1 bounds the walk to these two devices.
TEST_F(ClassicMainWindow, SensorNavigationOpensIdSlotNameFiles) {
    deviceTable[0].ID = "a";
    deviceTable[0].Sensor[1].Name = "T2";
    deviceTable[1].ID = "b";
    deviceTable[1].Sensor[0].Name = "Temp";
    lastDeviceIndex = 1;
    writeFile("96/a2_T2.rep", {header(), day55(8, 1, 1)});
    writeFile("96/b1_Temp.rep", {header(), day55(8, 1, 2)});
    writeFile("96/Temp_b0.rep", {header(), day55(8, 1, 3)}); // Tavrin's name: not ours
    const struct {
        QAction* item;
        const char* file;
    } steps[] = {{form->nextSensorAction, "a2_T2.rep"},
                 {form->nextSensorAction, "b1_Temp.rep"},
                 {form->previousSensorAction, "a2_T2.rep"}};
    for (const auto& s : steps) {
        // Clearing the name first makes a step that opens nothing fail, rather than pass on the
        // previous file's name.
        CurrentChart.FileName.clear();
        s.item->trigger();
        EXPECT_EQ(CurrentChart.FileName, folder.path() + "96/" + s.file);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// allDataClick clears readFoundData in both editions; only the classic one also shows the message.
TEST_F(ClassicMainWindow, ReadMenuSaysSoWhenNothingWasRead) {
    struct Case {
        bool classic;
        QStringList boxes;
    } cases[] = {
        {true, {QStringLiteral("نتوانستم با این دستگاه ارتباط برقرار کنم ")}},
        {false, {}},
    };
    for (const Case& c : cases) {
        ScopedEdition edition(c.classic ? ClassicEditionInstance() : TavrinEdition());
        boxes.boxes.clear();
        // Set to true first, so that the clearing can be seen.
        form->readFoundData = true;
        form->allDataClick();
        EXPECT_FALSE(form->readFoundData);
        EXPECT_EQ(boxes.texts(), c.boxes);
    }
}

// 30 rows at 12 a page give pages of 12, 12 and 6. Text width is taken as the character count
// times the height over 2.
TEST_F(ClassicMainWindow, EveryPrintedPageCarriesAllTitleLinesJoined) {
    GridSnapshot g;
    g.columnWidths = {64, 64};
    for (int r = 0; r < 30; ++r)
        g.rows << QStringList{QString::number(r), "x"};
    const auto width = [](const QString& text, int height) { return int(text.size()) * height / 2; };
    const QStringList titles{"Lab A", "Building 2", "Sensor Name : T "};
    const int W = 2090;
    const GridPrintLayout layout = LayOutGridPrint(g, titles, "foot", W, 1000, width); // 12 rows a page
    ASSERT_EQ(layout.pages.size(), 3);
    for (const QList<PrintOp>& page : layout.pages) {
        ASSERT_FALSE(page.isEmpty());
        const PrintOp& heading = page.first();
        // Each title is preceded by five spaces, and the three are joined on one line.
        EXPECT_EQ(heading.text, "     Lab A     Building 2     Sensor Name : T ");
        // Placed where the last title line alone would be centred.
        EXPECT_EQ(heading.x1, W / 2 - (16 * 48 / 2) / 2);
        EXPECT_EQ(heading.y1, -130);
    }
}

// The file is found from the device's ID c and slot 1 in year 96, which gives c2_Hum.rep. The
// command's fourth and fifth arguments, -3 and 33, replace the header's seventh and eighth fields,
// 1 and 2. The header is rewritten comma-separated, and every data line is kept.
TEST_F(ClassicMainWindow, HeaderRewriteUsesTheIdSlotNameFile) {
    deviceTable[0].Sensor[0].lastDownload.year = 96;
    LoggerDevice device;
    device.ID = "c";
    device.Sensor[1].Name = "Hum";
    device.Sensor[1].lastDownload.year = 96;
    const QStringList lines =
        QStringList{"SenPara(1,H,Q,3,3,1,1,2,8,0,0,0,0,0,0,0,0):55,c#"} + monthLines(8, 40.0);
    writeFile("96/c2_Hum.rep", lines);
    form->RewriteBandInDataFile("ASetPara(1,0,0,-3,33,0,40,10)", device);
    const QStringList after = folder.readLines("96/c2_Hum.rep");
    ASSERT_EQ(after.size(), lines.size());
    EXPECT_EQ(after[0], "SenPara,1,H,Q,3,3,1,-3,33,8,0,0,0,0,0,0,0,");
    EXPECT_EQ(after.mid(1), lines.mid(1));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ClassicMainWindow, ACommentStaysWhenTheNextDownloadIsMerged) {
    // The first 25 month lines, days 1 to 25, followed by the comment once it is added.
    const QString path = writeFile("96/b1_Temp.rep", QStringList{header()} + monthLines(8, 21.0).mid(0, 25));
    form->OpenDataFile(path);
    inputs.answers = {"door open"};
    form->addCommentClick();

    SensorSlot sensor;
    sensor.dataFile = path;
    sensor.lastDownload.year = 96;
    QStringList download{header(), day55(8, 25, 22.0), day55(8, 26, 23.0)};
    AppendRepFile(sensor, download);

    const QStringList after = folder.readLines("96/b1_Temp.rep");
    // Day 25, read again, is stored once: after the comment, with the download.
    ASSERT_EQ(after.size(), 1 + 24 + 1 + 2);
    EXPECT_EQ(after[25], "Comment,8,96/8/26 14:5:door open");
    EXPECT_EQ(after.mid(26), download);
    form->OpenDataFile(path);
    EXPECT_EQ(form->reportChart->footLines().last(), "96/8/26 14:5:door open");
    EXPECT_EQ(form->ChartComment[7].size(), 1);
    // Indices are zero-based: [7][25] is month 8, day 26, and HourData[7][24] holds the downloaded
    // 22.0 rather than the file's 21.0.
    EXPECT_EQ(HourValid[7][25][0], 1); // day 26 came with the download
    EXPECT_NEAR(HourData[7][24][0], 22.0, 1e-9);
}
