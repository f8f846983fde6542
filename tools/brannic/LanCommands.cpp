/*
 * Builds the module's set commands for the serial and LAN sides, checks a typed value's characters
 * before it is sent, and cuts received text into log entries. SerialCommand wraps a keyword and a
 * value, and LanCommand puts "@" before that same text. RefusedValue returns a message only when a
 * value holds characters it may not carry. CollectSerial gathers serial text across calls in a
 * caller-held buffer, while LanEntries splits one block of LAN data at once.
 */
#include "LanCommands.h"

#include "TypedText.h"

#include <cstring>

namespace brannic {

// The value is followed by "." inside the brackets: keyword "K" with value "10" gives "!K(10.);".
QString SerialCommand(const char* keyword, const QString& value) {
    return QLatin1Char('!') + QLatin1String(keyword) + QLatin1Char('(') + value + QLatin1String(".);");
}

// LanCommand("K", "10") gives "@!K(10.);".
QString LanCommand(const char* keyword, const QString& value) {
    return QLatin1Char('@') + SerialCommand(keyword, value);
}

std::optional<QString> RefusedValue(const char* keyword, const QString& value) {
    // The port value may hold digits only; every other keyword also allows ".".
    const bool port = std::strcmp(keyword, CmdPort) == 0;
    const QString refused =
        RefusedChars(value, [port](QChar c) { return IsAsciiDigit(c) || (!port && c == QLatin1Char('.')); });
    if (refused.isEmpty()) return std::nullopt;
    // Any keyword that is not IP, mask, MAC or port is named "gateway" in the message.
    const char* box = std::strcmp(keyword, CmdIP) == 0     ? "IP address"
                      : std::strcmp(keyword, CmdMask) == 0 ? "mask"
                      : std::strcmp(keyword, CmdMac) == 0  ? "MAC address"
                      : port                               ? "port"
                                                           : "gateway";
    QStringList shown;
    // A refused blank is written as the word "blank" so that it can be seen in the message.
    for (const QChar c : refused)
        shown << (c == QLatin1Char(' ') ? QStringLiteral("blank") : QString(c));
    return QStringLiteral("The %1 may hold only digits%2, not: %3\nNothing was sent.")
        .arg(QLatin1String(box), port ? QString() : QStringLiteral(" and \".\""),
             shown.join(QLatin1Char(' ')));
}

// The pending text is handed back and emptied when it grows past SerialEntryLength, when the chunk
// holds "#", or when the chunk begins with CR. An empty chunk leaves pending unchanged.
std::optional<QString> CollectSerial(QString& pending, const QString& chunk) {
    if (chunk.isEmpty()) return std::nullopt;
    pending += chunk;
    if (pending.size() > SerialEntryLength || chunk.contains(QLatin1Char('#')) ||
        chunk.startsWith(QLatin1Char('\r'))) {
        QString entry;
        entry.swap(pending);
        return entry;
    }
    return std::nullopt;
}

// "#" closes an entry, and "$" drops everything before it, itself included. "ab$cd#ef" gives "cd"
// and "ef". The last entry is always added, so "x#" gives "x" and an empty entry.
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
