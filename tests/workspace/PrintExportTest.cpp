// The main window's printing and exports: the table printout's page layout, the printouts read
// back from PDF, the text export and the metafile export read back through wmf2svg.
#include "DeviceTable.h"
#include "MainWindow.h"
#include "Printing.h"
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "ReportFixtures.h"
#include "ReportPrint.h"
#include "TavrinTest.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Starts the tool and waits at most 30 s. If it cannot start or does not finish, the result is a
// marker text rather than output, so any check that matches on the output fails instead of
// hanging. Only standard output is read, decoded as UTF-8.
QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the count from pdfinfo's "Pages: N" line. It gives -1 when no such line comes back, for
// example when the tool is absent or timed out, and -1 never equals an expected page count.
int pdfPages(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(runTool("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Every character of a text box is 1/10 mm per character and font unit: predictable centring.
int fixedWidth(const QString& text, int height) {
    // Integer division: "Sensor Name : T " (16 characters) at height 48 measures 16 * 48 / 2 =
    // 384, so centring it on a 2090-wide page puts it at 1045 - 192 = 853.
    return int(text.size()) * height / 2;
}

// Every column gets the same on-screen width and every cell reads "r<row>c<col>". The row test
// parses that text back to find which page a row landed on. Zero rows gives a grid with widths but
// no rows.
GridSnapshot gridOf(int rows, int cols, int width = 64) {
    GridSnapshot g;
    g.columnWidths = QList<int>(cols, width);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < cols; ++c)
            row << QStringLiteral("r%1c%2").arg(r).arg(c);
        g.rows << row;
    }
    return g;
}

// Keeps the page's order, which the geometry test relies on: heading first, then foot, then the
// cells.
QList<PrintOp> textsOf(const QList<PrintOp>& page) {
    QList<PrintOp> out;
    for (const PrintOp& op : page)
        if (op.kind == PrintOp::Text) out << op;
    return out;
}

// Keeps the page's order: the two frame lines come first, then the row lines, then the column
// lines.
QList<PrintOp> linesOf(const QList<PrintOp>& page) {
    QList<PrintOp> out;
    for (const PrintOp& op : page)
        if (op.kind == PrintOp::Line) out << op;
    return out;
}
} // namespace

// The cases show truncation to whole millimetres, not rounding: 9921 px at 1200 dpi is 209.99 mm
// and gives 2090 tenths. A zero pixel count or zero resolution gives 0.
TEST(PrintLayout, PaperLengthsAreWholeMillimetres) {
    struct Case {
        int pixels;
        double dpi;
        int tenths;
    } cases[] = {
        {9921, 1200, 2090},               // A4 width: 209.99 mm
        {14031, 1200, 2960},              // A4 height: 296.99 mm
        {7016, 600, 2970},                // 297.01 mm
        {850, 100, 2150},                 // 215.9 mm (Letter width)
        {0, 600, 0},         {100, 0, 0}, // a device without a resolution
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaperTenths(c.pixels, c.dpi), c.tenths) << c.pixels << " at " << c.dpi;
}

// The cases fit rows per page = (height - 400) / 50, floored and at least 1. For example 2960
// gives 2560 / 50 = 51.2, so 51; 1000 gives 12; 449 gives 0, raised to 1.
TEST(PrintLayout, RowsAreSharedOutOverPages) {
    struct Case {
        int height;
        int rows;
        int rowsPerPage;
        int pages;
    } cases[] = {
        {2960, 31, 51, 1}, // A4 after truncation: the month fits one page
        {2970, 31, 51, 1}, {2960, 51, 51, 1}, {2960, 52, 51, 2}, {1000, 31, 12, 3},
        {1000, 24, 12, 2}, {449, 3, 1, 3},   // less than one row between the margins: one row per page still
        {300, 2, 1, 2},    {2960, 0, 51, 1}, // nothing to print: one page with the frame
    };
    for (const Case& c : cases) {
        // Three columns of 64 px on a 2090-wide page. Only the height and the row count vary
        // between cases.
        const GridPrintLayout layout =
            LayOutGridPrint(gridOf(c.rows, 3), {"Title"}, "Foot", 2090, c.height, fixedWidth);
        EXPECT_EQ(layout.rowsPerPage, c.rowsPerPage) << c.height;
        ASSERT_EQ(layout.pages.size(), c.pages) << c.height << " " << c.rows;
        // Each grid row is printed once, on page (g - 1) div R + 1, in order.
        QStringList printed;
        for (int p = 0; p < layout.pages.size(); ++p)
            for (const PrintOp& t : textsOf(layout.pages[p]))
                if (t.text.startsWith('r')) {
                    // Takes the digits between 'r' and 'c': "r12c0" gives mid(1, 2) = "12".
                    const int row = t.text.mid(1, t.text.indexOf('c') - 1).toInt();
                    // Row 51 with 51 rows per page must be on page index 1, row 50 on page 0.
                    EXPECT_EQ(row / c.rowsPerPage, p) << t.text.toStdString();
                    // Only the column-0 cell is collected, so each grid row is counted once
                    // however many columns it has.
                    if (t.text.endsWith("c0")) printed << t.text;
                }
        // With zero rows nothing is collected, yet the layout still has its one page.
        EXPECT_EQ(printed.size(), c.rows);
        for (int r = 0; r < printed.size(); ++r)
            EXPECT_EQ(printed[r], QStringLiteral("r%1c0").arg(r));
    }
}

TEST(PrintLayout, PageGeometryInTenthsOfAMillimetre) {
    // Height 1000 leaves (1000 - 400) / 50 = 12 rows per page.
    const int W = 2090, H = 1000; // 12 rows per page
    GridSnapshot grid = gridOf(14, 3);
    // Unequal widths show each column's own doubling: 64 gives 128 and 80 gives 160. 40 would give
    // only 80, which is narrower than its text.
    grid.columnWidths = {64, 80, 40};
    const GridPrintLayout layout =
        LayOutGridPrint(grid, {"Lab A", "Sensor Name : T "}, "Mean = 1", W, H, fixedWidth);
    // 14 rows at 12 per page: 12 on the first page, 2 on the second.
    ASSERT_EQ(layout.pages.size(), 2);

    // Heading, foot and frame are repeated on every page.
    for (const QList<PrintOp>& page : layout.pages) {
        const QList<PrintOp> texts = textsOf(page);
        // The heading is the last title line, centred 13 mm below the top; the foot 15 mm above
        // the bottom, both centred on the page.
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts[0].text, "Sensor Name : T ");
        EXPECT_EQ(texts[0].size, 48);
        // 16 characters at size 48 measure 384; half of that taken from the page centre 1045 gives
        // 853.
        EXPECT_EQ(texts[0].x1, W / 2 - (16 * 48 / 2) / 2);
        // y runs negative downward from the top edge, so -130 lies 130 tenths below the top.
        EXPECT_EQ(texts[0].y1, -130);
        EXPECT_EQ(texts[1].text, "Mean = 1");
        EXPECT_EQ(texts[1].size, 36);
        // "Mean = 1" is 8 characters at 36, measuring 144, so x = 1045 - 72 = 973. Its y is -850
        // for H = 1000.
        EXPECT_EQ(texts[1].x1, W / 2 - (8 * 36 / 2) / 2);
        EXPECT_EQ(texts[1].y1, -H + 150);
        // The frame lines 20 mm from top and bottom, across the page.
        const QList<PrintOp> lines = linesOf(page);
        ASSERT_GE(lines.size(), 2);
        // The size of a line op is its thickness: 5 for the frame, 2 for the thin row lines.
        EXPECT_EQ((std::array{lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2, lines[0].size}),
                  (std::array{0, -200, W, -200, 5}));
        EXPECT_EQ((std::array{lines[1].x1, lines[1].y1, lines[1].x2, lines[1].y2, lines[1].size}),
                  (std::array{0, -H + 200, W, -H + 200, 5}));
    }

    // Page 1: cells from x = 100 by twice the on-screen widths, rows 5 mm apart from 21 mm down.
    const QList<PrintOp> cells = textsOf(layout.pages[0]).mid(2);
    ASSERT_EQ(cells.size(), 12 * 3);
    EXPECT_EQ(cells[0].text, "r0c0");
    // First cell: left margin at 100, first row at -210, text size 36.
    EXPECT_EQ((std::array{cells[0].x1, cells[0].y1, cells[0].size}), (std::array{100, -210, 36}));
    // 228 = 100 + 2 * 64 and 388 = 228 + 2 * 80.
    EXPECT_EQ((std::array{cells[1].x1, cells[2].x1}), (std::array{228, 388}));
    // Index 3 is row 1, column 0, one row step of 50 below -210.
    EXPECT_EQ(cells[3].y1, -260);
    // Index 35 is row 11, column 2: -210 - 11 * 50 = -760.
    EXPECT_EQ(cells[35].y1, -760);

    // Under each row a thin line as long as the row; then the column lines from the upper frame
    // line down to the last row, one more than there are columns.
    const QList<PrintOp> lines = linesOf(layout.pages[0]).mid(2);
    ASSERT_EQ(lines.size(), 12 + 4);
    EXPECT_EQ((std::array{lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2, lines[0].size}),
              (std::array{100, -258, 498, -258, 2}));
    // The twelfth row line: -258 - 11 * 50.
    EXPECT_EQ(lines[11].y1, -808);
    // Column 2 (40 px on screen) is as wide as its widest text, "r13c2", and a 2 mm gap.
    const int printed[] = {128, 160, 5 * 36 / 2 + 20};
    int x = 100;
    // Column lines at 100, 228, 388 and 498. Each runs from the upper frame line at -200 to -810,
    // 2 below the last row line at -808.
    for (int c = 0; c <= 3; ++c) {
        const PrintOp& v = lines[12 + c];
        EXPECT_EQ((std::array{v.x1, v.y1, v.x2, v.y2}), (std::array{x, -200, x, -810})) << c;
        x += c < 3 ? printed[c] : 0;
    }

    // Page 2 holds the two rows left, and its column lines end under them.
    const QList<PrintOp> rest = textsOf(layout.pages[1]).mid(2);
    ASSERT_EQ(rest.size(), 2 * 3);
    EXPECT_EQ(rest[0].text, "r12c0");
    // Rows restart at the top position on every page.
    EXPECT_EQ(rest[0].y1, -210);
    // Row 13 sits at -260 and its row line at -308, so the column lines stop 2 below, at -310.
    EXPECT_EQ(linesOf(layout.pages[1]).last().y2, -310);
}

TEST(PrintLayout, WithoutTitleLinesThereIsNoHeading) {
    // An empty title list drops the heading but keeps the foot.
    const GridPrintLayout layout = LayOutGridPrint(gridOf(2, 2), {}, "Foot", 2090, 2960, fixedWidth);
    ASSERT_EQ(layout.pages.size(), 1);
    const QList<PrintOp> texts = textsOf(layout.pages[0]);
    // The foot plus 2 x 2 cells.
    ASSERT_EQ(texts.size(), 1 + 4);
    EXPECT_EQ(texts[0].text, "Foot");
}

// Cells are written as they are, spaces included. An empty cell shows as two commas in a row, and
// a grid with no rows gives no lines at all.
TEST(TextExport, EveryCellFollowedByAComma) {
    GridSnapshot g;
    g.columnWidths = {64, 64, 64};
    g.rows = {{"Day\\Hour", "  24", " Min"}, {"  1/1", "", "  3.0"}, {"  1/2", "  -1.5", ""}};
    EXPECT_EQ(GridTextLines(g), (QStringList{"Day\\Hour,  24, Min,", "  1/1,,  3.0,", "  1/2,  -1.5,,"}));
    EXPECT_TRUE(GridTextLines(GridSnapshot()).isEmpty());
}

namespace {
// Shared setup for the window tests: a real main window, plus a printer-setup hook that stands in
// for the print dialog.
class PrintWindow : public TavrinTest {
  protected:
    void SetUp() override {
        TavrinTest::SetUp();
        form = std::make_unique<MainWindow>();
        form->resize(1000, 700);
        // The hook counts its calls and records the orientation it was handed. It either refuses,
        // which acts as a cancel, or sends the print to a PDF at pdf with the current pageSize and
        // 10 mm margins. The hook it replaces is kept for TearDown.
        previousSetup = SetPrinterSetupHook([this](QPrinter& printer) {
            ++setupCalls;
            orientationSeen = printer.pageLayout().orientation();
            // On refusal the printer is left unconfigured and nothing is written.
            if (!confirmPrint) return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            // pageSize is read when the hook runs, so a test can change it before printing.
            printer.setPageSize(pageSize);
            printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
            return true;
        });
    }
    void TearDown() override {
        // The earlier hook is put back before the window and the base fixture are torn down.
        SetPrinterSetupHook(previousSetup);
        form.reset();
        TavrinTest::TearDown();
    }

    // The comment line "Lab A" becomes the PDF title and a chart text. The worked example is
    // written as a .rep file under 96/ and opened, and no message box may come up.
    void openWorkedExample() {
        Settings.Comment = QStringList{"Lab A"};
        folder.writeLines("96/Temp_b0.rep", workedExample());
        form->OpenDataFile(folder.path() + "96/Temp_b0.rep");
        ASSERT_TRUE(boxes.boxes.empty());
    }
    // With -layout, pdftotext keeps the words in their places on the line and separates pages with
    // form feeds; the short-paper test splits on those.
    QString pdfText() const { return runTool("pdftotext", {"-layout", pdf, "-"}); }
    // Builds the same comma-after-every-cell lines as the text export, straight from the table
    // widget, so the two can be compared.
    QStringList gridRowTexts() const {
        QStringList lines;
        for (int r = 0; r < form->reportTable->rowCount(); ++r) {
            QString line;
            for (int c = 0; c < form->reportTable->columnCount(); ++c)
                line += form->reportTable->item(r, c)->text() + ',';
            lines << line;
        }
        return lines;
    }

    FileDialogRecorder dialogs;
    std::unique_ptr<MainWindow> form;
    PrinterSetupHook previousSetup;
    int setupCalls = 0;
    // Set to false to make the hook act as a cancelled dialog.
    bool confirmPrint = true;
    QPageLayout::Orientation orientationSeen = QPageLayout::Portrait;
    QPageSize pageSize{QPageSize::A4};
    // The output name sits in the base fixture's temporary folder. Tests may point it elsewhere
    // before printing.
    QString pdf = folder.path() + "out.pdf";
};
} // namespace

TEST_F(PrintWindow, TablePrintsInPortraitWithHeadingRowsAndFoot) {
    openWorkedExample();
    // Row 2, column 1 is overwritten in the widget only; the printout must show "77.7".
    form->reportTable->item(2, 1)->setText("  77.7"); // an edited cell is printed as shown
    form->pageTabs->setCurrentWidget(form->tableTab);
    // Goes through the menu item rather than calling PrintReport.
    form->MenuItems.value("Print1")->trigger();
    EXPECT_EQ(setupCalls, 1);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('|').toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString info = runTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Lab A"))) << info.toStdString();
    // 595 x 841 or 842 points is A4 upright.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]")))
        << info.toStdString();

    const QString text = pdfText();
    for (const char* expected : {"Sensor Name : Temp_b0", "Day\\Hour", "1/1", "1/30", "77.7", "Mean ="})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // The heading sits above the table and the foot under it.
    EXPECT_LT(text.indexOf("Sensor Name"), text.indexOf("Day\\Hour"));
    // The foot must come after the last day row in the text order.
    EXPECT_GT(text.indexOf("Mean ="), text.indexOf("1/30"));
}

// The first cell of the heading row, "Day\Hour", ends before the first hour begins: the words
// as the PDF places them do not overlap.
TEST_F(PrintWindow, DayHourHeadingStaysClearOfTheFirstHour) {
    openWorkedExample();
    form->pageTabs->setCurrentWidget(form->tableTab);
    form->PrintReport();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    struct Word {
        double xMin, yMin, xMax;
        QString text;
    };
    QList<Word> words;
    // Matches the word boxes in pdftotext -bbox output; yMax is not captured here.
    static const QRegularExpression wordBox(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    auto it = wordBox.globalMatch(runTool("pdftotext", {"-bbox", pdf, "-"}));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        words << Word{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                      m.captured(4)};
    }
    // The first word that starts with "Day" is the heading cell.
    const auto heading =
        std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text.startsWith("Day"); });
    ASSERT_NE(heading, words.end());
    EXPECT_EQ(heading->text, "Day\\Hour");
    // The next word on that line, left to right.
    const Word* next = nullptr;
    // Same line means a yMin within 1 point. Of the words to its right, the leftmost is kept.
    for (const Word& w : words)
        if (std::abs(w.yMin - heading->yMin) < 1.0 && w.xMin > heading->xMin &&
            (!next || w.xMin < next->xMin))
            next = &w;
    ASSERT_NE(next, nullptr);
    // At least 1 point of space between the heading cell and the first hour.
    EXPECT_GE(next->xMin, heading->xMax + 1.0) << next->text.toStdString();
}

TEST_F(PrintWindow, ShortPaperSpreadsTheTableOverPagesWithTheHeadingRowOnce) {
    openWorkedExample();
    // Paper 101 mm high (100 mm after truncation): 12 rows per page, so the 32 grid rows of a
    // 31-day month take 3 pages.
    pageSize = QPageSize(QSizeF(150, 101), QPageSize::Millimeter, "short");
    form->pageTabs->setCurrentWidget(form->tableTab);
    form->PrintReport();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(pdfPages(pdf), 3);
    const QString text = pdfText();
    // The heading row is printed on the first page only, while the sensor title is on each of the
    // 3 pages.
    EXPECT_EQ(text.count("Day\\Hour"), 1);
    EXPECT_EQ(text.count("Sensor Name : Temp_b0"), 3);
    const QStringList pages = text.split('\f');
    ASSERT_GE(pages.size(), 3);
    // 12 rows per page: the heading row plus days 1 to 11 on page one, days 12 to 23 on page two,
    // and the rest on page three.
    EXPECT_TRUE(pages[0].contains("1/11") && !pages[0].contains("1/12")) << text.toStdString();
    EXPECT_TRUE(pages[1].contains("1/12") && pages[1].contains("1/23") && !pages[1].contains("1/24"));
    EXPECT_TRUE(pages[2].contains("1/24") && pages[2].contains("1/30"));
}

TEST_F(PrintWindow, ChartPrintsOnALandscapePage) {
    openWorkedExample();
    form->show();
    form->pageTabs->setCurrentWidget(form->chartTab);
    form->PrintReport();
    // The hook sees landscape, so the orientation is set before the setup dialog.
    EXPECT_EQ(orientationSeen, QPageLayout::Landscape);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString info = runTool("pdfinfo", {pdf});
    // 841 or 842 by 595 points: A4 turned on its side.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595")))
        << info.toStdString();
    const QString text = pdfText();
    EXPECT_TRUE(text.contains("Sensor Name : Temp_b0")) << text.toStdString();
    EXPECT_TRUE(text.contains("Lab A"));
    EXPECT_TRUE(text.contains("Mean =")) << text.toStdString();
}

// The settings tab still brings up the setup hook once, even confirmed, yet nothing is printed.
TEST_F(PrintWindow, NothingIsPrintedWhenCancelledOrOnTheSettingsTab) {
    openWorkedExample();
    struct Case {
        const char* name;
        bool confirm;
        QWidget* page;
    } cases[] = {
        {"cancelled on the table", false, form->tableTab},
        {"cancelled on the chart", false, form->chartTab},
        {"settings tab", true, form->settingsTab},
    };
    for (const Case& c : cases) {
        // The counter is reset per case, so each case must call the hook exactly once.
        confirmPrint = c.confirm;
        setupCalls = 0;
        form->pageTabs->setCurrentWidget(c.page);
        form->PrintReport();
        EXPECT_EQ(setupCalls, 1) << c.name;
        EXPECT_FALSE(QFileInfo::exists(pdf)) << c.name;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PrintWindow, TableWithoutTitleLinePrintsWithoutHeading) {
    // No file is opened, so the table still holds the empty layout of month 0.
    form->reportChart->setTitleLines({});
    form->pageTabs->setCurrentWidget(form->tableTab);
    form->PrintReport();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(boxes.boxes.empty());
    const QString text = pdfText();
    EXPECT_TRUE(text.contains("Day\\Hour"));
    EXPECT_TRUE(text.contains("0/30")); // the empty layout of the start: month 0
}

TEST_F(PrintWindow, APrinterThatCannotStartReportsIt) {
    // A folder that does not exist means the printer cannot open its output, and one error box
    // must follow.
    pdf = folder.path() + "missing/folder/out.pdf";
    form->pageTabs->setCurrentWidget(form->tableTab);
    form->PrintReport();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// With no printer the print is a PDF file; on a disk that fills up it must not stay behind cut
// (no reader opens it) while the user believes it was saved.
TEST_F(PrintWindow, APdfThatDoesNotFitIsNotLeftCutAndTheUserIsTold) {
    openWorkedExample();
    form->show();
    struct Case {
        const char* what;
        QWidget* page;
        qint64 diskBytes;
        bool fillDisk;
        QByteArray old; // an earlier PDF of the same name; empty for none
    };
    const Case cases[] = {
        {"table, 8 KiB free", form->tableTab, 8192, false, {}},
        {"chart, 12 KiB free", form->chartTab, 12288, false, {}},
        {"table, nothing free, an earlier file", form->tableTab, 8192, true, "%PDF-1.4 earlier\n%%EOF\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A small mounted disk of the given size. When it cannot be mounted, the whole test is
        // skipped.
        SmallDisk disk(c.diskBytes);
        if (!disk.mounted()) GTEST_SKIP() << disk.whyNot().toStdString();
        pdf = disk.path() + "out.pdf";
        // A PDF planted first must survive byte for byte when the new print fails.
        if (!c.old.isEmpty()) {
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(c.old), c.old.size());
        }
        // Fills the rest of the disk with unbuffered 1 KiB writes until a write comes up short.
        if (c.fillDisk) {
            QFile filler(disk.path() + "filler");
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            while (filler.write(QByteArray(1024, 'x')) == 1024) {
            }
        }
        boxes.boxes.clear();
        form->pageTabs->setCurrentWidget(c.page);
        form->PrintReport();

        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
        // The box starts with "Cannot create file "<path>"." holding the full PDF path.
        EXPECT_TRUE(boxes.boxes[0].text.startsWith("Cannot create file \"" + pdf + "\"."))
            << boxes.texts().join('|').toStdString();
        if (c.old.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(pdf));
        } else {
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.old);
        }
        // Among the files whose names contain "out", only an earlier out.pdf may remain; the
        // filler does not match.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files).filter("out"),
                  c.old.isEmpty() ? QStringList{} : QStringList{"out.pdf"})
            << "no temporary file left";
    }
}

TEST_F(PrintWindow, TableSavedAsTextWithTxtAdded) {
    struct Case {
        const char* name;
        bool open;
        bool minMax;
        QString answer;
        QString written;
    } cases[] = {
        {"before any file", false, false, "empty", "empty.txt"},
        {"min and max hidden", true, false, "report.txt", "report.txt.txt"},
        {"min and max shown", true, true, "sub/report", "sub/report.txt"},
    };
    // The subfolder must exist for the third case's answer.
    QDir(folder.path()).mkpath("sub");
    for (const Case& c : cases) {
        // The first case runs before any file is opened; the later ones reopen the example.
        if (c.open) openWorkedExample();
        // Toggled only when the state differs, since trigger flips the check.
        if (form->showMinMaxAction->isChecked() != c.minMax) form->showMinMaxAction->trigger();
        dialogs.answers = {folder.path() + c.answer};
        form->MenuItems.value("SaveAsTextFile1")->trigger();
        EXPECT_EQ(dialogs.calls.back().kind, FileDialogKind::Save);
        const QByteArray bytes = folder.read(c.written);
        ASSERT_FALSE(bytes.isEmpty()) << c.name;
        // Lines end in CR LF, and every line ends with the comma after its last cell.
        EXPECT_TRUE(bytes.endsWith(",\r\n")) << c.name;
        const QStringList lines = folder.readLines(c.written);
        EXPECT_EQ(lines, gridRowTexts()) << c.name;
        // The heading row shows the three-hour columns 3, 6 … 24 and then Min and Max.
        EXPECT_TRUE(lines[0].startsWith("Day\\Hour,  3,  6,")) << c.name;
        EXPECT_TRUE(lines[0].endsWith("  24, Min, Max,")) << c.name;
        if (!c.open) {
            // Eleven commas: the day cell, 8 empty hour cells, and empty Min and Max.
            EXPECT_EQ(lines[1], "  0/1,,,,,,,,,,,");
        }
        if (c.open && !c.minMax) {
            // With min and max hidden, their two cells are empty, so the row ends with three
            // commas.
            EXPECT_TRUE(lines[1].endsWith(",,,")) << lines[1].toStdString();
        }
        if (c.open && c.minMax) {
            EXPECT_FALSE(lines[1].endsWith(",,,")) << lines[1].toStdString();
        }
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('|').toStdString();
}

TEST_F(PrintWindow, TextExportCancelledOrUnwritable) {
    // No queued answer makes the dialog return nothing, which counts as a cancel.
    form->saveAsTextFileClick(); // cancelled: no answer queued
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(boxes.boxes.empty());

    // Saving into a folder that does not exist must raise one error box and leave no file.
    dialogs.answers = {folder.path() + "no/such/folder/t"};
    form->saveAsTextFileClick();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "no/such/folder/t.txt"));
}

TEST_F(PrintWindow, ChartSavedAsMetafileWithWmfAdded) {
    openWorkedExample();
    form->show();
    form->pageTabs->setCurrentWidget(form->chartTab);
    dialogs.answers = {folder.path() + "chart.wmf"};
    form->MenuItems.value("SaveasBitmap1")->trigger();
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('|').toStdString();
    // ".wmf" is appended even to a name that already has it.
    const QString wmf = folder.path() + "chart.wmf.wmf";
    ASSERT_TRUE(QFileInfo::exists(wmf));
    const QString svgPath = folder.path() + "chart.svg";
    // The metafile is turned into SVG so its texts and shapes can be searched as text.
    runTool("wmf2svg", {"--maxwidth=4000", "--maxheight=4000", "-o", svgPath, wmf});
    QFile svgFile(svgPath);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    // The texts come out in their 8-bit code page; the titles' spaces are no-break spaces.
    const QString svg = QString::fromLatin1(svgFile.readAll()).replace(QChar(0xA0), QChar(' '));
    // The SVG size equals the chart widget's size in pixels.
    EXPECT_TRUE(svg.contains(QRegularExpression(QStringLiteral("<svg width=\"%1\" height=\"%2\"")
                                                    .arg(form->reportChart->width())
                                                    .arg(form->reportChart->height()))))
        << svg.left(400).toStdString();
    EXPECT_TRUE(svg.contains(">Sensor Name : Temp_b0"));
    EXPECT_TRUE(svg.contains(">Lab A"));
    EXPECT_TRUE(svg.contains(">Mean ="));
    // The two limit lines and the two runs of the averages line at least.
    EXPECT_GE(svg.count("<polyline"), 4);

    dialogs.answers.clear();
    // A cancelled second save adds no file.
    form->saveAsBitmapClick(); // cancelled
    EXPECT_EQ(QDir(folder.path()).entryList({"*.wmf"}, QDir::Files), QStringList{"chart.wmf.wmf"});
}

TEST_F(PrintWindow, HourlyTableRunsPastTheRightEdgeOfAPortraitPage) {
    openWorkedExample();
    form->hourMeanAction->trigger();
    const GridSnapshot grid = SnapshotOf(form->reportTable);
    // 27 columns, all 64 px wide on screen.
    ASSERT_EQ(grid.colCount(), 27);
    EXPECT_EQ(grid.columnWidths, QList<int>(27, 64)); // 12.8 mm each on paper
    const GridPrintLayout layout = LayOutGridPrint(grid, {"T"}, "F", 2090, 2960, fixedWidth);
    ASSERT_EQ(layout.pages.size(), 1);
    // The first column as wide as its heading and a gap: 359.2 mm from the left.
    EXPECT_EQ(linesOf(layout.pages[0]).last().x1, 100 + (8 * 36 / 2 + 20) + 26 * 128);
}

// The save dialog confirmed the name typed, not the one with the extension added: a file
// already under that name (the device list, say) is replaced only when the user agrees.
TEST_F(PrintWindow, ExportsReplaceAnExistingFileOnlyWhenTheUserAgrees) {
    openWorkedExample();
    form->show();
    struct Case {
        const char* name;
        const char* item;
        const char* typed;
        const char* written;
        // With mrNone no file is planted beforehand and no confirmation box may appear.
        int answer; // to the box; mrNone: no box expected
        bool replaced;
    } cases[] = {
        {"text over the device list, kept", "SaveAsTextFile1", "DeviceStatus", "DeviceStatus.txt", mrNo,
         false},
        {"text over the device list, replaced", "SaveAsTextFile1", "DeviceStatus", "DeviceStatus.txt", mrYes,
         true},
        {"text to a new name", "SaveAsTextFile1", "fresh", "fresh.txt", mrNone, true},
        {"metafile over a file, kept", "SaveasBitmap1", "Last_refresh", "Last_refresh.wmf", mrNo, false},
        {"metafile over a file, replaced", "SaveasBitmap1", "Last_refresh", "Last_refresh.wmf", mrYes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray old = "device  =Lab,COM3,Temp,,,,b,T,wired,\r\n";
        // Each case starts without the target file; it is planted again only when a box is
        // expected.
        QFile::remove(folder.path() + c.written);
        if (c.answer != mrNone) {
            QFile f(folder.path() + c.written);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        boxes.boxes.clear();
        // Queues the answer the confirmation box will return.
        if (c.answer != mrNone) boxes.answers = {c.answer};
        dialogs.answers = {folder.path() + c.typed};
        form->MenuItems.value(c.item)->trigger();
        ASSERT_EQ(boxes.boxes.size(), c.answer == mrNone ? 0u : 1u);
        if (c.answer != mrNone) {
            EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Confirmation);
        }
        const QByteArray now = folder.read(c.written);
        EXPECT_FALSE(now.isEmpty());
        // The file changed exactly when the user agreed, or when there was nothing to replace.
        EXPECT_EQ(now != old, c.replaced);
    }
}

namespace {
struct WordBox {
    QRectF box;
    QString text;
};

// Reads all four coordinates of each word box. y grows downward here, so a smaller y is higher on
// the page.
QList<WordBox> pdfWords(const QString& pdf) {
    QList<WordBox> words;
    static const QRegularExpression wordBox(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    auto it = wordBox.globalMatch(runTool("pdftotext", {"-bbox", pdf, "-"}));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        words << WordBox{QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         m.captured(5)};
    }
    return words;
}
} // namespace

// A full month whose daily minimum and maximum lie a tenth apart, on a chart scaled for limits
// ten degrees apart: the two labels of a day lie almost on one point and must still be read.
TEST_F(PrintWindow, DailyMinimumAndMaximumLabelsStayApart) {
    QStringList lines{headerLine()};
    for (int day = 1; day <= 31; ++day)
        lines << dayLine(1, day, sameHours(24.3, 12) + sameHours(24.4, 12));
    folder.writeLines("96/Temp_b0.rep", lines);
    form->OpenDataFile(folder.path() + "96/Temp_b0.rep");
    ASSERT_TRUE(boxes.boxes.empty()) << boxes.texts().join('|').toStdString();
    form->showMinMaxAction->trigger();
    // One minimum point per day of the month.
    ASSERT_EQ(form->dailyMinSeries->points().size(), 31);
    form->show();
    form->pageTabs->setCurrentWidget(form->chartTab);

    form->PrintReport();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    QList<WordBox> minima, maxima;
    for (const WordBox& w : pdfWords(pdf)) {
        if (w.text == "24.3") minima << w;
        if (w.text == "24.4") maxima << w;
    }
    ASSERT_EQ(minima.size(), 31);
    ASSERT_EQ(maxima.size(), 31);
    for (const WordBox& low : minima) {
        // The maximum of the same day: the nearest across.
        const WordBox* high = &maxima.first();
        for (const WordBox& w : maxima)
            if (std::abs(w.box.center().x() - low.box.center().x()) <
                std::abs(high->box.center().x() - low.box.center().x()))
                high = &w;
        EXPECT_FALSE(low.box.intersects(high->box))
            << "minimum at " << low.box.x() << "," << low.box.y() << ", maximum at " << high->box.x() << ","
            << high->box.y();
        // The maximum's bottom must lie above the minimum's top, with 0.01 of slack.
        EXPECT_LT(high->box.bottom(), low.box.top() + 0.01) << "the maximum above the minimum";
    }

    // The metafile carries them too.
    dialogs.answers = {folder.path() + "chart"};
    form->saveAsBitmapClick();
    const QString svgPath = folder.path() + "chart.svg";
    runTool("wmf2svg", {"--maxwidth=4000", "--maxheight=4000", "-o", svgPath, folder.path() + "chart.wmf"});
    QFile svgFile(svgPath);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    // Each day's two labels appear once each in the SVG text.
    const QString svg = QString::fromLatin1(svgFile.readAll());
    EXPECT_EQ(svg.count(">24.3<"), 31);
    EXPECT_EQ(svg.count(">24.4<"), 31);
}
