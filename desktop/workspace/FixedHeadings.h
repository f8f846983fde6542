#pragma once
// A string grid's heading row and label column held in place while the grid scrolls, as a
// grid with one fixed row and one fixed column does. The cells stay the grid's own: what is
// printed and exported is unchanged.
class QTableView;

// Lays views of the grid's row 0, column 0 and their shared corner over the grid; they follow
// its scrolling, column widths and row heights.
void KeepHeadingsFixed(QTableView* grid);
