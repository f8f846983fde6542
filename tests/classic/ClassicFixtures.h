#pragma once
// Data files of the earlier build for its tests.
#include "ClassicEdition.h"
#include "TavrinTest.h"

#include "DeviceTable.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

// The HourCode of a raw number: two base-60 digits with "<" as 0 (negative digits allowed).
inline QString rawCode(int raw) {
    const int high = int(std::floor(raw / 60.0));
    const int low = raw - high * 60;
    return QString(QChar(char16_t(60 + high))) + QChar(char16_t(60 + low));
}

inline QString valueCode(double value) {
    return rawCode(int(std::lround((value + 100.0) * 10.0)));
}

// A day line as the loggers write it, two digits for month and day: 55 characters.
inline QString day55(int month, int day, double value) {
    return QString::asprintf("%02d,%02d,", month, day) + valueCode(value).repeated(24) + QLatin1Char(',');
}

// Every day of a month at one value.
inline QStringList monthLines(int month, double value) {
    QStringList lines;
    const int days = month <= 6 ? 31 : 30;
    for (int d = 1; d <= days; ++d)
        lines << day55(month, d, value);
    return lines;
}

inline QString header(const QString& devType = QStringLiteral("T"),
                      const QString& senNumber = QStringLiteral("1"),
                      const QString& senType = QStringLiteral("T"), const QString& low = QStringLiteral("20"),
                      const QString& high = QStringLiteral("30")) {
    return QStringLiteral("Para(0,1,%1,0,%2,%3,%4,%5,0,0,96,3,1):245,b#")
        .arg(devType, senNumber, senType, low, high);
}

// The shared set-up, with the program switched to the earlier build for one test.
class ClassicTest : public TavrinTest {
  protected:
    ClassicTest() { useEdition(ClassicEditionInstance()); }
};
