/*
 * Converts a Gregorian date into a two-digit Solar Hijri date by counting its Gregorian day of the
 * year and splitting that count at the 79th day. It also maps between a Solar month and day and a
 * day of the year, with 31-day months first and 30-day months after. SolarToday passes the
 * injectable clock's date through GetSolarDate, which also stamps the current time of day and
 * weekday.
 */
#include "SolarDate.h"

#include "Clock.h"

void GetSolarDate(SolarDateTime& result, const QDate& gregorian) {
    const QDateTime now = Now();
    // The time fields and the weekday always come from Now(), never from gregorian; the year,
    // month and day set here are overwritten at the end.
    result.year = uint16_t(now.date().year());
    result.month = uint16_t(now.date().month());
    result.dayOfWeek = uint16_t(now.date().dayOfWeek() % 7); // Sunday is 0
    result.day = uint16_t(now.date().day());
    result.hour = uint16_t(now.time().hour());
    result.minute = uint16_t(now.time().minute());
    result.second = uint16_t(now.time().second());
    result.milliseconds = uint16_t(now.time().msec());

    static const int monthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int gy = gregorian.year();
    const int gm = gregorian.month();
    // Gregorian day of the year from the fixed table: 21 March in a non-leap year gives 31 + 28 +
    // 21 = 80.
    int doy = gregorian.day();
    for (int m = 1; m < gm; ++m)
        doy += monthLength[m - 1];
    const bool leap = (gy % 4 == 0 && gy % 100 != 0) || gy % 400 == 0;
    if (leap && gm > 2) ++doy;

    int year, month, day;
    // Past the 79th day the Solar year is gy - 621: day 80 gives n = 1, month 1, day 1; an n
    // beyond 186 falls into the 30-day months from month 7.
    if (doy > 79) {
        year = gy - 621;
        const int n = doy - 79;
        if (n <= 186) {
            month = (n - 1) / 31 + 1;
            day = (n - 1) % 31 + 1;
        } else {
            const int n2 = n - 186;
            month = (n2 - 1) / 30 + 7;
            day = (n2 - 1) % 30 + 1;
        }
    } else {
        year = gy - 622;
        // The loggers count with the plain rule of four here, centuries included.
        const int n = ((gy - 1) % 4 == 0) ? doy + 11 : doy + 10;
        // Earlier days lie in months 10 to 12 of the year before: 1 January with gy - 1 not
        // divisible by 4 gives n = 11, month 10, day 11.
        month = (n - 1) / 30 + 10;
        day = (n - 1) % 30 + 1;
    }
    // Adding 100 before the second modulo keeps the two-digit year non-negative.
    result.year = uint16_t(((year % 100) + 100) % 100);
    result.month = uint16_t(month);
    result.day = uint16_t(day);
}

SolarDateTime SolarToday() {
    SolarDateTime today;
    GetSolarDate(today, Now().date());
    return today;
}

const QStringList& SolarMonthItems() {
    static const QStringList items = {
        QStringLiteral("1-فروردین"), QStringLiteral("2- اردیبهشت"), QStringLiteral("3- خرداد "),
        QStringLiteral("4- تیر"),    QStringLiteral("5- مرداد "),   QStringLiteral("6- شهریور"),
        QStringLiteral("7- مهر "),   QStringLiteral("8- آبان "),    QStringLiteral("9- آذر "),
        QStringLiteral("10- دی "),   QStringLiteral("11- بهمن "),   QStringLiteral("12- اسفند"),
    };
    return items;
}

int SolarDayOfYear(int month, int day) {
    // Months 1 to 6 have 31 days, so month 7, day 1 is day 187.
    return month < 7 ? 31 * (month - 1) + day : 186 + 30 * (month - 7) + day;
}

void DayOfYearToSolar(int dayOfYear, int& month, int& day) {
    // The inverse of SolarDayOfYear: 366 gives (366 - 187) / 30 + 7 = month 12 and day 30.
    if (dayOfYear <= 186) {
        month = (dayOfYear - 1) / 31 + 1;
        day = (dayOfYear - 1) % 31 + 1;
    } else {
        month = (dayOfYear - 187) / 30 + 7;
        day = (dayOfYear - 187) % 30 + 1;
    }
}
