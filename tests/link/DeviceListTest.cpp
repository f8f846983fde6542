// The device list's rules without a window: new rows, the repeated-ID check, the device lines
// of DeviceStatus.txt, the save, and the sensor-name and clock commands.
#include "DeviceList.h"
#include "ClassicEdition.h"
#include "DeviceTable.h"
#include "Download.h"
#include "FieldSplit.h"
#include "ProgramTest.h"
#include "ScopedEdition.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
// QString::split keeps empty parts, so "a||b" gives three cells with an empty middle one, and a
// test row has one cell more than it has bars.
QStringList row(const QString& csv) {
    return csv.split(QLatin1Char('|'));
}
} // namespace

TEST(DeviceList, NewRowCopiesTheRowAboveOrStartsFromTheDefaults) {
    // Nine cells; cell 6, here x, is the ID cell and cell 8 the media.
    const QString defaults = "Device|Com1|Sensor1|Sensor2|||x|T|Wireless";
    // 36 IDs: b to z, then a, then the digits. mid(0, 26) is the 26 letters, which leaves only
    // digits free.
    const QStringList everyId =
        row("b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|q|r|s|t|u|v|w|x|y|z|a|0|1|2|3|4|5|6|7|8|9");
    struct Case {
        const char* name;
        // nullopt stands for a grid with no row above.
        std::optional<QString> above;
        QStringList used; // the grid's ID cells
        QString expect;
    } cases[] = {
        {"first row of an empty grid", std::nullopt, {}, defaults},
        {"below a row without ID", "Lab|COM3|t|h|p|q||T|w", {""}, defaults},
        {"below an x row: x again", "Device|Com1|Sensor1|Sensor2|||x|T|Wireless", {"x"}, defaults},
        {"copy: two sensors renamed, ID moved on",
         "Lab|10.0.0.5|t|h|p|q|b|T|lan",
         {"b"},
         "Lab|10.0.0.5|Sensor1|Sensor2|p|q|c|T|lan"},
        {"IDs in use are passed over",
         "Lab|COM3|t|h|||b|T|w",
         {"d", "c", "b"},
         "Lab|COM3|Sensor1|Sensor2|||e|T|w"},
        {"after z comes a, never the brace",
         "Lab|COM3|t|h|||z|T|w",
         {"b", "z"},
         "Lab|COM3|Sensor1|Sensor2|||a|T|w"},
        {"after z and a the next free letter",
         "Lab|COM3|t|h|||z|T|w",
         {"a", "z", "b"},
         "Lab|COM3|Sensor1|Sensor2|||c|T|w"},
        {"no letter free: a digit", "Lab|COM3|t|h|||z|T|w", everyId.mid(0, 26),
         "Lab|COM3|Sensor1|Sensor2|||0|T|w"},
        {"after 9 round to 0", "Lab|COM3|t|h|||9|T|w", {"9"}, "Lab|COM3|Sensor1|Sensor2|||0|T|w"},
        {"a longer ID gives one character",
         "Lab|COM3|t|h|||bq|T|w",
         {"bq"},
         "Lab|COM3|Sensor1|Sensor2|||c|T|w"},
        {"used as the loader reads them",
         "Lab|COM3|t|h|||b|T|w",
         {"b", "cq"},
         "Lab|COM3|Sensor1|Sensor2|||d|T|w"},
        {"every ID taken: the save will name the pair", "Lab|COM3|t|h|||k|T|w", everyId,
         "Lab|COM3|Sensor1|Sensor2|||k|T|w"},
    };
    // c.name is streamed into each failure message, so a failing case is named.
    for (const Case& c : cases) {
        std::optional<QStringList> above;
        if (c.above) above = row(*c.above);
        EXPECT_EQ(NewDeviceRowCells(above, c.used), row(c.expect)) << c.name;
    }
}

// The expected value is the index in ids, and 0 means no repeat, since index 0 is the heading. In
// {"ID","c","b","b","c"} the answer is 4, not 3: the pair that holds row 1 wins over the pair of
// rows 2 and 3.
TEST(DeviceList, RepeatedIdIsTheLaterRowOfTheFirstEqualPair) {
    struct Case {
        // Only the first character of an ID is compared, as the "bc" case shows.
        QStringList ids; // [0] is the heading row
        int expect;
    } cases[] = {
        {{"ID", "b", "c", "d"}, 0},      {{"ID", "b", "c", "b"}, 3},
        {{"ID", "c", "b", "b", "c"}, 4}, // the pair of row 1 is found first
        {{"ID", "b", "B"}, 0},           // case counts
        {{"ID", "b", "bc"}, 2},          // the loader reads both as b
        {{"ID", "", "b", ""}, 0},        // empty IDs are never repeats
        {{"ID", "x", "x"}, 2},           {{"ID"}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindDupIdRow(c.ids), c.expect) << c.ids.join(',').toStdString();
}

// The save replaces exactly the lines that the loader reads as device lines, in any case; a
// setting that mentions a device stays a setting.
TEST(DeviceList, DeviceLinesReplaceExactlyTheLinesTheLoaderReadsAsDevices) {
    // Device lines in three letter cases stand beside settings. The expected output drops all
    // three, and the line "devices follow" too, while "comment = device room 4" stays.
    const QStringList file = {"timeout = 500,800,1000",
                              "device  =Old,COM1,a,,,,b,T,wireless,",
                              "Device  =Capital,COM2,a,,,,c,T,,",
                              "DEVICE  =Shout,COM5,a,,,,e,T,,",
                              "",
                              "comment = device room 4",
                              "devices follow"};
    // Rows 2 and 3 have an empty ID cell and are not written. The others are written cell for
    // cell, spaces kept, each cell followed by a comma, after "device  =", at the end of the file.
    const QList<QStringList> rows = {row("Lab|COM3| t |h|||b|T|Wireless"), row("||||||||"),
                                     row("Gone|COM4|a||||| T|"), row("Store|10.0.0.5|x|||y|d|T|lan")};
    EXPECT_EQ(
        WithDeviceLines(file, rows),
        (QStringList{"timeout = 500,800,1000", "", "comment = device room 4",
                     "device  =Lab,COM3, t ,h,,,b,T,Wireless,", "device  =Store,10.0.0.5,x,,,y,d,T,lan,"}));
}

// A written row loads back as the device it shows.
TEST(DeviceList, WrittenRowsLoadBackCellForCell) {
    // The rows are a plain one, one with Persian cells and a two-word media, and one with empty
    // sensor and type cells.
    const QStringList rows[] = {row("Store|COM3|Temp|Humid|||b|T|wireless"),
                                row("انبار|192.168.1.10|دما|||رطوبت|c|H|wireless sms"),
                                row("Lab|COM12|||||d||")};
    for (const QStringList& cells : rows) {
        int running = 0;
        LoggerDevice d;
        // ASSERT ends the test if a written line does not read back, so the cells are compared
        // only for a device that loaded.
        ASSERT_TRUE(ReadDeviceLine(DeviceLine(cells), running, d)) << cells.join('|').toStdString();
        EXPECT_EQ(DeviceGridCells(d), cells);
    }
}

// The fixture's folder is a program folder. path() adds the file name straight onto folder.path(),
// which therefore ends in a separator.
class DeviceListSaveTest : public ProgramTest {
  protected:
    QString path() const { return folder.path() + DeviceStatusFileName; }
};

// The first save has no file to read, so the file it creates holds only the device line.
TEST_F(DeviceListSaveTest, CreatesTheFileWhenMissingAndKeepsSettingsInPlace) {
    const QList<QStringList> rows = {row("Lab|COM3|t|h|||b|T|Wireless")};
    EXPECT_EQ(SaveDeviceRows(path(), rows).outcome, DeviceListSave::Saved);
    EXPECT_EQ(folder.readLines(DeviceStatusFileName), QStringList{"device  =Lab,COM3,t,h,,,b,T,Wireless,"});

    // The old device line goes, "refresh = 5" keeps its place, and the new device line is added
    // after it.
    folder.writeLines(DeviceStatusFileName, {"device  =Lab,COM3,t,h,,,b,T,Wireless,", "refresh = 5"});
    EXPECT_EQ(SaveDeviceRows(path(), {row("New|COM4|a||||c|T|")}).outcome, DeviceListSave::Saved);
    EXPECT_EQ(folder.readLines(DeviceStatusFileName),
              (QStringList{"refresh = 5", "device  =New,COM4,a,,,,c,T,,"}));
}

// Nothing is written when a row is refused or the old file cannot be read whole.
TEST_F(DeviceListSaveTest, RefusedSavesLeaveTheFileAsItWas) {
    const QStringList before = {"refresh = 5", "device  =Lab,COM3,t,h,,,b,T,wireless,"};
    struct Case {
        const char* name;
        // Rows are given as the grid shows them. The save checks them before it writes anything.
        QList<QStringList> rows;
        DeviceListSave outcome;
        // row counts from 1 in rows, so the third row gives 3. column is the 0-based cell index,
        // so a sensor-name cell gives 2.
        int row, column;
    } cases[] = {
        {"repeated ID",
         {row("A|COM3|t||||b|T|"), row("B|COM4|t||||c|T|"), row("C|COM5|t||||b|T|")},
         DeviceListSave::DuplicateId,
         3,
         0},
        {"an ID of two characters beside its first",
         {row("A|COM3|t||||z|T|"), row("B|COM4|t||||zz|T|")},
         DeviceListSave::LongId,
         2,
         0},
        {"an ID of two characters alone", {row("A|COM3|t||||bq|T|")}, DeviceListSave::LongId, 1, 0},
        {"comma in a sensor name", {row("A|COM3|t,1||||b|T|")}, DeviceListSave::UnsafeCell, 1, 2},
        {"parenthesis in a name", {row("A|COM3|t||(2)||b|T|")}, DeviceListSave::UnsafeCell, 1, 4},
        {"equals sign in the media",
         {row("A|COM3|t||||b|T|x"), row("A|COM3|t||||c|T|a=b")},
         DeviceListSave::UnsafeCell,
         2,
         8},
        {"colon in the connection", {row("A|C:3|t||||b|T|")}, DeviceListSave::UnsafeCell, 1, 1},
        {"line break in a sensor name",
         {row("A|COM3|t\ndevice  =X||||b|T|")},
         DeviceListSave::UnsafeCell,
         1,
         2},
        {"carriage return in the type", {row("A|COM3|t||||b|T\r|")}, DeviceListSave::UnsafeCell, 1, 7},
        // names and IDs name the data files: none may lead out of the folder
        {"a sensor name that leaves the folder",
         {row("A|COM3|t||||b|T|"), row("B|COM4|t|../../outside/victim|||c|T|")},
         DeviceListSave::UnsafeName,
         2,
         3},
        {"a backslash in a name", {row("A|COM3|t|||a\\b|b|T|")}, DeviceListSave::UnsafeName, 1, 5},
        {"two dots in a name", {row("A|COM3|..||||b|T|")}, DeviceListSave::UnsafeName, 1, 2},
        {"a slash for an ID", {row("A|COM3|t||||/|T|")}, DeviceListSave::UnsafeName, 1, 6},
        // nor show as another name than it is
        {"a right-to-left override in a name",
         {row(QStringLiteral("A|COM3|t|\u202Egnp.exe|||b|T|"))},
         DeviceListSave::UnsafeName,
         1,
         3},
        {"an isolate in a name",
         {row(QStringLiteral("A|COM3|\u2067t\u2069||||b|T|"))},
         DeviceListSave::UnsafeName,
         1,
         2},
        {"an embedding in an ID",
         {row(QStringLiteral("A|COM3|t||||\u202A|T|"))},
         DeviceListSave::UnsafeName,
         1,
         6},
        // nor be longer than a file name may be
        {"a name longer than a data file's name may be",
         {row("A|COM3|t|" + QString(MaxDataFileNameBytes - 6, 'n') + "|||b|T|")},
         DeviceListSave::LongName,
         1,
         3},
        {"a Persian name longer than a data file's name may be",
         {row("A|COM3|t||" + QStringLiteral("د").repeated((MaxDataFileNameBytes - 6) / 2) + "||b|T|")},
         DeviceListSave::LongName,
         1,
         4},
    };
    // Each case first writes before again, so every refused save is checked against the same file.
    for (const Case& c : cases) {
        folder.writeLines(DeviceStatusFileName, before);
        const DeviceListSaveResult r = SaveDeviceRows(path(), c.rows);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.row, c.row) << c.name;
        // The column is checked only for the cell and name faults, the only cases whose expected
        // column the test relies on.
        if (c.outcome == DeviceListSave::UnsafeCell || c.outcome == DeviceListSave::UnsafeName) {
            EXPECT_EQ(r.column, c.column) << c.name;
        }
        EXPECT_EQ(folder.readLines(DeviceStatusFileName), before) << c.name;
    }

    // A row without ID is not written, so what it holds cannot harm the file.
    folder.writeLines(DeviceStatusFileName, before);
    // The same forbidden cell is refused when the row has ID b. With an empty ID the row is saved
    // but not written, and the old device line is still removed.
    EXPECT_EQ(SaveDeviceRows(path(), {row("A|COM3|t,(x)||||b|T|")}).outcome, DeviceListSave::UnsafeCell);
    EXPECT_EQ(SaveDeviceRows(path(), {row("A|COM3|t,(x)|||||T|")}).outcome, DeviceListSave::Saved);
    EXPECT_EQ(folder.readLines(DeviceStatusFileName), QStringList{"refresh = 5"});

    // A file that is there but cannot be read; a folder that cannot take the file.
    const QString unreadable = folder.path() + "unreadable";
    // A directory stands at the path given as the file, so the read fails before anything is
    // written.
    QDir().mkpath(unreadable);
    EXPECT_EQ(SaveDeviceRows(unreadable, {row("A|COM3|t||||b|T|")}).outcome, DeviceListSave::ReadFailed);
    // The folder "missing" does not exist, so the write cannot create the file.
    EXPECT_EQ(SaveDeviceRows(folder.path() + "missing/DeviceStatus.txt", {row("A|COM3|t||||b|T|")}).outcome,
              DeviceListSave::WriteFailed);
}

// The names that do name a file: the Persian joiner, and a name as long as a data file's name
// may be.
TEST_F(DeviceListSaveTest, NamesThatFitAFileAreSaved) {
    // One byte shorter than the refused name of MaxDataFileNameBytes - 6 bytes. The 7 bytes that
    // RepFileName adds in both editions ("b2_" + ".rep" or "_b1" + ".rep") bring the data file
    // name to exactly the limit.
    const QString longest = QString(MaxDataFileNameBytes - 7, 'n');
    const QString joined = QStringLiteral("تک‌فاز");
    for (const Edition* edition : {&TavrinEdition(), &ClassicEditionInstance()}) {
        ScopedEdition scoped(*edition);
        const QList<QStringList> rows = {row("A|COM3|" + joined + "|" + longest + "|||b|T|")};
        EXPECT_EQ(SaveDeviceRows(path(), rows).outcome, DeviceListSave::Saved);
        // The limit is checked on the UTF-8 bytes of the whole data file name.
        EXPECT_EQ(RepFileName(longest, "b", 1).toUtf8().size(), MaxDataFileNameBytes);
    }
}

// One data file for two sensors: a sensor of one ID in one slot under one name, whatever else
// tells the rows apart. The earlier build lets one ID stand on two ports; the save names both
// rows and the file.
TEST_F(DeviceListSaveTest, SensorsThatWouldShareADataFileAreRefused) {
    // Rows 1 and 3 both hold Hum in slot 1 under ID b. The earlier build names that b2_Hum.rep,
    // with the slot counted from 1. Row 2 shares Temp with row 1 but has ID c, so it has a file of
    // its own.
    ScopedEdition classic(ClassicEditionInstance());
    const QStringList before = {"refresh = 5"};
    folder.writeLines(DeviceStatusFileName, before);
    const QList<QStringList> shared = {row("Store|COM3|Temp|Hum|||b|T|"), row("Hall|COM5|Temp||||c|T|"),
                                       row("Lab|COM4|Door|Hum|||b|T|")};
    const DeviceListSaveResult r = SaveDeviceRows(path(), shared);
    EXPECT_EQ(r.outcome, DeviceListSave::SharedDataFile);
    EXPECT_EQ(r.otherRow, 1);
    // row is the later row of the pair and otherRow the earlier one. column 3 is the cell of the
    // later row's clashing sensor.
    EXPECT_EQ(r.row, 3);
    EXPECT_EQ(r.column, 3);
    EXPECT_EQ(r.fileName, "b2_Hum.rep");
    EXPECT_EQ(folder.readLines(DeviceStatusFileName), before);

    // another name, another slot, another ID: files of their own
    for (const QString& lab : {QString("Lab|COM4|Door|Humidity|||b|T|"), QString("Lab|COM4|Hum||||b|T|"),
                               QString("Lab|COM4|Door|Hum|||d|T|")}) {
        // Each variant changes one part of the file name, the name, the slot or the ID, so the
        // three rows name three different files for Hum.
        EXPECT_EQ(SaveDeviceRows(path(), {shared[0], shared[1], row(lab)}).outcome, DeviceListSave::Saved)
            << lab.toStdString();
    }

    // Tavrin's rule gives the same pair for a list that holds one ID twice
    const QList<SharedDataFile> tavrin = [&] {
        ScopedEdition scoped(TavrinEdition());
        return FindSharedDataFiles(shared);
    }();
    ASSERT_EQ(tavrin.size(), 1);
    EXPECT_EQ(tavrin[0].firstRow, 1);
    EXPECT_EQ(tavrin[0].secondRow, 3);
    // slot counts from 0 here, while Tavrin's file name Hum_b1.rep puts the same slot after the
    // ID.
    EXPECT_EQ(tavrin[0].slot, 1);
    EXPECT_EQ(tavrin[0].fileName, "Hum_b1.rep");
}

// Every character of "()," is a separator, and whatever follows the last one is dropped. In the
// MyName case "b#" goes, ":75" stays, and the empty field between "0," and ")" is kept.
TEST(DeviceList, SplitDroppingTheRestDropsTheTextAfterTheLastSeparator) {
    struct Case {
        QString text;
        QStringList expect;
    } cases[] = {
        {"", {}},
        {"abc", {}},
        {"a,b", {"a"}},
        {"a,,b,", {"a", "", "b"}},
        {"MyName(0,b,Lab,t,h,,,0,):75,b#", {"MyName", "0", "b", "Lab", "t", "h", "", "", "0", "", ":75"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitDroppingTheRest(c.text, "(),"), c.expect) << c.text.toStdString();
}

// The reply's fields are MyName, 0, the ID, the logger name, then the four sensor names.
TEST(DeviceList, MyNameReplyGivesTheIdAndFourNames) {
    const auto names = ParseMyName("MyName(0,c,Lab,Temp,Hum,P3,P4,0,):99,c#");
    ASSERT_TRUE(names);
    EXPECT_EQ(names->id, "c");
    EXPECT_EQ((QStringList{names->sensor[0], names->sensor[1], names->sensor[2], names->sensor[3]}),
              (QStringList{"Temp", "Hum", "P3", "P4"}));

    // Refused: another reply head, too few fields, an empty ID, and text that is no reply at all.
    for (const char* reply : {"Online(1,2,3,4,5,6,7,8):9,c#", "MyName(0,c,Lab,Temp):9,c#",
                              "MyName(0,,Lab,T,H,,,0,):9,c#", "Time Out CRC", ""})
        EXPECT_FALSE(ParseMyName(reply)) << reply;
}

TEST(DeviceList, CommandsBuiltFromTheGridAndTheEdits) {
    // The ID comes from cell 6 and the names from cells 2 to 5 in order, each followed by a comma,
    // so an empty slot leaves two commas.
    EXPECT_EQ(Set4NameCommand(row("Lab|COM3|Temp|Hum||P4|c|T|w")), "ASet4Name(c,Temp,Hum,,P4,)");

    SolarDateTime d;
    d.year = 96, d.month = 8, d.day = 26, d.hour = 14, d.minute = 5, d.second = 33, d.dayOfWeek = 3;
    // The command holds year, month, day, a 0, hour, minute and a 0. The second 33 and the weekday
    // 3 are not in it.
    EXPECT_EQ(SetDateCommand(d), "ASetDate(96,8,26,0,14,5,0)");

    // Each name is upper-cased and followed by a comma, after a leading comma, and ")" closes the
    // list.
    EXPECT_EQ(SetNameList("temp", "hum", "", "x1"), ",TEMP,HUM,,X1,)");
    EXPECT_TRUE(SetNameList("bar", "", "", "").contains('A'));

    struct Case {
        QString text;
        // Plain text and Persian pass, while any of , ( ) : ; # $ or a line break breaks the
        // command.
        bool breaks;
    } cases[] = {{"Temp 1", false}, {"دما", false}, {"a,b", true}, {"a(b", true}, {"a)", true},
                 {"a:b", true},     {"a;b", true},  {"a#", true},  {"$a", true},  {"a\nb", true}};
    for (const Case& c : cases)
        EXPECT_EQ(BreaksCommand(c.text), c.breaks) << c.text.toStdString();
}

TEST(DeviceList, SerialPortTextSaysWhenThereIsNone) {
    const QChar cr(13);
    // Each port name is followed by a carriage return (character 13), and one more comes before
    // the first.
    EXPECT_EQ(SerialPortListText({"COM3"}), QString(cr) + "COM3" + cr);
    EXPECT_EQ(SerialPortListText({"COM1", "COM3"}), QString(cr) + "COM1" + cr + "COM3" + cr);
    // With no port the text is a fixed Persian message, made of lines that each begin with "\n".
    EXPECT_EQ(SerialPortListText({}), QStringLiteral("\nپورت سریالی وجود ندارد \nاگر از مبدل سریال استفاده "
                                                     "میکنید ممکن است درست نصب نشده باشد"));
}
