#include "DeviceTable.h"
#include "ClassicEdition.h"
#include "Clock.h"
#include "FieldSplit.h"
#include "ScopedEdition.h"
#include "TavrinTest.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// A loaded device table in a temporary program folder, with the clock fixed at 2017-11-18 14:05
// (96/8/27 in the loggers' calendar).
class DeviceTable : public TavrinTest {
  protected:
    void SetUp() override {
        TavrinTest::SetUp();
        SetFixedClock(QDateTime(QDate(2017, 11, 18), QTime(14, 5, 30)));
    }
    void load(const QStringList& status, const QStringList& lastRefresh = {}) {
        folder.writeLines(DeviceStatusFileName, status);
        if (!lastRefresh.isEmpty()) folder.writeLines(LastRefreshFileName, lastRefresh);
        LoadDevices();
    }
};

const QString kHeader = QStringLiteral("Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute");

class ShamsiDates : public ProgramTest {};
} // namespace

TEST_F(ShamsiDates, GregorianDaysConvertAsTheLoggersCount) {
    struct Case {
        int y, m, d;
        int sy, sm, sd;
    } cases[] = {
        {2016, 2, 29, 94, 12, 10},  {2016, 3, 19, 94, 12, 29}, {2016, 3, 20, 95, 1, 1},
        {2016, 12, 31, 95, 10, 11}, {2017, 1, 1, 95, 10, 12},  {2017, 3, 20, 95, 12, 30},
        {2017, 3, 21, 96, 1, 1},    {2017, 6, 21, 96, 3, 31},  {2017, 6, 22, 96, 4, 1},
        {2017, 9, 22, 96, 6, 31},   {2017, 9, 23, 96, 7, 1},   {2017, 11, 18, 96, 8, 27},
        {2017, 12, 31, 96, 10, 10}, {2018, 1, 1, 96, 10, 11},  {2021, 3, 20, 99, 12, 30},
        {2021, 3, 21, 0, 1, 1},     {2101, 1, 1, 79, 10, 12},
    };
    // The time of day and the weekday are those of "now", whatever date is converted.
    SetFixedClock(QDateTime(QDate(2024, 5, 5), QTime(0, 7, 9, 250))); // a Sunday
    for (const Case& c : cases) {
        SCOPED_TRACE(QDate(c.y, c.m, c.d).toString(Qt::ISODate).toStdString());
        SolarDateTime r;
        GetSolarDate(r, QDate(c.y, c.m, c.d));
        EXPECT_EQ(r.year, c.sy);
        EXPECT_EQ(r.month, c.sm);
        EXPECT_EQ(r.day, c.sd);
        EXPECT_EQ(r.dayOfWeek, 0);
        EXPECT_EQ(r.hour, 0);
        EXPECT_EQ(r.minute, 7);
        EXPECT_EQ(r.second, 9);
        EXPECT_EQ(r.milliseconds, 250);
    }
}

TEST_F(ShamsiDates, DayOfYearBothWays) {
    struct Case {
        int m, d, n;
    } cases[] = {{1, 1, 1},   {1, 31, 31},  {2, 1, 32},    {6, 31, 186},
                 {7, 1, 187}, {8, 27, 243}, {12, 29, 365}, {12, 30, 366}};
    for (const Case& c : cases) {
        EXPECT_EQ(SolarDayOfYear(c.m, c.d), c.n) << c.m << "/" << c.d;
        int m = 0, d = 0;
        DayOfYearToSolar(c.n, m, d);
        EXPECT_EQ(m, c.m) << c.n;
        EXPECT_EQ(d, c.d) << c.n;
    }
    // Outside 1..366 the same formulas hold.
    int m = 0, d = 0;
    DayOfYearToSolar(0, m, d);
    EXPECT_EQ(std::make_pair(m, d), std::make_pair(1, 0));
    DayOfYearToSolar(367, m, d);
    EXPECT_EQ(std::make_pair(m, d), std::make_pair(13, 1));
}

TEST(FieldSplit, KeepsEmptyFieldsAndTheTextAfterTheLastSeparator) {
    int count = 0;
    EXPECT_EQ(SplitKeepingTheRest("a,,b,", ",", 21, &count), (QStringList{"a", "", "b", ""}));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(SplitKeepingTheRest("", ",", 21), QStringList{""});
    // Fields past the limit are dropped, but every separator is counted.
    EXPECT_EQ(SplitKeepingTheRest("0,1,2,3", ",", 2, &count), (QStringList{"0", "1"}));
    EXPECT_EQ(count, 3);

    QString reply;
    for (int i = 0; i < 41; ++i)
        reply += QString::number(i) + ",";
    SplitFields(reply);
    EXPECT_EQ(ReplyFields[0], "0");
    EXPECT_EQ(ReplyFields[30], "30");
    SplitFields(QString());
    for (const QString& f : ReplyFields)
        EXPECT_TRUE(f.isEmpty());

    SplitFields(QStringLiteral("Ex_para(2,5,1,0123):99,b#"));
    EXPECT_EQ(ReplyFields[0], "Ex_para");
    EXPECT_EQ(ReplyFields[2], "5");
    EXPECT_EQ(ReplyFields[6], "99");
    EXPECT_EQ(ReplyFields[7], "b#");
}

TEST_F(DeviceTable, DeviceLinesFillTheTableInFileOrder) {
    load({"device  =Store,COM3,Temp,Humid,,,b,T,Wireless,", "refresh = 5",
          "Device  =Lab,192.168.1.20,,T2,,,c,H,lan,"});
    ASSERT_EQ(lastDeviceIndex, 1);
    EXPECT_EQ(Settings.lastPolledDevice, 1);
    const LoggerDevice& a = deviceTable[0];
    EXPECT_EQ(a.Name, "Store");
    EXPECT_EQ(a.address, "COM3");
    EXPECT_EQ(a.Sensor[0].Name, "Temp");
    EXPECT_EQ(a.Sensor[1].Name, "Humid");
    EXPECT_TRUE(a.Sensor[2].Name.isEmpty());
    EXPECT_EQ(a.ID, "b");
    EXPECT_EQ(a.sensorType, "T");
    EXPECT_EQ(a.Connection, "wireless");
    EXPECT_EQ(a.Sensor[0].ChartIndex, 0);
    EXPECT_EQ(a.Sensor[1].ChartIndex, 1);
    EXPECT_EQ(deviceTable[1].Sensor[1].ChartIndex, 2); // next device's first named sensor
    EXPECT_EQ(deviceTable[1].address, "192.168.1.20");
    EXPECT_EQ(Settings.refresh, 5);

    // No Last_refresh line: due from today, hour 1.
    for (int k = 0; k < 4; ++k) {
        const SensorSlot& s = a.Sensor[k];
        EXPECT_EQ(s.sensorNumber, k);
        EXPECT_TRUE(s.hasLastDownload);
        EXPECT_FALSE(s.downloaded);
        EXPECT_EQ(s.downloadUntil.year, 96);
        EXPECT_EQ(s.downloadUntil.month, 8);
        EXPECT_EQ(s.downloadUntil.day, 27);
        EXPECT_EQ(s.downloadUntil.hour, 14);
        EXPECT_EQ(s.lastDownload.day, 27);
        EXPECT_EQ(s.lastDownload.hour, 1);
        EXPECT_EQ(s.lastDownload.minute, 5);
    }
    EXPECT_EQ(Settings.polledDevice, 0);
    EXPECT_EQ(Settings.ticksSinceRefresh, 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DeviceTable, OddDeviceLines) {
    load({
        "device  =Lab (2),COM1,A,B,,,x,T,m,", // cut at the parenthesis: the cells move by two
        "comment = device room",              // a header line that mentions a device
        "device  =Short,COM1,a,b,c,d,e,",     // 8 separators: no device
        "device  =NoId,COM2,S,,,,,,,",        // empty ID and type
    });
    ASSERT_EQ(lastDeviceIndex, 1);
    EXPECT_EQ(deviceTable[0].Name, "Lab ");
    EXPECT_EQ(deviceTable[0].address, "2");
    EXPECT_EQ(deviceTable[0].Sensor[0].Name, "");
    EXPECT_EQ(deviceTable[0].Sensor[1].Name, "COM1");
    EXPECT_EQ(deviceTable[0].Sensor[3].Name, "B");
    EXPECT_TRUE(deviceTable[0].ID.isEmpty());
    EXPECT_EQ(deviceTable[0].Connection, "x");
    EXPECT_EQ(Settings.Comment, QStringList{"device room"});
    EXPECT_EQ(deviceTable[1].Name, "NoId");
    EXPECT_TRUE(deviceTable[1].ID.isEmpty());
    EXPECT_TRUE(deviceTable[1].sensorType.isEmpty());
}

TEST_F(DeviceTable, MissingOrSettingsOnlyFileGivesNoDevice) {
    LoadDevices();
    EXPECT_EQ(lastDeviceIndex, -1);
    EXPECT_EQ(Settings.lastPolledDevice, -1);
    EXPECT_EQ(Settings.tcpPause, 500);
    EXPECT_EQ(Settings.retryCount, 3);
    EXPECT_EQ(FindDeviceById("a"), -1);

    folder.write(DeviceStatusFileName, QByteArray());
    LoadDevices();
    EXPECT_EQ(lastDeviceIndex, -1);

    load({"timeout = 10,20,30", "trycnt = 2"});
    EXPECT_EQ(lastDeviceIndex, -1);
    EXPECT_EQ(Settings.lastPolledDevice, -1);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DeviceTable, SettingsAreMatchedByWordsInTheKey) {
    load({"picfile = C:\\pictures\\lab (2), copy.jpg ", "online = 1", "textfile = t.txt ", "Version = 2.1",
          "Comment0 = First line", "Comment1 = ", "Comment2 = Third (x)", "label = a, b,c,d",
          "timeout = 100, 200 ,300", "trycnt = 4", "timecheak = 1", "header = { ", "showyear = 1",
          "unknown = 7"});
    EXPECT_EQ(Settings.pictureFileName, "C:\\pictures\\lab (2), copy.jpg");
    EXPECT_EQ(Settings.Online, 1);
    EXPECT_EQ(Settings.textFileName, " t.txt ");
    EXPECT_EQ(Settings.version, "2.1");
    EXPECT_EQ(Settings.Comment, (QStringList{"First line", "Third (x)"}));
    EXPECT_EQ(SettingLabels[0], " a");
    EXPECT_EQ(SettingLabels[1], " b");
    EXPECT_EQ(SettingLabels[3], "d");
    EXPECT_EQ(SettingLabels[4], "");
    EXPECT_EQ(Settings.tcpPause, 100);
    EXPECT_EQ(Settings.badReplyPause, 200);
    EXPECT_EQ(Settings.resendPause, 300);
    EXPECT_EQ(Settings.retryCount, 4);
    EXPECT_EQ(Settings.clockCheck, 1);
    EXPECT_EQ(Settings.Header, "{");
    EXPECT_EQ(Settings.ShowYear, 1);

    // A second load keeps absent settings but resets time-outs, tries and comments.
    load({"refresh = 2"});
    EXPECT_EQ(Settings.Online, 1);
    EXPECT_EQ(Settings.badReplyPause, 500);
    EXPECT_EQ(Settings.retryCount, 3);
    EXPECT_TRUE(Settings.Comment.isEmpty());
}

TEST_F(DeviceTable, ANonNumberStopsLoadingWithTheConversionError) {
    load({"device  =A,COM1,s,,,,a,T,x,", "trycnt = 2", "timeout = 100", "device  =B,COM1,s,,,,b,T,x,",
          "online = 1"});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].text, "'' is not a valid integer value");
    EXPECT_EQ(lastDeviceIndex, 0);
    EXPECT_EQ(Settings.lastPolledDevice, 0);
    EXPECT_EQ(Settings.retryCount, 2);
    EXPECT_EQ(Settings.Online, 0);

    boxes.boxes.clear();
    load({"device  =A,COM1,s,,,,a,T,x,", "refresh = fast"});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "'fast' is not a valid integer value");
    EXPECT_EQ(lastDeviceIndex, 0);
}

TEST_F(DeviceTable, LastRefreshLinesSetTheLastDownload) {
    load({"device  =Store,COM3,Temp,Humid,,,b,T,x,"},
         {"b,T,9,9,9,9,9,9,9,", // the first line is never applied
          "b,T,1,0,96,8,20,14,5,", "b,T,2,0,96,8,21,3,0,", "z,T,0,0,96,1,1,1,1,", "b,T,7,0,96,1,1,1,1,",
          "b,T,0,0,"});
    const SensorSlot& humid = deviceTable[0].Sensor[1];
    EXPECT_EQ(humid.lastDownload.year, 96);
    EXPECT_EQ(humid.lastDownload.month, 8);
    EXPECT_EQ(humid.lastDownload.day, 20);
    EXPECT_EQ(humid.lastDownload.hour, 14);
    EXPECT_EQ(humid.lastDownload.minute, 5);
    EXPECT_EQ(humid.ID, "b");
    EXPECT_EQ(humid.downloadUntil.day, 27);
    // A line for an unnamed slot is read too.
    EXPECT_EQ(deviceTable[0].Sensor[2].lastDownload.day, 21);
    // Slot 0 had no line: due from today, hour 1.
    EXPECT_EQ(deviceTable[0].Sensor[0].lastDownload.hour, 1);
    EXPECT_EQ(deviceTable[0].Sensor[0].lastDownload.day, 27);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DeviceTable, ALastRefreshLineWithMissingNumbersStopsWithTheError) {
    load({"device  =Store,COM3,Temp,,,,b,T,x,"}, {kHeader, "b,T,0,0,96,8,", "b,T,0,0,96,8,1,1,1,"});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(lastDeviceIndex, 0);
    EXPECT_EQ(deviceTable[0].Sensor[0].lastDownload.day, 27); // the later line was not applied
}

TEST_F(DeviceTable, SaveLastRefreshWritesNamedSensorsAndReadsBack) {
    load({"device  =Store,COM3,Temp,,Third,,b,T,x,"}, {kHeader, "b,T,1,0,96,8,20,14,5,"});
    deviceTable[0].Sensor[0].lastDownload = SolarDateTime{96, 8, 0, 27, 14, 5, 0, 0};
    ASSERT_TRUE(SaveLastRefresh());
    EXPECT_EQ(folder.readLines(LastRefreshFileName),
              (QStringList{kHeader, "b,T,0,0,96,8,27,14,5,", "b,T,2,0,96,8,27,1,5,"}));
    EXPECT_TRUE(boxes.boxes.empty());

    YearChanged = 1;
    ASSERT_TRUE(SaveLastRefresh());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("سال عوض شده است لطفا برنامه را بسته و مجددا باز کنید "));
}

TEST_F(DeviceTable, SaveSettingReplacesEveryLineOfTheKeyWhateverItsCase) {
    const QString device = "device  =A,COM1,s,,,,a,T,x,";
    load({"Comment10 = ten", device, "comment1 = one", "PicFile = old.jpg", "COMMENT1=again"});
    ASSERT_TRUE(SaveSetting("Comment1", "new"));
    ASSERT_TRUE(SaveSetting("picfile", "/tmp/p.jpg"));
    EXPECT_EQ(folder.readLines(DeviceStatusFileName),
              (QStringList{"Comment10 = ten", device, "Comment1 = new", "picfile = /tmp/p.jpg"}));
    ASSERT_TRUE(SaveSetting("showyear", "1"));
    EXPECT_EQ(folder.readLines(DeviceStatusFileName).last(), "showyear = 1");

    // No file: nothing is created.
    QFile::remove(folder.path() + DeviceStatusFileName);
    SaveSetting("picfile", "x");
    EXPECT_FALSE(QFile::exists(folder.path() + DeviceStatusFileName));
}

// A line the reader takes for the picture, whatever else its key holds, gives way to the new
// picture: the one saved is the one loaded at the next start.
TEST_F(DeviceTable, SavedPictureIsTheOneLoadedNext) {
    const QString device = "device  =A,COM1,s,,,,a,T,x,";
    const QStringList files[] = {
        {"picfile = C:/a.bmp", "old_picfile = C:/older.bmp", device},
        {"old_picfile = C:/older.bmp", device, "PicFile = C:/a.bmp", "PicFile2=C:/b.bmp"},
        {device, "online = 0"},
    };
    for (const QStringList& file : files) {
        load(file);
        ASSERT_TRUE(SaveSetting("picfile", "/lab/new.jpg"));
        LoadDevices();
        EXPECT_EQ(Settings.pictureFileName, "/lab/new.jpg") << file.join(" | ").toStdString();
        EXPECT_EQ(folder.readLines(DeviceStatusFileName).filter("picfile", Qt::CaseInsensitive),
                  QStringList{"picfile = /lab/new.jpg"});
        EXPECT_EQ(lastDeviceIndex, 0);
    }
}

// Header lines as users write them; each comes back whole at the next start, and a device line
// beside them still loads.
TEST_F(DeviceTable, HeaderLinesComeBackWholeBesideTheDevices) {
    const QStringList header{"Cold device room",
                             "Lab (A), north = wing",
                             "Device: fridge 2",
                             "Temp: 2-8 °C; limits (low,high)",
                             QStringLiteral("آزمایشگاه = شماره ۲ (شمالی)"),
                             "picfile = x.jpg, timeout = 1"};
    const QString device = "device  =Store,COM3,Temp,,,,b,T,x,";
    load({device, "refresh = 5"});
    for (const QString& line : header)
        EXPECT_TRUE(HeaderLineKept(line)) << line.toStdString();
    ASSERT_TRUE(SaveCommentLines(header));
    LoadDevices();
    EXPECT_EQ(Settings.Comment, header);
    EXPECT_EQ(lastDeviceIndex, 0);
    EXPECT_EQ(deviceTable[0].Name, "Store");
    EXPECT_EQ(Settings.refresh, 5);
    EXPECT_TRUE(Settings.pictureFileName.isEmpty());
    EXPECT_EQ(Settings.tcpPause, 500);
}

TEST_F(DeviceTable, HeaderLinesTheFileCannotHold) {
    for (const QString line : {"", " ", "\t", " Lab", "Lab ", "Lab\u00a0", "Lab\nRoom"})
        EXPECT_FALSE(HeaderLineKept(line)) << line.toStdString();
}

// An earlier installation's file: lower-case keys without numbers, numbers out of order and
// beyond 10. The new header takes the place of all of them; nothing else moves.
TEST_F(DeviceTable, SavedHeaderReplacesEveryLineThatAddedToIt) {
    const QString device = "device  =Store,COM3,Temp,,,,b,T,x,";
    load({"refresh = 5", "comment = Old A", device, "Comment12 = twelve", "comment = Old B",
          "Comment0 = zero", "online = 0"});
    ASSERT_EQ(Settings.Comment, (QStringList{"Old A", "twelve", "Old B", "zero"}));
    ASSERT_TRUE(SaveCommentLines({"New A", "New B"}));
    QStringList expected{"refresh = 5", "Comment0 = New A", "Comment1 = New B"};
    for (int i = 2; i <= 10; ++i)
        expected << QStringLiteral("Comment%1 = ").arg(i);
    expected << device << "online = 0";
    EXPECT_EQ(folder.readLines(DeviceStatusFileName), expected);
    LoadDevices();
    EXPECT_EQ(Settings.Comment, (QStringList{"New A", "New B"}));

    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("line %1").arg(i);
    ASSERT_TRUE(SaveCommentLines(twelve));
    ASSERT_TRUE(SaveCommentLines({"one"}));
    LoadDevices();
    EXPECT_EQ(Settings.Comment, QStringList{"one"});
    EXPECT_EQ(folder.readLines(DeviceStatusFileName).size(), 3 + 11);
}

TEST_F(DeviceTable, TheTableHoldsThirtyOneDevicesAndSaysHowManyWereLeftOut) {
    QStringList lines;
    for (int i = 0; i < 34; ++i)
        lines << QStringLiteral("device  =D%1,COM1,s,,,,%2,T,x,").arg(i).arg(QChar('A' + i));
    load(lines);
    EXPECT_EQ(lastDeviceIndex, 30);
    EXPECT_EQ(deviceTable[30].Name, "D30");
    EXPECT_EQ(DevicesLeftOut, 3);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.contains("3 device lines"));
    EXPECT_EQ(FindDeviceById("a"), -1); // case-sensitive
    EXPECT_EQ(FindDeviceById("C"), 2);
}

TEST_F(DeviceTable, ReadingChangesNothingOnDisk) {
    // A Windows-1256 file: the device name "انبار" and a setting.
    const QByteArray status("device  =\xc7\xe4\xc8\xc7\xd1,COM3,T,,,,b,T,x,\r\nrefresh = 3\r\n");
    folder.write(DeviceStatusFileName, status);
    folder.write(LastRefreshFileName, QByteArray("header\r\nb,T,0,0,96,8,1,2,3,\r\n"));
    LoadDevices();
    EXPECT_EQ(deviceTable[0].Name, QStringLiteral("انبار"));
    EXPECT_EQ(Settings.refresh, 3);
    EXPECT_EQ(folder.read(DeviceStatusFileName), status);
    EXPECT_EQ(folder.read(LastRefreshFileName), QByteArray("header\r\nb,T,0,0,96,8,1,2,3,\r\n"));
}

TEST_F(DeviceTable, LastRefreshIsFoundWhateverTheCaseOfItsName) {
    // The earlier program wrote the file as last_refresh.txt; a folder brought over from a
    // case-blind file system may hold it under either spelling.
    for (const char* name : {"Last_refresh.txt", "last_refresh.txt", "LAST_REFRESH.TXT"}) {
        SCOPED_TRACE(name);
        QFile::remove(folder.path() + name);
        folder.writeLines(name, {kHeader, "b,T,0,0,96,8,20,9,15,"});
        load({"device  =Store,COM3,Temp,,,,b,T,x,"});
        EXPECT_EQ(deviceTable[0].Sensor[0].lastDownload.day, 20);
        EXPECT_EQ(deviceTable[0].Sensor[0].lastDownload.hour, 9);

        deviceTable[0].Sensor[0].lastDownload = SolarDateTime{96, 8, 0, 27, 14, 5, 0, 0};
        ASSERT_TRUE(SaveLastRefresh());
        // The same file takes the new times; no second file appears beside it.
        EXPECT_EQ(folder.readLines(name), (QStringList{kHeader, "b,T,0,0,96,8,27,14,5,"}));
        EXPECT_EQ(QDir(folder.path()).entryList({"*.txt"}, QDir::Files).size(), 2);
        QFile::remove(folder.path() + name);
    }
}

// The earlier build lets loggers on two ports share an ID, and Last_refresh.txt keys its lines by
// ID and slot: both loggers' sensors take the line, and of two lines the earlier time holds, so
// neither logger skips a day the other one had already read.
TEST_F(DeviceTable, ALastDownloadLineOfASharedIdHoldsForBothLoggersAtItsEarliest) {
    const QStringList devices{"device  =Store,COM3,Temp,,,,b,T,x,", "device  =Lab,COM4,Hum,,,,b,T,x,"};
    const QString early = "b,T,0,0,96,8,20,9,15,", late = "b,T,0,0,96,8,25,11,0,";
    for (const QStringList& lines : {QStringList{kHeader, early}, QStringList{kHeader, early, late},
                                     QStringList{kHeader, late, early}}) {
        SCOPED_TRACE(lines.join(" | ").toStdString());
        ScopedEdition classic(ClassicEditionInstance());
        load(devices, lines);
        ASSERT_EQ(lastDeviceIndex, 1);
        for (int d : {0, 1}) {
            EXPECT_EQ(deviceTable[d].Sensor[0].lastDownload.day, 20) << d;
            EXPECT_EQ(deviceTable[d].Sensor[0].lastDownload.hour, 9) << d;
        }
    }
}

TEST_F(DeviceTable, LastDownloadsOfDevicesLeftUnloadedByADamagedLineAreKept) {
    load({"device  =A,COM1,s,,,,a,T,x,", "trycnt = two", "device  =B,COM1,t,,,,b,T,x,"},
         {kHeader, "a,T,0,0,96,8,20,9,15,", "b,T,0,0,96,8,21,10,30,"});
    ASSERT_EQ(lastDeviceIndex, 0); // loading stopped before device b
    deviceTable[0].Sensor[0].lastDownload = SolarDateTime{96, 8, 0, 27, 14, 5, 0, 0};
    ASSERT_TRUE(SaveLastRefresh());
    EXPECT_EQ(folder.readLines(LastRefreshFileName),
              (QStringList{kHeader, "a,T,0,0,96,8,27,14,5,", "b,T,0,0,96,8,21,10,30,"}));

    // A complete table writes only its own sensors, as before.
    boxes.boxes.clear();
    load({"device  =A,COM1,s,,,,a,T,x,"});
    ASSERT_TRUE(SaveLastRefresh());
    EXPECT_EQ(folder.readLines(LastRefreshFileName), (QStringList{kHeader, "a,T,0,0,96,8,27,14,5,"}));
}

// Two sensors that the data file rule names alike (one ID on two ports, or a hand-edited list)
// would be read into one file, each download over the other's days: the load names both rows
// and the file, and leaves the later one out of the downloads. In both programs.
TEST_F(DeviceTable, SensorsThatWouldShareADataFileAreToldAndTheLaterIsHeldOut) {
    const struct {
        const Edition& edition;
        const char* file;
    } programs[] = {{TavrinEdition(), "Temp_b0.rep"}, {ClassicEditionInstance(), "b1_Temp.rep"}};
    for (const auto& p : programs) {
        ScopedEdition edition(p.edition);
        SCOPED_TRACE(p.file);
        boxes.boxes.clear();
        load({"device  =Store,COM3,Temp,Hum,,,b,T,wired,", "device  =Lab,COM4,Temp,Door,,,b,T,wired,",
              "device  =Hall,COM5,Temp,,,,c,T,wired,"});
        ASSERT_EQ(lastDeviceIndex, 2);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const QString text = boxes.boxes[0].text;
        EXPECT_TRUE(text.contains(QLatin1String(p.file))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("سطر 1 (Store، COM3)"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("سطر 2 (Lab، COM4)"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Hall"))) << text.toStdString();
        EXPECT_EQ(deviceTable[1].Sensor[0].dataFileOwner, 0);
        for (const auto& [d, s] : {std::pair{0, 0}, {0, 1}, {1, 1}, {2, 0}})
            EXPECT_EQ(deviceTable[d].Sensor[s].dataFileOwner, -1) << d << " " << s;
        // names of their own: nothing to tell
        boxes.boxes.clear();
        load({"device  =Store,COM3,Temp,,,,b,T,wired,", "device  =Lab,COM4,Hum,,,,b,T,wired,"});
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(deviceTable[1].Sensor[0].dataFileOwner, -1);
    }
}

// A connection cell names a port by the program's port-number rule, and a host as an address.
TEST(SameConnection, ComparesThePortsAndHostsTheTextsName) {
    const struct {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"COM3", "COM3", true},
        {"COM3", "com3", true},
        {"COM3", "COM03", true},
        {"COM3", " COM3 ", true},
        {"COM3", "COM4", false},
        {"COM3", "COM33", false},
        {"COM3", "", false},
        {"192.168.1.10", "192.168.1.10", true},
        {"192.168.1.10", "192.168.1.11", false},
        {"logger.lab", "LOGGER.lab", true},
        {"COM3", "10.0.0.3", false},
        {"", "", true},
    };
    for (const Edition* edition : {&TavrinEdition(), &ClassicEditionInstance()}) {
        ScopedEdition scoped(*edition);
        for (const auto& c : cases) {
            EXPECT_EQ(SameConnection(c.a, c.b), c.same) << c.a << " | " << c.b;
            EXPECT_EQ(SameConnection(c.b, c.a), c.same) << c.b << " | " << c.a;
        }
    }
    // Each program's own rule: Tavrin's number after "COM", the earlier build's every digit.
    EXPECT_TRUE(SameConnection("USB-COM12", "COM12"));
    EXPECT_FALSE(SameConnection("COM1 port 2", "COM12"));
    ScopedEdition classic(ClassicEditionInstance());
    EXPECT_TRUE(SameConnection("COM1 port 2", "COM12"));
}
