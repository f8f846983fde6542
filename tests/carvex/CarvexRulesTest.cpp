#include "CarvexRules.h"
#include "Frame.h"
#include "TestSupport.h"
#include "platform/Convert.h"

#include <gtest/gtest.h>

using namespace carvex;

namespace {

TEST(CarvexCommands, ModuleCommandsCarryTheirTextsUnchanged) {
    struct Case {
        QString name, argument, id, expected;
    } cases[] = {
        {"RepNum", "9", "b", "A{RepNum(9),b}"},
        {"SaveNum", "09121234567", "b", "A{SaveNum(09121234567),b}"},
        {"EraseNum", "0912", "c", "A{EraseNum(0912),c}"},
        {"datatosite", "a,1,2,1,5", "b", "A{datatosite(a,1,2,1,5),b}"},
        {"GSM", "AT+CSQ", "b", "A{GSM(AT+CSQ),b}"},
        // Nothing is checked: an empty argument or ID stays empty, odd text goes as typed.
        {"GetUID", "9", "", "A{GetUID(9),}"},
        {"SaveNum", "", "", "A{SaveNum(),}"},
        {"GSM", "AT),x}", "b", "A{GSM(AT),x}),b}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModuleCommand(c.name, c.argument, c.id), c.expected) << c.expected.toStdString();
}

TEST(CarvexCommands, CreditCommandsAndCodeLength) {
    EXPECT_EQ(CreditQueryCommand("b"), "A{GSM(ATD*141*1#;),b}");
    EXPECT_EQ(CreditTopUpCommand("1234567890123456", "b"), "A{GSM(ATD*141*1234567890123456#;),b}");
    struct Case {
        QString code;
        bool taken;
    } cases[] = {
        {"123456789012345", false}, {"12345678901234567", false}, {"", false},
        {"1234567890123456", true}, {"1234 5678 9012 3", true},   {"abcdefghijklmnop", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCreditCode(c.code), c.taken) << c.code.toStdString();
}

TEST(CarvexCommands, SetSiteParaCarriesTheFrameChecksum) {
    struct Case {
        int period;
        QString delay;
        int alarm, calendar;
        QString id, expected;
    } cases[] = {
        {0, "0", 0, 0, "b", "A{SetSitePara(0,0,0,0):192,b}"},
        {3, "10", 1, 0, "b", "A{SetSitePara(3,10,1,0):245,b}"},
        {13, "120", 3, 1, "",
         QString("A{SetSitePara(13,120,3,1):%1,}").arg(PacketCRC("A{SetSitePara(13,120,3,1)"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetSiteParaCommand(c.period, c.delay, c.alarm, c.calendar, c.id), c.expected);
    // A ":" in the delay ends the summed part: the checksum routine then gives a verdict.
    const QString withColon = SetSiteParaCommand(0, "1:5", 0, 0, "b");
    const QString number = withColon.section(':', 2).section(',', 0, 0);
    EXPECT_TRUE(number == "0" || number == "1") << withColon.toStdString();
}

TEST(CarvexSplitters, DeviceFieldsDropTheTextAfterTheLastSeparatorAnswerTokensKeepIt) {
    struct Case {
        QString text;
        QStringList device, answer;
    } cases[] = {
        {"device  =Store,COM3,T1,T2,,,b,T,sms,",
         {"device  ", "Store", "COM3", "T1", "T2", "", "", "b", "T", "sms"},
         {"device  ", "Store", "COM3", "T1", "T2", "", "", "b", "T", "sms", ""}},
        {"$Site_para(3,10,1,0)",
         {"$Site_para", "3", "10", "1", "0"},
         {"$Site_para", "3", "10", "1", "0", ""}},
        {"a=b:c", {"a", "b"}, {"a", "b", "c"}},
        {"", {}, {""}},
        {"no separator", {}, {"no separator"}},
        {"((", {"", ""}, {"", "", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitDeviceFields(c.text), c.device) << c.text.toStdString();
        EXPECT_EQ(SplitAnswerTokens(c.text), c.answer) << c.text.toStdString();
    }
}

TEST(CarvexPorts, TheBoxTextChoosesTheTransport) {
    struct Case {
        QString text;
        bool serial, host;
    } cases[] = {
        {"COM3", true, false}, {"com12", true, false},
        {"Com", true, false},  {"192.168.1.10", false, true},
        {"com.3", true, true}, {"شماره پورت", false, false},
        {"", false, false},    {"localhost", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSerialText(c.text), c.serial) << c.text.toStdString();
        EXPECT_EQ(IsHostText(c.text), c.host) << c.text.toStdString();
    }
}

TEST(CarvexPorts, PortNumbers) {
    EXPECT_EQ(DeviceLinePortNumber("COM3"), 3);
    EXPECT_EQ(DeviceLinePortNumber("COM12"), 12);
    EXPECT_EQ(DeviceLinePortNumber("usb7"), 7);
    EXPECT_THROW(DeviceLinePortNumber("COM"), EConvertError);
    EXPECT_THROW(DeviceLinePortNumber("COM3a"), EConvertError);
    EXPECT_THROW(DeviceLinePortNumber("com.5"), EConvertError);

    struct Case {
        QString text;
        std::optional<int> number;
    } cases[] = {
        {"COM4", 4}, {"com", std::nullopt}, {"COM1.2", 12}, {"c0m9", 9}, {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypedPortNumber(c.text), c.number) << c.text.toStdString();
}

TEST(CarvexAnswers, TwoKindsOfAnswerFillTheWindow) {
    struct Case {
        QString answer;
        AnswerFill::Kind kind;
        std::optional<int> period;
        std::optional<QString> delay;
        std::optional<int> alarm, calendar;
        std::optional<QString> uid, id2;
        bool fails;
    } cases[] = {
        {"$Site_para(3,10,1,0)", AnswerFill::SitePara, 3, "10", 1, 0, {}, {}, false},
        {"$Site_para(20,5,9,0)", AnswerFill::SitePara, 20, "5", 9, 0, {}, {}, false},
        // Stops at the missing or bad token; what came before stays.
        {"$Site_para(3)", AnswerFill::SitePara, 3, "", {}, {}, {}, {}, true},
        {"$Site_para(x,1,1,1)", AnswerFill::SitePara, {}, {}, {}, {}, {}, {}, true},
        {"$Site_para(2,7,1,z)", AnswerFill::SitePara, 2, "7", 1, {}, {}, {}, true},
        {"$Site_para", AnswerFill::SitePara, {}, {}, {}, {}, {}, {}, true},
        // A framed answer reads the same.
        {"$Site_para(1,0,2,1):77,b#", AnswerFill::SitePara, 1, "0", 2, 1, {}, {}, false},
        {"$MyUID(A,123456789)", AnswerFill::MyUID, {}, {}, {}, {}, "123456789", "A", false},
        {"$MyUID(A", AnswerFill::MyUID, {}, {}, {}, {}, {}, {}, true},
        {"$site_para(1,0,0,0)", AnswerFill::Other, {}, {}, {}, {}, {}, {}, false},
        {"$phoneNumber(1,2)", AnswerFill::PhoneNumber, {}, {}, {}, {}, {}, {}, false},
        {"", AnswerFill::Other, {}, {}, {}, {}, {}, {}, false},
        {" $MyUID(A,1)", AnswerFill::Other, {}, {}, {}, {}, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        const AnswerFill f = ReadAnswer(c.answer);
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.period, c.period);
        EXPECT_EQ(f.delay, c.delay);
        EXPECT_EQ(f.alarmType, c.alarm);
        EXPECT_EQ(f.calendar, c.calendar);
        EXPECT_EQ(f.uid, c.uid);
        EXPECT_EQ(f.id2, c.id2);
        EXPECT_EQ(f.failure.has_value(), c.fails);
    }
}

// A step of the serial line: a chunk received, or a tick of the timer ("" as chunk).
struct Step {
    bool tick;
    QString chunk;
};
Step chunk(const QString& text) {
    return {false, text};
}
const Step tick{true, {}};

TEST(CarvexSerialLines, ChunksMakeLinesAndTicksShowWhatIsLeft) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QStringList lines; // closed lines (parsed)
        QStringList shown; // shown by a tick (not parsed)
    } cases[] = {
        {"line closed by CR",
         {chunk("$MyUID(A,12"), chunk("3456789)"), chunk("\r\n")},
         {"$MyUID(A,123456789)"},
         {}},
        {"line closed by #", {chunk("abc"), chunk("#")}, {"abc"}, {}},
        {"rest of a closing chunk is dropped", {chunk("abc"), chunk("\r\nxyz"), tick}, {"abc"}, {}},
        {"# inside a chunk stays",
         {chunk("$MyUID(A,12"), chunk("3456789)#"), tick},
         {},
         {"$MyUID(A,123456789)#"}},
        {"a tick splits an answer",
         {chunk("$Site_"), tick, chunk("para(1,0,0,0)"), chunk("\r")},
         {"para(1,0,0,0)"},
         {"$Site_"}},
        {"a line end alone closes an empty line", {chunk("\r\n")}, {""}, {}},
        {"an empty chunk is nothing", {chunk(""), tick}, {}, {}},
        {"a tick after a closed line shows nothing", {chunk("x"), chunk("#"), tick}, {"x"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SerialLines rx;
        QStringList lines, shown;
        for (const Step& s : c.steps) {
            if (s.tick) {
                if (auto t = rx.Tick()) shown << *t;
            } else if (auto l = rx.Receive(s.chunk)) {
                lines << *l;
            }
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(rx.Tick().has_value());
    }
}

} // namespace
