/*
 * Text rules of the network page: LAN commands, address checks, the server list reply and
 * commands, and the event log. ReadEventLog drives EventRepCommand and ParseEventRep through the
 * caller's send routine. It asks each time for the entry after the last number the logger
 * reported, until an end, a time-out or the limits stop it.
 */
#include "NetworkRules.h"

#include "FieldSplit.h"
#include "platform/Convert.h"
#include "platform/LineText.h"
#include "platform/TypedText.h"

QString LanCommand(const QString& command) {
    QString out = command;
    out.replace(QLatin1Char('.'), QLatin1Char(','));
    return out;
}

std::optional<QString> LanAddress(const QString& text) {
    // Digits are converted first, so the check runs on the ASCII form. A non-empty result from
    // RefusedChars means a character failed the check.
    const QString address = AsciiDigits(text);
    if (!RefusedChars(address, [](QChar c) { return IsAsciiDigit(c) || c == QLatin1Char('.'); }).isEmpty())
        return std::nullopt;
    return address;
}

bool WholeAddress(const QString& address, int count) {
    const QStringList numbers = address.split(QLatin1Char('.'));
    // split keeps empty parts: "1..2.3" has an empty number and fails, and "1.2.3" fails a count
    // of four.
    if (numbers.size() != count) return false;
    for (const QString& number : numbers) {
        bool ok = false;
        if (number.isEmpty() || number.toInt(&ok) > 255 || !ok) return false;
    }
    return true;
}

void ForEachServerGroup(const QString& reply, const std::function<void(const ServerGroup&)>& found) {
    const QStringList tokens = SplitKeepingTheRest(reply, QStringLiteral("(),"));
    // An index past the end throws EListError carrying that index.
    const auto token = [&](qsizetype i) -> const QString& {
        if (i >= tokens.size()) throw EListError(int(i));
        return tokens[i];
    };
    // Starts at 1, so token 0 never opens a group. "Server_IP" only needs to appear inside a
    // token.
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        if (!tokens[i].contains(QLatin1String("Server_IP"))) continue;
        ServerGroup g;
        g.slot = StrToInt(token(i + 1));
        g.ip = token(i + 2);
        g.ids = token(i + 3);
        found(g);
        // Skips the three tokens just used; with the loop's increment, the next token looked at
        // follows the IDs.
        i += 3;
    }
}

QString ServerIpCommand(int slot, const QString& ip, const QString& ids) {
    // The two-string arg fills %2 with ip and %3 with ids.
    return QStringLiteral("ALan_SerIP(%1,%2,%3)").arg(slot).arg(ip, ids);
}

bool BreaksServerCell(const QString& cell, bool idsCell) {
    for (const QChar c : cell)
        if (QStringLiteral(",():;{}$#").contains(c) || c.category() == QChar::Other_Control ||
            (idsCell && c == QLatin1Char('.')))
            return true;
    return false;
}

QString EventRepCommand(int n) {
    // n travels as high and low byte: 300 gives "AEvent_Rep(1,44)".
    return QStringLiteral("AEvent_Rep(%1,%2)").arg(n / 256).arg(n % 256);
}

EventEntry ParseEventRep(const QString& reply) {
    static const QString key = QStringLiteral("EventRep(");
    const qsizetype at = reply.indexOf(key);
    if (at < 0) throw EConvertError(QStringLiteral("'' is not a valid integer value"));
    const qsizetype p = at + key.size();
    qsizetype comma = reply.indexOf(QLatin1Char(','), p);
    if (comma < 0) comma = reply.size();
    // Takes at most four characters before the next comma, or up to the end when there is none.
    // "EventRep(12,Power on)" gives "12".
    const QString number = reply.mid(p, qMin<qsizetype>(comma - p, 4));
    // The number goes back to the logger in the next request: digits only, no sign, blank or
    // "$" that StrToInt would take.
    bool digits = !number.isEmpty();
    for (const QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) digits = false;
    if (!digits) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(number));
    EventEntry e;
    e.number = number.toInt();
    // The text starts where the number does: "EventRep(12,Power on)" gives text "12,Power on".
    qsizetype close = reply.indexOf(QLatin1Char(')'), p);
    if (close < 0) close = reply.size();
    e.text = reply.mid(p, close - p);
    // One line per entry in the file.
    for (QChar& c : e.text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return e;
}

EventLogReading ReadEventLog(const std::function<QString(const QString&)>& send,
                             const std::function<void(int)>& progress) {
    EventLogReading r;
    int n = 0;
    // At most 129 requests, starting at entry 0.
    for (int request = 0; request < EventRequestsMax; ++request) {
        const QString reply = send(EventRepCommand(n));
        if (reply.contains(QLatin1String("Time Out"))) {
            r.failed = true;
            break;
        }
        if (reply.contains(QLatin1String("EndReport("))) break;
        // A reply with neither keyword leaves n unchanged, so the same entry is asked again and
        // one request is used up.
        if (reply.contains(QLatin1String("EventRep("))) {
            const EventEntry e = ParseEventRep(reply);
            // The logger's own numbering drives the next request, not the count of requests. After
            // entry 128, n is 129 and the check below ends the reading.
            n = e.number + 1;
            r.entries.append(e.text);
            if (progress) progress(n);
        }
        if (n > EventLastEntry) break;
    }
    return r;
}
