// The monitor's rules without a window: reply fields, legend texts, clock check, no-signal mark,
// hourly download timing and the month's 3-hour points.
#include "ClassicEdition.h"
#include "OnlineMonitor.h"
#include "ScopedEdition.h"
#include "platform/Convert.h"

#include <QDateTime>
#include <QFont>
#include <QTextLayout>
#include <QTextOption>
#include <gtest/gtest.h>

namespace {
QStringList onlineFields(const QString& reply) {
    QStringList f = CutOnlineReply(reply);
    MarkDisconnected(f);
    MarkAlarms(f);
    return f;
}
} // namespace

TEST(OnlineReply, ValuesAlarmsAndDisconnectedProbes) {
    struct Case {
        const char* reply;
        const char* shown[4];
    } cases[] = {
        {"Online(23.5,45.1,,,0,x,a,0):99,a#", {"23.5", "45.1", "", ""}},
        // 134 itself is a reading; above it the probe is disconnected.
        {"Online(134,134.1,-5,200,0,x,a,0)", {"134", "D.C.", "-5", "D.C."}},
        // Alarm bits 5 = slots 0 and 2; a D.C. value can carry an alarm as well.
        {"Online(20,21,150,23,5,x,a,0)", {"20(Alarm)", "21", "D.C.(Alarm)", "23"}},
        {"Online(20,21,22,23,15,x,a,0)", {"20(Alarm)", "21(Alarm)", "22(Alarm)", "23(Alarm)"}},
        // The first value that is no number ends the range test: later values stay as received.
        {"Online(200,err,300,22,0,x,a,0)", {"D.C.", "err", "300", "22"}},
        {"Online(,300,22,22,0,x,a,0)", {"", "300", "22", "22"}},
        // Text before the keyword is not a field.
        {"xx,yy(Online(1,2,3,4,8,x,b,1)", {"1", "2", "3", "4(Alarm)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const QStringList f = onlineFields(QString::fromUtf8(c.reply));
        ASSERT_EQ(f.size(), MonitorReplyFields);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(f[k + 1], QString::fromUtf8(c.shown[k])) << "slot " << k;
    }
    const QStringList f = onlineFields(QStringLiteral("Online(1,2,3,4,0,x,b,1):77,b#"));
    EXPECT_EQ(f[0], QStringLiteral("Online"));
    EXPECT_EQ(f[7], QStringLiteral("b"));
    EXPECT_NE(CutOnlineReply(QStringLiteral("MyDate(1,2)"))[0], QStringLiteral("Online"));
}

TEST(OnlineReply, ManyFieldsAreCutAtTheLimit) {
    QString reply = QStringLiteral("Online");
    for (int i = 0; i < 40; ++i)
        reply += QStringLiteral(",%1").arg(i);
    const QStringList f = CutOnlineReply(reply);
    EXPECT_EQ(f.size(), MonitorReplyFields);
    EXPECT_EQ(f[20], QStringLiteral("19"));
}

TEST(OnlineReply, AlarmFieldThatIsNoIntegerThrows) {
    for (const char* alarm : {"", "1.5", "x"}) {
        QStringList f = CutOnlineReply(QStringLiteral("Online(1,2,3,4,%1,x,a,0)").arg(QLatin1String(alarm)));
        EXPECT_THROW(MarkAlarms(f), EConvertError) << alarm;
    }
}

TEST(OnlineReply, MemoryStateAndMessage) {
    struct Case {
        const char* state;
        bool full;
    } cases[] = {{"", false}, {"0", false}, {"1", false}, {"19", false}, {"2", true},
                 {"9", true}, {"5x", true}, {"a", false}, {":", false}};
    for (const Case& c : cases) {
        const QStringList f =
            CutOnlineReply(QStringLiteral("Online(1,2,3,4,0,x,a,%1)").arg(QLatin1String(c.state)));
        EXPECT_EQ(MemoryFullFlag(f), c.full) << c.state;
    }
    EXPECT_EQ(MemoryFullMessage(QStringLiteral("c")),
              QStringLiteral(" حافظه دستگاه پر شده است و نیاز به پاک کردن دارد\nDevice ID =c"));
}

TEST(OnlineReply, LegendTitle) {
    EXPECT_EQ(LiveTitle(QStringLiteral("Room1"), QStringLiteral("b"), 0, QStringLiteral("23.5(Alarm)")),
              QStringLiteral("Room1_b0 : 23.5(Alarm)"));
    EXPECT_EQ(LiveTitle(QStringLiteral("Hum"), QStringLiteral("Z"), 3, QStringLiteral("D.C.")),
              QStringLiteral("Hum_Z3 : D.C."));
}

TEST(ClockCheck, AgreementWithinNinetyMinutesOfTheSameDay) {
    SolarDateTime pc;
    pc.year = 5;
    pc.month = 9;
    pc.day = 23;
    struct Case {
        int pcHour, pcMinute;
        const char* device;
        bool agree;
    } cases[] = {
        {11, 29, "MyDate(5,9,23,10,0)", true},  // 89 minutes
        {11, 30, "MyDate(5,9,23,10,0)", false}, // 90 minutes
        {8, 31, "MyDate(5,9,23,10,0)", true},   // device ahead by 89
        {8, 30, "MyDate(5,9,23,10,0)", false},
        {10, 0, "MyDate(5,9,22,10,0)", false}, // a day off, whatever the time
        {10, 0, "MyDate(5,8,23,10,0)", false},
        {10, 0, "MyDate(4,9,23,10,0)", false},
        {10, 0, "MyDate(05,09,23,10,00):1,a#", true},
    };
    for (const Case& c : cases) {
        pc.hour = uint16_t(c.pcHour);
        pc.minute = uint16_t(c.pcMinute);
        EXPECT_EQ(ClocksAgree(CutReplyFields(QString::fromUtf8(c.device)), pc), c.agree)
            << c.device << " at " << c.pcHour << ":" << c.pcMinute;
    }
    for (const char* bad : {"MyDate(5,9,23,10,x)", "MyDate(5,9,23,10)", "MyDate(,9,23,10,0)"})
        EXPECT_THROW(ClocksAgree(CutReplyFields(QLatin1String(bad)), pc), EConvertError) << bad;
}

TEST(ClockCheck, MismatchLines) {
    SolarDateTime pc;
    pc.year = 5;
    pc.month = 9;
    pc.day = 23;
    pc.hour = 11;
    pc.minute = 7;
    const QStringList lines = ClockMismatchLines(QStringLiteral("b"), pc,
                                                 CutReplyFields(QStringLiteral("MyDate(05,9,23,09,0):1,b#")));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral(" ساعت وتاریخ کامپیوتر و دستگاه با هم مغایرت دارد Device ID =b"));
    EXPECT_EQ(lines[1], QStringLiteral("PC Date:5/9/23 11:7  Device Date:05/9/23 09:0          "));
    EXPECT_EQ(lines[2], QString());
}

TEST(NoSignalMark, ComparesClockMinutesAcrossHoursAndDays) {
    const QDate day(2026, 12, 14);
    struct Case {
        QDateTime last, now;
        bool marked;
    } cases[] = {
        {QDateTime(day, QTime(10, 5, 0)), QDateTime(day, QTime(10, 7, 59)), false},
        {QDateTime(day, QTime(10, 5, 59)), QDateTime(day, QTime(10, 8, 0)), true},
        // An hour of silence used to pass unmarked when the minutes of the hour matched.
        {QDateTime(day, QTime(10, 5, 0)), QDateTime(day, QTime(11, 6, 0)), true},
        {QDateTime(day, QTime(10, 5, 0)), QDateTime(day.addDays(1), QTime(10, 5, 0)), true},
        // Two clock minutes across the hour are no longer a 58-minute jump.
        {QDateTime(day, QTime(10, 58, 0)), QDateTime(day, QTime(11, 0, 30)), false},
        {QDateTime(day, QTime(10, 58, 0)), QDateTime(day, QTime(11, 1, 0)), true},
        {QDateTime(day, QTime(10, 5, 0)), QDateTime(day, QTime(10, 0, 0)), false}, // clock set back
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoSignal(c.last, c.now), c.marked)
            << c.last.toString().toStdString() << " -> " << c.now.toString().toStdString();
}

TEST(HourlyDownload, OnceInEachClockHourFromMinuteOne) {
    const QDate day(2026, 12, 14);
    auto at = [&](int h, int m, int s = 0, int dayOffset = 0) {
        return QDateTime(day.addDays(dayOffset), QTime(h, m, s));
    };
    struct Case {
        QDateTime last, now;
        bool due;
    } cases[] = {
        {at(10, 30), at(10, 59, 59), false},
        {at(10, 30), at(11, 0, 59), false}, // minute 0 is not yet the time
        {at(10, 30), at(11, 1, 0), true},
        {at(10, 30), at(11, 1, 1), true},
        // A tick held up past 11:01:01 by a poll or a box still downloads.
        {at(10, 30), at(11, 1, 5), true},
        {at(10, 30), at(11, 42), true},
        {at(11, 1, 5), at(11, 1, 6), false}, // once in the hour
        {at(11, 1, 5), at(11, 59, 59), false},
        {at(11, 1, 5), at(12, 1, 0), true},
        // An opening download at minute 0 leaves the hour's own download due.
        {at(11, 0, 30), at(11, 1, 0), true},
        {at(23, 30), at(0, 1, 0, 1), true},
        {at(10, 30), at(10, 30, 1, 1), true}, // a day later, same hour
        {QDateTime(), at(10, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HourlyDownloadDue(c.last, c.now), c.due)
            << c.last.toString().toStdString() << " -> " << c.now.toString().toStdString();
}

TEST(MonitorChartPoints, ThreeHourMeansWithGaps) {
    static double data[31][24];
    static int valid[31][24];
    for (int d = 0; d < 31; ++d)
        for (int h = 0; h < 24; ++h) {
            data[d][h] = 99; // stale under flag 0 must never show
            valid[d][h] = 0;
        }
    // Day 1: hours 0..2 = 10, 20, invalid; hours 3..5 all valid.
    data[0][0] = 10, valid[0][0] = 1;
    data[0][1] = 20, valid[0][1] = 1;
    for (int h = 3; h < 6; ++h)
        data[0][h] = h, valid[0][h] = 1;
    // Day 31 has data: drawn only in months 1 to 6.
    data[30][21] = 7, valid[30][21] = 1;

    for (int month : {1, 6, 7, 12}) {
        SCOPED_TRACE(month);
        const QList<MonitorPoint> p = MonitorMonthPoints(month, data, valid);
        const int days = month <= 6 ? 31 : 30;
        ASSERT_EQ(p.size(), 1 + days * 8);
        EXPECT_EQ(p[0], (MonitorPoint{1.0, MonitorGapY, true}));
        EXPECT_EQ(p[1], (MonitorPoint{1.125, 15.0, false}));
        EXPECT_EQ(p[2], (MonitorPoint{1.25, 4.0, false}));
        EXPECT_EQ(p[3], (MonitorPoint{1.375, MonitorGapY, true}));
        EXPECT_DOUBLE_EQ(p[8].x, 2.0);
        EXPECT_DOUBLE_EQ(p.last().x, days + 1.0);
        EXPECT_EQ(p.last().gap, days == 30);
        int real = 0;
        for (const MonitorPoint& q : p)
            real += q.gap ? 0 : 1;
        EXPECT_EQ(real, days == 31 ? 3 : 2);
    }
}

TEST(MonitorChartPoints, SegmentsBetweenGaps) {
    const QList<MonitorPoint> points = {{1, 4, true},   {1.1, 5, false}, {1.2, 6, false},
                                        {1.3, 4, true}, {1.4, 4, true},  {1.5, 7, false}};
    const QList<QList<QPointF>> runs = MonitorSegments(points);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0], (QList<QPointF>{{1.1, 5}, {1.2, 6}}));
    EXPECT_EQ(runs[1], (QList<QPointF>{{1.5, 7}}));
    EXPECT_TRUE(MonitorSegments({{1, 4, true}}).isEmpty());
}

// A legend entry reads name, then value, left to right, whatever the script of the name: the
// value never lands before a Persian name, nor the name after the value.
TEST(MonitorRules, LiveTitleKeepsNameThenValueForPersianNames) {
    const QString value = QStringLiteral("31.2(Alarm)");
    for (bool classic : {false, true})
        for (const QString& name :
             {QStringLiteral("دما"), QStringLiteral("رطوبت اتاق 2"), QStringLiteral("Room1")}) {
            QString title;
            {
                ScopedEdition edition(classic ? ClassicEditionInstance() : TavrinEdition());
                title = LiveTitle(name, QStringLiteral("b"), 0, value);
            }
            SCOPED_TRACE((classic ? "classic " : "tavrin ") + title.toStdString());
            QTextLayout layout(title, QFont());
            QTextOption option;
            option.setTextDirection(Qt::LayoutDirectionAuto);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            // The visual span of a part of the text.
            auto span = [&](qsizetype from, qsizetype count) {
                double lo = 1e9, hi = -1e9;
                for (qsizetype i = from; i <= from + count; ++i) {
                    const double x = line.cursorToX(int(i));
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
                return std::pair{lo, hi};
            };
            const auto [nameLo, nameHi] = span(title.indexOf(name), name.size());
            const auto [valueLo, valueHi] = span(title.indexOf(value), value.size());
            EXPECT_LE(nameHi, valueLo + 0.5);
            const QString device = classic ? "b1" : "b0";
            const auto [idLo, idHi] = span(title.indexOf(device), device.size());
            if (classic)
                EXPECT_LE(idHi, nameLo + 0.5); // "b1_name : value"
            else
                EXPECT_LE(nameHi, idLo + 0.5); // "name_b0 : value"
        }
}
