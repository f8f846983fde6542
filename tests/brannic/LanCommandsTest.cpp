// The module's command texts and the cutting of its answers into log entries.
#include "LanCommands.h"

#include <gtest/gtest.h>

using namespace brannic;

namespace {

// Each case checks both framings at once: SerialCommand gives the keyword's prefix, "(", the
// value, ".);" and LanCommand gives the same text with "@" in front, so port 54321 becomes
// "!myport(54321.);" on the serial line and "@!myport(54321.);" over TCP.
TEST(LanCommands, SetCommandsCarryPrefixValueAndDot) {
    struct Case {
        const char* keyword;
        const char* value;
        // The serial text the command must equal; it also labels the case in failure output.
        const char* serial;
    } cases[] = {
        {AddressKeyword, "192.168.1.10", "!myip(192.168.1.10.);"},
        {MaskKeyword, "255.255.255.0", "!myMask(255.255.255.0.);"},
        {GatewayKeyword, "192.168.1.1", "!myGateWay(192.168.1.1.);"},
        {MacKeyword, "0.22.33.44.55.66", "!mymac(0.22.33.44.55.66.);"},
        {PortKeyword, "54321", "!myport(54321.);"},
        // the value goes as typed, a dot of its own included
        {AddressKeyword, "", "!myip(.);"},
        {AddressKeyword, "10.0.0.1.", "!myip(10.0.0.1..);"},
        {MacKeyword, " a b ", "!mymac( a b .);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(SerialCommand(c.keyword, QString::fromLatin1(c.value)), QLatin1String(c.serial));
        EXPECT_EQ(LanCommand(c.keyword, QString::fromLatin1(c.value)),
                  QLatin1Char('@') + QLatin1String(c.serial));
    }
}

// RefusedValue gives no value for an accepted entry and a message for a refused one. Addresses
// need exactly four numbers from 0 to 255 and MAC addresses six, separated only by single dots,
// with no empty part and no trailing dot.
TEST(LanCommands, AddressesAreTakenOnlyWhole) {
    struct Case {
        const char* keyword;
        const char* value;
        // A case that expects a refusal names only a part of the message, checked with contains,
        // so the wording around it can change without breaking the test.
        const char* says; // nullptr: taken
    } cases[] = {
        {AddressKeyword, "192.168.1.10", nullptr},
        {AddressKeyword, "0.0.0.0", nullptr},
        {MaskKeyword, "255.255.255.255", nullptr},
        {GatewayKeyword, "10.0.0.1", nullptr},
        {MacKeyword, "0.22.33.44.55.66", nullptr},
        {MacKeyword, "255.255.255.255.255.255", nullptr},
        {AddressKeyword, "300.1.2", "takes four numbers from 0 to 255"},
        {AddressKeyword, "", "takes four numbers from 0 to 255"},
        {AddressKeyword, "1.2.3.256", "takes four numbers from 0 to 255"},
        {AddressKeyword, "1..2.3", "takes four numbers from 0 to 255"},
        {AddressKeyword, "1.2.3.4.", "takes four numbers from 0 to 255"},
        {MaskKeyword, "255.255.255", "The mask takes four numbers"},
        {GatewayKeyword, "1.2.3.4.5", "The gateway takes four numbers"},
        {MacKeyword, "1.2.3.4.5",
         "The MAC address takes six numbers from 0 to 255 separated by \".\", such as "
         "0.22.33.44.55.66"},
        {MacKeyword, "00:1A:2B:3C:4D:5E",
         "The MAC address takes six numbers from 0 to 255 separated by \".\""},
        {MacKeyword, "", "The MAC address takes six numbers"},
        // a port is one number that a TCP port can be
        {PortKeyword, "54321", nullptr},
        {PortKeyword, "1", nullptr},
        {PortKeyword, "65535", nullptr},
        {PortKeyword, "", "The port takes one number from 1 to 65535"},
        {PortKeyword, "0", "The port takes one number from 1 to 65535"},
        {PortKeyword, "65536", "The port takes one number from 1 to 65535"},
        {PortKeyword, "99999", "The port takes one number from 1 to 65535"},
        {PortKeyword, "99999999999", "The port takes one number from 1 to 65535"},
        {PortKeyword, "54.321", "The port may hold only digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " " + c.value);
        const std::optional<QString> refused = RefusedValue(c.keyword, QString::fromLatin1(c.value));
        if (!c.says) {
            // gtest streams the message only when the expectation fails, so refused is
            // dereferenced only when it holds a value.
            EXPECT_FALSE(refused) << refused->toStdString();
            continue;
        }
        // ASSERT ends this test on failure, so the dereference below never touches an empty
        // optional.
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->contains(QString::fromLatin1(c.says))) << refused->toStdString();
    }
    // A port is a number, not an address.
    EXPECT_FALSE(RefusedValue(PortKeyword, QStringLiteral("54321")));
}

// The cases fix when gathering ends: a "#" anywhere in the new chunk, a chunk that starts with CR,
// or more than 45 gathered characters (45 keeps waiting, 46 ends). A lone LF, or a CR later in the
// chunk, keeps gathering, and an ended entry empties pending.
TEST(LanCommands, SerialTextIsGatheredUntilItEnds) {
    const QString twenty = QString(20, QLatin1Char('a'));
    const QString fifty = QString(50, QLatin1Char('b'));
    struct Case {
        const char* name;
        QStringList chunks;
        QStringList after;  // what each chunk brings out ("-": nothing)
        QString pendingEnd; // what is left gathered
    } cases[] = {
        {"hash at the end", {"$IP=1.2.3.4#"}, {"$IP=1.2.3.4#"}, ""},
        {"hash inside", {"ab#cd"}, {"ab#cd"}, ""},
        {"ok then line end", {"ok", "\r\n"}, {"-", "ok\r\n"}, ""},
        {"line feed alone does not end", {"ok", "\n"}, {"-", "-"}, "ok\n"},
        {"carriage return later in the chunk does not end", {"ok", "x\r\n"}, {"-", "-"}, "okx\r\n"},
        {"fifty at once", {fifty}, {fifty}, ""},
        {"three twenties", {twenty, twenty, twenty}, {"-", "-", twenty + twenty + twenty}, ""},
        {"forty-five is not yet too long", {QString(45, 'c')}, {"-"}, QString(45, 'c')},
        {"forty-six is", {QString(45, 'c'), "d"}, {"-", QString(45, 'c') + "d"}, ""},
        {"empty chunk adds nothing", {"ab", "", "#"}, {"-", "-", "ab#"}, ""},
        {"hash in an earlier chunk does not end a later one", {"a#", "b"}, {"a#", "-"}, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pending for each case, so text left by one case cannot end or lengthen the next.
        QString pending;
        // Keeps the chunks and their expectations paired, so after[i] is always in range.
        ASSERT_EQ(c.chunks.size(), c.after.size());
        for (int i = 0; i < c.chunks.size(); ++i) {
            const std::optional<QString> entry = CollectSerial(pending, c.chunks[i]);
            if (c.after[i] == QLatin1String("-")) {
                // The streamed entry is evaluated only on failure, that is, only when it holds a
                // value.
                EXPECT_FALSE(entry) << "chunk " << i << ": " << entry->toStdString();
            } else {
                ASSERT_TRUE(entry) << "chunk " << i;
                EXPECT_EQ(*entry, c.after[i]);
            }
        }
        // What remains gathered after the last chunk; it is empty when the last chunk ended an
        // entry.
        EXPECT_EQ(pending, c.pendingEnd);
    }
}

// LanEntries splits the data on "#" and, within each piece, drops the text up to a "$". For
// example, "a#b$c#d" splits into "a", "b$c" and "d", which gives "a", "c" and "d". A trailing "#"
// leaves an empty last entry, and empty data gives one empty entry.
TEST(LanCommands, TcpDataBecomesEntries) {
    struct Case {
        const char* data;
        QStringList entries;
    } cases[] = {
        {"$IP=192.168.1.10#$MASK=255.255.255.0#", {"IP=192.168.1.10", "MASK=255.255.255.0", ""}},
        {"xyz$abc", {"abc"}},
        {"abc", {"abc"}},
        {"def#", {"def", ""}},
        {"", {""}},
        {"#", {"", ""}},
        {"a$", {""}},
        {"a#b$c#d", {"a", "c", "d"}},
        {"ok\r\n", {"ok\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(LanEntries(QString::fromLatin1(c.data)), c.entries);
    }
}

} // namespace
