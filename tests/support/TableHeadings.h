#pragma once
// What a grid with a fixed heading row and label column shows at its edges, read from whatever
// view lies on top at each point of it.
#include <QAbstractItemView>
#include <QScrollBar>
#include <QStringList>
#include <QTableWidget>

// The text shown at a point of the grid's viewport.
inline QString ShownAt(const QTableWidget* grid, QPoint p) {
    const QPoint inGrid = grid->viewport()->mapTo(grid, p);
    for (QWidget* w = grid->childAt(inGrid); w && w != grid; w = w->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            return view->indexAt(view->viewport()->mapFrom(grid, inGrid)).data().toString();
    return QString();
}

// What is wrong at the edges: a place along the top that does not show the heading of the
// column below it, a place down the left that does not show the label of the row beside it, a
// current cell hidden under them. Empty when all is well.
inline QStringList HeadingFaults(const QTableWidget* grid) {
    QStringList faults;
    const QRect area = grid->viewport()->rect();
    const int top = grid->rowHeight(0);
    const int left = grid->columnWidth(0);
    if (ShownAt(grid, {3, 3}) != grid->item(0, 0)->text())
        faults << QStringLiteral("corner shows '%1'").arg(ShownAt(grid, {3, 3}));
    for (int x = left + 5; x < area.width() - 5; x += 16) {
        const int column = grid->columnAt(x);
        if (column < 0) break;
        if (ShownAt(grid, {x, 3}) != grid->item(0, column)->text())
            faults << QStringLiteral("top at x %1 shows '%2' over column %3")
                          .arg(x)
                          .arg(ShownAt(grid, {x, 3}))
                          .arg(column);
    }
    for (int y = top + 5; y < area.height() - 5; y += 8) {
        const int row = grid->rowAt(y);
        if (row < 0) break;
        if (ShownAt(grid, {3, y}) != grid->item(row, 0)->text())
            faults << QStringLiteral("left at y %1 shows '%2' beside row %3")
                          .arg(y)
                          .arg(ShownAt(grid, {3, y}))
                          .arg(row);
    }
    const QModelIndex current = grid->currentIndex();
    if (current.isValid() && current.row() > 0 && current.column() > 0) {
        const QRect cell = grid->visualRect(current);
        if (cell.top() < top || cell.left() < left || !area.contains(cell.center()))
            faults << QStringLiteral("current cell %1,%2 hidden").arg(current.row()).arg(current.column());
    }
    return faults;
}
