#pragma once
// The Solar Hijri dates the loggers and the data files keep.
#include <QDate>
#include <QStringList>
#include <cstdint>

// A date and time; wherever the system keeps a date in it, it is a Solar Hijri date with the
// two-digit year (the Solar Hijri year modulo 100).
struct SolarDateTime {
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t dayOfWeek = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
    bool operator==(const SolarDateTime&) const = default;
};

// Fills result with the Solar Hijri date of gregorian and the current time of day and weekday.
void GetSolarDate(SolarDateTime& result, const QDate& gregorian);
// The Solar Hijri date of today (the injectable clock).
SolarDateTime SolarToday();
int SolarDayOfYear(int month, int day);
// The twelve month items of the read dialog; the report's date line takes its month name here.
const QStringList& SolarMonthItems();
void DayOfYearToSolar(int dayOfYear, int& month, int& day);
