/*
 * Builds the module's "!keyword(value.);" serial commands and their "@"-prefixed LAN form, and
 * checks a typed network value before it goes into one. RefusedValue first lists any characters
 * the box does not take, then checks the value's form. It returns a message, or nothing when the
 * value passes. CollectSerial gathers serial chunks into one entry across calls, and LanEntries
 * cuts a whole read at each "#".
 */
#include "LanCommands.h"

#include "TypedText.h"

#include <QStringList>

#include <cstring>

namespace brannic {

QString SerialCommand(const char* keyword, const QString& value) {
    return QLatin1Char('!') + QLatin1String(keyword) + QLatin1Char('(') + value + QLatin1String(".);");
}

QString LanCommand(const char* keyword, const QString& value) {
    return QLatin1Char('@') + SerialCommand(keyword, value);
}

namespace {
// Numbers from 0 to 255 separated by ".", count of them.
bool DottedNumbers(const QString& value, int count) {
    // Empty parts are kept, so "1..2.3" splits into four parts, one of them empty, and is refused.
    const QStringList parts = value.split(QLatin1Char('.'));
    if (parts.size() != count) return false;
    for (const QString& part : parts) {
        bool ok = false;
        // A part such as "256" fails, while "010" reads as 10 and passes.
        if (part.isEmpty() || part.toInt(&ok) > 255 || !ok) return false;
    }
    return true;
}

// A TCP port: 0 is none, and the module keeps 16 bits.
bool PortNumber(const QString& value) {
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && n >= 1 && n <= 65535;
}
} // namespace

std::optional<QString> RefusedValue(const char* keyword, const QString& value) {
    // Keywords are compared by content, and any keyword that is not the address, mask, MAC or port
    // keyword is named as the gateway.
    const bool port = std::strcmp(keyword, PortKeyword) == 0;
    const bool mac = std::strcmp(keyword, MacKeyword) == 0;
    const char* box = std::strcmp(keyword, AddressKeyword) == 0 ? "IP address"
                      : std::strcmp(keyword, MaskKeyword) == 0  ? "mask"
                      : mac                                     ? "MAC address"
                      : port                                    ? "port"
                                                                : "gateway";
    // The form the box takes: the module reads the value as that many numbers, and one that
    // reads otherwise leaves it unreachable.
    const QString form =
        port  ? QStringLiteral("The port takes one number from 1 to 65535, such as 54321.\n")
        : mac ? QStringLiteral("The MAC address takes six numbers from 0 to 255 separated by \".\", "
                               "such as 0.22.33.44.55.66.\n")
              : QStringLiteral("The %1 takes four numbers from 0 to 255 separated by \".\", such as %2.\n")
                    .arg(QLatin1String(box), std::strcmp(keyword, MaskKeyword) == 0
                                                 ? QStringLiteral("255.255.255.0")
                                                 : QStringLiteral("192.168.1.10"));
    // The port takes digits only, while every other box also takes ".".
    const QString refused =
        RefusedChars(value, [port](QChar c) { return IsAsciiDigit(c) || (!port && c == QLatin1Char('.')); });
    if (!refused.isEmpty()) {
        QStringList shown;
        for (const QChar c : refused)
            shown << (c == QLatin1Char(' ') ? QStringLiteral("blank") : QString(c));
        return QStringLiteral("The %1 may hold only digits%2, not: %3\n%4Nothing was sent.")
            .arg(QLatin1String(box), port ? QString() : QStringLiteral(" and \".\""),
                 shown.join(QLatin1Char(' ')), form);
    }
    // An empty value passes the character check but fails here, so an empty port gives "The port
    // box is empty.".
    if (port ? !PortNumber(value) : !DottedNumbers(value, mac ? 6 : 4)) {
        const QString what = value.isEmpty()
                                 ? QStringLiteral("The %1 box is empty.").arg(QLatin1String(box))
                                 : QStringLiteral("\"%1\" is not a valid %2.").arg(value, QLatin1String(box));
        return what + QLatin1Char('\n') + form + QStringLiteral("Nothing was sent.");
    }
    return std::nullopt;
}

std::optional<QString> CollectSerial(QString& pending, const QString& chunk) {
    if (chunk.isEmpty()) return std::nullopt;
    pending += chunk;
    // The test looks at this chunk only, so a chunk of "ab#cd" releases everything pending,
    // including the "cd" after the "#".
    if (pending.size() > SerialEntryLength || chunk.contains(QLatin1Char('#')) ||
        chunk.startsWith(QLatin1Char('\r'))) {
        QString entry;
        entry.swap(pending);
        return entry;
    }
    return std::nullopt;
}

// Each "#" ends an entry, a "$" drops the text before it, and the remainder is always appended;
// for example "$A#$B#" gives "A", "B" and "".
QStringList LanEntries(const QString& data) {
    QStringList entries;
    QString line;
    for (const QChar c : data) {
        if (c == QLatin1Char('#')) {
            entries << line;
            line.clear();
        } else {
            line += c;
        }
        if (c == QLatin1Char('$')) line.clear();
    }
    entries << line;
    return entries;
}

} // namespace brannic
