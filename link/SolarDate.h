#pragma once
// The Solar Hijri dates the loggers and the data files keep.
#include <QDate>
#include <QStringList>
#include <cstdint>

// A date and time; wherever the system keeps a date in it, it is a Solar Hijri date with the
// two-digit year (the Solar Hijri year modulo 100).
struct DateTimeRec {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
    bool operator==(const DateTimeRec&) const = default;
};

// Fills result with the Solar Hijri date of gregorian and the current time of day and weekday.
void GetShamsiDate(DateTimeRec& result, const QDate& gregorian);
// The Solar Hijri date of today (the injectable clock).
DateTimeRec ShamsiToday();
int ShamsiDayOfYear(int month, int day);
// The twelve month items of the read dialog; the report's date line takes its month name here.
const QStringList& ShamsiMonthItems();
void DayOfYearToShamsi(int dayOfYear, int& month, int& day);
