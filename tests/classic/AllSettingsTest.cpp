/*
 * Tests the settings page rules: splitting reply text into tokens, filling a page of values from
 * device reply lines, writing and reading a settings file named from a solar date, building the
 * ordered save steps with their commands, progress flags and report texts, refusing values that
 * would reshape a command, and judging replies to read and save commands. Most tests keep their
 * inputs in a table of cases and tag each check with the case, so a failing row can be told apart.
 * filledPage gives every editable cell and field a distinct old value, so comparing a whole page
 * shows exactly what a line changed.
 */
#include "AllSettings.h"
#include "FieldSplit.h"
#include "ProgramTest.h"
#include "platform/Convert.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The fixture's folder member supplies the temporary path, writing and reading used by the
// settings file tests.
class AllSettingsRules : public ProgramTest {};

// Each separator character ends a token and empty tokens are kept, so a trailing separator yields
// a final empty token: "Para(0,1)" splits at "(", "," and ")" into Para, 0, 1 and "". Characters
// not listed, such as ":" and ";", stay inside a token, and empty text still gives one empty
// token.
TEST_F(AllSettingsRules, SplitKeepingTheRestKeepsEveryToken) {
    struct Case {
        QString text, separators;
        QStringList tokens;
    } cases[] = {
        {"", "(),=", {""}},
        {"abc", "(),=", {"abc"}},
        {"a,b", ",", {"a", "b"}},
        {"a,", ",", {"a", ""}},
        {",,", ",", {"", "", ""}},
        {"Para(0,1)", "(),=", {"Para", "0", "1", ""}},
        {"x=y(z", "(),=", {"x", "y", "z"}},
        {"a:b;c", "(),=", {"a:b;c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitKeepingTheRest(c.text, c.separators), c.tokens) << c.text.toStdString();
}

// A page already showing values, so that what a line leaves alone can be seen.
AllSettingsValues filledPage() {
    // Only columns 1 to 4 and rows 1 to 6 are set, each to "old" plus column and row, e.g.
    // Cells[2][3] becomes "old23"; column 0 and row 0 are left as constructed.
    AllSettingsValues v;
    for (int col = 1; col < 5; ++col)
        for (int row = 1; row < 7; ++row)
            v.Cells[col][row] = QStringLiteral("old%1%2").arg(col).arg(row);
    v.DeviceName = "oldName";
    v.SmsIds = "oldIds";
    v.Uid = "oldUid";
    v.Buzzer = "oldBuzzer";
    v.WaitForAlarm = "oldWait";
    // The trailing comma matches the form FillSettingLine writes phone lists in.
    v.Phones = "oldPhones,";
    return v;
}

// Each case starts from two filledPage copies, applies the expected change to one and requires the
// parsed page to equal it whole, so a field touched beyond the listed ones fails. The returned
// flag only says the keyword was recognised: out-of-range slots and a bare "Para" return true yet
// change nothing, while a lowercase, longer or different keyword returns false.
TEST_F(AllSettingsRules, ReplyLinesFillTheirTargets) {
    struct Case {
        const char* what;
        QString line;
        bool understood;
        std::function<void(AllSettingsValues&)> change;
    } cases[] = {
        {"para of slot 2 fills column 3 without setpoint or period", "Para(2,55,7,2,8,0,12,99):123,a#", true,
         [](AllSettingsValues& v) {
             // Slot 2 maps to column 3. After the slot, 55 is skipped, then 7, 2, 8, 0 and 12 go
             // to correction, low, high, phone-low and phone-high, and 99 is stored nowhere.
             v.Cells[3][RowCorrection] = "7";
             v.Cells[3][RowLow] = "2";
             v.Cells[3][RowHigh] = "8";
             v.Cells[3][RowPhoneLow] = "0";
             v.Cells[3][RowPhoneHigh] = "12";
         }},
        {"para cut short keeps the cells it lacks", "Para(1,5,-3", true,
         [](AllSettingsValues& v) { v.Cells[2][RowCorrection] = "-3"; }},
        {"para of slot 4 changes nothing", "Para(4,0,1,2,3,4,5,6)", true, [](AllSettingsValues&) {}},
        {"para of slot -1 changes nothing", "Para(-1,0,1,2,3,4,5,6)", true, [](AllSettingsValues&) {}},
        {"para without a slot changes nothing", "Para", true, [](AllSettingsValues&) {}},
        {"name line", "MyName(0,a,QLX 1,Temp,Hum,,Door,0,bcd):77,a#", true,
         [](AllSettingsValues& v) {
             // After the keyword, 0 and a are skipped, QLX 1 is the device name, the next four
             // tokens go to row RowName of columns 1 to 4, and the token after them is skipped
             // before the SMS ids. The empty fourth token overwrites column 3 with "", so empty
             // values do not keep the old text.
             v.DeviceName = "QLX 1";
             v.Cells[1][RowName] = "Temp";
             v.Cells[2][RowName] = "Hum";
             v.Cells[3][RowName] = "";
             v.Cells[4][RowName] = "Door";
             v.SmsIds = "bcd";
         }},
        {"name line without ids", "MyName(0,a,N", true, [](AllSettingsValues& v) { v.DeviceName = "N"; }},
        {"unique id", "MyUID(a,860123456789012):40,a#", true,
         [](AllSettingsValues& v) { v.Uid = "860123456789012"; }},
        {"alarm options leave the minutes out", "Ex_para(3,5,1):12,a#", true,
         [](AllSettingsValues& v) {
             // Of 3, 5 and 1, the first is the alarm wait and the third the buzzer; 5 is left out.
             v.WaitForAlarm = "3";
             v.Buzzer = "1";
         }},
        {"three numbers before the # token", "$phoneNumber(09121111111,09122222222,09123333333,#):9,a#", true,
         [](AllSettingsValues& v) { v.Phones = "09121111111,09122222222,09123333333,"; }},
        {"twelve numbers give the first ten", "phoneNumber=1,2,3,4,5,6,7,8,9,10,11,12,#", true,
         [](AllSettingsValues& v) { v.Phones = "1,2,3,4,5,6,7,8,9,10,"; }},
        {"numbers that run out without #", "$phoneNumber(0912", true,
         [](AllSettingsValues& v) { v.Phones = "0912,"; }},
        {"no number", "$phoneNumber(#)", true, [](AllSettingsValues& v) { v.Phones = ""; }},
        {"keywords are case-sensitive", "para(0,0,1,2,3,4,5,6)", false, [](AllSettingsValues&) {}},
        {"keyword must be whole", "Parameter(0,0,1,2,3,4,5,6)", false, [](AllSettingsValues&) {}},
        {"blank line", "", false, [](AllSettingsValues&) {}},
        {"report text", "Get phone numbers OK", false, [](AllSettingsValues&) {}},
        {"a device message", "Message(Para saved):5,a#", false, [](AllSettingsValues&) {}},
    };
    for (const Case& c : cases) {
        AllSettingsValues v = filledPage();
        AllSettingsValues expected = filledPage();
        c.change(expected);
        // The flag and the page are checked separately, so a recognised line that changes nothing
        // still has to leave every old value in place.
        EXPECT_EQ(FillSettingLine(c.line, v), c.understood) << c.what;
        EXPECT_TRUE(v == expected) << c.what;
    }
}

// The conversion error escapes FillSettingLine and the page still equals filledPage afterwards, so
// the slot is converted before any cell is written.
TEST_F(AllSettingsRules, ParaSlotThatIsNoNumberRaisesTheConversionError) {
    AllSettingsValues v = filledPage();
    EXPECT_THROW(FillSettingLine("Para(x,0,1,2,3,4,5,6)", v), EConvertError);
    EXPECT_TRUE(v == filledPage());
}

// Both lines fill the same column, and the second overwrites every value it carries rather than
// merging with the first.
TEST_F(AllSettingsRules, LaterLineForTheSameSlotWins) {
    AllSettingsValues v;
    for (const QString& line :
         {QStringLiteral("Para(1,0,1,2,3,4,5,6)"), QStringLiteral("Para(1,0,9,9,9,9,9,6)")})
        FillSettingLine(line, v);
    EXPECT_EQ(v.Cells[2][RowCorrection], "9");
    EXPECT_EQ(v.Cells[2][RowPhoneHigh], "9");
}

// The name joins the first, second, fourth, fifth, sixth and seventh fields with underscores and
// adds ".txt"; the third and eighth never appear and numbers are not padded, so {3, 12, 0, 30, 0,
// 0, 0, 0} gives "3_12_30_0_0_0.txt".
TEST_F(AllSettingsRules, FileNameFromSolarDateAndClock) {
    struct Case {
        SolarDateTime when;
        QString name;
    } cases[] = {
        {{95, 3, 0, 9, 14, 5, 33, 0}, "95_3_9_14_5_33.txt"},
        {{3, 12, 0, 30, 0, 0, 0, 0}, "3_12_30_0_0_0.txt"},
        {{0, 1, 0, 1, 23, 59, 59, 999}, "0_1_1_23_59_59.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceSettingsFileName(c.when), c.name);
}

// The file starts with three other lines, so an equal read-back shows writing replaces it rather
// than appending. The Persian name must survive the round trip, and parsing the lines read back
// must give the same page as parsing the lines sent. Writing an empty list leaves an empty file.
TEST_F(AllSettingsRules, SettingsFileKeepsTheLinesAndReplacesAnOldFile) {
    const QString path = folder.path() + "95_3_9_14_5_33.txt";
    folder.write("95_3_9_14_5_33.txt", "an older read\r\nwith more\r\nlines\r\n");
    const QStringList lines = {"$phoneNumber(09121111111,#):9,a#", "Para(0,0,7,2,8,0,12,10):1,a#",
                               "MyName(0,a,دستگاه,دما,,,,0,bc):2,a#", "Ex_para(3,5,1):3,a#"};
    ASSERT_TRUE(WriteDeviceSettingsFile(path, lines));
    QStringList back;
    ASSERT_TRUE(ReadDeviceSettingsFile(path, back));
    EXPECT_EQ(back, lines);

    AllSettingsValues fromFile, fromReplies;
    for (const QString& line : back)
        FillSettingLine(line, fromFile);
    for (const QString& line : lines)
        FillSettingLine(line, fromReplies);
    EXPECT_TRUE(fromFile == fromReplies);
    EXPECT_EQ(fromFile.DeviceName, "دستگاه");

    ASSERT_TRUE(WriteDeviceSettingsFile(path, {}));
    EXPECT_TRUE(folder.read("95_3_9_14_5_33.txt").isEmpty());
}

// A path whose folder does not exist makes writing return false with a non-empty error text and
// create no file; reading that path then returns false.
TEST_F(AllSettingsRules, SettingsFileThatCannotBeWrittenLeavesNothing) {
    const QString path = folder.path() + "no such folder/1_1_1_1_1_1.txt";
    QString error;
    EXPECT_FALSE(WriteDeviceSettingsFile(path, {"Para(0)"}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    QStringList lines;
    EXPECT_FALSE(ReadDeviceSettingsFile(path, lines));
}

// The id goes in verbatim, keeping its case, after the fixed frame text.
TEST_F(AllSettingsRules, PhoneRequestIsTheFixedBraceFrame) {
    EXPECT_EQ(PhoneRequestText("a"), "111A{RepNum(9):196,a}");
    EXPECT_EQ(PhoneRequestText("B"), "111A{RepNum(9):196,B}");
}

// A step counts as sent only when it has a command and was not refused.
QStringList sentCommands(const QList<SaveStep>& steps) {
    QStringList out;
    for (const SaveStep& s : steps)
        if (!s.command.isEmpty() && !s.refused) out << s.command;
    return out;
}

// Steps 0 to 3 send ASetPara for slots 0 to 3 from columns 1 to 4, with the cell text copied as
// is, including the leading space of " 12". The id opens the names command, is doubled in
// ASetName, and the alarm wait and buzzer surround a fixed 3 in ASetExtPa. After the erase step,
// one ASaveNum goes out per phone token except the short "123".
TEST_F(AllSettingsRules, SaveStepsOfAPage) {
    AllSettingsValues filled;
    for (int s = 0; s < 4; ++s) {
        filled.Cells[s + 1][RowName] = QStringLiteral("S%1").arg(s);
        filled.Cells[s + 1][RowCorrection] = QString::number(s);
        filled.Cells[s + 1][RowLow] = "2";
        filled.Cells[s + 1][RowHigh] = "8";
        filled.Cells[s + 1][RowPhoneLow] = "-1";
        filled.Cells[s + 1][RowPhoneHigh] = " 12";
    }
    filled.DeviceName = "Lab 1";
    filled.WaitForAlarm = "4";
    filled.Buzzer = "1";
    filled.SmsIds = "bcd";
    filled.Phones = "09121111111,123,09122222222,";

    struct Case {
        const char* what;
        AllSettingsValues values;
        QString id;
        QStringList commands;
        int progressSteps;
    } cases[] = {
        {"a page never filled",
         AllSettingsValues{},
         "a",
         {"ASetPara(0,0,,,,,)", "ASetPara(1,0,,,,,)", "ASetPara(2,0,,,,,)", "ASetPara(3,0,,,,,)",
          "ASet4Name(a,,,,,)", "ASetName(aa,)", "ASetExtPa(,3,)", "ASetSerPara(,)", "A{EraseNum(09000000000"},
         8 + 1},
        {"a filled page; short telephone tokens are skipped",
         filled,
         "b",
         {"ASetPara(0,0,0,2,8,-1, 12)", "ASetPara(1,0,1,2,8,-1, 12)", "ASetPara(2,0,2,2,8,-1, 12)",
          "ASetPara(3,0,3,2,8,-1, 12)", "ASet4Name(b,S0,S1,S2,S3,)", "ASetName(bb,Lab 1)", "ASetExtPa(4,3,1)",
          "ASetSerPara(bcd,)", "A{EraseNum(09000000000", "ASaveNum(09121111111,)", "ASaveNum(09122222222,)"},
         8 + 4},
    };
    for (const Case& c : cases) {
        const QList<SaveStep> steps = SaveAllSteps(c.values, c.id);
        EXPECT_EQ(sentCommands(steps), c.commands) << c.what;
        int progress = 0;
        for (const SaveStep& s : steps)
            progress += s.progress ? 1 : 0;
        EXPECT_EQ(progress, c.progressSteps) << c.what;
        // Step 8 is the erase step; it counts no progress and has no report, which is why ten
        // reports cover eleven sent commands.
        const SaveStep& erase = steps[8];
        EXPECT_FALSE(erase.progress);
        EXPECT_TRUE(erase.reportText.isEmpty());
    }
    const QList<SaveStep> steps = SaveAllSteps(filled, "b");
    QStringList reports;
    for (const SaveStep& s : steps)
        if (!s.reportText.isEmpty()) reports << s.reportText;
    EXPECT_EQ(reports,
              QStringList({"Set Setting for Sensor1", "Set Setting for Sensor2", "Set Setting for Sensor3",
                           "Set Setting for Sensor4", "Set Sensors name", "Set Device name", "Set Extra para",
                           "Set IDs for SMS", "Set Phone number", "Set Phone number"}));
}

// Values with a separator or frame character would change a command's arguments or break its
// frame, a character the line lacks would arrive as "?": those commands are refused, the others
// go out.
TEST_F(AllSettingsRules, ValuesThatWouldReshapeACommandAreRefused) {
    // Each case puts one bad value on an otherwise default page; exactly one step must be refused,
    // carry the report of the command holding that value, and fail SaveStepOk even against a
    // Message reply.
    struct Case {
        const char* what;
        std::function<void(AllSettingsValues&)> set;
        QString refusedReport;
    } cases[] = {
        {"comma in a sensor name", [](AllSettingsValues& v) { v.Cells[2][RowName] = "a,b"; },
         "Set Sensors name"},
        {"bracket in a limit", [](AllSettingsValues& v) { v.Cells[3][RowLow] = "2)"; },
         "Set Setting for Sensor3"},
        {"colon in the device name", [](AllSettingsValues& v) { v.DeviceName = "x:1"; }, "Set Device name"},
        {"frame end in the buzzer", [](AllSettingsValues& v) { v.Buzzer = "1;"; }, "Set Extra para"},
        {"hash in the ids", [](AllSettingsValues& v) { v.SmsIds = "b#"; }, "Set IDs for SMS"},
        {"line break in a correction", [](AllSettingsValues& v) { v.Cells[1][RowCorrection] = "1\n2"; },
         "Set Setting for Sensor1"},
        {"brace in a telephone number", [](AllSettingsValues& v) { v.Phones = "0912}111111,"; },
         "Set Phone number"},
        // it would reach the logger as "?"
        {"a character the line cannot carry in a sensor name",
         [](AllSettingsValues& v) { v.Cells[4][RowName] = "دما ✓"; }, "Set Sensors name"},
    };
    for (const Case& c : cases) {
        AllSettingsValues v;
        c.set(v);
        int refused = 0;
        for (const SaveStep& s : SaveAllSteps(v, "a")) {
            if (!s.refused) continue;
            ++refused;
            EXPECT_EQ(s.reportText, c.refusedReport) << c.what;
            EXPECT_FALSE(SaveStepOk(s, "Message(saved)")) << c.what;
        }
        EXPECT_EQ(refused, 1) << c.what;
    }
    // Minus signs, Persian letters, spaces and "=" pass because none of them is a separator, frame
    // character or unsendable character.
    for (const QString fine : {"", "-0.6", "دما 1", "رطوبت", "09121111111", "a b", "x=y"})
        EXPECT_TRUE(SafeArgument(fine)) << fine.toStdString();
}

// A reply is taken only when its keyword answers the command: AGetPara needs Para, AGetName
// MyName, AGetUID MyUID and AGetExPa Ex_para. CRC errors, time-outs, empty text and another
// command's reply are all refused.
TEST_F(AllSettingsRules, ReadRepliesTakenOnlyWhenTheyAnswerTheCommand) {
    const struct {
        const char* command;
        QString reply;
        bool taken;
    } cases[] = {
        {"AGetPara(2)", "Para(2,55,-2,10,20,5,25,30):1,a#", true},
        {"AGetName()", "MyName(a,a,Lab,T0,T1,T2,T3,,bc):1,a#", true},
        {"AGetUID(9)", "MyUID(9,860123456789012):1,a#", true},
        {"AGetExPa(9)", "Ex_para(4,7,1):1,a#", true},
        {"AGetPara(0)", "CRC(Error):1,a#", false},
        {"AGetExPa(9)", "CRC(Error):1,a#", false},
        {"AGetPara(0)", "Time Out", false},
        {"AGetPara(0)", "Time Out CRC", false},
        {"AGetPara(0)", "", false},
        // another command's reply
        {"AGetPara(0)", "EventRep(0,96,8,1,14,5,door):4,b#", false},
        {"AGetName()", "Para(0,55,-2,10,20,5,25,30):1,a#", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnswersReadCommand(c.reply, c.command), c.taken)
            << c.command << " " << c.reply.toStdString();
}

// The answer runs from the phoneNumber keyword, with or without "$", to the end of the text
// including its line break, dropping any earlier reply. Text without that keyword, or a list cut
// off before its closing "#)", gives an empty string.
TEST_F(AllSettingsRules, ThePhoneAnswerIsTakenAloneAsReceived) {
    const QString answer = "$phoneNumber(09121111111,09122222222,#)\r\n";
    const struct {
        QString received;
        QString taken;
    } cases[] = {
        {answer, answer},
        // a late reply to another command came first
        {"$EventRep(0,96,8,1,14,5,door):4,b#" + answer, answer},
        {"phoneNumber(0912,#)", "phoneNumber(0912,#)"},
        {"$EventRep(0,96,8,1,14,5,door):4,b#", ""},
        {"$phoneNumber(09121111111,", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhoneAnswer(c.received), c.taken) << c.received.toStdString();
}

// A Message step needs a Message reply, so even a well-formed Para reply fails it. A NoTimeOut
// step takes a reply such as "Rename OK" but refuses empty text, any "Time Out" variant and a CRC
// error.
TEST_F(AllSettingsRules, SaveRepliesJudgedByStep) {
    SaveStep para;
    para.check = SaveStep::Message;
    SaveStep other;
    other.check = SaveStep::NoTimeOut;
    struct Case {
        const SaveStep& step;
        QString reply;
        bool ok;
    } cases[] = {
        {para, "Message(Para saved):1,a#", true},
        {para, "Para(0,0,1,2,3,4,5,6):1,a#", false},
        {para, "Time Out", false},
        {para, "CRC(Error):1,a#", false},
        {other, "Rename OK(a):1,a#", true},
        {other, "CRC(Error):1,a#", false},
        {other, "", false},
        {para, "", false},
        {other, "Time Out 2", false},
        {other, "Time Out CRC", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveStepOk(c.step, c.reply), c.ok) << c.reply.toStdString();
}

} // namespace
