#pragma once
// The table printout laid out in tenths of a millimetre (y grows upwards, so points below the
// top edge are negative), and the table's text export.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;
class QPrinter;
class QTableWidget;
class QGraphicsView;

// What a grid shows: cell texts row by row and the on-screen column widths in pixels.
struct GridSnapshot {
    QList<QStringList> rows; // rows[r][c]
    QList<int> columnWidths;
    int rowCount() const { return int(rows.size()); }
    int colCount() const { return int(columnWidths.size()); }
    QString cell(int c, int r) const { return rows.value(r).value(c); }
};

GridSnapshot SnapshotOf(const QTableWidget* grid);

// A paper length in printer pixels as whole millimetres, in tenths of a millimetre.
int PaperTenths(int pixels, double pixelsPerInch);

struct PrintOp {
    enum Kind { Text, Line } kind;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // a text hangs down from (x1, y1)
    int size = 0;                       // font height of a text, pen width of a line
    QString text;
};

struct GridPrintLayout {
    int rowsPerPage = 0;
    QList<QList<PrintOp>> pages;
};

// Width of a text at a font height, both in tenths of a millimetre.
using TextWidthFn = std::function<int(const QString& text, int fontHeight)>;

// Pages of a grid on paper of pageWidth x pageHeight: the heading (the last title line) above the
// upper frame line, the foot under the lower one, rows of 5 mm between them.
GridPrintLayout LayOutGridPrint(const GridSnapshot& grid, const QStringList& titleLines, const QString& foot,
                                int pageWidth, int pageHeight, const TextWidthFn& textWidth);

// Draws one page on a painter whose origin is the top-left corner of the printable area.
void PaintPrintPage(QPainter& painter, const QList<PrintOp>& page, double dotsPerInchX, double dotsPerInchY);

// One line per grid row: every cell as it stands followed by ",".
QStringList GridTextLines(const GridSnapshot& grid);

// Prints a chart view on one page of printer, stretched to 2 % margins on every side. False when
// the print could not start or its file could not be written (the error box has been shown).
bool PrintChartView(QGraphicsView* chart, QPrinter& printer);

// True when nothing is stored under name, or the user agrees to replace it. A save dialog asks
// about the name as typed; the name written has an extension added and may be another file,
// such as the device list in the program folder.
bool MayReplaceExport(const QString& name);
