// The download's day walk, device pass, download of all devices and data file merge, against a
// scripted logger behind the link seam.
#include "Download.h"
#include "ClassicEdition.h"
#include "Clock.h"
#include "DownloadFake.h"
#include "ScopedEdition.h"
#include "TavrinTest.h"
#include "Unattended.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Builds a SolarDateTime from year, month, day, hour and optional minute, leaving every other
// field default-constructed. The tests write years as the logger's two-digit solar years, such as
// 95 and 96.
SolarDateTime At(int y, int m, int d, int h, int min = 0) {
    SolarDateTime t;
    t.year = uint16_t(y);
    t.month = uint16_t(m);
    t.day = uint16_t(d);
    t.hour = uint16_t(h);
    t.minute = uint16_t(min);
    return t;
}

// Date and time down to the minute; the clock fills the other fields.
QString Ymdhm(const SolarDateTime& t) {
    // Stamps are compared through this string, so a stamp the code takes from the fixed clock at
    // 10:30 equals At(96, 1, 5, 10, 30), whatever the clock put in the other fields.
    return QStringLiteral("%1/%2/%3 %4:%5").arg(t.year).arg(t.month).arg(t.day).arg(t.hour).arg(t.minute);
}

// names.value(k) gives an empty QString past the end of the list. For example, {"", "", "Temp"}
// names only slot 2 and leaves slots 0, 1 and 3 unnamed. sensorType "T" is the type that shows up
// in the Last_refresh.txt lines, such as "b,T,0,0,...".
LoggerDevice MakeDevice(const QString& id, const QString& ip, const QStringList& names) {
    LoggerDevice d;
    d.Name = QStringLiteral("Dev ") + id;
    d.ID = id;
    d.address = ip;
    d.sensorType = QStringLiteral("T");
    for (int k = 0; k < 4; ++k) {
        d.Sensor[k].Name = names.value(k);
        d.Sensor[k].sensorNumber = k;
    }
    return d;
}

// Expected day lines from DayLine, in the order given. Tests put HeaderReply in front of them to
// spell out a whole data file.
QStringList Days(const QString& id, int slot, const QList<int>& doys) {
    QStringList out;
    for (int d : doys)
        out << DayLine(id, slot, d);
    return out;
}

// The fixture adds one shared FakeLink. Tests that need fresh records, such as the per-case walks
// or the second download, make their own FakeLink.
class DownloadTest : public TavrinTest {
  protected:
    FakeLink link;

    // The base setup runs first. The fixed clock then makes every stamp the code takes from "now"
    // read 96/1/5 10:30, which is why 10,30 appears in the expected Last_refresh.txt lines.
    void SetUp() override {
        TavrinTest::SetUp();
        // 2017-03-25 is 96/1/5.
        SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(10, 30)));
    }
};

} // namespace

// An empty expected string means the name is refused. Otherwise the file name is name + "_" + id +
// slot + ".rep". The length limit counts UTF-8 bytes of the whole file name. 241 'n' plus
// "_b0.rep" (7 bytes) is 248 bytes and passes, while 242 gives 249 and is refused. Each "د" takes
// two bytes, so 120 of them plus "n" is 241 bytes and passes, while 121 of them is 242 bytes and
// is refused.
TEST(RepFileNameTest, NamesThatLeaveTheFolderAreRefused) {
    struct Case {
        QString name, id;
        int slot;
        QString expected;
    };
    const Case cases[] = {
        {"Temp", "b", 2, "Temp_b2.rep"},
        {"دما", "a", 0, "دما_a0.rep"},
        {"x.y", "c", 3, "x.y_c3.rep"},
        {"../etc", "b", 0, ""},
        {"a/b", "b", 0, ""},
        {"a\\b", "b", 0, ""},
        {"..", "b", 1, ""},
        {"Temp", "/", 1, ""},
        {"Temp", "..", 1, ""},
        // control characters, NUL among them, are no part of a file name
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "b", 0, ""},
        {"a\tb", "b", 0, ""},
        {"a\x1b", "b", 0, ""},
        // a "%" is the name's own, not a place for something else
        {"RH%1", "b", 0, "RH%1_b0.rep"},
        {"%2%1", "c", 3, "%2%1_c3.rep"},
        // invisible direction controls would show the name as another ("per_0b_exe.png")
        {QStringLiteral("\u202Egnp.exe"), "b", 0, ""},
        {QStringLiteral("a\u202Ab"), "b", 0, ""},
        {QStringLiteral("a\u202Bb"), "b", 0, ""},
        {QStringLiteral("a\u202Cb"), "b", 0, ""},
        {QStringLiteral("a\u202Db"), "b", 0, ""},
        {QStringLiteral("a\u2066b"), "b", 0, ""},
        {QStringLiteral("a\u2067b"), "b", 0, ""},
        {QStringLiteral("a\u2068b"), "b", 0, ""},
        {QStringLiteral("a\u2069"), "b", 0, ""},
        {"Temp", QStringLiteral("\u202E"), 0, ""},
        // the joiner Persian names need stays
        {QStringLiteral("تک‌فاز"), "b", 0, QStringLiteral("تک‌فاز_b0.rep")},
        // as long as a file name may be, in bytes of UTF-8, and no longer
        {QString(241, 'n'), "b", 0, QString(241, 'n') + "_b0.rep"},
        {QString(242, 'n'), "b", 0, ""},
        {QStringLiteral("د").repeated(120) + "n", "b", 0, QStringLiteral("د").repeated(120) + "n_b0.rep"},
        {QStringLiteral("د").repeated(121), "b", 0, ""},
    };
    // Each case is checked twice. RepFileName either refuses or names the file, and RepFilePath
    // must refuse the same names and otherwise join the folder and the file name.
    for (const Case& c : cases) {
        EXPECT_EQ(RepFileName(c.name, c.id, c.slot), c.expected) << c.name.toStdString();
        // The folder "/p/96/" does not count toward the limit: 241 'n' still fits after it.
        EXPECT_EQ(RepFilePath("/p/96/", c.name, c.id, c.slot),
                  c.expected.isEmpty() ? "" : "/p/96/" + c.expected);
    }
    // A prefix chosen in the read dialog is part of the file's name.
    EXPECT_EQ(RepFilePath("/p/read_", QString(236, 'n'), "b", 0), "/p/read_" + QString(236, 'n') + "_b0.rep");
    // After the prefix "read_" (5 bytes), 236 'n' gives 5 + 236 + 7 = 248 bytes and passes, while
    // 237 gives 249 and is refused. The prefix counts because it is part of the last path
    // component.
    EXPECT_EQ(RepFilePath("/p/read_", QString(237, 'n'), "b", 0), "");
}

// --- the merge ---

TEST_F(DownloadTest, AppendRepFileCreatesMergesAndKeepsTheOldHeader) {
    // exists separates "no file" from "an empty file": both have an empty existing list, and the
    // two are expected to behave alike.
    struct Case {
        const char* what;
        QStringList existing; // empty list with exists=false: no file
        bool exists;
        QStringList added;
        QStringList expected;
    };
    // The merge rules these cases pin down. The first line of an existing file stays as the header
    // and the read's own header is dropped. Old day lines whose month and day come again in the
    // read are replaced by the read's lines. Day keys compare as numbers, so "1,5" equals "01,05".
    // Among lines with the same day, only the later one stays. Comment lines keep their place, and
    // the read's days are appended at the end. A missing or empty file takes the read whole,
    // header included.
    const Case cases[] = {
        {"new file", {}, false, {"H2", "1,5,x,", "1,6,y,"}, {"H2", "1,5,x,", "1,6,y,"}},
        {"merge",
         {"H1", "1,3,a,", "1,5,part,"},
         true,
         {"H2", "1,5,x,", "1,6,y,"},
         {"H1", "1,3,a,", "1,5,x,", "1,6,y,"}},
        {"header only", {"H1"}, true, {"H2", "1,5,x,"}, {"H1", "1,5,x,"}},
        {"empty file", {}, true, {"H2", "1,5,x,"}, {"H2", "1,5,x,"}},
        // No Last_refresh.txt line, or a read into an existing prefix: the read starts later.
        {"complete days before the read stay",
         {"H1", "08,19,a,", "08,20,b,"},
         true,
         {"H2", "08,27,c,"},
         {"H1", "08,19,a,", "08,20,b,", "08,27,c,"}},
        {"a download cut off before Last_refresh.txt, read again",
         {"H1", "01,02,a,", "01,03,b,", "01,04,c,", "01,05,d,"},
         true,
         {"H2", "01,03,b2,", "01,04,c2,", "01,05,d2,"},
         {"H1", "01,02,a,", "01,03,b2,", "01,04,c2,", "01,05,d2,"}},
        {"one and two digits name the same day",
         {"H1", "1,3,a,", "1,5,part,"},
         true,
         {"H2", "01,05,x,"},
         {"H1", "1,3,a,", "01,05,x,"}},
        {"days already repeated are kept once, the later line",
         {"H1", "1,3,a,", "1,3,a2,", "1,4,b,", "1,4,b2,"},
         true,
         {"H2", "1,4,n,"},
         {"H1", "1,3,a2,", "1,4,n,"}},
        {"a day repeated in the read is stored once",
         {},
         false,
         {"H2", "1,5,x,", "1,5,x2,", "1,6,y,"},
         {"H2", "1,5,x2,", "1,6,y,"}},
        {"comment lines stay in place",
         {"H1", "1,3,a,", "1,5,part,", "Comment,1,96/1/5 9:0:door open"},
         true,
         {"H2", "1,5,x,", "1,6,y,"},
         {"H1", "1,3,a,", "Comment,1,96/1/5 9:0:door open", "1,5,x,", "1,6,y,"}},
    };
    // Each case removes the file first so no earlier case leaks in. lastDownload's year 96 matches
    // the "96/" folder of dataFile.
    for (const Case& c : cases) {
        SensorSlot s;
        s.lastDownload = At(96, 1, 5, 9);
        s.dataFile = folder.path() + QStringLiteral("96/T_b0.rep");
        QFile::remove(s.dataFile);
        if (c.exists) folder.writeLines(QStringLiteral("96/T_b0.rep"), c.existing);
        QStringList lines = c.added;
        // lines is passed by reference. When it is merged into a file that has a header,
        // AppendRepFile leaves it without its header line, so the check expects c.added.mid(1).
        AppendRepFile(s, lines);
        EXPECT_EQ(folder.readLines(QStringLiteral("96/T_b0.rep")), c.expected) << c.what;
        if (c.exists && !c.existing.isEmpty()) {
            EXPECT_EQ(lines, c.added.mid(1)) << c.what;
        }
    }
}

// The "95" folder does not exist before the call; AppendRepFile makes it and writes the read's
// lines as a new file.
TEST_F(DownloadTest, AppendRepFileCreatesTheYearFolderOfTheLastDownload) {
    SensorSlot s;
    s.lastDownload = At(95, 12, 29, 9);
    s.dataFile = folder.path() + QStringLiteral("95/T_b0.rep");
    QStringList lines{"H", "12,29,x,"};
    AppendRepFile(s, lines);
    EXPECT_TRUE(QDir(folder.path() + QStringLiteral("95")).exists());
    EXPECT_EQ(folder.readLines(QStringLiteral("95/T_b0.rep")), QStringList({"H", "12,29,x,"}));
}

// Here two folder levels are missing ("missing/deeper"), unlike the single year folder above. The
// call throws RepFileError instead of writing, and no file is left behind.
TEST_F(DownloadTest, AppendRepFileThatCannotWriteThrowsAndLeavesNoFile) {
    SensorSlot s;
    s.lastDownload = At(96, 1, 5, 9);
    s.dataFile = folder.path() + QStringLiteral("missing/deeper/T_b0.rep");
    QStringList lines{"H", "1,5,x,"};
    EXPECT_THROW(AppendRepFile(s, lines), RepFileError);
    EXPECT_FALSE(QFile::exists(s.dataFile));
}

// --- the walk of one sensor ---

namespace {
// result is DownloadSensorDays' return value. asked is the sequence of days of the year requested.
// pauses counts "pause 2000" events, and each pause is expected to come with one reconnect to the
// LAN address. stored lists the days expected in the file.
struct WalkCase {
    const char* what;
    QString ip;
    SolarDateTime last, now;
    // Fails a day (by its day of the year) on its n-th request when the function says so.
    std::function<bool(int doy, int n)> failDay;
    int result;
    QList<int> asked;
    int pauses;
    QList<int> stored; // empty: no file
};
} // namespace

// On serial, a failed day ends the walk with 0 and nothing stored. On LAN, a failed day brings a
// 2000 pause and a reconnect, the walk starts again from the last good day, and each day gets five
// runs. Take the case "a new day gives five more runs": day 4 fails on its first four requests, so
// 3,4 is asked five times with four pauses. Day 5 then fails four times, so 4,5 is asked again
// with four more pauses. That makes 8 pauses, and days 3, 4 and 5 are stored.
TEST_F(DownloadTest, SensorWalkAsksTheDaysAndStoresAllOrNothing) {
    const QString lan = QStringLiteral("192.168.1.20");
    const QString com = QStringLiteral("COM3");
    const WalkCase cases[] = {
        {"serial, plain", com, At(96, 1, 3, 9), At(96, 1, 5, 10), nullptr, 1, {3, 4, 5}, 0, {3, 4, 5}},
        {"serial, one hour later the same day",
         com,
         At(96, 1, 5, 9),
         At(96, 1, 5, 10),
         nullptr,
         1,
         {5},
         0,
         {5}},
        {"serial, a failed day ends the walk",
         com,
         At(96, 1, 3, 9),
         At(96, 1, 5, 10),
         [](int doy, int) { return doy == 4; },
         0,
         {3, 4},
         0,
         {}},
        {"lan, a day fails once: the last good day is read again",
         lan,
         At(96, 1, 3, 9),
         At(96, 1, 5, 10),
         [](int doy, int n) { return doy == 4 && n == 1; },
         1,
         {3, 4, 3, 4, 5},
         1,
         {3, 4, 5}},
        {"lan, a day never answers: five runs",
         lan,
         At(96, 1, 3, 9),
         At(96, 1, 5, 10),
         [](int doy, int) { return doy == 4; },
         0,
         {3, 4, 3, 4, 3, 4, 3, 4, 3, 4},
         5,
         {}},
        {"lan, the first day fails before any good day",
         lan,
         At(96, 1, 3, 9),
         At(96, 1, 5, 10),
         [](int doy, int n) { return doy == 3 && n <= 2; },
         1,
         {3, 3, 3, 4, 5},
         2,
         {3, 4, 5}},
        {"lan, a new day gives five more runs",
         lan,
         At(96, 1, 3, 9),
         At(96, 1, 5, 10),
         [](int doy, int n) { return (doy == 4 || doy == 5) && n <= 4; },
         1,
         {3, 4, 3, 4, 3, 4, 3, 4, 3, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5},
         8,
         {3, 4, 5}},
        {"lan, a last download past the year's end leaves no day",
         lan,
         At(95, 12, 31, 9),
         At(96, 1, 5, 10),
         nullptr,
         0,
         {},
         0,
         {}},
        {"lan, a month beyond 12 leaves no day",
         lan,
         At(95, 13, 2, 9),
         At(96, 1, 5, 10),
         nullptr,
         0,
         {},
         0,
         {}},
        {"serial, across the new year",
         com,
         At(95, 12, 28, 9),
         At(96, 1, 5, 10),
         nullptr,
         1,
         {364, 365, 366},
         0,
         {364, 365, 366}},
    };
    // SCOPED_TRACE labels any failure with the case's text. Each case gets its own FakeLink so
    // sent, events and the request counts start empty.
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLink fake;
        if (c.failDay) {
            // The regex takes the last two numbers of an AExportDay command as month and day and
            // turns them into a day of the year for failDay. "Time Out CRC" stands in for the
            // logger's reply, and an empty result leaves the request to the fake's normal answer.
            // The regex is static, so it is built once for all cases.
            fake.fault = [&c](const QString&, const QString& cmd, int n) {
                static const QRegularExpression day(QStringLiteral("AExportDay\\(\\d+,\\d,(\\d+),(\\d+)\\)"));
                auto m = day.match(cmd);
                if (m.hasMatch() &&
                    c.failDay(SolarDayOfYear(m.captured(1).toInt(), m.captured(2).toInt()), n))
                    return QStringLiteral("Time Out CRC");
                return QString();
            };
        }
        // Only slot 2 is named, and its file lives in the folder of lastDownload's year, so the
        // cross-year case writes under "95/".
        LoggerDevice d = MakeDevice(QStringLiteral("b"), c.ip, {"", "", "Temp"});
        d.Sensor[2].lastDownload = c.last;
        d.Sensor[2].downloadUntil = c.now;
        const QString name = QStringLiteral("%1/Temp_b2.rep").arg(c.last.year);
        d.Sensor[2].dataFile = folder.path() + name;
        QFile::remove(d.Sensor[2].dataFile);

        // Every case, even one that asks no day, first sends the header request ASenPara(0,2) for
        // slot 2.
        EXPECT_EQ(DownloadSensorDays(fake, d, 2), c.result);
        EXPECT_EQ(fake.sent.value(0), QStringLiteral("b ASenPara(0,2)"));
        EXPECT_EQ(fake.daysAsked(QStringLiteral("b")), c.asked);
        EXPECT_EQ(fake.events.count(QStringLiteral("pause 2000")), c.pauses);
        // The connect count uses the LAN address in every case, so serial cases expect zero
        // reconnects, matching their zero pauses.
        EXPECT_EQ(fake.events.count(QStringLiteral("connect ") + lan), c.pauses);
        // All or nothing: when the walk fails, days read before the failure are not written
        // either, and no file is made.
        if (c.stored.isEmpty()) {
            EXPECT_FALSE(QFile::exists(d.Sensor[2].dataFile));
        } else {
            // The stored file is the header reply followed by one DayLine per stored day, in the
            // order asked.
            EXPECT_EQ(folder.readLines(name), QStringList{HeaderReply("b", 2)} + Days("b", 2, c.stored));
        }
    }
}

// Any connection text containing "wireless", such as "wireless" or "radio wireless link", gives
// the link status "Wireless". "lan" gives an empty status. The pass reads day 5 only, since
// lastDownload is hour 9 and downloadUntil hour 10 of the same day.
TEST_F(DownloadTest, SensorWalkCommandsCountersAndLinkStatus) {
    struct Case {
        QString connection, status;
    };
    for (const Case& c :
         {Case{"wireless", "Wireless"}, Case{"radio wireless link", "Wireless"}, Case{"lan", ""}}) {
        FakeLink fake;
        // The counters are global Settings fields. They are reset so that "2,2" reflects only this
        // pass: two commands sent and two replies received. rx records only the day's reply.
        Settings.sentCount = 0;
        Settings.receivedCount = 0;
        LoggerDevice d = MakeDevice(QStringLiteral("b"), QStringLiteral("COM3"), {"", "", "Temp"});
        d.Connection = c.connection;
        d.Sensor[2].lastDownload = At(96, 1, 5, 9);
        d.Sensor[2].downloadUntil = At(96, 1, 5, 10);
        d.Sensor[2].dataFile = folder.path() + QStringLiteral("96/Temp_b2.rep");
        DownloadSensorDays(fake, d, 2);
        EXPECT_EQ(fake.sent, QStringList({"b ASenPara(0,2)", "b AExportDay(5,2,1,5)"}));
        EXPECT_EQ(fake.rx, QStringList{DayReply("b", 2, 5)});
        EXPECT_EQ(fake.statuses, QStringList{c.status});
        EXPECT_EQ(fake.counts, QStringList{"2,2"});
    }
}

// A header reply other than the expected SenPara answer, a timeout or a logger message stops the
// sensor before any day is asked. A day reply with missing fields, a bare keyword, a CRC report or
// a timeout stops it after the one day asked. In both cases the result is 0 and no file is
// written.
TEST_F(DownloadTest, BadRepliesFailTheSensorAndStoreNothing) {
    struct Case {
        const char* what;
        QString header, day;
    };
    const Case cases[] = {
        {"header not 1", "SenPara(0,0,T):77,b#", ""},
        {"header time out", "Time Out CRC", ""},
        {"header device message", "Message(busy):1,b#", ""},
        {"day with fewer fields", "", "ExportDay(0,2):88,b#"},
        {"day without its values", "", "ExportDay(0,2,1,5):88,b#"},
        {"day keyword only", "", "ExportDay:88,b#"},
        {"day logger reports CRC", "", "CRC(0,1):12,b#"},
        {"day time out", "", "Time Out CRC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLink fake;
        // The lambda captures by value. A case whose header is empty targets the day reply;
        // otherwise only the header is faulted.
        const QString header = c.header, day = c.day;
        const bool dayFault = c.header.isEmpty();
        fake.fault = [=](const QString&, const QString& cmd, int) {
            if (cmd.startsWith(QLatin1String("ASenPara"))) return header;
            if (dayFault) return day;
            return QString();
        };
        LoggerDevice d = MakeDevice(QStringLiteral("b"), QStringLiteral("COM3"), {"Temp"});
        d.Sensor[0].lastDownload = At(96, 1, 3, 9);
        d.Sensor[0].downloadUntil = At(96, 1, 5, 10);
        d.Sensor[0].dataFile = folder.path() + QStringLiteral("96/Temp_b0.rep");
        EXPECT_EQ(DownloadSensorDays(fake, d, 0), 0);
        EXPECT_FALSE(QFile::exists(d.Sensor[0].dataFile));
        EXPECT_EQ(fake.daysAsked(QStringLiteral("b")).size(), dayFault ? 1 : 0);
    }
}

// The stop is raised inside the day-4 request on a LAN device. No retry pause follows, even though
// a LAN timeout would normally bring one. Day 5 is never asked, and day 3, read well, is not
// stored.
TEST_F(DownloadTest, StopDuringADayStoresNothing) {
    link.fault = [](const QString&, const QString& cmd, int) {
        if (cmd == QLatin1String("AExportDay(4,0,1,4)")) {
            StopFlag = 1;
            return QStringLiteral("Time Out");
        }
        return QString();
    };
    LoggerDevice d = MakeDevice(QStringLiteral("b"), QStringLiteral("10.0.0.5"), {"Temp"});
    d.Sensor[0].lastDownload = At(96, 1, 3, 9);
    d.Sensor[0].downloadUntil = At(96, 1, 5, 10);
    d.Sensor[0].dataFile = folder.path() + QStringLiteral("96/Temp_b0.rep");
    EXPECT_EQ(DownloadSensorDays(link, d, 0), 0);
    EXPECT_EQ(link.daysAsked(QStringLiteral("b")), QList<int>({3, 4}));
    EXPECT_FALSE(link.events.contains(QStringLiteral("pause 2000")));
    EXPECT_FALSE(QFile::exists(d.Sensor[0].dataFile));
}

// Day 4 comes back whole, but the stop raised during it keeps day 5 from being asked. Nothing is
// stored, the sensor keeps 96/1/3 9:00 as its lastDownload, and the last report line is "Error in
// read". GetDeviceData builds the data file path from the folder given, since the test sets none.
TEST_F(DownloadTest, StopAfterAGoodDayBeforeTheLastStoresNothing) {
    link.fault = [](const QString& id, const QString& cmd, int) {
        if (cmd == QLatin1String("AExportDay(4,0,1,4)")) {
            StopFlag = 1; // the reply came in, then the stop
            return DayReply(id, 0, 4);
        }
        return QString();
    };
    LoggerDevice d = MakeDevice(QStringLiteral("b"), QStringLiteral("COM3"), {"Temp"});
    d.Sensor[0].lastDownload = At(96, 1, 3, 9);
    d.Sensor[0].downloadUntil = At(96, 1, 5, 10);
    const LoggerDevice out = GetDeviceData(link, d, folder.path() + QStringLiteral("96/"));
    EXPECT_EQ(link.daysAsked(QStringLiteral("b")), QList<int>({3, 4}));
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("96/Temp_b0.rep")));
    EXPECT_EQ(Ymdhm(out.Sensor[0].lastDownload), Ymdhm(At(96, 1, 3, 9)));
    EXPECT_EQ(link.report.last(), QStringLiteral("Error in read"));
}

// --- one device ---

TEST_F(DownloadTest, DevicePassStampsStoredSensorsAndStopsAtTheFirstFailure) {
    // Slots 0, 1 and 3 are named and slot 2 is empty. Only slot 1's header request fails. Slot 0
    // reads days 4 and 5, and both its stamps become the clock's 96/1/5 10:30. Slot 1 keeps its
    // old stamp. The failure ends the device, so slot 3 is never asked and gets no dataFile. One
    // message line names the failed device.
    LoggerDevice d = MakeDevice(QStringLiteral("b"), QStringLiteral("COM3"), {"Temp", "Hum", "", "Dew"});
    for (SensorSlot& s : d.Sensor) {
        s.lastDownload = At(96, 1, 4, 9);
        s.downloadUntil = At(96, 1, 5, 10);
    }
    link.fault = [](const QString&, const QString& cmd, int) {
        return cmd.startsWith(QLatin1String("ASenPara(0,1)")) ? QStringLiteral("Time Out CRC") : QString();
    };
    const LoggerDevice out = GetDeviceData(link, d, folder.path() + QStringLiteral("96/"));

    EXPECT_EQ(Ymdhm(out.Sensor[0].lastDownload), Ymdhm(At(96, 1, 5, 10, 30)));
    EXPECT_EQ(Ymdhm(out.Sensor[0].downloadUntil), Ymdhm(At(96, 1, 5, 10, 30)));
    EXPECT_TRUE(out.Sensor[0].downloaded);
    EXPECT_EQ(out.Sensor[0].dataFile, folder.path() + QStringLiteral("96/Temp_b0.rep"));
    EXPECT_EQ(Ymdhm(out.Sensor[1].lastDownload), Ymdhm(At(96, 1, 4, 9)));
    EXPECT_FALSE(out.Sensor[1].downloaded);
    // The failure ends the pass: slot 3 waits for the next download.
    EXPECT_EQ(Ymdhm(out.Sensor[3].lastDownload), Ymdhm(At(96, 1, 4, 9)));
    EXPECT_TRUE(out.Sensor[3].dataFile.isEmpty());
    EXPECT_FALSE(link.sent.contains(QStringLiteral("b ASenPara(0,3)")));
    EXPECT_EQ(link.report,
              QStringList({"reading Temp data ...", "OK", "reading Hum data ...", "Error in read"}));
    EXPECT_EQ(link.messages, QStringList{QString::fromUtf16(DeviceFailedLine) + "b"});
    EXPECT_EQ(link.allPos, 4);
    EXPECT_EQ(folder.readLines(QStringLiteral("96/Temp_b0.rep")),
              QStringList{HeaderReply("b", 0)} + Days("b", 0, {4, 5}));
}

// A slot whose lastDownload has the same month, day and hour as downloadUntil is skipped without
// any command, even when its year differs. Slot 1 is at hour 9, so only day 5 is read for it.
TEST_F(DownloadTest, DevicePassSkipsSensorsReadThisHour) {
    LoggerDevice d = MakeDevice(QStringLiteral("b"), QStringLiteral("COM3"), {"Temp", "Hum"});
    d.Sensor[0].lastDownload = At(95, 1, 5, 10); // another year, same month, day and hour: skipped
    d.Sensor[0].downloadUntil = At(96, 1, 5, 10);
    d.Sensor[1].lastDownload = At(96, 1, 5, 9);
    d.Sensor[1].downloadUntil = At(96, 1, 5, 10);
    GetDeviceData(link, d, folder.path() + QStringLiteral("96/"));
    EXPECT_EQ(link.sent, QStringList({"b ASenPara(0,1)", "b AExportDay(5,1,1,5)"}));
}

// The refused name gets no command and keeps its stamp. Its message names the sensor and the
// device, and slot 1 is still read. The folder listing and the parent-folder check show that
// nothing was written outside "96".
TEST_F(DownloadTest, DevicePassRefusesSensorNamesThatLeaveTheFolder) {
    LoggerDevice d = MakeDevice(QStringLiteral("b"), QStringLiteral("COM3"), {"../../evil", "Hum"});
    for (SensorSlot& s : d.Sensor) {
        s.lastDownload = At(96, 1, 5, 9);
        s.downloadUntil = At(96, 1, 5, 10);
    }
    const LoggerDevice out = GetDeviceData(link, d, folder.path() + QStringLiteral("96/"));
    EXPECT_FALSE(link.sent.contains(QStringLiteral("b ASenPara(0,0)")));
    EXPECT_EQ(Ymdhm(out.Sensor[0].lastDownload), Ymdhm(At(96, 1, 5, 9)));
    ASSERT_EQ(link.messages.size(), 1);
    EXPECT_TRUE(link.messages[0].contains(QStringLiteral("../../evil")));
    EXPECT_TRUE(link.messages[0].endsWith(QStringLiteral("Device ID =b")));
    // The other sensor is still read.
    EXPECT_TRUE(out.Sensor[1].downloaded);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"96"});
    QDir up(folder.path());
    up.cdUp();
    EXPECT_FALSE(QFile::exists(up.filePath(QStringLiteral("evil_b0.rep"))));
}

// A name longer than a file name may be can never be stored (its file is not made, or not
// rewritten): it is refused like any unusable name, for that sensor only, and the others of
// the device are read every time. A name of the longest length is stored and stored again.
TEST_F(DownloadTest, ANameTooLongForAFileLeavesOutThatSensorOnly) {
    // By RepFileName's pattern, tooLong plus "_b0.rep" comes to MaxDataFileNameBytes + 1 bytes,
    // one over the limit. longest plus "_b3.rep" comes to exactly MaxDataFileNameBytes. far, at
    // 300 characters, is far beyond the limit.
    const QString tooLong = QString(MaxDataFileNameBytes - 6, 'x');
    const QString far = QString(300, 'y');
    const QString longest = QString(MaxDataFileNameBytes - 7, 'z');
    // Both editions run the same checks. The year folder is rebuilt for each, and a file for the
    // too-long name is made up front with a header. Even so, that sensor is still refused every
    // pass, and no message box appears.
    for (const Edition* edition : {&TavrinEdition(), &ClassicEditionInstance()}) {
        ScopedEdition scoped(*edition);
        SCOPED_TRACE(edition == &TavrinEdition() ? "Tavrin" : "TavrinClassic");
        QDir(folder.path() + "96").removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder.path() + "96"));
        // the file of the name too long, made when it was made whole at its first download
        QFile made(folder.path() + "96/" + CurrentEdition().dataFileName(tooLong, "b", 0));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write(HeaderReply("b", 0).toUtf8() + "\r\n");
        made.close();
        LoggerDevice d =
            MakeDevice(QStringLiteral("b"), QStringLiteral("COM3"), {tooLong, "Hum", far, longest});
        // Two hourly passes: with the clock at hour:30, lastDownload at hour-1 and downloadUntil
        // at hour, each pass reads day 5 only. After the second pass the longest name's file still
        // holds day 5 once, because the merge replaces the same day.
        for (int hour : {10, 11}) {
            SCOPED_TRACE(hour);
            SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(hour, 30)));
            link.sent.clear();
            link.messages.clear();
            boxes.boxes.clear();
            for (SensorSlot& s : d.Sensor) {
                s.lastDownload = At(96, 1, 5, hour - 1);
                s.downloadUntil = At(96, 1, 5, hour);
            }
            // d takes the pass's result so the next hour works on the returned device. The
            // downloaded flags are cleared afterwards so the next hour's checks show that pass's
            // own reads.
            d = GetDeviceData(link, d, folder.path() + QStringLiteral("96/"));
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('|').toStdString();
            EXPECT_FALSE(link.sent.contains(QStringLiteral("b ASenPara(0,0)")));
            EXPECT_FALSE(link.sent.contains(QStringLiteral("b ASenPara(0,2)")));
            EXPECT_TRUE(d.Sensor[1].downloaded);
            EXPECT_TRUE(d.Sensor[3].downloaded);
            EXPECT_FALSE(d.Sensor[0].downloaded);
            ASSERT_EQ(link.messages.size(), 2);
            EXPECT_TRUE(link.messages[0].contains(tooLong));
            EXPECT_TRUE(link.messages[1].contains(far));
            EXPECT_EQ(folder.readLines("96/" + RepFileName(longest, "b", 3)),
                      QStringList{HeaderReply("b", 3)} + Days("b", 3, {5}));
            d.Sensor[0].downloaded = d.Sensor[1].downloaded = d.Sensor[3].downloaded = false;
        }
    }
}

// With the clock at 96/1/2 and the last download at 95/12/29 20:00, this pass asks only the old
// year's remaining days, 365 and 366, into the "95/" file. The stamp then moves to 96/1/1 1:05 so
// the next pass starts at day one of 96, and YearChanged is set to 1.
TEST_F(DownloadTest, DevicePassAcrossTheNewYearStartsTheNextAtDayOne) {
    SetFixedClock(QDateTime(QDate(2017, 3, 22), QTime(14, 5))); // 96/1/2
    LoggerDevice d = MakeDevice(QStringLiteral("b"), QStringLiteral("COM3"), {"Temp"});
    d.Sensor[0].lastDownload = At(95, 12, 29, 20);
    d.Sensor[0].downloadUntil = SolarToday();
    const LoggerDevice out = GetDeviceData(link, d, folder.path() + QStringLiteral("95/"));
    EXPECT_EQ(link.daysAsked("b"), QList<int>({365, 366}));
    EXPECT_EQ(Ymdhm(out.Sensor[0].lastDownload), Ymdhm(At(96, 1, 1, 1, 5)));
    EXPECT_EQ(YearChanged, 1);
    EXPECT_EQ(folder.readLines(QStringLiteral("95/Temp_b0.rep")),
              QStringList{HeaderReply("b", 0)} + Days("b", 0, {365, 366}));
}

// A file that cannot be written is told as what it is (the file and why), not as a link fault.
TEST_F(DownloadTest, DevicePassThatCannotStoreNamesTheFileAndKeepsLastRef) {
    // The folder is two levels short, so writing slot 0's file fails. The single message box names
    // the file and adds a reason after ": ". The sensor is marked notStored and keeps its stamp,
    // and slot 1 is not asked. The connect to the LAN address is still the first event, because
    // the link opens before any data is read.
    LoggerDevice d = MakeDevice(QStringLiteral("b"), QStringLiteral("10.1.1.1"), {"Temp", "Hum"});
    for (SensorSlot& s : d.Sensor) {
        s.lastDownload = At(96, 1, 5, 9);
        s.downloadUntil = At(96, 1, 5, 10);
    }
    const LoggerDevice out = GetDeviceData(link, d, folder.path() + QStringLiteral("nofolder/x/"));
    const QString cannot = "Cannot write " + folder.path() + "nofolder/x/Temp_b0.rep: ";
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(cannot)) << boxes.texts()[0].toStdString();
    EXPECT_GT(boxes.texts()[0].size(), cannot.size()); // the reason
    EXPECT_TRUE(out.Sensor[0].notStored);
    EXPECT_EQ(Ymdhm(out.Sensor[0].lastDownload), Ymdhm(At(96, 1, 5, 9)));
    EXPECT_FALSE(out.Sensor[0].downloaded);
    EXPECT_FALSE(link.sent.contains(QStringLiteral("b ASenPara(0,1)")));
    EXPECT_EQ(link.events.value(0), QStringLiteral("connect 10.1.1.1"));
}

// Nobody waits on the hourly download: a data file that cannot be written (a full disk) is a
// message list line naming it and why, the sensor's days stay due, and the device's other sensors
// and the other devices are read. A logger's text message in place of a reply is told by its text.
TEST_F(DownloadTest, UnattendedFileThatCannotBeWrittenLeavesItsSensorDueAndTheOthersGoOn) {
    // Three serial devices. Device c answers its header with a text message and fails, and its
    // failure line follows the message text. The size limit lets small new files be written but
    // not the grown Temp file, so only that file fails. Its failure goes to the message list and
    // not to a box, and the next device still runs.
    deviceTable[0] = MakeDevice(QStringLiteral("b"), QStringLiteral("COM3"), {"Temp", "Hum"});
    deviceTable[1] = MakeDevice(QStringLiteral("c"), QStringLiteral("COM3"), {"Cold"});
    deviceTable[2] = MakeDevice(QStringLiteral("d"), QStringLiteral("COM3"), {"Door"});
    lastDeviceIndex = 2;
    for (int i = 0; i <= lastDeviceIndex; ++i)
        for (SensorSlot& s : deviceTable[i].Sensor)
            s.lastDownload = At(96, 1, 4, 9);
    link.fault = [](const QString& id, const QString& command, int) {
        return id == QLatin1String("c") && command.startsWith(QLatin1String("ASenPara"))
                   ? QStringLiteral("Message(Battery low):51,c#")
                   : QString();
    };
    const QStringList stored = QStringList{HeaderReply("b", 0)} + Days("b", 0, {1, 2, 3});
    folder.writeLines(QStringLiteral("96/Temp_b0.rep"), stored);
    const QByteArray before = folder.read(QStringLiteral("96/Temp_b0.rep"));
    HourlyOnce told;
    QStringList listed;
    {
        // The UnattendedWork and the FileSizeLimit live only inside this block and end before the
        // checks. listed collects the lines handed to the message list.
        const UnattendedWork unattended(told, [&](const QString& line) { listed << line; });
        // Room for the new files of one or two days, not for the grown one.
        const FileSizeLimit full(before.size() + 2 * 57 - 1);
        ASSERT_TRUE(full.active());
        DownloadAllDevices(link);
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
    const QString cannot = "Cannot write " + folder.path() + "96/Temp_b0.rep: ";
    ASSERT_EQ(listed.size(), 1) << listed.join(" | ").toStdString();
    EXPECT_TRUE(listed[0].startsWith(cannot)) << listed[0].toStdString();
    EXPECT_EQ(link.messages, (QStringList{listed[0], "Battery low Device ID =c",
                                          QString::fromUtf16(DeviceFailedLine) + "c"}));
    // The Temp file is unchanged byte for byte, and its Last_refresh.txt line keeps the old 96/1/4
    // 9:00 stamp, so the same days are due at the next download.
    EXPECT_EQ(folder.read(QStringLiteral("96/Temp_b0.rep")), before);
    EXPECT_TRUE(deviceTable[0].Sensor[0].notStored);
    EXPECT_EQ(Ymdhm(deviceTable[0].Sensor[0].lastDownload), Ymdhm(At(96, 1, 4, 9)));
    EXPECT_EQ(folder.readLines(QStringLiteral("96/Hum_b1.rep")),
              QStringList{HeaderReply("b", 1)} + Days("b", 1, {4, 5}));
    EXPECT_EQ(Ymdhm(deviceTable[0].Sensor[1].lastDownload), Ymdhm(At(96, 1, 5, 10, 30)));
    EXPECT_EQ(folder.readLines(QStringLiteral("96/Door_d0.rep")),
              QStringList{HeaderReply("d", 0)} + Days("d", 0, {4, 5}));
    EXPECT_TRUE(folder.readLines(QStringLiteral("Last_refresh.txt")).contains("b,T,0,0,96,1,4,9,0,"));

    // With room on the disk again the next download stores the sensor's days.
    SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(11, 1)));
    {
        const UnattendedWork unattended(told, [&](const QString& line) { listed << line; });
        DownloadAllDevices(link);
    }
    EXPECT_EQ(folder.readLines(QStringLiteral("96/Temp_b0.rep")), stored + Days("b", 0, {4, 5}));
    EXPECT_FALSE(deviceTable[0].Sensor[0].notStored);
}

// --- all devices ---

TEST_F(DownloadTest, AllDevicesReadsTheDueDaysAndSavesLastRefresh) {
    // Device a is serial with slots 0 and 2 named. Device b is on LAN with slots 0 and 1. The days
    // asked follow each lastDownload up to today's day 5. a0 from day 2 gives 2,3,4,5; a2 gives
    // 4,5; b0 at hour 1 of day 5 gives 5; b1 gives 3,4,5. Only the LAN device connects, once, and
    // then disconnects.
    deviceTable[0] = MakeDevice(QStringLiteral("a"), QStringLiteral("COM3"), {"T1", "", "H1"});
    deviceTable[1] = MakeDevice(QStringLiteral("b"), QStringLiteral("192.168.0.9"), {"T2", "H2"});
    lastDeviceIndex = 1;
    deviceTable[0].Sensor[0].lastDownload = At(96, 1, 2, 8);
    deviceTable[0].Sensor[2].lastDownload = At(96, 1, 4, 23);
    deviceTable[1].Sensor[0].lastDownload = At(96, 1, 5, 1); // no line in Last_refresh.txt: today, hour 1
    deviceTable[1].Sensor[1].lastDownload = At(96, 1, 3, 12);
    folder.writeLines(QStringLiteral("96/T1_a0.rep"), {"old header", "1,1,x,", "1,2,part,"});

    DownloadAllDevices(link);

    EXPECT_EQ(link.allMax, 4);
    EXPECT_EQ(link.allPos, 4);
    EXPECT_EQ(link.caption, QStringLiteral("Complete"));
    EXPECT_EQ(link.closes, 1);
    EXPECT_EQ(link.daysAsked("a"), QList<int>({2, 3, 4, 5, 4, 5}));
    EXPECT_EQ(link.daysAsked("b"), QList<int>({5, 3, 4, 5}));
    EXPECT_EQ(link.events, QStringList({"connect 192.168.0.9", "disconnect"}));

    // The existing file keeps "old header" and day 1. Its partial "1,2,part," is replaced by the
    // new day 2.
    EXPECT_EQ(folder.readLines(QStringLiteral("96/T1_a0.rep")),
              QStringList({"old header", "1,1,x,"}) + Days("a", 0, {2, 3, 4, 5}));
    EXPECT_EQ(folder.readLines(QStringLiteral("96/H1_a2.rep")),
              QStringList{HeaderReply("a", 2)} + Days("a", 2, {4, 5}));
    EXPECT_EQ(folder.readLines(QStringLiteral("96/T2_b0.rep")),
              QStringList{HeaderReply("b", 0)} + Days("b", 0, {5}));
    EXPECT_EQ(folder.readLines(QStringLiteral("96/H2_b1.rep")),
              QStringList{HeaderReply("b", 1)} + Days("b", 1, {3, 4, 5}));
    // Last_refresh.txt has a column header and then one line per named sensor: the device, its
    // type, its slot, 0, and the new 96/1/5 10:30 stamp.
    EXPECT_EQ(folder.readLines(QStringLiteral("Last_refresh.txt")),
              QStringList({"Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute", "a,T,0,0,96,1,5,10,30,",
                           "a,T,2,0,96,1,5,10,30,", "b,T,0,0,96,1,5,10,30,", "b,T,1,0,96,1,5,10,30,"}));

    // A second download within the same hour asks for nothing and writes the same times.
    FakeLink again;
    // Every stamp now equals this hour, so the skip rule asks nothing. The file is still rewritten
    // with the header and four lines.
    DownloadAllDevices(again);
    EXPECT_TRUE(again.daysAsked("a").isEmpty());
    EXPECT_TRUE(again.daysAsked("b").isEmpty());
    EXPECT_EQ(folder.readLines(QStringLiteral("Last_refresh.txt")).size(), 5);
}

// Both devices are serial and start from 96/1/3 9:00. The stop is raised while day 4 of a's slot 1
// is being read. Slot 0 was stored and stamped before that, slot 1 stays due with no file, and
// device b is never asked. Last_refresh.txt keeps only its preset header, and the progress still
// ends "Complete" with one close.
TEST_F(DownloadTest, AllDevicesStoppedKeepsLastRefreshAndSkipsLaterDevices) {
    deviceTable[0] = MakeDevice(QStringLiteral("a"), QStringLiteral("COM3"), {"T1", "H1"});
    deviceTable[1] = MakeDevice(QStringLiteral("b"), QStringLiteral("COM3"), {"T2"});
    lastDeviceIndex = 1;
    for (int i = 0; i <= lastDeviceIndex; ++i)
        for (SensorSlot& s : deviceTable[i].Sensor)
            s.lastDownload = At(96, 1, 3, 9);
    folder.writeLines(QStringLiteral("Last_refresh.txt"),
                      {"Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute"});
    link.fault = [](const QString& id, const QString& cmd, int) {
        if (cmd == QLatin1String("AExportDay(4,1,1,4)")) {
            StopFlag = 1; // Cancel clicked while this day was under way
            return QStringLiteral("Time Out");
        }
        return QString();
    };
    DownloadAllDevices(link);
    EXPECT_EQ(Ymdhm(deviceTable[0].Sensor[0].lastDownload),
              Ymdhm(At(96, 1, 5, 10, 30))); // stored before the stop
    EXPECT_EQ(Ymdhm(deviceTable[0].Sensor[1].lastDownload), Ymdhm(At(96, 1, 3, 9)));
    EXPECT_TRUE(link.daysAsked("b").isEmpty());
    EXPECT_EQ(folder.readLines(QStringLiteral("Last_refresh.txt")),
              QStringList{"Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute"});
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("96/H1_a1.rep")));
    EXPECT_EQ(link.caption, QStringLiteral("Complete"));
    EXPECT_EQ(link.closes, 1);
}

// With no devices, nothing is sent, the progress maximum is 0, and Last_refresh.txt gets its
// column header alone.
TEST_F(DownloadTest, AllDevicesWithoutDevicesWritesTheHeaderOnly) {
    DownloadAllDevices(link);
    EXPECT_TRUE(link.sent.isEmpty());
    EXPECT_EQ(link.allMax, 0);
    EXPECT_EQ(link.caption, QStringLiteral("Complete"));
    EXPECT_EQ(folder.readLines(QStringLiteral("Last_refresh.txt")),
              QStringList{"Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute"});
}

// The clock is at 96/1/1. a0 has only day 366 left in 95. b0 has 365 and 366, which go to "95/"
// with no "96/" file. b1 was already read in 96 and gets day 1 in "96/". Each slot 0 ends stamped
// 96/1/1 1:00. No connect box and no message lines appear.
TEST_F(DownloadTest, AllDevicesStoresEachSensorInTheYearItsDaysBelongTo) {
    SetFixedClock(QDateTime(QDate(2017, 3, 21), QTime(9, 0))); // 96/1/1
    deviceTable[0] = MakeDevice(QStringLiteral("a"), QStringLiteral("COM3"), {"T1"});
    deviceTable[1] = MakeDevice(QStringLiteral("b"), QStringLiteral("COM3"), {"T2", "H2"});
    lastDeviceIndex = 1;
    deviceTable[0].Sensor[0].lastDownload = At(95, 12, 30, 9);
    deviceTable[1].Sensor[0].lastDownload = At(95, 12, 29, 9);
    deviceTable[1].Sensor[1].lastDownload = At(96, 1, 1, 1); // read in the new year already
    DownloadAllDevices(link);
    EXPECT_EQ(YearChanged, 1);
    // Device a crossed into 96 first; b's old days still belong to 95.
    EXPECT_EQ(folder.readLines(QStringLiteral("95/T1_a0.rep")),
              QStringList{HeaderReply("a", 0)} + Days("a", 0, {366}));
    EXPECT_EQ(folder.readLines(QStringLiteral("95/T2_b0.rep")),
              QStringList{HeaderReply("b", 0)} + Days("b", 0, {365, 366}));
    EXPECT_EQ(folder.readLines(QStringLiteral("96/H2_b1.rep")),
              QStringList{HeaderReply("b", 1)} + Days("b", 1, {1}));
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("96/T2_b0.rep")));
    for (int i = 0; i <= lastDeviceIndex; ++i)
        EXPECT_EQ(Ymdhm(deviceTable[i].Sensor[0].lastDownload), Ymdhm(At(96, 1, 1, 1))) << i;
    EXPECT_TRUE(boxes.texts().filter(QStringLiteral("Software can not connect")).isEmpty());
    EXPECT_TRUE(link.messages.isEmpty());
}
