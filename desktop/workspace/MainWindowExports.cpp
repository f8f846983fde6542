// The main window's printing, exports, header editor, notes, background picture and about box.
#include "AboutBox.h"
#include "Clock.h"
#include "DeviceTable.h"
#include "Dialogs.h"
#include "Forms.h"
#include "HeaderEditor.h"
#include "MainWindow.h"
#include "Maker.h"
#include "Printing.h"
#include "ReportChartView.h"
#include "ReportPrint.h"
#include "Shell.h"
#include "TextFile.h"
#include "WmfPaintDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QTabWidget>
#include <QTableWidget>
#include <cmath>

namespace {
// Wraps QDir::toNativeSeparators so that every path in an error box is shown with the platform's
// separators.
QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Opens the job on the painter. On failure it shows one error box, chosen by the job's output file
// name: an empty name means the target was a printer, otherwise the named file could not be made.
// It returns false so the caller paints nothing.
bool beginPrint(QPainter& painter, PrintJob& job) {
    if (job.begin(painter)) return true;
    ShowErrorBox(job.fileName().isEmpty()
                     ? QStringLiteral("Printer selected is not valid.")
                     : QStringLiteral("Cannot create file \"%1\".").arg(nativePath(job.fileName())));
    return false;
}

// Closes the job and, if that fails, names the file with the error text the job filled in. Callers
// draw nothing after this either way.
bool endPrint(QPainter& painter, PrintJob& job) {
    QString error;
    if (job.end(painter, &error)) return true;
    ShowErrorBox(QStringLiteral("Cannot create file \"%1\". %2").arg(nativePath(job.fileName()), error));
    return false;
}
} // namespace

// Draws the whole chart view onto one page, leaving a 2% margin on each side. A 1000×700 viewport
// gives a target at x 20, y 14 with width 960 and height 672. IgnoreAspectRatio stretches the view
// to fill that rectangle, so the printed chart takes the page's proportions, not the screen's.
bool PrintChartView(QGraphicsView* chart, QPrinter& printer) {
    PrintJob job(printer);
    QPainter painter;
    if (!beginPrint(painter, job)) return false;
    const QRect page = painter.viewport();
    const QRectF target(page.width() * 0.02, page.height() * 0.02, page.width() * 0.96, page.height() * 0.96);
    chart->render(&painter, target, chart->rect(), Qt::IgnoreAspectRatio);
    return endPrint(painter, job);
}

void MainWindow::printClick() {
    PrintReport();
}

void MainWindow::PrintReport() {
    QPrinter& printer = Printer();
    // The current tab decides what is printed. Any tab other than the chart and the table prints
    // nothing once the setup dialog closes.
    const bool chart = pageTabs->currentWidget() == chartTab;
    // Landscape is set before the setup dialog so the dialog opens with it; the user may still
    // change it there.
    if (chart) printer.setPageOrientation(QPageLayout::Landscape);
    if (!RunPrinterSetup(printer)) return;
    if (chart) {
        // The printer from Printer() is shared, and PrintGrid leaves the first title line as its
        // document name; the chart job clears that name.
        printer.setDocName(QString());
        PrintChartView(reportChart, printer);
    } else if (pageTabs->currentWidget() == tableTab) {
        // The table is printed in portrait (0) under the chart's title lines.
        PrintGrid(reportTable, reportChart->titleLines(), 0);
    }
}

// Sizes are worked in tenths of a millimetre (254 per inch), which is why both conversions below
// divide or multiply by 254.
void MainWindow::PrintGrid(const QTableWidget* grid, const QStringList& titleLines, int orientation) {
    QPrinter& printer = Printer();
    printer.setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // An empty title list gives an empty document name, because value(0) returns a default string.
    printer.setDocName(titleLines.value(0));
    PrintJob job(printer);
    QPainter painter;
    if (!beginPrint(painter, job)) return;
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const double dpiX = printer.logicalDpiX();
    const double dpiY = printer.logicalDpiY();
    const int W = PaperTenths(int(paper.width()), dpiX);
    const int H = PaperTenths(int(paper.height()), dpiY);
    // Measures text in the same units as W and H. A height of 40 tenths at 600 dpi becomes a pixel
    // size of lround(40×600/254) = 94, never less than 1. The advance measured with the printer's
    // metrics is then turned back into tenths using the horizontal dpi.
    const auto textWidth = [&](const QString& text, int height) {
        QFont font = painter.font();
        font.setPixelSize(std::max(1, int(std::lround(height * dpiY / 254.0))));
        return int(QFontMetricsF(font, &printer).horizontalAdvance(text) * 254.0 / dpiX);
    };
    // Only the chart's first foot line goes into the layout; with no foot lines it gets an empty
    // string.
    const GridPrintLayout layout =
        LayOutGridPrint(SnapshotOf(grid), titleLines, reportChart->footLines().value(0), W, H, textWidth);
    for (int p = 0; p < layout.pages.size(); ++p) {
        // newPage is called only between pages, so a one-page layout never calls it. When it
        // fails, the painter is ended directly and endPrint is not reached.
        if (p > 0 && !printer.newPage()) {
            ShowErrorBox(QStringLiteral("Printing failed."));
            painter.end(); // the pages made so far are not written as if they were all
            return;
        }
        PaintPrintPage(painter, layout.pages[p], dpiX, dpiY);
    }
    // The result is not used; endPrint has already shown any failure.
    endPrint(painter, job);
}

void MainWindow::saveAsBitmapClick() {
    QString chosen;
    if (!RunFileDialog({FileDialogKind::Save, QString(), QStringLiteral("Metafiles (*.wmf)")}, &chosen))
        return;
    // The extension is always added to the dialog's answer. MayReplaceExport can stop the export
    // before anything is drawn.
    const QString name = chosen + QStringLiteral(".wmf");
    if (!MayReplaceExport(name)) return;
    // The metafile has the widget's current on-screen size, so the picture matches the view one to
    // one.
    const QSize size = reportChart->size();
    WmfPaintDevice metafile(size);
    QPainter painter(&metafile);
    reportChart->render(&painter, QRectF(QPointF(0, 0), size), reportChart->rect());
    // The painter must end before save so that all drawing has reached the metafile.
    painter.end();
    QString error;
    if (!metafile.save(name, &error))
        ShowErrorBox(QStringLiteral("Cannot create file \"%1\". %2").arg(nativePath(name), error));
}

void MainWindow::saveAsTextFileClick() {
    // The text lines are built from the table as it stands before the dialog opens.
    const QStringList lines = GridTextLines(SnapshotOf(reportTable));
    QString chosen;
    if (!RunFileDialog({FileDialogKind::Save, QString(), QStringLiteral("Text (*.txt)")}, &chosen)) return;
    const QString name = chosen + QStringLiteral(".txt");
    if (!MayReplaceExport(name)) return;
    QString error;
    if (!WriteLines(name, lines, &error))
        ShowErrorBox(QStringLiteral("Cannot create file \"%1\". %2").arg(nativePath(name), error));
}

void MainWindow::editCommentClick() {
    if (headerEditor) ShowModal(headerEditor);
}

void MainWindow::addCommentClick() {
    // Editions that keep comments in the data file write them there. Others only add the note to
    // the chart's foot lines, with "Note:" filled in first.
    if (CurrentEdition().keepsCommentsInDataFile()) return AddCommentToFile();
    QString note = QStringLiteral("Note:");
    if (!InputQuery(QStringLiteral("Add Comment"), QString(), &note)) return;
    reportChart->setFootLines(reportChart->footLines() << note);
}

QString MainWindow::RepCommentLine(int month, const QString& comment, QString* text) {
    const SolarDateTime d = SolarToday();
    const QTime t = Now().time();
    // Fields are not zero-padded, so 9:03 is written 9:3. For month 7 and comment "ok" the line is
    // "Comment,7,<date> 9:3:ok", and text receives everything after "Comment,7,".
    const QString stamp = QString::asprintf("%d/%d/%d %d:%d", d.year, d.month, d.day, t.hour(), t.minute());
    const QString body = stamp + QLatin1Char(':') + comment;
    if (text) *text = body;
    return QStringLiteral("Comment,%1,").arg(month) + body;
}

void MainWindow::AddCommentToFile() {
    const QString path = CurrentChart.FileName;
    // A comment needs an existing data file; with no file name, or a path that is not a file,
    // nothing is asked.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ShowMessage(QStringLiteral("نموداری برای افزودن توضیحات انتخاب نشده است"));
        return;
    }
    QString answer = InputBox(QStringLiteral("افزودن توضیحات به نمودار"), QString(), QString());
    // A line break would split the comment into lines that read as data.
    answer.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An empty answer writes nothing; a blank answer that held only line breaks is no longer empty
    // after the replacement.
    if (answer.isEmpty()) return;
    // Read after the answer, so that nothing written to the file meanwhile is lost.
    QStringList lines;
    // The whole file is read, one line is appended, and the whole file is written back.
    if (!ReadLines(path, lines)) {
        ShowErrorBox(QStringLiteral("Cannot read \"%1\".").arg(nativePath(path)));
        return;
    }
    QString text;
    const QString line = RepCommentLine(CurrentChart.currentMonth, answer, &text);
    lines << line;
    QString error;
    if (!WriteLines(path, lines, &error)) {
        ShowErrorBox(QStringLiteral("Cannot write \"%1\": %2").arg(nativePath(path), error));
        return;
    }
    // The chart and the monthly list change only after the write has succeeded, so they never show
    // a comment the file lacks.
    reportChart->setFootLines(reportChart->footLines() << text);
    // A month outside 1..12 is still written to the file but not to ChartComment, keeping the
    // index inside the array.
    if (CurrentChart.currentMonth >= 1 && CurrentChart.currentMonth <= 12)
        ChartComment[CurrentChart.currentMonth - 1] << text;
}

void MainWindow::backImageClick() {
    QString chosen;
    // The fourth field adds a choice that returns an empty name; that case removes the picture.
    if (!RunFileDialog({FileDialogKind::OpenPicture, QString(),
                        QStringLiteral("Pictures (*.jpg *.jpeg *.bmp *.png *.gif *.svg);;All files (*)"),
                        QStringLiteral("بدون تصویر پس زمینه")},
                       &chosen))
        return;
    if (chosen.isEmpty()) {
        // The picture taken away, also for the next start.
        reportChart->setBackgroundPicture(QPixmap());
        SaveSetting(QStringLiteral("picfile"), QString());
        return;
    }
    // QImageReader is used so that a failed load can report why.
    QImageReader reader(chosen);
    const QImage image = reader.read();
    if (image.isNull()) {
        ShowErrorBox(
            QStringLiteral("Cannot load picture \"%1\": %2").arg(nativePath(chosen), reader.errorString()));
        return;
    }
    reportChart->setBackgroundPicture(QPixmap::fromImage(image));
    // The path is saved only once the picture has loaded, so the next start is never given a path
    // that failed.
    SaveSetting(QStringLiteral("picfile"), chosen);
}

void MainWindow::aboutClick() {
    if (aboutBox) ShowModal(aboutBox);
}

void MainWindow::siteClick() {
    OpenUrl(MakerSite);
}
