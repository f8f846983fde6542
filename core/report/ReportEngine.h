#pragma once
// The month report's numbers: the decoded hourly data of one data file (the hourly store) and
// the averages, daily extremes, table cells and foot lines of one month. No widget here; the main
// window fills its chart and table from what these routines return.
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>

#include "DeviceTable.h"

constexpr int ReportMonths = 12;
constexpr int ReportDays = 31;
constexpr int ReportHours = 24;
constexpr int PeriodMeansCount = 901;
// The largest table: 31 days and the heading row, 24 one-hour periods, the labels, Min and Max.
constexpr int ReportTableRows = ReportDays + 1;
constexpr int ReportTableCols = ReportHours + 3;

// The hourly store, indexed [month - 1][day - 1][hour]. A value may be read only where its
// HourValid flag is 1; days without a line keep stale values under flag 0.
extern double HourData[ReportMonths][ReportDays][ReportHours];
extern int HourValid[ReportMonths][ReportDays][ReportHours];
// The non-empty period averages of the month last drawn, in drawing order.
extern long double PeriodMeans[PeriodMeansCount];

// Back to the state at program start (store cleared, no averages).
void ResetReportStore();

// A hourly store of its own, with the report fields its file set: the online monitor draws
// from one, so the main window's report keeps the file it opened.
struct ReportStore {
    double HourData[ReportMonths][ReportDays][ReportHours] = {};
    int HourValid[ReportMonths][ReportDays][ReportHours] = {};
    ChartState Chart;
};

// The raw number of a two-character HourCode: two base-60 digits, "<" being digit 0. False
// when the code is shorter than two characters.
bool HourCodeRaw(const QString& code, int& raw);
// Whether a raw code is a reading for the current sensor type (CurrentChart.sensorType).
bool HourCodeCounts(int raw);
// The value of an HourCode for the current sensor type ("P" sensors are offset by 200); NaN
// for a code shorter than two characters.
double DecodeHourValue(const QString& code);

// Data lines shorter than this are skipped where the edition says so (a day line with a
// two-digit month and day is this long).
constexpr int ShortestKeptDayLine = 55;

// Applies a data file's header line to CurrentChart (only when it has 13 fields or more). In the
// earlier build a field that is not a number shows a message and ends the reading there.
void ReadReportHeader(const QString& line);

// Loads a whole data file into the hourly store and CurrentChart. headerRead runs once the header
// line has been applied, so the caller can redraw the limit lines even when a later line fails.
// A bad number throws EConvertError, a missing line or field EListError; what was loaded before
// the bad line stays.
// In the earlier build comment lines go to comments[month - 1] (twelve lists, emptied first),
// short or incomplete data lines are skipped.
void LoadReportData(const QStringList& lines, const std::function<void()>& headerRead = {},
                    QStringList* comments = nullptr);
// The same into store; comment lines are passed over.
void LoadReportData(const QStringList& lines, ReportStore& store);

// The month table: cells[row][column], rowCount x colCount of them in use.
struct ReportTableLayout {
    int rowCount = 0;
    int colCount = 0;
    QString cells[ReportTableRows][ReportTableCols];
    const QString& cell(int col, int row) const { return cells[row][col]; }
};

// The cleared and labelled table for periods of P hours and the given number of days.
ReportTableLayout SetupReportTable(int P, int days);

// One point of the averages line; a gap point breaks the line there.
struct GraphPoint {
    double x = 0;
    double y = 0;
    bool gap = false;
};

struct MonthReport {
    bool drawn = false; // false when there was no month to draw (CurrentChart.currentMonth outside 1..12)
    QList<GraphPoint> graph;
    QList<QPointF> dailyMax;
    QList<QPointF> dailyMin;
    ReportTableLayout table;
    int periodCount = 0; // the number of PeriodMeans filled
    QStringList foot;
};

// The runs of graph between gap points, each a line of its own.
QList<QList<QPointF>> GraphSegments(const QList<GraphPoint>& graph);

// The report of month with CurrentChart.meanHours-hour periods; fills PeriodMeans. In the earlier
// build the month's comments (of twelve lists) follow the date line.
MonthReport DrawMonthReport(int month, bool showMinMax, bool showMeanSD,
                            const QStringList* comments = nullptr);

// "Mean = .. ,  SD = ..  ,  CV = .." over PeriodMeans[0 .. n - 1]; needs n >= 2.
QString FormatMeanSD(int n);

// The foot shown before any file is opened.
QStringList InitialReportFoot();

// The data file of a device's sensor slot in the folder of the year yy (RepFilePath); empty
// when its name is refused.
QString SensorRepFile(int yy, int device, int slot);
// The next (step +1) or previous (step -1) sensor with a data file for the year yy, from the
// position device/slot, which is first stepped as the navigation buttons do. True when found;
// device and slot then name it, otherwise they keep the stepped position.
bool FindNavSensor(int yy, int step, int& device, int& slot);
