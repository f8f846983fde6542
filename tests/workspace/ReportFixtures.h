#pragma once
// Builders of data files for the report tests.
#include "MainWindow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <cmath>
#include <optional>

// What the main window's report holds, as text: months, band and period, then the table.
inline QStringList ReportText(const MainWindow& form) {
    QStringList text{QStringLiteral("months %1-%2 at %3, band %4-%5, period %6")
                         .arg(CurrentChart.startMonth)
                         .arg(CurrentChart.endMonth)
                         .arg(CurrentChart.currentMonth)
                         .arg(CurrentChart.bandLow)
                         .arg(CurrentChart.bandHigh)
                         .arg(CurrentChart.meanHours)};
    for (int r = 0; r < form.reportTable->rowCount(); ++r)
        for (int c = 0; c < form.reportTable->columnCount(); ++c)
            if (const QTableWidgetItem* item = form.reportTable->item(r, c)) text << item->text();
    return text;
}

// The HourCode of a raw number: two base-60 digits with "<" as 0 (negative digits allowed).
inline QString codeOfRaw(int raw) {
    const int high = int(std::floor(raw / 60.0));
    const int low = raw - high * 60;
    return QString(QChar(char16_t(60 + high))) + QChar(char16_t(60 + low));
}

// The HourCode of a value of an ordinary sensor.
inline QString codeOf(double value) {
    return codeOfRaw(int(std::lround((value + 100.0) * 10.0)));
}

// A code that never counts (raw 4026).
inline const QString NoReading = QStringLiteral("~~");

using Hours = QList<std::optional<double>>;

inline QString dayLine(int month, int day, const Hours& hours) {
    QString codes;
    for (int h = 0; h < 24; ++h)
        codes += h < hours.size() && hours[h] ? codeOf(*hours[h]) : NoReading;
    return QStringLiteral("%1,%2,%3,").arg(month).arg(day).arg(codes);
}

inline Hours sameHours(double v, int count = 24) {
    return Hours(count, v);
}

// A header line as the logger sends it: deviceType field 3, sensorNumber 5, sensorType 6, limits 7
// and 8, year 11, month 12.
inline QString headerLine(const QString& devType = QStringLiteral("T"), int senNumber = 1,
                          const QString& senType = QStringLiteral("T"), int low = 20, int high = 30) {
    return QStringLiteral("Para(0,1,%1,0,%2,%3,%4,%5,0,0,96,3,1):245,b#")
        .arg(devType)
        .arg(senNumber)
        .arg(senType)
        .arg(low)
        .arg(high);
}

// The worked example of the report tests, month 1 (its averages are worked out in ReportTest).
//   day 1: h0 10, h1 no reading, h2 14, h3-h5 12, h6-h11 20, h12-h17 30, h18-h23 no reading
//   day 2: first a line of 99s, then the line that wins: h0-h11 24, h12-h23 26
//   day 3: a line without any reading
inline QStringList workedExample() {
    Hours day1;
    day1 << 10.0 << std::nullopt << 14.0 << 12.0 << 12.0 << 12.0;
    for (int h = 6; h < 12; ++h)
        day1 << 20.0;
    for (int h = 12; h < 18; ++h)
        day1 << 30.0;
    for (int h = 18; h < 24; ++h)
        day1 << std::nullopt;
    Hours day2 = sameHours(24.0, 12) + sameHours(26.0, 12);
    return {headerLine(), dayLine(1, 1, day1), dayLine(1, 2, sameHours(99.0)), dayLine(1, 2, day2),
            dayLine(1, 3, Hours())};
}
