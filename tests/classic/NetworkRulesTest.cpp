// The network page's text rules: LAN commands, server list replies and commands, and the event
// log's reading loop against a scripted logger.
#include "NetworkRules.h"
#include "TestSupport.h"
#include "platform/Convert.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

namespace {
// Holds a plain copy of each reported ServerGroup, so the whole list can be compared after
// ForEachServerGroup has returned.
struct Row {
    int slot;
    QString ip, ids;
};

// Collects every group in the order of the callbacks; an empty list means no group was reported.
QList<Row> groups(const QString& reply) {
    QList<Row> out;
    ForEachServerGroup(reply, [&](const ServerGroup& g) { out.append({g.slot, g.ip, g.ids}); });
    return out;
}
} // namespace

TEST(NetworkRules, LanCommandTurnsEveryDotIntoAComma) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"ALan_myip(192.168.1.10)", "ALan_myip(192,168,1,10)"},
        {"ALan_mymac(0.22.33.44.55.66)", "ALan_mymac(0,22,33,44,55,66)"},
        {"ALan_x(1.5)", "ALan_x(1,5)"},
        {"ALan_setting()", "ALan_setting()"},
    };
    // The cases cover dots in an IP, in a MAC and in a single-dot value; a command with no dots
    // passes through unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(LanCommand(c.in), c.out) << c.in;
}

TEST(NetworkRules, ServerGroupsAfterTheFirstTokenAreFound) {
    // Two groups sit inside an outer token "X(...)" and are followed by a ":123,a#" tail. Both are
    // reported with their slot, their IP with the dots kept, and their IDs.
    const QList<Row> g = groups("X(Server_IP(0,192.168.1.20,bc),Server_IP(3,10.0.0.5,d)):123,a#");
    ASSERT_EQ(g.size(), 2);
    EXPECT_EQ(g[0].slot, 0);
    EXPECT_EQ(g[0].ip, "192.168.1.20");
    EXPECT_EQ(g[0].ids, "bc");
    EXPECT_EQ(g[1].slot, 3);
    EXPECT_EQ(g[1].ip, "10.0.0.5");
    EXPECT_EQ(g[1].ids, "d");

    // a group that opens the reply is never taken
    const QList<Row> first = groups("Server_IP(0,1.1.1.1,b),Server_IP(2,2.2.2.2,c):9,a#");
    // Of the two groups, only the one with slot 2 is reported.
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].slot, 2);
}

TEST(NetworkRules, MalformedServerGroupThrowsAfterTheGroupsBeforeIt) {
    // The second group is broken in two ways: a slot "x" that is not digits, and a reply cut off
    // right after the slot.
    const char* bad[] = {"S(Server_IP(1,1.1.1.1,b),Server_IP(x,2.2.2.2,c))",
                         "S(Server_IP(1,1.1.1.1,b),Server_IP(2,"};
    for (const char* reply : bad) {
        QList<int> seen;
        EXPECT_THROW(ForEachServerGroup(reply, [&](const ServerGroup& g) { seen << g.slot; }), EConvertError)
            << reply;
        // The group with slot 1 is still reported before the throw, so groups reach the callback
        // one by one as they are parsed.
        EXPECT_EQ(seen, QList<int>{1}) << reply;
    }
}

TEST(NetworkRules, ServerCellsThatReshapeTheCommandAreRefused) {
    // An empty cell, an IP with dots, plain letters and text with a space are all accepted when
    // the second argument is false.
    for (const char* ok : {"", "192.168.1.20", "bcd", "a b"})
        EXPECT_FALSE(BreaksServerCell(ok, false)) << ok;
    for (const char* bad :
         {"1,2", "a(", "b)", "12:3", "x;", "$a", "a#", "a\nb", "ab}A{EraseNum", "a{", "b}"}) {
        EXPECT_TRUE(BreaksServerCell(bad, false)) << bad;
        EXPECT_TRUE(BreaksServerCell(bad, true)) << bad;
    }
    // the IP's dots become the module's commas; in the IDs they would add fields
    EXPECT_FALSE(BreaksServerCell("bcd", true));
    EXPECT_TRUE(BreaksServerCell("b.c", true));
    // The slot, IP and IDs are joined as given, with the IP's dots kept. Empty cells leave empty
    // fields, so slot 5 with nothing else gives "ALan_SerIP(5,,)".
    EXPECT_EQ(ServerIpCommand(5, "", ""), "ALan_SerIP(5,,)");
    EXPECT_EQ(ServerIpCommand(0, "192.168.1.20", "bc"), "ALan_SerIP(0,192.168.1.20,bc)");
}

TEST(NetworkRules, EventEntryNumberAndText) {
    const struct {
        const char* reply;
        int number;
        const char* text;
    } cases[] = {
        {"EventRep(7,12,5,3):88,a#", 7, "7,12,5,3"},
        {"EventRep(12345,x):1,a#", 1234, "12345,x"}, // four characters of the number count
        {"EventRep(3", 3, "3"},                      // neither "," nor ")" before the end
        {"EventRep(0,a\r\nb)", 0, "0,a  b"},         // one line per entry
    };
    for (const auto& c : cases) {
        // The text runs from "(" up to ")", or to the end when there is no ")". The number is read
        // from the start of that text.
        const EventEntry e = ParseEventRep(c.reply);
        EXPECT_EQ(e.number, c.number) << c.reply;
        EXPECT_EQ(e.text, c.text) << c.reply;
    }
    for (const char* bad :
         {"EventRep(,x)", "EventRep(-5,x)", "EventRep($7F,x)", "EventRep( 5,x)", "EventRep(ab)"})
        EXPECT_THROW(ParseEventRep(bad), EConvertError) << bad;
}

namespace {
// A scripted logger: answers each request through reply(n) and records the requests.
struct Script {
    // Maps the request index to the logger's answer.
    std::function<QString(int)> reply;
    QStringList requests;
    QList<int> progress;
    EventLogReading run() {
        return ReadEventLog(
            [this](const QString& command) {
                requests << command;
                // A request "AEvent_Rep(a,b)" is split into fields a and b, and the index is
                // a*256+b, so "AEvent_Rep(0,3)" asks for reply(3).
                const QStringList f = command.mid(command.indexOf('(') + 1).chopped(1).split(',');
                return reply(f[0].toInt() * 256 + f[1].toInt());
            },
            [this](int n) { progress << n; });
    }
};
} // namespace

TEST(NetworkRules, EventLogReadingEndsAtTheEndTheLastEntryOrTheRequestLimit) {
    const struct {
        const char* name;
        std::function<QString(int)> reply;
        int requests;
        int entries;
        bool failed;
    } cases[] = {
        {"three entries then the end",
         [](int n) { return n < 3 ? QString("EventRep(%1,e%1):1,a#").arg(n) : QString("EndReport(3):1,a#"); },
         4, 3, false},
        {"entry 128 ends the reading", [](int n) { return QString("EventRep(%1,x):1,a#").arg(n + 120); }, 2,
         2, false},
        {"always entry 5", [](int) { return QString("EventRep(5,same):1,a#"); }, 129, 129, false},
        {"a message repeats the request", [](int) { return QString("Message(busy)"); }, 129, 0, false},
        {"a time-out drops what was read",
         [](int n) { return n < 2 ? QString("EventRep(%1,x):1,a#").arg(n) : QString("Time Out CRC"); }, 3, 2,
         true},
    };
    for (const auto& c : cases) {
        Script s{c.reply, {}, {}};
        const EventLogReading r = s.run();
        EXPECT_EQ(s.requests.size(), c.requests) << c.name;
        EXPECT_EQ(r.entries.size(), c.entries) << c.name;
        EXPECT_EQ(r.failed, c.failed) << c.name;
        for (const QString& request : s.requests)
            EXPECT_TRUE(request.startsWith("AEvent_Rep(0,")) << c.name << " " << request.toStdString();
    }

    Script three{
        [](int n) { return n < 3 ? QString("EventRep(%1,e%1):1,a#").arg(n) : QString("EndReport(3)"); },
        {},
        {}};
    const EventLogReading r = three.run();
    EXPECT_EQ(three.requests,
              QStringList({"AEvent_Rep(0,0)", "AEvent_Rep(0,1)", "AEvent_Rep(0,2)", "AEvent_Rep(0,3)"}));
    EXPECT_EQ(r.entries, QStringList({"0,e0", "1,e1", "2,e2"}));
    // Progress is reported once per entry read and counts the entries, not the requests.
    EXPECT_EQ(three.progress, QList<int>({1, 2, 3}));
}

TEST(NetworkRules, EventNumberThatIsNotDigitsStopsTheReading) {
    Script s{[](int n) { return n == 0 ? QString("EventRep(0,a):1,a#") : QString("EventRep(x1,b):1,a#"); },
             {},
             {}};
    EXPECT_THROW(s.run(), EConvertError);
    // The failing second reply is the last request made; nothing is asked after the throw.
    EXPECT_EQ(s.requests.size(), 2);
}
