/*
 * Turns a table widget into printed pages and text lines. SnapshotOf copies the cell texts and
 * on-screen column widths, and LayOutGridPrint works only on that copy and a width-measuring
 * callback. For each page it builds a list of text and line operations in tenths of a millimetre,
 * with y negative below the paper's top edge. PaintPrintPage then scales one page's operations to
 * a painter's device pixels. GridTextLines gives the export lines, and MayReplaceExport asks
 * before an existing file is overwritten.
 */
#include "ReportPrint.h"

#include "DeviceTable.h"
#include "Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

namespace {
// Lengths are in tenths of a millimetre: 20 mm margins and 5 mm rows. Font sizes are heights in
// the same unit.
constexpr int TopMargin = 200;
constexpr int BottomMargin = 200;
constexpr int RowPitch = 50;
constexpr int HeadingFont = 48;
constexpr int BodyFont = 36;
constexpr int FrameWidth = 5;
constexpr int GridWidth = 2;
constexpr int LeftEdge = 100;
constexpr int ColumnGap = 20;

// A text operation carries its font height in size and leaves x2 and y2 at 0.
PrintOp text(int x, int y, int height, const QString& s) {
    return {PrintOp::Text, x, y, 0, 0, height, s};
}
// A line operation carries its pen width in size and has no text.
PrintOp line(int x1, int y1, int x2, int y2, int width) {
    return {PrintOp::Line, x1, y1, x2, y2, width, {}};
}
} // namespace

GridSnapshot SnapshotOf(const QTableWidget* grid) {
    GridSnapshot g;
    for (int c = 0; c < grid->columnCount(); ++c)
        g.columnWidths << grid->columnWidth(c);
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c) {
            // A cell without an item becomes an empty string, so every row holds columnCount
            // entries.
            const QTableWidgetItem* item = grid->item(r, c);
            row << (item ? item->text() : QString());
        }
        g.rows << row;
    }
    return g;
}

// Worked example: 1000 pixels at 300 per inch is 84.67 mm, truncated to 84, and 840 is returned. A
// non-positive density gives 0 instead of dividing by it.
int PaperTenths(int pixels, double pixelsPerInch) {
    if (pixelsPerInch <= 0) return 0;
    return int(std::trunc(pixels / pixelsPerInch * 25.4)) * 10;
}

GridPrintLayout LayOutGridPrint(const GridSnapshot& grid, const QStringList& titleLines, const QString& foot,
                                int W, int H, const TextWidthFn& textWidth) {
    GridPrintLayout out;
    // Paper too short for one row between the margins still gets one row per page.
    out.rowsPerPage = std::max(1, (H - TopMargin - BottomMargin) / RowPitch);
    // For A4 height 2970: (2970 - 400) / 50 gives 51 rows per page.
    const int R = out.rowsPerPage;
    const int rows = grid.rowCount();
    // N is the row count divided by R, rounded up, and at least 1. An empty grid still gets one
    // page with frame, heading and foot. For 103 rows at 51 a page, N is 3.
    const int N = std::max(1, rows / R + (rows % R != 0 ? 1 : 0));
    // Twice the on-screen width, but never narrower than the column's widest text and a gap:
    // a printer's font is wider than the screen's, and "Day\Hour" ran into the first hour.
    QList<int> widths;
    for (int c = 0; c < grid.colCount(); ++c) {
        int widest = 0;
        for (int r = 0; r < rows; ++r)
            if (const QString cell = grid.cell(c, r); !cell.isEmpty())
                widest = std::max(widest, textWidth(cell, BodyFont) + ColumnGap);
        widths << std::max(2 * grid.columnWidths[c], widest);
    }
    // This gives 0 past the last column, so the vertical-line loop below can run to colCount
    // without indexing past widths.
    auto columnWidth = [&](int c) { return c < grid.colCount() ? widths[c] : 0; };
    for (int p = 1; p <= N; ++p) {
        QList<PrintOp> ops;
        // A header emptied in the editor leaves no heading line to print.
        if (!titleLines.isEmpty()) {
            const QString last = titleLines.last();
            QString heading = last;
            if (CurrentEdition().printsEveryTitleLine()) {
                // The earlier build prints every title line, joined, placed as the last one alone.
                heading.clear();
                for (const QString& t : titleLines)
                    heading += QStringLiteral("     ") + t;
            }
            // The heading's top sits 13 mm below the paper's edge, above the upper frame line at
            // 20 mm.
            ops << text(W / 2 - textWidth(last, HeadingFont) / 2, -130, HeadingFont, heading);
        }
        ops << line(0, -TopMargin, W, -TopMargin, FrameWidth);
        ops << line(0, -H + BottomMargin, W, -H + BottomMargin, FrameWidth);
        // The foot hangs 5 mm below the lower frame line, centred on its own width.
        ops << text(W / 2 - textWidth(foot, BodyFont) / 2, -H + 150, BodyFont, foot);
        // The first row's text starts 21 mm down, 1 mm under the upper frame line.
        int y = 210;
        for (int r = 1; r <= R; ++r) {
            // g is the 1-based grid row across all pages. With R = 51, page 2 row 1 is g = 52,
            // which prints cell row 51. The last page stops at the grid's end.
            const int g = (p - 1) * R + r;
            if (g > rows) break;
            int x = LeftEdge;
            for (int c = 0; c < grid.colCount(); ++c) {
                ops << text(x, -y, BodyFont, grid.cell(c, g - 1));
                x += columnWidth(c);
            }
            y += RowPitch;
            // The rule under a row is drawn after y advances, 0.2 mm above the next row's top. It
            // runs from the left edge to the right end of the last column.
            ops << line(LeftEdge, -y + 2, x, -y + 2, GridWidth);
        }
        int x = LeftEdge;
        // This draws colCount + 1 vertical lines from the upper frame down to the last rule. On a
        // page with no rows, y is still 210, so they are 1 mm stubs.
        for (int c = 0; c <= grid.colCount(); ++c) {
            ops << line(x, -TopMargin, x, -y, GridWidth);
            x += columnWidth(c);
        }
        out.pages << ops;
    }
    return out;
}

void PaintPrintPage(QPainter& painter, const QList<PrintOp>& page, double dpiX, double dpiY) {
    // 254 tenths of a millimetre make an inch, so dpi / 254 is device pixels per tenth. At 600 dpi
    // that is 2.36, and a frame width of 5 becomes about 11.8 pixels.
    const double sx = dpiX / 254.0;
    const double sy = dpiY / 254.0;
    // save and restore hand the caller back its own pen and font.
    painter.save();
    QFont font = painter.font();
    for (const PrintOp& op : page) {
        if (op.kind == PrintOp::Line) {
            painter.setPen(QPen(Qt::black, std::max(1.0, op.size * sx), Qt::SolidLine, Qt::FlatCap));
            // y is negated because the layout's y grows upwards and the painter's grows downwards.
            painter.drawLine(QPointF(op.x1 * sx, -op.y1 * sy), QPointF(op.x2 * sx, -op.y2 * sy));
        } else if (!op.text.isEmpty()) {
            // The pixel size comes from the height scaled by the vertical density, and is at least
            // 1.
            font.setPixelSize(std::max(1, int(std::lround(op.size * sy))));
            painter.setFont(font);
            painter.setPen(Qt::black);
            const QFontMetricsF fm(font, painter.device());
            // A text's y is its top edge. Adding the ascent moves it to the baseline, so the text
            // hangs down from its point.
            painter.drawText(QPointF(op.x1 * sx, -op.y1 * sy + fm.ascent()), op.text);
        }
    }
    painter.restore();
}

QStringList GridTextLines(const GridSnapshot& grid) {
    QStringList lines;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QString line;
        for (int c = 0; c < grid.colCount(); ++c)
            line += grid.cell(c, r) + QLatin1Char(',');
        lines << line;
    }
    return lines;
}

bool MayReplaceExport(const QString& name) {
    // A name with nothing stored under it is allowed without asking.
    if (!QFileInfo::exists(name)) return true;
    return MessageDlg(QStringLiteral("\"%1\" already exists.\nDo you want to replace it?")
                          .arg(QDir::toNativeSeparators(name)),
                      BoxKind::Confirmation, btnYes | btnNo) == mrYes;
}
