#include "Frame.h"
#include "Unattended.h"
#include "platform/Convert.h"
#include "platform/LineText.h"

#include <gtest/gtest.h>

TEST(Frame, PacketCRC) {
    struct Case {
        const char* text;
        int crc;
    } cases[] = {
        {"abc", 75},
        {"$abc", 75},
        {"abc:75,x", 0},
        {"abc:75", 0},
        {"abc:075,", 1},
        {"ab", -1},
        {"", -1},
        {"$a", -1},
        {"abc:76,x", 1},
        {"abc:,75", 1},
        {"AOnline()", 30},
        {"A{Online()", 153},
        {"abc:75,a#", 0},
        {"$abc:75,a#", 0},
        // the sum never goes past 255 after a step
        {"\xff\xff\xff", 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // As the bytes arrive from a line.
        EXPECT_EQ(PacketCRC(FromLine(c.text)), c.crc);
    }
}

// A logger sums the bytes it receives: a Persian name counts with its Windows-1256 bytes, not
// with its 16-bit character codes (which would give a sum the logger never computes).
TEST(Frame, PersianTextCountsWithItsLineBytes) {
    EXPECT_EQ(PacketCRC(QStringLiteral("ASenName(0,دما)")), 56);
    EXPECT_EQ(CommandFrame(QStringLiteral("ASenName(0,دما)"), "a", false),
              QStringLiteral("ASenName(0,دما):56,a;"));
    EXPECT_EQ(PacketCRC(QStringLiteral("$MyName(0,دما):150,a#")), 0);
}

TEST(Frame, CommandFrameAndSerialOutput) {
    EXPECT_EQ(CommandFrame("AOnline()", "a", false), "AOnline():30,a;");
    EXPECT_EQ(CommandFrame(BraceCommand("AOnline()"), "a", true), "A{Online():153,a}");
    // the first ";" of the whole frame closes the brace form, also inside the command
    EXPECT_EQ(CommandFrame(BraceCommand("AX;Y"), "b", true),
              QStringLiteral("A{X}Y:%1,b;").arg(PacketCRC("A{X;Y")));
    // a command holding ":" carries the verdict, a short one -1
    EXPECT_EQ(CommandFrame("Aq:1", "c", false), "Aq:1:1,c;");
    EXPECT_EQ(CommandFrame("AB", "c", false), "AB:-1,c;");

    const QString one = SerialOutput("AOnline():30,a;", 1);
    EXPECT_EQ(one, "111AOnline():30,a;");
    EXPECT_LE(one.size(), SerialFirstPiece);
    const QString five = SerialOutput("AOnline():30,a;", 5);
    EXPECT_EQ(five.size(), 90);
    EXPECT_EQ(five.count("111AOnline():30,a;"), 5);
    EXPECT_EQ(five.size() - SerialFirstPiece, 58);
}

TEST(Frame, CleanPacketPicksTheFirstAcceptablePacket) {
    struct Case {
        const char* received;
        const char* cleaned;
    } cases[] = {
        {"$abc:75,a#", "abc:75,a#"},
        {"noise$abc:75,a#tail", "abc:75,a#"},
        {"$abc:74,a#$abc:75,b#", "abc:75,b#"},     // a damaged packet is skipped
        {"$Message(hi):1,a#", "Message(hi):1,a#"}, // messages pass whatever their checksum
        {"Time Out", "Time Out"},
        {"$abc:75,a", "abc:75,a"}, // incomplete: what came after the "$"
        {"$abc:74,a#rest", "rest"},
        {"", ""},
        {"$$$###", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        EXPECT_EQ(CleanPacket(QString::fromLatin1(c.received)), QString::fromLatin1(c.cleaned));
    }
    EXPECT_TRUE(IsAcceptable("abc:75,a#"));
    EXPECT_TRUE(IsAcceptable("Message(x)#"));
    EXPECT_FALSE(IsAcceptable("abc:74,a#"));
    EXPECT_FALSE(IsAcceptable("Time Out"));
}

TEST(Frame, SplitLanPackets) {
    struct Case {
        const char* reply;
        QStringList packets;
    } cases[] = {
        {"Online(1,2):137,a#", {"Online(1,2):137,a"}},
        {"A(1):5,a#B(2):6,a#", {"A(1):5,a", "#B(2):6,a"}},
        {"A(1):5,a#$B(2):6,a#", {"A(1):5,a", "B(2):6,a"}},
        {"no bracket:5,a#", {}},
        {"A(1) without end", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(SplitLanPackets(QString::fromLatin1(c.reply)), c.packets);
    }
}

TEST(Frame, ComPortNumber) {
    EXPECT_EQ(ComPortNumber("COM3"), 3);
    EXPECT_EQ(ComPortNumber("usb-com12"), 12);
    EXPECT_EQ(ComPortNumber("ttyUSB0"), -1);
    EXPECT_THROW(ComPortNumber("COM"), EConvertError);
    EXPECT_THROW(ComPortNumber("COM3x"), EConvertError);
}

TEST(Frame, LimitReceivedKeepsTheNewest) {
    QString text(ReceiveLimit + 10, QLatin1Char('x'));
    text.append(QLatin1Char('#'));
    LimitReceived(text);
    EXPECT_EQ(text.size(), ReceiveLimit);
    EXPECT_TRUE(text.endsWith(QLatin1Char('#')));
}

TEST(Frame, CrcReportIsTheLoggersOwnNotAnAnswersData) {
    const QString day = "ExportDay(0,2,12,05,RGRERCRCRCRERGRJRNRRRVRYR\\R_R`RaR`R_R\\RYRVRRRNRJ):96,a#";
    struct Case {
        const char* reply;
        const char* command;
        bool report;
    } cases[] = {
        {"CRC(Error):90,a#", "AExportDay(5,0,12,5)", true},
        {"CRC(Error):90,a#", "A{ExportDay(5,0,12,5)", true},
        {"Error(CRC):90,a#", "AGetPara(1)", true},
        {"Online(CRC):0,a#", "AExportDay(5,0,12,5)", true}, // not the answer to this command
        {"Online(1,2,3):0,a#", "AOnline()", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCrcReport(c.reply, c.command), c.report) << c.reply << " / " << c.command;
    EXPECT_FALSE(IsCrcReport(day, "AExportDay(5,0,12,5)"));
    EXPECT_FALSE(IsCrcReport(day, "A{ExportDay(5,0,12,5)"));
    EXPECT_TRUE(IsCrcReport(day, "A")); // no name given: the old rule
    EXPECT_TRUE(IsCrcReport(day, "ASenPara(0,2)"));
}

// What the message list says of a logger's text message: its text, not the frame around it.
TEST(Frame, TextOfALoggersMessage) {
    struct Case {
        const char* reply;
        const char* text;
    } cases[] = {
        {"Message(Battery low):76,b#", "Battery low"},
        {"Message(Low battery)#", "Low battery"}, // a message passes whatever its checksum
        {"Message(Door open at 10:30):12,b#", "Door open at 10:30"},
        {"Message(Probe (2) fault):1,b#", "Probe (2) fault"},
        {"Online(1,2,3,4,0,0,b,0):5,b#", "Online(1,2,3,4,0,0,b,0):5,b#"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceMessageText(QLatin1String(c.reply)), QLatin1String(c.text)) << c.reply;
}
