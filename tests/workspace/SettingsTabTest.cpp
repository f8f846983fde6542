// The settings tab's rules without a window: replies, the correction, the commands and the
// header band of a data file.
#include "SettingsTab.h"
#include "Convert.h"
#include "Download.h"
#include "TavrinTest.h"

#include <QDir>
#include <gtest/gtest.h>

// The reply's fields are, in order, slot, setpoint, correction in fifths, low, high, phone low,
// phone high and period. Anything after the closing parenthesis, here ":123,a#", is not part of
// any field.
TEST(SettingsTabRules, ParaReplyFillsTheFieldsAndIgnoresOtherKeywords) {
    SensorSettings v;
    ASSERT_TRUE(ParseSensorSettingsReply("Para(2,25,7,10,30,5,35,60):123,a#", v));
    EXPECT_EQ(v.slot, 2);
    EXPECT_EQ(v.setpoint, "25");
    // The correction arrives as fifths and is shown divided by five: 7 / 5 = 1.4.
    EXPECT_EQ(v.correction, "1.4");
    EXPECT_EQ(QStringList({v.low, v.high, v.phoneLow, v.phoneHigh, v.period}),
              QStringList({"10", "30", "5", "35", "60"}));

    // Fewer fields: the missing ones are empty.
    ASSERT_TRUE(ParseSensorSettingsReply("Para(1,x,-3,4", v));
    // A reply cut short after the low limit still parses. The setpoint "x" is kept as text,
    // because only the slot and the correction are converted to numbers.
    EXPECT_EQ(v.slot, 1);
    // -3 / 5 = -0.6.
    EXPECT_EQ(v.correction, "-0.6");
    EXPECT_EQ(v.low, "4");
    EXPECT_TRUE(v.high.isEmpty() && v.period.isEmpty());

    // Only the exact, case-sensitive "Para(" prefix counts. A lowercase keyword, another keyword,
    // empty text or "Paras(" makes the parser return false rather than throw.
    for (const char* other :
         {"para(0,1,2,3,4,5,6,7):1,a#", "Message(Para saved):9,a#", "Time Out", "", "Paras(0,1,5)"})
        EXPECT_FALSE(ParseSensorSettingsReply(other, v)) << other;
}

TEST(SettingsTabRules, ParaReplyWithABadSlotOrCorrectionIsAConversionError) {
    SensorSettings v;
    // The slot and the correction must be whole numbers. A reply that stops before the correction,
    // as in "Para(0,1", fails here, unlike a reply missing only the later fields, which parses.
    for (const char* bad : {"Para(x,1,5,1,2,3,4,5)", "Para(0,1,1.5,1,2,3,4,5)", "Para(0,1", "Para()"})
        EXPECT_THROW(ParseSensorSettingsReply(bad, v), EConvertError) << bad;
}

TEST(SettingsTabRules, CorrectionIsShownDividedByFiveAndSentTimesFiveHalvesToEven) {
    const std::pair<int, const char*> shown[] = {{7, "1.4"}, {10, "2"},  {-3, "-0.6"},
                                                 {0, "0"},   {1, "0.2"}, {-25, "-5"}};
    for (const auto& [times5, text] : shown) {
        EXPECT_EQ(CorrectionText(times5), text) << times5;
        EXPECT_EQ(CorrectionTimes5(text), times5) << text; // saving it unchanged sends it again
    }
    const std::pair<const char*, int> typed[] = {{"0.5", 2}, {"1.5", 8},  {"-0.5", -2}, {"0.3", 2},
                                                 {"0.1", 0}, {"2.7", 14}, {" 1", 5}};
    for (const auto& [text, times5] : typed)
        EXPECT_EQ(CorrectionTimes5(text), times5) << text;
    // Empty text, letters, a comma decimal, a value whose fifths overflow, and nan or inf are all
    // conversion errors.
    for (const char* bad : {"", "abc", "1,5", "1e300", "nan", "inf"})
        EXPECT_THROW(CorrectionTimes5(bad), EConvertError) << bad;
}

// Every case here fits a strict chain: phone low < low < high < phone high. Equal neighbours, as
// in 20/20 or 12/12, fail the check.
TEST(SettingsTabRules, LimitOrder) {
    struct Case {
        const char *low, *high, *phoneLow, *phoneHigh;
        bool ok;
    };
    const Case cases[] = {{"2", "8", "0", "12", true},   {"20", "20", "0", "12", false},
                          {"2", "8", "30", "25", false}, {"-5", "-1", "-10", "0", true},
                          {"9", "8", "0", "12", false},  {"2", "8", "12", "12", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CheckLimitOrder(c.low, c.high, c.phoneLow, c.phoneHigh), c.ok) << c.low << " " << c.high;
    // All four limits must be integers, so "8.5" or an empty field throws instead of returning
    // false.
    EXPECT_THROW(CheckLimitOrder("2", "8.5", "0", "12"), EConvertError);
    EXPECT_THROW(CheckLimitOrder("2", "8", "", "12"), EConvertError);
}

// The correction "1.4" goes out as 7 fifths. "-0.5" gives -2.5, which rounds to the even -2. An
// empty setpoint or period is sent as an empty field.
TEST(SettingsTabRules, SaveCommandCarriesSetpointAndPeriodAndPlainDecimalLimits) {
    EXPECT_EQ(SetSensorSettingsCommand(0, "25", "1.4", "10", "30", "5", "35", "60"),
              "ASetPara(0,25,7,10,30,5,35,60)");
    EXPECT_EQ(SetSensorSettingsCommand(3, "", "-0.5", "-2", "4", "0", "9", ""), "ASetPara(3,,-2,-2,4,0,9,)");
    // A limit typed with blanks, a sign or in hex goes out as its decimal value: the logger
    // never sees a "$" or a stray character inside its command.
    EXPECT_EQ(SetSensorSettingsCommand(1, "0", "0", " 10", "+30", "$5", "35", "10"),
              "ASetPara(1,0,0,10,30,5,35,10)");
    // A limit that is not a number at all, or a correction that is not a number, stops the command
    // from being built.
    EXPECT_THROW(SetSensorSettingsCommand(1, "0", "0", "10,3", "30", "5", "35", "10"), EConvertError);
    EXPECT_THROW(SetSensorSettingsCommand(1, "0", "x", "10", "30", "5", "35", "10"), EConvertError);
}

// An Ex_para reply carries the wait index, the minutes and the buzzer index. The command built
// from them always gets a trailing fourth field of 0.
TEST(SettingsTabRules, ExParaReply) {
    AlarmOptions v;
    ASSERT_TRUE(ParseAlarmOptionsReply("Ex_para(3,5,1):200,a#", v));
    EXPECT_EQ(v.waitIndex, 3);
    EXPECT_EQ(v.minutes, "5");
    EXPECT_EQ(v.buzzerIndex, 1);
    EXPECT_EQ(SetAlarmOptionsCommand(v.waitIndex, 5, v.buzzerIndex), "ASetExtPa(3,5,1,0)");

    EXPECT_FALSE(ParseAlarmOptionsReply("Message(x):1,a#", v));
    EXPECT_FALSE(ParseAlarmOptionsReply("Para(0,1,2,3,4)", v));
    // "Ex_para(3,5" yields only one complete field, so the list is too short.
    EXPECT_THROW(ParseAlarmOptionsReply("Ex_para(3,5", v),
                 EListError); // text after the last separator is dropped
    EXPECT_THROW(ParseAlarmOptionsReply("Ex_para(x,5,1)", v), EConvertError);
}

// The file the settings tab rewrites is the one the downloads write, character for character.
TEST(SettingsTabRules, RemoveSymbolsAndDataFilePath) {
    // RemoveSymbols strips "(", ")", "'" and "%" from the whole path.
    EXPECT_EQ(RemoveSymbols("/a(b)/c'd%e.rep"), "/ab/cde.rep");
    LoggerDevice d;
    d.ID = "b";
    d.Sensor[2].Name = "Temp";
    d.Sensor[1].Name = "Lab (2)";
    d.Sensor[0].Name = "RH%1";
    d.Sensor[3].Name = "../../outside/victim";
    // The path is made as root + year + "/" + sensor name + "_" + ID + slot + ".rep". The root and
    // the name keep their symbols, as the next lines show.
    EXPECT_EQ(SensorDataFilePath("/root/", 3, d, 2), "/root/3/Temp_b2.rep");
    EXPECT_EQ(SensorDataFilePath("/root/", 96, d, 1), "/root/96/Lab (2)_b1.rep");
    EXPECT_EQ(SensorDataFilePath("/r(1)/", 96, d, 2), "/r(1)/96/Temp_b2.rep");
    EXPECT_EQ(SensorDataFilePath("/root/", 96, d, 0), "/root/96/RH%1_b0.rep");
    // The path matches the downloads' own RepFileName, so both sides write to the same file.
    EXPECT_EQ(SensorDataFilePath("/root/", 96, d, 0), "/root/96/" + RepFileName("RH%1", "b", 0));
    // A name that climbs out with ".." gives an empty path, not a file.
    EXPECT_EQ(SensorDataFilePath("/root/", 96, d, 3), "");
}

// The first line keeps its keyword and sixteen fields, each followed by a comma. The "(" becomes a
// comma, the ":77,a#" trailer and the fields past the seventeenth are dropped, and fields eight
// and nine (20 and 2) become the new low and high.
TEST(SettingsTabRules, HeaderBandRewriteKeepsSeventeenFieldsAndEveryOtherLine) {
    QStringList lines{"SenPara(1,T,Q,3,96,8,20,2,8,a,b,c,d,e,f,g,h,i):77,a#", "8,1,<<<<,", "8,2,====,"};
    RewriteHeaderBand(lines, "-5", "40");
    EXPECT_EQ(lines, QStringList({"SenPara,1,T,Q,3,96,8,-5,40,8,a,b,c,d,e,f,g,", "8,1,<<<<,", "8,2,====,"}));

    // The band is the slot together with the command's fourth and fifth arguments.
    const SensorBand band = BandOfSensorSettingsCommand("ASetPara(2,25,7,10,30,5,35,60)");
    EXPECT_EQ(band.slot, 2);
    EXPECT_EQ(band.low, "10");
    EXPECT_EQ(band.high, "30");

    // A header with only sixteen fields, or no lines at all, throws and leaves the list exactly as
    // it was.
    for (QStringList shortHeader :
         {QStringList{"H(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15)", "8,1,<<,"}, QStringList{}}) {
        const QStringList before = shortHeader;
        EXPECT_THROW(RewriteHeaderBand(shortHeader, "1", "2"), EListError);
        EXPECT_EQ(shortHeader, before);
    }
}

namespace {
class HeaderFile : public TavrinTest {
  protected:
    void SetUp() override {
        TavrinTest::SetUp();
        deviceTable[0].Sensor[0].lastDownload.year = 3;
        device.ID = "c";
        device.Sensor[1].Name = "Hum";
        device.Sensor[1].lastDownload.year = 3;
    }
    LoggerDevice device;
};
} // namespace

// The header names sensor 1 of logger "c", and the device's last download year 3 picks folder 3.
TEST_F(HeaderFile, RewrittenAtomicallyWithEveryReadingKept) {
    QStringList lines{"SenPara(1,H,Q,3,3,1,1,2,8,0,0,0,0,0,0,0,0):55,c#"};
    for (int day = 1; day <= 31; ++day)
        lines << QStringLiteral("1,%1,%2,").arg(day).arg(QString(48, QChar('<' + day % 20)));
    folder.writeLines("3/Hum_c1.rep", lines);

    QString error;
    EXPECT_TRUE(RewriteBandInDataFile("ASetPara(1,0,0,-3,33,0,40,10)", device, &error))
        << error.toStdString();
    const QStringList after = folder.readLines("3/Hum_c1.rep");
    ASSERT_EQ(after.size(), lines.size());
    EXPECT_EQ(after[0], "SenPara,1,H,Q,3,3,1,-3,33,8,0,0,0,0,0,0,0,");
    EXPECT_EQ(after.mid(1), lines.mid(1));
    // No temporary, backup or hidden file is left behind in the year folder.
    EXPECT_TRUE(
        QDir(folder.path() + "3").entryList({"*.tmp", "*~", ".*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(HeaderFile, MissingFileTouchesNothingAndSymbolsInThePathAreKept) {
    // Another year folder: no file at the computed path.
    folder.writeLines("4/Hum_c1.rep", {"SenPara(1,H,Q,3,4,1,1,2,8,0,0,0,0,0,0,0,0):55,c#"});
    QString error;
    // The device's download year 3 points at a file that does not exist. The result is false with
    // no error text, and no file is created.
    EXPECT_FALSE(RewriteBandInDataFile("ASetPara(1,0,0,-3,33,0,40,10)", device, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "3/Hum_c1.rep"));

    // A program folder whose path holds "(" and a sensor whose name holds "%": the downloads'
    // file is the one rewritten.
    QDir().mkpath(folder.path() + "lab(1)/3");
    Settings.RootDir = folder.path() + "lab(1)/";
    device.Sensor[1].Name = "RH%1";
    folder.writeLines("lab(1)/3/RH%1_c1.rep",
                      {"SenPara(1,H,Q,3,3,1,1,2,8,0,0,0,0,0,0,0,0):55,c#", "1,1,<<,"});
    EXPECT_TRUE(RewriteBandInDataFile("ASetPara(1,0,0,-3,33,0,40,10)", device, &error))
        << error.toStdString();
    EXPECT_EQ(folder.readLines("lab(1)/3/RH%1_c1.rep"),
              (QStringList{"SenPara,1,H,Q,3,3,1,-3,33,8,0,0,0,0,0,0,0,", "1,1,<<,"}));
}

// A logger or DeviceStatus.txt naming a sensor so that its file would lie outside the program
// folder: the rewrite leaves that file alone.
TEST_F(HeaderFile, ANameThatLeadsOutOfTheFolderRewritesNothing) {
    // Each name below would lead outside the year folder or holds a control character. The rewrite
    // returns false and neither victim file changes, not even "prog/3/..victim_c1.rep", which does
    // lie inside.
    Settings.RootDir = folder.path() + "prog/";
    QDir().mkpath(folder.path() + "prog/3");
    const QStringList victim{"SenPara(1,H,Q,3,3,1,1,2,8,0,0,0,0,0,0,0,0):55,c#", "1,1,<<,"};
    folder.writeLines("outside/victim_c1.rep", victim);
    folder.writeLines("prog/3/..victim_c1.rep", victim);
    for (const QString& name :
         {QStringLiteral("../../outside/victim"), QStringLiteral("..\\..\\outside\\victim"),
          QStringLiteral("..victim"), QStringLiteral("vic") + QChar(0) + QStringLiteral("tim"),
          QStringLiteral("vic\x01tim")}) {
        device.Sensor[1].Name = name;
        QString error;
        EXPECT_FALSE(RewriteBandInDataFile("ASetPara(1,0,0,-3,33,0,40,10)", device, &error))
            << name.toStdString();
        EXPECT_EQ(folder.readLines("outside/victim_c1.rep"), victim);
        EXPECT_EQ(folder.readLines("prog/3/..victim_c1.rep"), victim);
    }
}

// Logger b's downloads moved on to the new year while device 0 was unreachable over Nowruz:
// its new limits go into the file its readings go into.
TEST_F(HeaderFile, NewLimitsGoIntoTheYearOfTheSensorsOwnDownloads) {
    const QString header = "SenPara(1,T,Q,3,3,1,1,2,8,0,0,0,0,0,0,0,0):55,b#";
    struct Case {
        const char* what;
        int tableYear; // the sensor's last download as the table holds it now
        int copyYear;  // as the device chosen on the tab held it
    };
    // In both cases the table holds year 4 and the file in folder 4 is the one rewritten. This
    // holds even when the chosen copy still says year 3, so the year comes from the table's
    // current entry.
    const Case cases[] = {{"chosen after the new year", 4, 4}, {"chosen before, downloaded since", 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetDeviceTable();
        Settings.RootDir = folder.path();
        lastDeviceIndex = 1;
        deviceTable[0].ID = "a";
        deviceTable[0].Sensor[0].Name = "Door";
        deviceTable[0].Sensor[0].lastDownload.year = 3;
        deviceTable[1].ID = "b";
        deviceTable[1].Sensor[1].Name = "Temp";
        deviceTable[1].Sensor[1].lastDownload.year = uint16_t(c.tableYear);
        LoggerDevice chosen = deviceTable[1];
        chosen.Sensor[1].lastDownload.year = uint16_t(c.copyYear);
        folder.writeLines("3/Temp_b1.rep", {header, "12,29,<<,"});
        folder.writeLines("4/Temp_b1.rep", {header, "1,1,<<,"});

        QString error;
        EXPECT_TRUE(RewriteBandInDataFile("ASetPara(1,0,0,-3,33,0,40,10)", chosen, &error))
            << error.toStdString();
        EXPECT_EQ(folder.readLines("4/Temp_b1.rep")[0], "SenPara,1,T,Q,3,3,1,-3,33,8,0,0,0,0,0,0,0,");
        EXPECT_EQ(folder.readLines("3/Temp_b1.rep")[0], header);
    }
}

TEST_F(HeaderFile, AShortHeaderLeavesTheFileAsItWas) {
    const QByteArray original = "SenPara(1,H,Q):55,c#\r\n1,1,<<<<,\r\n";
    folder.write("3/Hum_c1.rep", original);
    // A header with too few fields throws, and the file's bytes, including its CRLF line ends,
    // stay as they were.
    EXPECT_THROW(RewriteBandInDataFile("ASetPara(1,0,0,-3,33,0,40,10)", device), EListError);
    EXPECT_EQ(folder.read("3/Hum_c1.rep"), original);
}
