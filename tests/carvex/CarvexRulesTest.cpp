/*
 * Table-driven tests of the window's text rules. They cover how commands are framed and
 * checksummed, how device lines and answers are split, how port text is classified, what each
 * input box accepts, how answers fill fields, and how serial chunks and whole TCP answers are cut
 * into lines. Each test loops over a case array and streams the case's text or name into a failing
 * expectation, so the failure report names the row that broke. Every function is called directly
 * with no window or connection, so the cases fix the contracts the window code relies on.
 */
#include "CarvexRules.h"
#include "Frame.h"
#include "TestSupport.h"
#include "platform/Convert.h"

#include <gtest/gtest.h>

using namespace carvex;

namespace {

// The command is built as "A{name(argument),id}" from its three texts. The last three rows show
// there is no validation or escaping: a closing bracket in the argument lands in the frame as
// typed, so callers must check the text first.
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
    // Streaming the expected frame into the failure means a broken row is named by its own text.
    for (const Case& c : cases)
        EXPECT_EQ(ModuleCommand(c.name, c.argument, c.id), c.expected) << c.expected.toStdString();
}

// The credit query and the top-up share the "ATD*141*…#;" dial form; a top-up puts the code where
// the query has "1". IsCreditCode accepts only the sixteen-digit row here. One digit fewer or
// more, blanks between groups, letters or an empty text are each rejected.
TEST(CarvexCommands, CreditCommandsAndCodeLength) {
    EXPECT_EQ(CreditQueryCommand("b"), "A{GSM(ATD*141*1#;),b}");
    EXPECT_EQ(CreditTopUpCommand("1234567890123456", "b"), "A{GSM(ATD*141*1234567890123456#;),b}");
    struct Case {
        QString code;
        bool taken;
    } cases[] = {
        {"123456789012345", false}, {"12345678901234567", false}, {"", false},
        {"1234567890123456", true}, {"1234 5678 9012 3", false},  {"abcdefghijklmnop", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCreditCode(c.code), c.taken) << c.code.toStdString();
}

// The settings command carries ":checksum" after the closing bracket. The third row builds its
// expected value from PacketCRC over the text from "A{" up to and including ")", so the checksum
// covers exactly that span and not the device ID.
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
        EXPECT_EQ(SiteSettingsCommand(c.period, c.delay, c.alarm, c.calendar, c.id), c.expected);
    // A ":" in the delay ends the summed part: the checksum routine then gives a verdict.
    const QString withColon = SiteSettingsCommand(0, "1:5", 0, 0, "b");
    const QString number = withColon.section(':', 2).section(',', 0, 0);
    EXPECT_TRUE(number == "0" || number == "1") << withColon.toStdString();
}

// '=', ',', '(', ')' and ':' all act as separators here. SplitDeviceFields keeps only pieces that
// a separator ended, so text with no separator gives an empty list and "((" gives two empty
// fields. SplitAnswerTokens also keeps the trailing piece, so an empty text gives one empty token.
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

// Serial text is "COM" in any case plus digits, with blanks allowed around it and between the name
// and the number. Extended digits count, and an oversized number is still serial text. Host text
// covers dotted addresses, names and "::1". A host with ":port", a trailing letter, two numbers,
// inner blanks or an empty text is neither serial nor host.
TEST(CarvexPorts, OnlyComAndANumberIsASerialPortAnyOtherNameIsAHost) {
    struct Case {
        QString text;
        bool serial, host;
    } cases[] = {
        {"COM3", true, false},
        {"com12", true, false},
        {" COM4 ", true, false},
        {"COM99999999999", true, false},
        {"192.168.1.10", false, true},
        {"sim.company.com", false, true},
        {"localhost", false, true},
        {"com.3", false, true},
        {"::1", false, true},
        {"شماره پورت", false, false},
        {"", false, false},
        {"a b", false, false},
        {"COM۳", true, false},
        {"۱۹۲.۱۶۸.۱.۱۰", false, true},
        // as people type a port: blanks between the name and the number
        {"COM 3", true, false},
        {"com 3", true, false},
        {" Com\t12 ", true, false},
        // neither: they name no connection
        {"127.0.0.1:54321", false, false},
        {"COM 3x", false, false},
        {"COM 1 2", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSerialText(c.text), c.serial) << c.text.toStdString();
        EXPECT_EQ(IsHostText(c.text), c.host) << c.text.toStdString();
    }
}

// SerialPortNumber reads the digits after "COM", skipping blanks and accepting extended digits. A
// number that does not fit gives nullopt even though IsSerialText accepted it, and a host address
// gives nullopt too.
TEST(CarvexPorts, PortNumbersAndDeviceLines) {
    struct Case {
        QString text;
        std::optional<int> number;
    } cases[] = {
        {"COM3", 3},
        {"com12", 12},
        {"COM0", 0},
        {"COM۱۲", 12},
        {"COM 3", 3},
        {"com  12", 12},
        {"COM99999999999", std::nullopt},
        {"192.168.1.3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SerialPortNumber(c.text), c.number) << c.text.toStdString();

    // UsableDeviceLine judges the split fields. The full ten-field lines with a COM port, an IP or
    // a host name are usable. The short line and the lines whose port is "COMx" or overflows are
    // not.
    struct Line {
        QString line;
        bool usable;
    } lines[] = {
        {"device  =Store,COM3,T1,T2,,,b,T,sms,", true},
        {"device  =Lab,192.168.1.10,T1,,,,c,T,sms,", true},
        {"device  =Lab,sim.company.com,T1,,,,c,T,sms,", true},
        {"device =Short,COM3,sms", false},
        {"device  =Bad,COMx,T1,,,,e,T,sms,", false},
        {"device  =Big,COM99999999999,T1,,,,e,T,sms,", false},
    };
    for (const Line& l : lines)
        EXPECT_EQ(UsableDeviceLine(SplitDeviceFields(l.line)), l.usable) << l.line.toStdString();
}

// What a user can type into each box that goes into a command: the value as it goes on the
// line, or the characters refused.
TEST(CarvexTypedText, EachBoxTakesOnlyItsOwnCharacters) {
    // Each row either expects a value (refused empty) or expects the refusal message to contain
    // the listed characters. The message separates them with two blanks, in order of first
    // appearance. The first group shows that a whole command typed into any box is stopped by the
    // box's own rule before framing.
    struct Case {
        TypedBox box;
        QString typed;
        QString value;   // when taken
        QString refused; // characters the message names, when refused
    } cases[] = {
        // whole commands typed into a box
        {TypedBox::NewNumber, "1),b}A{EraseNum(2", {}, ")  ,  b  }  A  {  E"},
        {TypedBox::NumberToDelete, "1),b}A{SaveNum(2", {}, ")"},
        {TypedBox::AtCommand, "AT),b}A{EraseNum(0912", {}, ")  }  {  ("},
        {TypedBox::Site, "b,1,1,1,2),b}A{activeTX(9", {}, ")  }  {  ("},
        {TypedBox::DeviceId, "b}A{EraseNum(1),b", {}, "}  {  (  )  ,"},
        {TypedBox::Delay, "10,0,0):1,b}A{Version(9", {}, ",  )  :  b  }  A  {  V"},
        {TypedBox::CreditCode, "1234#;),b}A{GSM(ATD", {}, "#  ;  )"},
        // what each box takes
        {TypedBox::NewNumber, "+989121234567", "+989121234567", {}},
        {TypedBox::NewNumber, "0912+123", {}, "+"},
        // numbers as people write them: blanks and hyphens are dropped
        {TypedBox::NewNumber, "0912 123", "0912123", {}},
        {TypedBox::NewNumber, "+98 912 123 4567", "+989121234567", {}},
        {TypedBox::NewNumber, "0912-123-4567", "09121234567", {}},
        {TypedBox::NumberToDelete, "09121234567 ", "09121234567", {}},
        {TypedBox::NumberToDelete, " +98-912 123\u00a04567", "+989121234567", {}},
        // a number without digits is no number
        {TypedBox::NewNumber, "+", {}, "رقمی ندارد"},
        {TypedBox::NewNumber, "", {}, "رقمی ندارد"},
        {TypedBox::NumberToDelete, " - ", {}, "رقمی ندارد"},
        {TypedBox::NumberToDelete, "+ ", {}, "رقمی ندارد"},
        // the + only in front
        {TypedBox::NewNumber, "98 +912", {}, "+"},
        {TypedBox::NumberToDelete, "09121234567", "09121234567", {}},
        {TypedBox::CreditCode, "1234567890123456", "1234567890123456", {}},
        {TypedBox::Delay, "120", "120", {}},
        {TypedBox::Site, "b,1,2,1,9", "b,1,2,1,9", {}},
        {TypedBox::AtCommand, "AT+CMGF=1", "AT+CMGF=1", {}},
        {TypedBox::AtCommand, "ATD*141*1#;", "ATD*141*1#;", {}},
        {TypedBox::AtCommand, "AT+CCLK=\"26/12/14,09:00:00+14\"", "AT+CCLK=\"26/12/14,09:00:00+14\"", {}},
        {TypedBox::AtCommand, "AT&F AT%X AT^S? AT!_-.@", "AT&F AT%X AT^S? AT!_-.@", {}},
        {TypedBox::AtCommand, "AT$X<1>", {}, "$  <  >"},
        {TypedBox::DeviceId, "b", "b", {}},
        {TypedBox::DeviceId, "", "", {}},
        // the Persian keyboard's digits, and Arabic-Indic ones, are digits
        {TypedBox::NewNumber, "۰۹۱۲۱۲۳۴۵۶۷", "09121234567", {}},
        {TypedBox::NewNumber,
         "+۹۸۹۱۲",
         "+9891"
         "2",
         {}},
        {TypedBox::CreditCode, "١٢٣٤٥٦٧٨٩٠١٢٣٤٥٦", "1234567890123456", {}},
        {TypedBox::Delay, "۱۰", "10", {}},
        {TypedBox::AtCommand, "ATD۰۹۱۲;", "ATD0912;", {}},
        {TypedBox::NewNumber, "۰۹۱۲الف", {}, "ا  ل  ف"},
        // a line end in a box
        {TypedBox::AtCommand, "AT\r\nATH", {}, "U+000D  U+000A"},
    };
    // SCOPED_TRACE labels every expectation in the iteration with the typed text, including the
    // two in each branch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const TypedValue t = TakeTyped(c.box, c.typed);
        // An empty refused string is the row's marker for "taken". A refused row checks only that
        // the message contains the characters, so the rest of the message wording may change
        // freely.
        if (c.refused.isEmpty()) {
            EXPECT_TRUE(t.ok()) << t.refusal.toStdString();
            EXPECT_EQ(t.value, c.value);
        } else {
            EXPECT_FALSE(t.ok());
            EXPECT_TRUE(t.refusal.contains(c.refused)) << t.refusal.toStdString();
        }
    }
}

// ReadAnswer picks the kind from a case-sensitive prefix at the very start of the text:
// "$site_para" and a leading blank both give Other. For settings it reads the tokens in order and
// stops at the first missing or non-numeric one. Fields read before the stop keep their values and
// failure is set; for example, "(2,7,1,z)" keeps 2, "7" and 1.
TEST(CarvexAnswers, TwoKindsOfAnswerFillTheWindow) {
    struct Case {
        QString answer;
        AnswerFill::Kind kind;
        std::optional<int> period;
        std::optional<QString> delay;
        std::optional<int> alarm, calendar;
        // In "$MyUID(A,123456789)" the first token fills internetId and the second fills uniqueId.
        // Both stay empty when the closing part is missing.
        std::optional<QString> uniqueId, internetId;
        bool fails;
    } cases[] = {
        {"$Site_para(3,10,1,0)", AnswerFill::SiteSettings, 3, "10", 1, 0, {}, {}, false},
        {"$Site_para(20,5,9,0)", AnswerFill::SiteSettings, 20, "5", 9, 0, {}, {}, false},
        // Stops at the missing or bad token; what came before stays.
        {"$Site_para(3)", AnswerFill::SiteSettings, 3, "", {}, {}, {}, {}, true},
        {"$Site_para(x,1,1,1)", AnswerFill::SiteSettings, {}, {}, {}, {}, {}, {}, true},
        {"$Site_para(2,7,1,z)", AnswerFill::SiteSettings, 2, "7", 1, {}, {}, {}, true},
        {"$Site_para", AnswerFill::SiteSettings, {}, {}, {}, {}, {}, {}, true},
        // A framed answer reads the same.
        {"$Site_para(1,0,2,1):77,b#", AnswerFill::SiteSettings, 1, "0", 2, 1, {}, {}, false},
        {"$MyUID(A,123456789)", AnswerFill::UniqueId, {}, {}, {}, {}, "123456789", "A", false},
        {"$MyUID(A", AnswerFill::UniqueId, {}, {}, {}, {}, {}, {}, true},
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
        EXPECT_EQ(f.uniqueId, c.uniqueId);
        EXPECT_EQ(f.internetId, c.internetId);
        EXPECT_EQ(f.failure.has_value(), c.fails);
    }
}

// A step of the serial line: a chunk received, or a tick of the timer ("" as chunk).
struct Step {
    // True means a timer tick; chunk is then unused.
    bool tick;
    QString chunk;
};
// Builds a received-data step, so a case's step list reads as chunk(…) and tick.
Step chunk(const QString& text) {
    return {false, text};
}
const Step tick{true, {}};

// Receive returns only lines that "\r\n", a lone "\n" or "#" ended, with the terminator dropped. A
// "#" directly followed by a line end ends one line, not two. Text that is still open is returned
// by Tick only after two ticks with nothing received in between. One tick between pieces, as in
// "$Site_", tick, "para(…)", keeps the answer whole.
TEST(CarvexSerialLines, AnAnswerIsReadHoweverTheLineCutsIt) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QStringList lines; // ended lines (parsed)
        QStringList shown; // shown by a tick (not parsed)
    } cases[] = {
        {"whole, with its line end", {chunk("$MyUID(A,123456789)\r\n")}, {"$MyUID(A,123456789)"}, {}},
        {"line end apart", {chunk("$MyUID(A,123456789)"), chunk("\r\n")}, {"$MyUID(A,123456789)"}, {}},
        {"in pieces", {chunk("$MyUID(A,12"), chunk("3456789)\r"), chunk("\n")}, {"$MyUID(A,123456789)"}, {}},
        {"cut inside the line end",
         {chunk("$MyUID(A,1)\r"), chunk("\n$MyUID(B,2)\r\n")},
         {"$MyUID(A,1)", "$MyUID(B,2)"},
         {}},
        {"framed, ended by #", {chunk("$Site_para(3,10,1,0):245,b#")}, {"$Site_para(3,10,1,0):245,b"}, {}},
        {"# and a line end end it once",
         {chunk("abc#\r\n"), chunk("def#"), chunk("\r\n")},
         {"abc", "def"},
         {}},
        {"two answers in one chunk", {chunk("a\r\nb\r\n")}, {"a", "b"}, {}},
        {"a line end alone is an empty line", {chunk("\r\n")}, {""}, {}},
        {"LF alone ends a line", {chunk("a\nb\n")}, {"a", "b"}, {}},
        {"a tick between pieces does not cut the answer",
         {chunk("$Site_"), tick, chunk("para(1,0,0,0)"), chunk("\r\n")},
         {"$Site_para(1,0,0,0)"},
         {}},
        {"text without an end is shown after a quiet tick", {chunk("abc"), tick, tick}, {}, {"abc"}},
        {"an empty chunk is nothing", {chunk(""), tick, tick}, {}, {}},
        {"a tick after an ended line shows nothing", {chunk("x#"), tick, tick}, {"x"}, {}},
        // a "#" inside double quotes is the module's text
        {"# inside quotes",
         {chunk("$GSM(+CUSD: 0,\"Credit 1000. Dial *140# for packs\",15)\r\n")},
         {"$GSM(+CUSD: 0,\"Credit 1000. Dial *140# for packs\",15)"},
         {}},
        {"# inside quotes, the line cut around it",
         {chunk("$GSM(+CUSD: 0,\"Dial *1"), chunk("40"), chunk("# now\",15)"), chunk("\r\n")},
         {"$GSM(+CUSD: 0,\"Dial *140# now\",15)"},
         {}},
        {"# after the quotes ends the answer", {chunk("$GSM(\"a#b\")#\r\n")}, {"$GSM(\"a#b\")"}, {}},
        {"an unmatched quote ends with its line", {chunk("a\"b#c\r\nd#")}, {"a\"b#c", "d"}, {}},
        // a stray quote in an answer ended by "#": the next answer stays its own
        {"a stray quote, the next answer in the same chunk",
         {chunk("$GSM(+CUSD: 0,\"Credit 1000)#$MyUID(A,1)#")},
         {"$GSM(+CUSD: 0,\"Credit 1000)", "$MyUID(A,1)"},
         {}},
        {"a stray quote, the next answer in the next chunk",
         {chunk("$GSM(\"x)#"), chunk("$MyUID(A,1)\r\n")},
         {"$GSM(\"x)", "$MyUID(A,1)"},
         {}},
        {"a stray quote, its line end apart",
         {chunk("$GSM(\"x)#"), chunk("\r\n$MyUID(A,1)#")},
         {"$GSM(\"x)", "$MyUID(A,1)"},
         {}},
        {"a stray quote, shown by the tick, closes there",
         {chunk("$GSM(\"x)#"), tick, tick, chunk("$MyUID(A,1)#")},
         {"$MyUID(A,1)"},
         {"$GSM(\"x)#"}},
    };
    // A fresh SerialLines per case means no held text or quote state leaks between rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SerialLines rx;
        QStringList lines, shown;
        for (const Step& s : c.steps) {
            if (s.tick) {
                if (auto t = rx.Tick()) shown << *t;
            } else {
                lines << rx.Receive(s.chunk);
            }
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(shown, c.shown);
        // After every case nothing may still be held: a further Tick must return nothing, which
        // checks that ended lines and shown text were all consumed.
        EXPECT_FALSE(rx.Tick().has_value());
    }
}

// A whole TCP answer read at once falls into the lines the serial side would give, so that
// the answer is read whatever the modem wrote before it.
TEST(CarvexSerialLines, AWholeAnswerIsReadLineByLine) {
    // AnswerLines must split a whole TCP reply into the same lines SerialLines would give: leading
    // blank lines and modem lines such as RING come out as their own lines before the answer. A
    // final piece with no terminator is still returned as a line, and an empty reply gives no
    // lines.
    struct Case {
        QString answer;
        QStringList lines;
    } cases[] = {
        {"$MyUID(C,999)\r\n", {"$MyUID(C,999)"}},
        {"\r\nRING\r\n$MyUID(C,999)\r\n", {"", "RING", "$MyUID(C,999)"}},
        {"\r\n+CMTI: \"SM\",3\r\n\r\n$Site_para(3,10,1,0)\r\n",
         {"", "+CMTI: \"SM\",3", "", "$Site_para(3,10,1,0)"}},
        {"\r\n$MyUID(C,999)", {"", "$MyUID(C,999)"}},
        {"$Site_para(3,10,1,0):245,b#\r\n", {"$Site_para(3,10,1,0):245,b"}},
        {"$GSM(+CUSD: 0,\"Dial *140# now\",15)\r\n", {"$GSM(+CUSD: 0,\"Dial *140# now\",15)"}},
        {"$GSM(+CUSD: 0,\"Credit 1000)#$MyUID(C,999)#", {"$GSM(+CUSD: 0,\"Credit 1000)", "$MyUID(C,999)"}},
        {"$GSM(\"x)#", {"$GSM(\"x)"}},
        {"", {}},
    };
    // Each reply is compared to its expected lines on its own, with the reply text streamed into
    // the failure.
    for (const Case& c : cases)
        EXPECT_EQ(AnswerLines(c.answer), c.lines) << c.answer.toStdString();
}

} // namespace
