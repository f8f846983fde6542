// The simulator's replies in the layouts their readers take apart.
#include "CommWindow.h"
#include "Frame.h"
#include "QlxSim.h"
#include "TavrinTest.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One simulated logger "b" with a set clock, served over TCP, with the comm window connected to it
// over LAN.
class SimTest : public TavrinTest {
  protected:
    void SetUp() override {
        TavrinTest::SetUp();
        // Zero pauses and a single retry make an unanswered command come back as "Time Out CRC"
        // without delay.
        Settings.tcpPause = Settings.badReplyPause = Settings.resendPause = 0;
        Settings.retryCount = 1;
        SimLogger l;
        l.ID = "b";
        l.Name = "Store";
        l.Sensor[0].Name = "Temp";
        l.Sensor[1].Name = "Press";
        l.Sensor[1].Type = "P";
        l.ClockSet = true;
        // These clock values come back as AGetDate's fields "3","2","10","12","7".
        l.Clock.year = 3;
        l.Clock.month = 2;
        l.Clock.day = 10;
        l.Clock.hour = 12;
        l.Clock.minute = 7;
        sim.addLogger(l);
        QlxSimulator::Options o;
        // The port the simulator reports after start is the one the link is pointed at.
        o.tcpPort = 0;
        ASSERT_TRUE(sim.start(o));
        SetLoggerTcpPortForTests(sim.tcpPort());
        comm = openCommWindow();
        ASSERT_TRUE(comm->line->ConnectLan("127.0.0.1"));
        device.ID = "b";
        device.address = "127.0.0.1";
    }
    QString send(const QString& command) { return comm->line->SendCommand(command, device); }
    // Two characters, each 60 above a base-60 digit: raw = (c0-60)*60 + (c1-60), and value =
    // raw/10 - 100, or - 200 for pressure. For "<<", '<' is 60, so raw is 0 and the value is
    // -100.0 (or -200.0 for pressure).
    static double decode(const QString& code, bool pressure) {
        const int raw = (code[0].unicode() - 60) * 60 + (code[1].unicode() - 60);
        return raw / 10.0 - (pressure ? 200 : 100);
    }

    QlxSimulator sim;
    LoggerDevice device;
};

TEST_F(SimTest, RepliesCarryTheFieldsTheirReadersUse) {
    struct Case {
        const char* command;
        QStringList fields; // ReplyFields from 0 on, as SplitFields cuts the reply
    } cases[] = {
        {"AGetDate()", {"MyDate", "3", "2", "10", "12", "7", ""}},
        {"ASenPara(0,1)", {"SenPara", "0", "1", "Q", "0", "1", "P", "2", "8", "0", "12", "03", "2", ""}},
        {"AGetPara(0)", {"Para", "0", "0", "0", "2", "8", "0", "12", "10", ""}},
        {"AGetExPa(9)", {"Ex_para", "0", "3", "1", ""}},
        {"AGetName()", {"MyName", "0", "b", "Store", "Temp", "Press", "", "", "0", "", ""}},
        {"AExportDay(1,0,7,1)", {"ExportDay", "0", "0", "07", "01", "", ""}}, // not held yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const QString reply = send(c.command);
        // A whole packet whose CRC comes out 0 is one that checks out.
        ASSERT_EQ(PacketCRC(reply), 0) << reply.toStdString();
        EXPECT_TRUE(reply.endsWith(",b#"));
        SplitFields(reply);
        // Only the listed leading fields are compared, so extra trailing fields do not fail a
        // case.
        for (int i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(ReplyFields[i], c.fields[i]) << "field " << i;
    }
    // the header as the report engine cuts it (at "," "(" ")" only) has more than 12 fields
    EXPECT_GT(send("ASenPara(0,0)").split(QRegularExpression("[,()]")).size(), 13);

    // AOnline's reply is checked by splitting at "," "(" ")", not by SplitFields.
    const QString online = send("AOnline()");
    const QStringList f = online.split(QRegularExpression("[,()]"));
    ASSERT_GE(f.size(), 9);
    EXPECT_EQ(f[0], "Online");
    EXPECT_EQ(f[5], "0");
    EXPECT_EQ(f[7], "b");
    EXPECT_EQ(f[8], "0");
}

// Day 10 is the clock's day and the clock reads 12:07, so hours 0 to 12, that is 13 of them, hold
// readings and the rest are MissingHour.
TEST_F(SimTest, DaysHoldValidHourCodes) {
    // a held day: 24 valid codes; today's later hours are missing
    for (const auto& [slot, day, validHours] :
         {std::tuple{0, 9, 24}, std::tuple{1, 9, 24}, std::tuple{0, 10, 13}}) {
        SCOPED_TRACE(day);
        SplitFields(send(QStringLiteral("AExportDay(%1,%2,2,%1)").arg(day).arg(slot)));
        ASSERT_EQ(ReplyFields[2], "2");
        // Two digits for month and day, as a logger sends them.
        EXPECT_EQ(ReplyFields[3], "02");
        EXPECT_EQ(ReplyFields[4], QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')));
        const QString codes = ReplyFields[5];
        // 48 characters make 24 hours of two-character codes.
        ASSERT_EQ(codes.size(), 48);
        for (int h = 0; h < 24; ++h) {
            const double v = decode(codes.mid(2 * h, 2), slot == 1);
            if (h < validHours)
                EXPECT_NEAR(v, QlxSimulator::Reading(slot, 2, day, h), 0.05) << h;
            else
                EXPECT_EQ(codes.mid(2 * h, 2), QlxSimulator::MissingHour);
        }
    }
    // a day set by the test, and one after the clock's day
    const QString mine = QString(48, QLatin1Char('<'));
    // Overrides slot 0's day 5 of month 1 with all '<' codes, which decode to -100.0.
    sim.setDay("b", 0, 1, 5, mine);
    SplitFields(send("AExportDay(5,0,1,5)"));
    EXPECT_EQ(ReplyFields[5], mine);
    // Day 11 comes after the clock's day 10, so field 2 is "0".
    SplitFields(send("AExportDay(11,0,2,11)"));
    EXPECT_EQ(ReplyFields[2], "0");
    // erased memory holds nothing before today
    EXPECT_TRUE(send("AEraseall(9)").contains("Message"));
    // After the erase, even the day set by the test reports "0".
    SplitFields(send("AExportDay(5,0,1,5)"));
    EXPECT_EQ(ReplyFields[2], "0");
}

// Each setter is followed by the matching getter, or by reading the simulator's logger directly.
TEST_F(SimTest, SettingsCommandsChangeTheLogger) {
    EXPECT_TRUE(send("ASetPara(1,5,-10,3,30,1,40,15)").contains("Message"));
    SplitFields(send("AGetPara(1)"));
    EXPECT_EQ(QStringList({ReplyFields[1], ReplyFields[2], ReplyFields[3], ReplyFields[4], ReplyFields[5],
                           ReplyFields[6], ReplyFields[7], ReplyFields[8]}),
              QStringList({"1", "5", "-10", "3", "30", "1", "40", "15"}));
    EXPECT_TRUE(send("ASetDate(96,8,26,0,14,5,0)").contains("Message"));
    EXPECT_TRUE(send("AGetDate()").startsWith("MyDate(96,8,26,14,5)"));
    EXPECT_TRUE(send("ASet4Name(b,T1,T2,T3,T4,)").contains("Rename OK"));
    EXPECT_TRUE(send("AGetName()").startsWith("MyName(0,b,Store,T1,T2,T3,T4,"));
    EXPECT_TRUE(send("ASetExtPa(4,3,0,0)").contains("Message"));
    EXPECT_TRUE(send("AGetExPa(9)").startsWith("Ex_para(4,3,0)"));
    EXPECT_TRUE(send("ASetName(bb,Cold room)").contains("Message"));
    EXPECT_EQ(sim.logger("b").Name, "Cold room");
}

TEST_F(SimTest, OtherLoggersAndUnknownCommandsGetNoAnswer) {
    LoggerDevice other = device;
    other.ID = "z";
    // A command to another ID gets the same no-answer result as an unknown command.
    EXPECT_EQ(comm->line->SendCommand("AOnline()", other), "Time Out CRC");
    EXPECT_EQ(send("ANoSuch(1)"), "Time Out CRC");
    // later commands plug in
    sim.addCommand("AGetUID", [](SimLogger& l, const QStringList&) {
        return std::optional<QString>("MyUID(0," + l.ID + ")");
    });
    EXPECT_TRUE(send("AGetUID(9)").startsWith("MyUID(0,b)"));
}

class SimSerial : public TavrinTest {};

// Runs the simulator serial-only on a pseudo terminal linked at ports/COM2, with wire time on;
// stopping it removes that link.
TEST_F(SimSerial, AnswersOnAPseudoTerminalWithWireTime) {
    Settings.retryCount = 1;
    QlxSimulator sim;
    sim.addLogger(SimLogger());
    sim.setWireTime(true);
    QlxSimulator::Options o;
    o.tcp = false;
    o.ptyLink = folder.path() + "ports/COM2";
    ASSERT_TRUE(sim.start(o));
    comm = openCommWindow();
    LoggerDevice d;
    d.ID = "a";
    d.address = "COM2";
    d.Connection = "wireless";
    EXPECT_TRUE(comm->line->SendCommand("AGetExPa(9)", d).startsWith("Ex_para("));
    sim.stop();
    EXPECT_FALSE(QFileInfo::exists(o.ptyLink));
}

} // namespace
