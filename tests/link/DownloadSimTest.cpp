// The download and the read dialog against the logger simulator, over TCP on loopback and over
// a pseudo-terminal, with the clock fixed.
#include "ClassicEdition.h"
#include "Clock.h"
#include "CommWindow.h"
#include "MessageList.h"
#include "ProgressDialog.h"
#include "QlxSim.h"
#include "ReadDialog.h"
#include "ScopedEdition.h"
#include "TavrinTest.h"
#include "platform/TcpClient.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The first row of Last_refresh.txt. Each later row follows these columns. For example,
// "a,T,0,0,96,1,5,10,30," is device a, type T, BeginSen 0, EndSen 0, year 96, month 1, day 5,
// 10:30, which is the fixed clock's time written after a full download.
const QString LastRefreshHeader = QStringLiteral("Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute");

// The 48 hour characters the simulator holds for a day: distinct per device, slot and day.
QString Codes(const QString& id, int slot, int doy) {
    // The unit is the ID, the slot digit and the day of the year padded to three digits. For
    // device a, slot 0, day 5 it is "a0005". Ten copies give 50 characters, and left(48) cuts them
    // to one day's 48.
    const QString unit = id + QString::number(slot) + QStringLiteral("%1").arg(doy, 3, 10, QLatin1Char('0'));
    return unit.repeated(10).left(48);
}

// What the logger answers for a day it holds (the simulator's own format).
std::optional<QString> HeldDay(const SimLogger& l, const QStringList& a) {
    // The simulator passes the command's fields as a. Fields 1 to 3 are slot, month and day, so
    // "AExportDay(4,1,1,4)" asks slot 1 for month 1, day 4.
    const int slot = a.value(1).toInt(), month = a.value(2).toInt(), day = a.value(3).toInt();
    // Month and day are padded to two digits, and the hours come from Codes for that date's day of
    // the year. This is the same text that file() expects to find stored for the day.
    return QStringLiteral("ExportDay(%1,2,%2,%3,%4)")
        .arg(slot)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(Codes(l.ID, slot, SolarDayOfYear(month, day)));
}

// A fixed header per slot, so file() can build the expected first line of each data file without
// asking the simulator.
QString HeaderPayload(int slot) {
    return QStringLiteral("SenPara(0,1,Q,%1,T,96,1)").arg(slot);
}

// The fixture runs one simulator per test. start() opens its links, holdDays() fills its memory,
// load() writes the two setting files, and TearDown stops it.
class DownloadSimTest : public TavrinTest {
  protected:
    QlxSimulator sim;

    // The base set-up runs first. The clock is then fixed so that "today" is the fifth day of the
    // year, which the expected Last_refresh rows and day ranges rely on.
    void SetUp() override {
        TavrinTest::SetUp();
        SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(10, 30))); // 96/1/5
        openLinkWindows();
        // A fixed header per slot, so that the data files can be checked line by line.
        sim.addCommand(QStringLiteral("ASenPara"),
                       [](SimLogger&, const QStringList& a) -> std::optional<QString> {
                           // Field 1 of the header command is the slot asked for; the header
                           // payload carries it back.
                           return HeaderPayload(a.value(1).toInt());
                       });
    }
    void TearDown() override {
        // The simulator stops before the windows close and before the base tear-down, the reverse
        // of SetUp's order.
        sim.stop();
        closeWindows();
        TavrinTest::TearDown();
    }

    void start(bool tcp, bool serial) {
        QlxSimulator::Options o;
        o.tcp = tcp;
        // Port 0 lets the system pick a free port, and the port actually chosen is then handed to
        // the program under test.
        o.tcpPort = 0;
        if (serial) o.ptyLink = folder.path() + QStringLiteral("ports/COM3");
        // A fatal assertion inside a helper only leaves start(); the test itself goes on after the
        // failure is recorded.
        ASSERT_TRUE(sim.start(o)) << sim.errorString().toStdString();
        if (tcp) SetLoggerTcpPortForTests(sim.tcpPort());
    }
    // A name's position in the list is its slot; missing names stay empty. So {"", "T2", "", "H2"}
    // puts T2 in slot 1 and H2 in slot 3, which gives the files T2_b1 and H2_b3.
    void addLogger(const QString& id, const QStringList& names) {
        SimLogger l;
        l.ID = id;
        for (int k = 0; k < 4; ++k)
            l.Sensor[k].Name = names.value(k);
        sim.addLogger(l);
    }
    // Gives the logger the days from..to (days of the year) of a slot.
    void holdDays(const QString& id, int slot, int from, int to) {
        // Both ends are included: from 1 to 5 gives the logger five days of that slot.
        for (int doy = from; doy <= to; ++doy) {
            int m = 0, d = 0;
            DayOfYearToSolar(doy, m, d);
            sim.setDay(id, slot, m, d, Codes(id, slot, doy));
        }
    }
    // DeviceStatus.txt with short time-outs, Last_refresh.txt, then the table is loaded.
    void load(const QStringList& deviceLines, const QStringList& lastRefresh, int tries = 1) {
        // Zero time-outs keep failing exchanges short. The trycnt line sets how many tries each
        // exchange gets, one unless a test asks for more.
        folder.writeLines(QStringLiteral("DeviceStatus.txt"),
                          deviceLines + QStringList{QStringLiteral("timeout = 0,0,0"),
                                                    QStringLiteral("trycnt = %1").arg(tries)});
        // With an empty list the Last_refresh.txt already in the folder stays. Later runs in a
        // test use this to continue from what an earlier run wrote.
        if (!lastRefresh.isEmpty()) folder.writeLines(QStringLiteral("Last_refresh.txt"), lastRefresh);
        LoadDevices();
    }
    // The expected data file: the header packet without its first character, then one stored line
    // per listed day, in that order.
    static QStringList file(const QString& id, int slot, const QList<int>& doys) {
        QStringList lines{QlxSimulator::ReplyPacket(HeaderPayload(slot), id).mid(1)};
        for (int doy : doys)
            lines << QlxSimulator::StoredDayLine(doy, Codes(id, slot, doy));
        return lines;
    }
    QStringList read(const QString& name) const { return folder.readLines(name); }
};

// Both ends are included; from greater than to gives an empty list.
QList<int> Range(int from, int to) {
    QList<int> out;
    for (int d = from; d <= to; ++d)
        out << d;
    return out;
}

} // namespace

// With no Last_refresh row for a sensor, only today is asked, even though the logger holds days 1
// to 5.
TEST_F(DownloadSimTest, FirstDownloadWithoutLastRefreshLineAsksForTodayOnly) {
    start(true, false);
    addLogger("a", {"Temp"});
    holdDays("a", 0, 1, 5);
    load({"device  =Store,127.0.0.1,Temp,,,,a,T,lan,"}, {});
    comm->getAllClick();

    EXPECT_EQ(sim.received().filter("AExportDay").size(), 1);
    EXPECT_EQ(read("96/Temp_a0.rep"), file("a", 0, {5}));
    // The new row carries the fixed clock's day and time.
    EXPECT_EQ(read("Last_refresh.txt"), QStringList({LastRefreshHeader, "a,T,0,0,96,1,5,10,30,"}));
    EXPECT_EQ(comm->windowTitle(), QStringLiteral("Complete"));
    // The progress dialog closes at the end and no message box was raised.
    EXPECT_FALSE(wait->isVisible());
    EXPECT_TRUE(boxes.boxes.empty());
}

// Each sensor resumes at its own last-refresh day, which is included. With the rows below, a's
// slot 0 reads days 2 to 5, slot 1 reads 4 and 5, b's slot 1 reads 3 to 5, and slot 3 reads only
// 5.
TEST_F(DownloadSimTest, SeveralDaysOfTwoDevicesOverTcpAndSerial) {
    start(true, true);
    addLogger("a", {"T1", "H1"});
    addLogger("b", {"", "T2", "", "H2"});
    holdDays("a", 0, 1, 5);
    holdDays("a", 1, 1, 5);
    holdDays("b", 1, 1, 5);
    holdDays("b", 3, 1, 5);
    load({"device  =Lab,127.0.0.1,T1,H1,,,a,T,lan,", "device  =Store,COM3,,T2,,H2,b,T,wired,"},
         {LastRefreshHeader, "a,T,0,0,96,1,2,8,15,", "a,T,1,0,96,1,4,23,0,", "b,T,1,0,96,1,3,9,0,",
          "b,T,3,0,96,1,5,9,59,"});
    comm->getAllClick();

    EXPECT_EQ(read("96/T1_a0.rep"), file("a", 0, Range(2, 5)));
    EXPECT_EQ(read("96/H1_a1.rep"), file("a", 1, {4, 5}));
    EXPECT_EQ(read("96/T2_b1.rep"), file("b", 1, Range(3, 5)));
    EXPECT_EQ(read("96/H2_b3.rep"), file("b", 3, {5}));
    EXPECT_EQ(read("Last_refresh.txt"),
              QStringList({LastRefreshHeader, "a,T,0,0,96,1,5,10,30,", "a,T,1,0,96,1,5,10,30,",
                           "b,T,1,0,96,1,5,10,30,", "b,T,3,0,96,1,5,10,30,"}));
    // The total bar steps once per sensor: four sensors, value 4.
    EXPECT_EQ(wait->totalProgress->value(), 4);
    EXPECT_TRUE(messages->linesMemo->toPlainText().isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
}

// The existing file holds a header and days 2 and 3, and the last refresh is day 3. Days 3 to 5
// are read: the old header and day 2 stay, and the partial day 3 line gives way to the new one.
TEST_F(DownloadSimTest, MergeWithAnExistingFileReplacesTheDaysReadAgain) {
    start(true, false);
    addLogger("a", {"Temp"});
    holdDays("a", 0, 1, 5);
    folder.writeLines("96/Temp_a0.rep", {"SenPara(0,1,old):12,a#", "1,2,old2,", "1,3,part,"});
    load({"device  =Store,127.0.0.1,Temp,,,,a,T,lan,"}, {LastRefreshHeader, "a,T,0,0,96,1,3,14,0,"});
    comm->getAllClick();
    EXPECT_EQ(read("96/Temp_a0.rep"),
              QStringList({"SenPara(0,1,old):12,a#", "1,2,old2,"}) + file("a", 0, {3, 4, 5}).mid(1));
}

TEST_F(DownloadSimTest, YearChangeStoresEachDeviceInTheOldYearAndRestartsAtDayOne) {
    // The clock moves to the second day of year 96, while both rows stand near the end of year 95.
    SetFixedClock(QDateTime(QDate(2017, 3, 22), QTime(14, 5))); // 96/1/2
    start(false, true);
    addLogger("a", {"Temp"});
    addLogger("b", {"Temp"});
    holdDays("a", 0, 364, 366);
    holdDays("b", 0, 364, 366);
    load({"device  =Store,COM3,Temp,,,,a,T,wired,", "device  =Lab,COM3,Temp,,,,b,T,wired,"},
         {LastRefreshHeader, "a,T,0,0,95,12,29,20,0,", "b,T,0,0,95,12,30,8,0,"});
    comm->getAllClick();
    // Device a crosses into 96 first; b's last days are 95's all the same.
    EXPECT_EQ(read("95/Temp_a0.rep"), file("a", 0, {365, 366}));
    EXPECT_EQ(read("95/Temp_b0.rep"), file("b", 0, {366}));
    // No day of the new year is read in this run.
    EXPECT_FALSE(QFile::exists(folder.path() + "96"));
    EXPECT_EQ(read("Last_refresh.txt"),
              QStringList({LastRefreshHeader, "a,T,0,0,96,1,1,1,5,", "b,T,0,0,96,1,1,1,5,"}));
    // The year change is flagged once and raises a single box; the message list stays empty.
    EXPECT_EQ(YearChanged, 1);
    EXPECT_EQ(boxes.texts(), QStringList{"سال عوض شده است لطفا برنامه را بسته و مجددا باز کنید "});
    EXPECT_TRUE(messages->linesMemo->toPlainText().isEmpty());
}

// Faults are used up one per reply: the header and day 3 pass, and day 4's reply breaks off and
// the connection drops.
TEST_F(DownloadSimTest, LanDayThatBreaksOffIsReadInALaterRun) {
    start(true, false);
    addLogger("a", {"Temp"});
    holdDays("a", 0, 1, 5);
    load({"device  =Store,127.0.0.1,Temp,,,,a,T,lan,"}, {LastRefreshHeader, "a,T,0,0,96,1,3,9,0,"});
    // Header and day 3 answered, day 4 breaks off and the logger drops the connection.
    sim.queueFaults({{Fault::None, {}}, {Fault::None, {}}, {Fault::CloseMidReply, {}}});
    comm->getAllClick();

    // The first pass asks days 3 and 4; the retry asks the sensor's whole range, 3 to 5, again.
    EXPECT_EQ(sim.received().filter("AExportDay").size(), 5); // 3, 4 | 3, 4, 5
    // Day 3, read in both runs, is stored once.
    EXPECT_EQ(read("96/Temp_a0.rep"), file("a", 0, {3, 4, 5}));
    EXPECT_EQ(read("Last_refresh.txt"), QStringList({LastRefreshHeader, "a,T,0,0,96,1,5,10,30,"}));
    // The report shows the retry, numbered with the day where it broke off, and then success.
    EXPECT_EQ(wait->reportLog->toPlainText(), QStringLiteral("reading Temp data ...\nRetrying4\nOK"));
}

// The same kind of failure over the serial link: day 4's reply has a damaged checksum.
TEST_F(DownloadSimTest, SerialDayThatFailsStoresNothing) {
    start(false, true);
    addLogger("a", {"Temp", "Hum"});
    holdDays("a", 0, 1, 5);
    holdDays("a", 1, 1, 5);
    folder.writeLines("96/Temp_a0.rep", {"H", "1,3,part,"});
    const QByteArray before = folder.read("96/Temp_a0.rep");
    load({"device  =Store,COM3,Temp,Hum,,,a,T,wired,"}, {LastRefreshHeader, "a,T,0,0,96,1,3,9,0,"});
    // Day 4 comes back with a damaged checksum.
    sim.queueFaults({{Fault::None, {}}, {Fault::None, {}}, {Fault::BadChecksum, {}}});
    comm->getAllClick();

    // Only days 3 and 4 are asked; nothing follows the failed day.
    EXPECT_EQ(sim.received().filter("AExportDay").size(), 2);
    // The comparison is by bytes, so the file keeps its exact content: day 3, already read in this
    // run, is not written either.
    EXPECT_EQ(folder.read("96/Temp_a0.rep"), before);
    // The failure ends the device's pass: Hum waits for the next download.
    EXPECT_FALSE(QFile::exists(folder.path() + "96/Hum_a1.rep"));
    EXPECT_EQ(read("Last_refresh.txt"),
              QStringList({LastRefreshHeader, "a,T,0,0,96,1,3,9,0,", "a,T,1,0,96,1,5,1,30,"}));
    EXPECT_EQ(messages->linesMemo->toPlainText(),
              QStringLiteral("نتوانستم با این دستگاه ارتباط بر قرار کنم Device ID =a"));
    EXPECT_EQ(wait->reportLog->toPlainText(),
              QStringLiteral("reading Temp data ...\nRetrying4\nError in read"));
}

// A table of malformed replies. Each differs from a good day-3 reply in one respect and must leave
// both files as they were and a message naming the device.
TEST_F(DownloadSimTest, BadRepliesNeverTouchTheFiles) {
    struct Case {
        const char* what;
        QString command;
        std::optional<QString> payload; // what the logger answers for that command
        Fault fault = Fault::None;
        // Bytes sent as they are in place of the reply when the fault is Raw.
        QByteArray raw = {};
    };
    // The hours of day 3, the first day asked, since the last refresh is day 3.
    const QString codes = Codes("a", 0, 3);
    const auto day = [](const QString& month, const QString& dayOfMonth, const QString& hours) {
        return QStringLiteral("ExportDay(0,2,%1,%2,%3)").arg(month, dayOfMonth, hours);
    };
    // Cases with a command answer through an override of that command. Cases with a Raw fault let
    // the header pass and replace the next reply.
    const Case cases[] = {
        {"header not accepted", "ASenPara", QStringLiteral("SenPara(0,0)")},
        {"header with a line break", "ASenPara", QStringLiteral("SenPara(0,1,Q,0,T,\r\n96,1)")},
        {"day with fewer fields", "AExportDay", QStringLiteral("ExportDay(0,2)")},
        {"day that breaks off", "", std::nullopt, Fault::Raw, "$ExportDay(0,2,1,3,<<<<"},
        {"another day than asked", "AExportDay", day("01", "02", codes)},
        {"another month than asked", "AExportDay", day("02", "03", codes)},
        {"another logger's ID", "", std::nullopt, Fault::Raw,
         QlxSimulator::ReplyPacket(day("01", "03", codes), "z").toLatin1()},
        {"a line break among the hours", "AExportDay", day("01", "03", codes.left(46) + "\r\n")},
        {"47 hour characters", "AExportDay", day("01", "03", codes.left(47))},
        {"49 hour characters", "AExportDay", day("01", "03", codes + "<")},
        {"a line break after the day", "AExportDay", day("01", "03\r\n", codes)},
    };
    // All cases run over the serial link only.
    start(false, true);
    addLogger("a", {"Temp"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both commands are set back to their normal answers before each case, so an override from
        // the case before cannot carry over.
        sim.addCommand("ASenPara", [](SimLogger&, const QStringList& a) -> std::optional<QString> {
            return HeaderPayload(a.value(1).toInt());
        });
        sim.addCommand("AExportDay", HeldDay);
        // The case's own answer is registered after the normal ones for the same command.
        if (!c.command.isEmpty()) {
            const std::optional<QString> payload = c.payload;
            // The payload is captured by value; the handler returns it for every call of that
            // command.
            sim.addCommand(c.command, [payload](SimLogger&, const QStringList&) { return payload; });
        }
        // The first queued entry lets the header through; the second replaces the day reply.
        if (c.fault != Fault::None) sim.queueFaults({{Fault::None, {}}, {c.fault, c.raw}});
        // Each case starts from a fresh table and freshly written files, so a case cannot pass on
        // a file that an earlier case left.
        ResetDeviceTable();
        Settings.RootDir = folder.path();
        folder.writeLines("96/Temp_a0.rep", {"H", "1,3,part,"});
        folder.writeLines("Last_refresh.txt", {LastRefreshHeader, "a,T,0,0,96,1,3,9,0,"});
        const QByteArray before = folder.read("96/Temp_a0.rep");
        // Last_refresh.txt was written just above, so load() gets an empty list and leaves that
        // file as it is.
        load({"device  =Store,COM3,Temp,,,,a,T,wired,"}, {});
        comm->getAllClick();
        EXPECT_EQ(folder.read("96/Temp_a0.rep"), before);
        EXPECT_EQ(read("Last_refresh.txt"), QStringList({LastRefreshHeader, "a,T,0,0,96,1,3,9,0,"}));
        EXPECT_TRUE(messages->linesMemo->toPlainText().endsWith("Device ID =a"));
        // Cleared so that the next case's check sees only its own message.
        messages->linesMemo->clear();
    }
}

TEST_F(DownloadSimTest, CancelInTheMiddleKeepsLastRefreshAndReadsNoFurtherDevice) {
    start(false, true);
    addLogger("a", {"T1", "H1"});
    addLogger("b", {"T2"});
    holdDays("a", 0, 1, 5);
    holdDays("a", 1, 1, 5);
    holdDays("b", 0, 1, 5);
    // The logger stays silent on H1's day 4, and the user clicks Cancel while the link waits.
    sim.addCommand("AExportDay", [](SimLogger& l, const QStringList& a) -> std::optional<QString> {
        if (l.ID == "a" && a.value(1) == "1" && a.value(3) == "4") return std::nullopt;
        return HeldDay(l, a);
    });
    // Cancel is clicked as soon as the frame for H1's day 4 arrives, while the download waits for
    // the reply that never comes. The connection is tied to wait, so it ends with that dialog.
    QObject::connect(&sim, &QlxSimulator::frameReceived, wait, [this](const QString& frame) {
        if (frame.startsWith("AExportDay(4,1,1,4)")) QTest::mouseClick(wait->okButton, Qt::LeftButton);
    });
    const QStringList lastRefresh{LastRefreshHeader, "a,T,0,0,96,1,3,9,0,", "a,T,1,0,96,1,3,9,0,",
                                  "b,T,0,0,96,1,3,9,0,"};
    load({"device  =Lab,COM3,T1,H1,,,a,T,wired,", "device  =Store,COM3,T2,,,,b,T,wired,"}, lastRefresh);
    comm->getAllClick();

    // Cancel leaves the stop flag set at 1.
    EXPECT_EQ(StopFlag, 1);
    // The click ends the wait for the silent day: it is never asked again.
    EXPECT_EQ(sim.received().filter("AExportDay(4,1,1,4)").size(), 1);
    // T1 ran through before the cancel, so its days 3 to 5 are stored.
    EXPECT_EQ(read("96/T1_a0.rep"), file("a", 0, {3, 4, 5}));
    // H1 was cut off in its pass, so no H1 file is written.
    EXPECT_FALSE(QFile::exists(folder.path() + "96/H1_a1.rep"));
    // Device b, next in the table, is never asked.
    EXPECT_TRUE(sim.received().filter(",b;").isEmpty());
    EXPECT_EQ(read("Last_refresh.txt"), lastRefresh);
    // The table holds the stored sensor's new time; the file gets it with the next full download.
    EXPECT_EQ(deviceTable[0].Sensor[0].lastDownload.day, 5);
    EXPECT_EQ(deviceTable[0].Sensor[1].lastDownload.day, 3);
    EXPECT_EQ(comm->windowTitle(), QStringLiteral("Complete"));
}

// A read from month 12 back to month 1 crosses the year's end; the logger holds only month 12
// (days 337 to 366) for both slots.
TEST_F(DownloadSimTest, ReadDialogRangeAcrossTheYearEnd) {
    start(true, false);
    addLogger("a", {"Temp", "", "Hum"});
    holdDays("a", 0, 337, 366);
    holdDays("a", 2, 337, 366);
    load({"device  =Store,127.0.0.1,Temp,,Hum,,a,T,lan,"}, {LastRefreshHeader, "a,T,0,0,96,1,3,9,0,"});
    // Kept to show that a read through the dialog leaves the sensor's download time alone.
    const SolarDateTime before = deviceTable[0].Sensor[0].lastDownload;
    ReadDialog form;
    // The save dialog is replaced by a prefix, and each sensor's file is named prefix plus
    // name_IDslot.
    form.RunSaveDialog = [this] { return folder.path() + QStringLiteral("winter_"); };
    form.show();
    form.deviceChooser->setCurrentIndex(0);
    // Index 11 is month 12 and index 0 is month 1, so the range wraps around the new year.
    form.fromMonthChooser->setCurrentIndex(11); // month 12
    form.toMonthChooser->setCurrentIndex(0);    // month 1
    QTest::mouseClick(form.readButton, Qt::LeftButton);

    EXPECT_EQ(read("winter_Temp_a0.rep"), file("a", 0, Range(337, 366)));
    EXPECT_EQ(read("winter_Hum_a2.rep"), file("a", 2, Range(337, 366)));
    // A read through the dialog changes neither the table, nor the yearly data file, nor
    // Last_refresh.txt.
    EXPECT_EQ(deviceTable[0].Sensor[0].lastDownload, before);
    EXPECT_FALSE(QFile::exists(folder.path() + "96/Temp_a0.rep"));
    EXPECT_EQ(read("Last_refresh.txt"), QStringList({LastRefreshHeader, "a,T,0,0,96,1,3,9,0,"}));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(wait->isVisible());
    // After the read the dialog is closed and no TCP connection stays open.
    EXPECT_FALSE(comm->line->tcpClient && comm->line->tcpClient->Connected());
}

// Day 4's first reply carries day 2's data with a valid checksum. It must be asked again, not
// stored as day 4 or as day 2.
TEST_F(DownloadSimTest, ALanDayAnsweredForAnotherDayIsAskedAgain) {
    start(true, false);
    addLogger("a", {"Temp"});
    holdDays("a", 0, 1, 5);
    load({"device  =Store,127.0.0.1,Temp,,,,a,T,lan,"}, {LastRefreshHeader, "a,T,0,0,96,1,3,9,0,"});
    // Day 4 is first answered with day 2's data, valid checksum and all.
    sim.queueFaults({{Fault::None, {}},
                     {Fault::None, {}},
                     {Fault::Raw, QlxSimulator::ReplyPacket(
                                      QStringLiteral("ExportDay(0,2,01,02,%1)").arg(Codes("a", 0, 2)), "a")
                                      .toLatin1()}});
    comm->getAllClick();
    // No day-2 line appears: the stored days are 3, 4 and 5 only.
    EXPECT_EQ(read("96/Temp_a0.rep"), file("a", 0, {3, 4, 5}));
    EXPECT_EQ(read("Last_refresh.txt"), QStringList({LastRefreshHeader, "a,T,0,0,96,1,5,10,30,"}));
}

// A download cut off after some sensors were stored (Cancel here; a kill or a crash leaves the
// same files) and then run again leaves exactly the files of downloads that ran through.
TEST_F(DownloadSimTest, ADownloadCutOffAndRunAgainLeavesTheFilesOfOneThatRanThrough) {
    start(true, true);
    addLogger("a", {"T1", "H1"});
    addLogger("b", {"T2"});
    // Both loggers hold days 1 to 6 in slots 0 and 1, though b has a sensor in slot 0 only.
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b")})
        for (int slot : {0, 1})
            holdDays(id, slot, 1, 6);
    // Both handlers capture the flag by reference, so only the runs that set it are silenced and
    // cancelled.
    bool silentOnH1Day4 = false;
    sim.addCommand("AExportDay",
                   [&silentOnH1Day4](SimLogger& l, const QStringList& a) -> std::optional<QString> {
                       if (silentOnH1Day4 && l.ID == "a" && a.value(1) == "1" && a.value(3) == "4")
                           return std::nullopt;
                       return HeldDay(l, a);
                   });
    QObject::connect(&sim, &QlxSimulator::frameReceived, wait, [&](const QString& frame) {
        if (silentOnH1Day4 && frame.startsWith("AExportDay(4,1,1,4)"))
            QTest::mouseClick(wait->okButton, Qt::LeftButton);
    });
    // T1 resumes at day 2, while H1 and T2 resume at day 3.
    const QStringList lastRefresh{LastRefreshHeader, "a,T,0,0,96,1,2,9,0,", "a,T,1,0,96,1,3,9,0,",
                                  "b,T,0,0,96,1,3,9,0,"};
    // The earlier build names the files otherwise and keeps comment lines where they stand.
    const QString comment = QStringLiteral("Comment,1,96/1/1 9:0:door open");
    // The two editions name the same sensors' files differently; every check runs under both
    // namings.
    const struct {
        bool classic;
        QStringList names; // T1, H1, T2
    } programs[] = {
        {false, {"96/T1_a0.rep", "96/H1_a1.rep", "96/T2_b0.rep"}},
        {true, {"96/a1_T1.rep", "96/a2_H1.rep", "96/b1_T2.rep"}},
    };
    for (const auto& program : programs) {
        // The edition chosen stays in force for this iteration's body only.
        ScopedEdition edition(program.classic ? ClassicEditionInstance() : TavrinEdition());
        const QStringList names = program.names + QStringList{"Last_refresh.txt"};
        // The same devices are reached once over TCP and once over the serial link.
        for (const QString& ip : {QStringLiteral("127.0.0.1"), QStringLiteral("COM3")}) {
            SCOPED_TRACE((names[0] + " " + ip).toStdString());
            const QStringList devices{"device  =Lab," + ip + ",T1,H1,,,a,T,wired,",
                                      "device  =Store," + ip + ",T2,,,,b,T,wired,"};
            // One run is a download at day 5, cut off at H1's day 4 when cutOff is set, followed
            // by a full download the next day. It returns the contents of each file checked.
            const auto run = [&](bool cutOff) {
                // Each run starts from an empty year folder and a T1 file holding day 1 and the
                // comment line.
                QDir(folder.path() + "96").removeRecursively();
                folder.writeLines(names[0], file("a", 0, {1}) << comment);
                ResetDeviceTable();
                Settings.RootDir = folder.path();
                // A cut-off run leaves the stop flag at 1, so it is cleared before each download.
                StopFlag = 0;
                SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(10, 30))); // 96/1/5
                load(devices, lastRefresh);
                // The flag is set only after load(), so the silence and the click hit the download
                // alone.
                silentOnH1Day4 = cutOff;
                comm->getAllClick();
                silentOnH1Day4 = false;
                if (cutOff) {
                    EXPECT_EQ(StopFlag, 1);
                    EXPECT_EQ(read("Last_refresh.txt"), lastRefresh);
                    // After the cut-off, T1 holds days 2 to 5 after the comment line, and
                    // Last_refresh.txt is unchanged.
                    EXPECT_EQ(read(names[0]), file("a", 0, {1})
                                                  << comment << file("a", 0, Range(2, 5)).mid(1));
                }
                // The program is started again the next day and downloads.
                ResetDeviceTable();
                Settings.RootDir = folder.path();
                StopFlag = 0;
                SetFixedClock(QDateTime(QDate(2017, 3, 26), QTime(9, 10))); // 96/1/6
                // An empty list keeps Last_refresh.txt as the first run of this pair left it.
                load(devices, {});
                comm->getAllClick();
                QMap<QString, QStringList> files;
                for (const QString& name : names)
                    files[name] = read(name);
                return files;
            };
            const QMap<QString, QStringList> through = run(false);
            // Day 5, read on both days, is stored once, and the comment line keeps its place after
            // day 1.
            EXPECT_EQ(through[names[0]], file("a", 0, {1}) << comment << file("a", 0, Range(2, 6)).mid(1));
            EXPECT_EQ(through[names[1]], file("a", 1, Range(3, 6)));
            EXPECT_EQ(through[names[2]], file("b", 0, Range(3, 6)));
            // The cut-off pair must leave the same files, byte list for byte list, as the pair
            // that ran through.
            const QMap<QString, QStringList> cut = run(true);
            for (const QString& name : names)
                EXPECT_EQ(cut[name], through[name]) << name.toStdString();
        }
    }
}

// A disk that fills while a data file is written (played by a file-size limit): the file stays
// as it was, its sensor keeps its last download time, the user is told, and the next download
// with room on the disk stores every day.
TEST_F(DownloadSimTest, AFullDiskLosesNothing) {
    start(true, true);
    addLogger("a", {"Temp"});
    holdDays("a", 0, 1, 5);
    for (const QString& ip : {QStringLiteral("127.0.0.1"), QStringLiteral("COM3")}) {
        SCOPED_TRACE(ip.toStdString());
        ResetDeviceTable();
        Settings.RootDir = folder.path();
        messages->linesMemo->clear();
        messages->hide();
        boxes.boxes.clear();
        // The file holds days 1 to 3 and the last refresh is day 3, so a download reads days 3 to
        // 5 and must grow the file.
        folder.writeLines("96/Temp_a0.rep", file("a", 0, {1, 2, 3}));
        const QByteArray before = folder.read("96/Temp_a0.rep");
        const QStringList lastRefresh{LastRefreshHeader, "a,T,0,0,96,1,3,9,0,"};
        load({"device  =Store," + ip + ",Temp,,,,a,T,wired,"}, lastRefresh);

        {
            // The limit leaves 20 bytes of room, less than the 48 hour characters of a single
            // stored day. It is lifted when the block ends.
            const FileSizeLimit full(before.size() + 20);
            // The test stops here if the limit could not be put in place.
            ASSERT_TRUE(full.active());
            comm->getAllClick();
        }

        EXPECT_EQ(folder.read("96/Temp_a0.rep"), before);
        EXPECT_EQ(read("Last_refresh.txt"), lastRefresh);
        EXPECT_TRUE(messages->isVisible());
        EXPECT_TRUE(messages->linesMemo->toPlainText().contains("Cannot write"))
            << messages->linesMemo->toPlainText().toStdString();
        // Exactly one box names the file that could not be written.
        EXPECT_EQ(boxes.texts().filter("Cannot write " + folder.path() + "96/Temp_a0.rep: ").size(), 1);
        // The sensor is marked as not stored until a later download succeeds.
        EXPECT_TRUE(deviceTable[0].Sensor[0].notStored);

        // With room again, days 3 to 5 are merged and the file holds days 1 to 5.
        comm->getAllClick();
        EXPECT_EQ(read("96/Temp_a0.rep"), file("a", 0, Range(1, 5)));
        EXPECT_FALSE(deviceTable[0].Sensor[0].notStored);
        EXPECT_EQ(read("Last_refresh.txt"), QStringList({LastRefreshHeader, "a,T,0,0,96,1,5,10,30,"}));
    }
}

// The clock stands at day 5, so reading month 1 must ask days 1 to 5 and nothing later.
TEST_F(DownloadSimTest, ReadingTheCurrentMonthAsksNoDayAfterToday) {
    start(true, true);
    addLogger("a", {"Temp"});
    // The logger holds the month up to today and fails the days after it, as a logger does.
    holdDays("a", 0, 1, 5);
    for (const QString& ip : {QStringLiteral("127.0.0.1"), QStringLiteral("COM3")}) {
        SCOPED_TRACE(ip.toStdString());
        // Cleared so the count below covers one link only.
        sim.clearReceived();
        QFile::remove(folder.path() + "now_Temp_a0.rep");
        load({"device  =Store," + ip + ",Temp,,,,a,T,wired,"}, {});
        ReadDialog form;
        form.RunSaveDialog = [this] { return folder.path() + QStringLiteral("now_"); };
        form.show();
        form.deviceChooser->setCurrentIndex(0);
        // Index 0 in both choosers reads month 1 alone.
        form.fromMonthChooser->setCurrentIndex(0);
        form.toMonthChooser->setCurrentIndex(0);
        QTest::mouseClick(form.readButton, Qt::LeftButton);
        EXPECT_EQ(read("now_Temp_a0.rep"), file("a", 0, Range(1, 5)));
        // Five requests, one per day up to today.
        EXPECT_EQ(sim.received().filter("AExportDay").size(), 5);
        EXPECT_FALSE(messages->isVisible());
    }
}

TEST_F(DownloadSimTest, AReadOrDownloadThatStoresNothingBringsUpTheMessageList) {
    start(true, true);
    addLogger("a", {"Temp"});
    // Every day is answered with an empty date and no hours, so nothing can be stored.
    sim.addCommand("AExportDay", [](SimLogger&, const QStringList&) -> std::optional<QString> {
        return QStringLiteral("ExportDay(0,0,00,00,)");
    });
    load({"device  =Store,COM3,Temp,,,,a,T,wired,"}, {LastRefreshHeader, "a,T,0,0,96,1,3,9,0,"});
    // Both ways of reading are run with the same logger and the same checks.
    const QList<std::pair<const char*, std::function<void()>>> ways = {
        {"download", [this] { comm->getAllClick(); }},
        {"read",
         [this] {
             // The dialog lives only inside this run and is gone before the checks.
             ReadDialog form;
             form.RunSaveDialog = [this] { return folder.path() + QStringLiteral("x_"); };
             form.show();
             form.deviceChooser->setCurrentIndex(0);
             form.fromMonthChooser->setCurrentIndex(0);
             form.toMonthChooser->setCurrentIndex(0);
             QTest::mouseClick(form.readButton, Qt::LeftButton);
         }},
    };
    for (const auto& [what, run] : ways) {
        SCOPED_TRACE(what);
        messages->linesMemo->clear();
        messages->hide();
        run();
        EXPECT_TRUE(messages->isVisible());
        EXPECT_TRUE(messages->linesMemo->toPlainText().endsWith("Device ID =a"));
    }
}

TEST_F(DownloadSimTest, EraseSendsOnlyAfterOk) {
    start(true, false);
    addLogger("a", {"Temp"});
    load({"device  =Store,127.0.0.1,Temp,,,,a,T,lan,"}, {});
    ReadDialog form;
    form.SetEraseMode();
    form.show();
    form.deviceChooser->setCurrentIndex(0);

    // The first confirmation is answered with Cancel: nothing is sent and only that box is raised.
    boxes.answers = {mrCancel};
    QTest::mouseClick(form.eraseButton, Qt::LeftButton);
    EXPECT_TRUE(sim.received().isEmpty());
    ASSERT_EQ(boxes.boxes.size(), 1u);

    // This time the answer is OK. The second click adds its warning box, and then a box showing
    // the logger's reply.
    boxes.answers = {mrOK};
    QTest::mouseClick(form.eraseButton, Qt::LeftButton);
    ASSERT_EQ(sim.received().size(), 1);
    EXPECT_TRUE(sim.received()[0].startsWith("AEraseall(9):"));
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[1].kind, BoxKind::Warning);
    EXPECT_TRUE(boxes.boxes[2].text.startsWith("Message(Memory erased)"));
    // The erase dialog stays open, and the connection is closed afterwards.
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(comm->line->tcpClient && comm->line->tcpClient->Connected());
}

// Erasing destroys the logger's data: when the logger stays silent, the user is told so.
TEST_F(DownloadSimTest, EraseToASilentLoggerSaysItDidNotAnswer) {
    start(true, true);
    addLogger("a", {"Temp"});
    addLogger("b", {"Temp"});
    // b's device line leaves the link type empty and is reached over COM3.
    load({"device  =Store,127.0.0.1,Temp,,,,a,T,lan,", "device  =Cold,COM3,Temp,,,,b,T,,"}, {});
    // The logger sends nothing back, so each erase waits out its time-out.
    sim.setFault(Fault::Silent);
    ReadDialog form;
    form.SetEraseMode();
    form.show();
    for (int device : {0, 1}) {
        SCOPED_TRACE(device);
        boxes.boxes.clear();
        sim.clearReceived();
        form.deviceChooser->setCurrentIndex(device);
        boxes.answers = {mrOK};
        QTest::mouseClick(form.eraseButton, Qt::LeftButton);
        ASSERT_EQ(sim.received().size(), 1);
        EXPECT_TRUE(sim.received()[0].startsWith("AEraseall(9):"));
        EXPECT_EQ(boxes.texts().last(), QStringLiteral("دستگاه به فرمان پاک کردن حافظه پاسخ نداد"));
        // Each erase raises two boxes: the confirmation and the no-answer box.
        EXPECT_EQ(boxes.boxes.size(), 2u);
    }
}

TEST_F(DownloadSimTest, UnreachableLanDeviceFailsItsSensorAndTheOthersGoOn) {
    start(false, true);
    addLogger("b", {"Temp"});
    holdDays("b", 0, 1, 5);
    // A port on which nobody listens.
    QTcpServer closed;
    // Listening and then closing gives a local port on which nobody listens.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    SetLoggerTcpPortForTests(closed.serverPort());
    closed.close();
    load({"device  =Far,127.0.0.1,Temp,,,,a,T,lan,", "device  =Near,COM3,Temp,,,,b,T,wired,"},
         {LastRefreshHeader, "a,T,0,0,96,1,4,9,0,", "b,T,0,0,96,1,4,9,0,"});
    comm->getAllClick();

    // The first box names the address that could not be reached.
    EXPECT_EQ(boxes.texts().value(0), QStringLiteral("Cannot connect to this  IP: 127.0.0.1"));
    EXPECT_EQ(messages->linesMemo->toPlainText(),
              QStringLiteral("نتوانستم با این دستگاه ارتباط بر قرار کنم Device ID =a"));
    EXPECT_FALSE(QFile::exists(folder.path() + "96/Temp_a0.rep"));
    // Device b is still downloaded after a's failure: days 4 and 5 from its last refresh at day 4.
    EXPECT_EQ(read("96/Temp_b0.rep"), file("b", 0, {4, 5}));
    // a's row keeps its old time; only b's moves to the clock's time.
    EXPECT_EQ(read("Last_refresh.txt"),
              QStringList({LastRefreshHeader, "a,T,0,0,96,1,4,9,0,", "b,T,0,0,96,1,5,10,30,"}));
}

namespace {
// A download, or a read by the read dialog, started from a click or a timer handled while the
// download waits for a reply, must leave the download under way alone: its line, its files and
// the message list.
TEST_F(DownloadSimTest, ASecondReadStartedInsideTheWaitsIsTurnedAway) {
    // Two kinds of second read, each started while the first download waits.
    const QList<std::pair<const char*, std::function<void(CommWindow&)>>> seconds = {
        {"download of all devices", [](CommWindow& c) { c.getAllClick(); }},
        {"read of one device",
         [this](CommWindow& c) {
             c.GetDeviceData(deviceTable[0], folder.path() + QStringLiteral("second"));
         }},
    };
    start(true, false);
    addLogger("a", {"Temp"});
    holdDays("a", 0, 1, 5);
    // Replies take 60 ms, so the 20 ms timer fires while the download waits for a reply.
    sim.setReplyDelay(60);
    for (const auto& [name, second] : seconds) {
        SCOPED_TRACE(name);
        QFile::remove(folder.path() + "96/Temp_a0.rep");
        messages->linesMemo->clear();
        sim.clearReceived();
        load({"device  =Store,127.0.0.1,Temp,,,,a,T,lan,"}, {LastRefreshHeader, "a,T,0,0,96,1,1,9,0,"});
        // The timer's context is comm, and the handler keeps its own copy of the second read.
        QTimer::singleShot(20, comm, [&, second = second] { second(*comm); });
        comm->getAllClick();

        EXPECT_EQ(read("96/Temp_a0.rep"), file("a", 0, Range(1, 5)));
        // Six frames in all, the header and days 1 to 5: the second read sent nothing.
        EXPECT_EQ(sim.received().size(), 6) << sim.received().join(' ').toStdString();
        EXPECT_TRUE(messages->linesMemo->toPlainText().isEmpty())
            << messages->linesMemo->toPlainText().toStdString();
        EXPECT_EQ(read("Last_refresh.txt"), QStringList({LastRefreshHeader, "a,T,0,0,96,1,5,10,30,"}));
        // The turned-away read wrote no file under its "second" prefix.
        EXPECT_FALSE(QFile::exists(folder.path() + "secondTemp_a0.rep"));
    }
}
} // namespace
