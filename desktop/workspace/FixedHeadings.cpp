/*
 * Lays three borderless table views over a grid's viewport so that its first row, first column and
 * top-left cell stay in view while the grid scrolls. The overlays share the grid's model and
 * selection model and hide every row and column except the headings. place copies the grid's
 * column widths and row heights, sizes the overlays from row 0 and column 0, and matches their
 * scroll positions. Header resizes, model row or column changes and viewport resizes call place
 * again, and scroll bar movements are forwarded directly. The helper is a child of the grid, so it
 * lives and dies with it.
 */
#include "FixedHeadings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QTableView>

namespace {
class FixedHeadings : public QObject {
  public:
    explicit FixedHeadings(QTableView* grid) : QObject(grid), grid_(grid) {
        row_ = overlay("FixedRow");
        column_ = overlay("FixedColumn");
        corner_ = overlay("FixedCorner");
        QHeaderView* across = grid->horizontalHeader();
        QHeaderView* down = grid->verticalHeader();
        // A section resize reaches the overlays at once, and place then resizes them, since row 0
        // or column 0 may have changed size.
        connect(across, &QHeaderView::sectionResized, this, [this](int c, int, int size) {
            for (QTableView* v : {row_, column_, corner_})
                v->setColumnWidth(c, size);
            place();
        });
        connect(down, &QHeaderView::sectionResized, this, [this](int r, int, int size) {
            for (QTableView* v : {row_, column_, corner_})
                v->setRowHeight(r, size);
            place();
        });
        // The heading row follows only horizontal scrolling and the heading column only vertical
        // scrolling; the corner never scrolls.
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, row_->horizontalScrollBar(),
                &QScrollBar::setValue);
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, column_->verticalScrollBar(),
                &QScrollBar::setValue);
        QAbstractItemModel* model = grid->model();
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                            &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
            connect(model, signal, this, [this] { place(); });
        // Viewport resizes reach eventFilter, so the overlays keep covering the viewport's top and
        // left edges.
        grid->viewport()->installEventFilter(this);
        // The grid moves to its current cell; a cell that ends up under the headings is brought
        // out from under them.
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current) {
                    // Queued so that uncover runs after the grid has scrolled to the new cell. A
                    // persistent index becomes invalid if the cell is removed in the meantime, and
                    // uncover then does nothing.
                    QMetaObject::invokeMethod(
                        this, [this, current = QPersistentModelIndex(current)] { uncover(current); },
                        Qt::QueuedConnection);
                });
        place();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Resizes of the grid's viewport only trigger place and are never consumed; every other
        // watched object is an overlay's viewport.
        if (watched == grid_->viewport()) {
            if (event->type() == QEvent::Resize) place();
            return false;
        }
        switch (event->type()) {
        // Heading cells are not cells to choose, as in a grid's fixed row and column.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return true;
        // The wheel over the headings scrolls the grid, which they follow.
        case QEvent::Wheel:
            QCoreApplication::sendEvent(grid_->viewport(), event);
            return true;
        default:
            return false;
        }
    }

  private:
    // Each overlay copies the grid's default section sizes, scroll modes and grid lines, so its
    // cells line up with the grid's pixel for pixel. It takes no focus, shows no scroll bars and
    // allows no editing, so keys stay with the grid.
    QTableView* overlay(const char* name) {
        auto* v = new QTableView(grid_);
        v->setObjectName(QLatin1String(name));
        v->setModel(grid_->model());
        v->setSelectionModel(grid_->selectionModel());
        v->setLayoutDirection(grid_->layoutDirection());
        v->horizontalHeader()->hide();
        v->verticalHeader()->hide();
        v->horizontalHeader()->setDefaultSectionSize(grid_->horizontalHeader()->defaultSectionSize());
        v->verticalHeader()->setDefaultSectionSize(grid_->verticalHeader()->defaultSectionSize());
        v->setFrameShape(QFrame::NoFrame);
        v->setFocusPolicy(Qt::NoFocus);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setHorizontalScrollMode(grid_->horizontalScrollMode());
        v->setVerticalScrollMode(grid_->verticalScrollMode());
        v->setShowGrid(grid_->showGrid());
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->viewport()->installEventFilter(this);
        v->show();
        return v;
    }

    // Only the headings exist in a heading view: the current cell, which the views share, can
    // then never scroll one of them to a day's values.
    void keepHeadingsOnly() {
        const int rows = grid_->model()->rowCount();
        const int columns = grid_->model()->columnCount();
        // The heading row keeps row 0 and every column, the heading column keeps column 0 and
        // every row, and the corner keeps only cell 0, 0.
        for (int r = 0; r < rows; ++r) {
            row_->setRowHidden(r, r > 0);
            corner_->setRowHidden(r, r > 0);
            column_->setRowHidden(r, false);
        }
        for (int c = 0; c < columns; ++c) {
            column_->setColumnHidden(c, c > 0);
            corner_->setColumnHidden(c, c > 0);
            row_->setColumnHidden(c, false);
        }
    }

    void uncover(const QModelIndex& current) {
        if (!current.isValid()) return;
        // A hidden heading covers nothing, so its size counts as 0.
        const int top = row_->isVisible() ? row_->height() : 0;
        const int left = column_->isVisible() ? column_->width() : 0;
        QScrollBar* down = grid_->verticalScrollBar();
        QScrollBar* across = grid_->horizontalScrollBar();
        // Row 0 and column 0 are the headings themselves and never move the grid. For other cells
        // the grid scrolls back one step at a time until the cell's edge clears the heading or the
        // scroll bar reaches its minimum.
        if (current.row() > 0)
            while (grid_->visualRect(current).top() < top && down->value() > down->minimum())
                down->setValue(down->value() - 1);
        if (current.column() > 0)
            while (grid_->visualRect(current).left() < left && across->value() > across->minimum())
                across->setValue(across->value() - 1);
    }

    // Over the grid's viewport: the row along its top, the column down its left, the corner.
    void place() {
        const QRect area = grid_->viewport()->geometry();
        const bool any = grid_->model()->rowCount() > 0 && grid_->model()->columnCount() > 0;
        // One pixel is added for the grid line below row 0 or right of column 0 when lines are
        // shown, so a 24-pixel row 0 gives a 25-pixel heading row. An empty model gives 0 and
        // hides all three overlays.
        const int h = any ? grid_->rowHeight(0) + (grid_->showGrid() ? 1 : 0) : 0;
        const int w = any ? grid_->columnWidth(0) + (grid_->showGrid() ? 1 : 0) : 0;
        for (int c = 0; c < grid_->model()->columnCount(); ++c)
            for (QTableView* v : {row_, column_, corner_})
                v->setColumnWidth(c, grid_->columnWidth(c));
        for (int r = 0; r < grid_->model()->rowCount(); ++r)
            for (QTableView* v : {row_, column_, corner_})
                v->setRowHeight(r, grid_->rowHeight(r));
        keepHeadingsOnly();
        // Each overlay is clipped to the viewport, so a wide heading column never reaches past it.
        row_->setGeometry(area.x(), area.y(), area.width(), std::min(h, area.height()));
        column_->setGeometry(area.x(), area.y(), std::min(w, area.width()), area.height());
        corner_->setGeometry(area.x(), area.y(), std::min(w, area.width()), std::min(h, area.height()));
        row_->horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->value());
        column_->verticalScrollBar()->setValue(grid_->verticalScrollBar()->value());
        row_->setVisible(any);
        column_->setVisible(any);
        corner_->setVisible(any);
        // The corner overlaps both other overlays, so it is raised last to sit on top.
        corner_->raise();
    }

    QTableView* grid_;
    QTableView* row_ = nullptr;
    QTableView* column_ = nullptr;
    QTableView* corner_ = nullptr;
};
} // namespace

// The helper is created on the heap as a child of the grid, which deletes it; the grid must
// already have its model and selection model, since the constructor uses both.
void KeepHeadingsFixed(QTableView* grid) {
    new FixedHeadings(grid);
}
