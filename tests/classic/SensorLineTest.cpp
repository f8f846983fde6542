// The sensor line of an open file on the chart and the printed table, in both programs: after a
// start with a file on the command line, after the header editor, and the restart that saving
// the device list runs.
#include "ClassicApp.h"
#include "ClassicFixtures.h"
#include "Printing.h"
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "TavrinApp.h"
#include "TestSupport.h"
#include "Unit1.h"
#include "Unit_Comm.h"
#include "Unit_comment.h"

#include <QAction>
#include <QFileInfo>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Runs each test once for each ProgramKind, on the same folder: one device list and one report
// file.
class SensorLine : public ::testing::TestWithParam<ProgramKind> {
  protected:
    void SetUp() override {
        ResetUnitDev();
        ResetReportStore();
        // The "Comment0" value becomes the chart's first title line, and sensor Temp of device b
        // names the report file.
        folder.writeLines(DeviceStatusFileName, {"device  =Store,127.0.0.9,Temp,,,,b,T,x,", "Comment0 = Lab A"});
        // The report holds two months of lines, month 7 and month 8.
        folder.writeLines("96/Temp_b0.rep", QStringList{header()} + monthLines(7, 20.0) + monthLines(8, 22.0));
        // Printing goes to a PDF in the folder instead of a printer; TearDown puts the previous
        // hook back.
        previousSetup = SetPrinterSetupHook([this](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    }
    void TearDown() override {
        SetPrinterSetupHook(previousSetup);
        if (GetParam() == ProgramKind::Classic)
            DestroyClassicWindows();
        else
            DestroyTavrinWindows();
        // Program is set back to Tavrin after each test, whichever program ran.
        Program = ProgramKind::Tavrin;
        ResetUnitDev();
    }
    void start() {
        if (GetParam() == ProgramKind::Classic)
            CreateClassicWindows({path});
        else
            CreateTavrinWindows({path});
        Form1->show();
        // Gives queued start-up events time to run before the checks.
        QTest::qWait(20);
    }
    // The device list saved unchanged in the communication window: the program's start-up
    // steps run again.
    void saveDeviceList() {
        Form1->MenuItems.value("ExtendedConfig1")->trigger();
        Form_Comm->Button5->click();
        Form_Comm->close();
    }
    void editHeader(const QString& text) {
        // Queued so it runs once the trigger has opened the header editor; it fills the memo and
        // confirms.
        QTimer::singleShot(0, [&] {
            Form_comment->Memo1->setPlainText(text);
            Form_comment->OK->click();
        });
        Form1->MenuItems.value("EditComment1")->trigger();
    }
    QString printedTable() {
        QFile::remove(pdf);
        Form1->PageControl1->setCurrentWidget(Form1->TabTable);
        Form1->PrintReport();
        QProcess tool;
        // pdftotext with "-layout" writes the PDF's text to standard output, which is read back as
        // the printed table.
        tool.start("pdftotext", {"-layout", pdf, "-"});
        tool.waitForFinished();
        return QString::fromUtf8(tool.readAllStandardOutput());
    }
    QString tab(QWidget* page) const { return Form1->PageControl1->tabText(Form1->PageControl1->indexOf(page)); }
    int graphPoints() const {
        int n = 0;
        // Counts the points across every line series of the chart; 0 means no month is drawn.
        for (const QLineSeries* run : Form1->graphRuns())
            n += int(run->count());
        return n;
    }

    TempProgramFolder folder;
    BoxRecorder boxes;
    FileDialogRecorder dialogs;
    PrinterSetupHook previousSetup;
    const QString path = folder.path() + "96/Temp_b0.rep";
    const QString pdf = folder.path() + "table.pdf";
    const QString sensor = QStringLiteral("Sensor Name : Temp_b0 ");
};
} // namespace

TEST_P(SensorLine, EndsTheTitleWhileAFileIsOpenAndGoesWithIt) {
    // Answers the file dialog that the start with a command-line file opens.
    dialogs.answers.push_back(path);
    start();
    ASSERT_EQ(ChartRec.FileName, path);
    EXPECT_EQ(Form1->Chart1->titleLines(), (QStringList{"Lab A", sensor}));
    EXPECT_TRUE(printedTable().contains(sensor.trimmed()));

    editHeader("New head");
    EXPECT_EQ(Form1->Chart1->titleLines(), (QStringList{"New head", sensor}));
    const QString printed = printedTable();
    EXPECT_TRUE(printed.contains(sensor.trimmed())) << printed.toStdString();
    EXPECT_TRUE(printed.contains("Mean =")) << printed.toStdString();

    // The restart offers the command-line file again; cancelled, nothing describes the month
    // that it cleared.
    saveDeviceList();
    // The second dialog, from the restart, has no answer queued and so is cancelled.
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(graphPoints(), 0);
    EXPECT_EQ(Form1->Chart1->titleLines(), QStringList{"New head"});
    EXPECT_EQ(Form1->Chart1->footLines(), QStringList{"Date"});
    // Both tabs are back to their plain titles.
    EXPECT_EQ(tab(Form1->TabChart), QStringLiteral("منحنی"));
    EXPECT_EQ(tab(Form1->TabTable), QStringLiteral("جدول"));
    const QString cleared = printedTable();
    EXPECT_FALSE(cleared.contains("Mean =")) << cleared.toStdString();
    EXPECT_FALSE(cleared.contains("Sensor Name")) << cleared.toStdString();
    // The month steps find no month to bring back.
    Form1->Btn_BackClick();
    EXPECT_EQ(graphPoints(), 0);
    EXPECT_EQ(tab(Form1->TabChart), QStringLiteral("منحنی"));

    // Confirmed, the file is open again with its sensor line.
    dialogs.answers.push_back(path);
    // This time the restart's dialog is answered with the same path.
    saveDeviceList();
    EXPECT_EQ(Form1->Chart1->titleLines(), (QStringList{"New head", sensor}));
    EXPECT_GT(graphPoints(), 0);
    // Every message box shown must start with the "saved" notice; any other box fails the test and
    // is printed.
    EXPECT_TRUE(boxes.texts().filter(QRegularExpression("^(?!تغییرات ذخیره شد)")).isEmpty())
        << boxes.texts().join(" | ").toStdString();
}

// Names each instance after its program, so failures show "Classic" or "Tavrin".
INSTANTIATE_TEST_SUITE_P(BothPrograms, SensorLine, ::testing::Values(ProgramKind::Tavrin, ProgramKind::Classic),
                         [](const auto& info) { return info.param == ProgramKind::Classic ? "Classic" : "Tavrin"; });
