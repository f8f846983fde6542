#include "Frame.h"

#include "DeviceTable.h"
#include "FieldSplit.h"
#include "platform/Convert.h"
#include "platform/LineText.h"

namespace {
// Replies are judged as views into what was received: no copy until one is taken.
int CrcOf(QStringView text) {
    if (text.size() < 3) return -1;
    int sum = text.startsWith(QLatin1Char('$')) ? 0 : 36;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const qsizetype end = colon < 0 ? text.size() : colon;
    for (qsizetype i = 0; i < end; ++i) {
        // The logger sums the bytes it receives.
        const int b = LineByte(text.at(i));
        sum += b < 0 ? '?' : b;
        if (sum >= 256) sum -= 255;
    }
    if (colon < 0) return sum;
    qsizetype comma = text.indexOf(QLatin1Char(','), colon + 1);
    if (comma < 0) comma = text.size();
    char16_t digits[3];
    qsizetype first = 3;
    for (int v = sum; first == 3 || v > 0; v /= 10)
        digits[--first] = char16_t(u'0' + v % 10);
    return text.mid(colon + 1, comma - colon - 1) == QStringView(digits + first, 3 - first) ? 0 : 1;
}

bool AcceptableView(QStringView reply) {
    return CrcOf(reply) == 0 || reply.contains(QLatin1String("Message"));
}
} // namespace

int PacketCRC(const QString& text) {
    return CrcOf(text);
}

QString BraceCommand(const QString& command) {
    return QStringLiteral("A{") + command.mid(1);
}

QString CommandFrame(const QString& command, const QString& id, bool brace) {
    // Built in place: at LAN speed a frame is made hundreds of times a second.
    const QString crc = QString::number(PacketCRC(command));
    QString frame;
    frame.reserve(command.size() + crc.size() + id.size() + 3);
    frame.append(command).append(u':').append(crc).append(u',').append(id).append(u';');
    // The earlier build closes the frame itself; Tavrin replaces the first ";", which may
    // stand inside the command.
    if (brace)
        frame[CurrentEdition().braceReplacesLastSemicolon() ? frame.lastIndexOf(QLatin1Char(';'))
                                                            : frame.indexOf(QLatin1Char(';'))] =
            QLatin1Char('}');
    return frame;
}

QString SerialOutput(const QString& frame, int copies) {
    QString out;
    for (int i = 0; i < copies; ++i)
        out += QStringLiteral("111") + frame;
    return out;
}

namespace {
// Where the first acceptable packet of received lies; false, with start after the last "$"
// or rejected "#", when there is none. No copies are made until a packet is judged (replies
// arrive many times per second while polling).
bool FindAcceptable(QStringView all, qsizetype& start, qsizetype& length) {
    start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all.at(i);
        if (c == QLatin1Char('$')) {
            start = i + 1;
        } else if (c == QLatin1Char('#')) {
            if (AcceptableView(all.mid(start, i - start + 1))) {
                length = i - start + 1;
                return true;
            }
            start = i + 1;
        }
    }
    length = all.size() - start;
    return false;
}
} // namespace

QString CleanPacket(const QString& received) {
    qsizetype start = 0, length = 0;
    FindAcceptable(received, start, length);
    return received.mid(start, length);
}

bool TakeAcceptablePacket(const QString& received, QString& packet) {
    qsizetype start = 0, length = 0;
    // What follows the last "#" counts too when it is acceptable on its own (a message).
    if (!FindAcceptable(received, start, length) && !AcceptableView(QStringView(received).mid(start, length)))
        return false;
    packet = received.mid(start, length);
    return true;
}

bool IsAcceptable(const QString& reply) {
    return AcceptableView(reply);
}

namespace {
// "AExportDay(1,2)" and its brace form "A{ExportDay(1,2)" both name "ExportDay".
QStringView CommandName(QStringView command) {
    if (command.startsWith(QLatin1Char('A'))) command = command.mid(1);
    if (command.startsWith(QLatin1Char('{'))) command = command.mid(1);
    const qsizetype open = command.indexOf(QLatin1Char('('));
    return open < 0 ? command : command.left(open);
}
} // namespace

bool IsCrcReport(const QString& reply, const QString& command) {
    if (!reply.contains(QLatin1String("CRC"))) return false;
    const QStringView name = CommandName(command);
    // The reply's keyword is its first field, split as SplitFields splits it.
    return name.isEmpty() || SplitKeepingTheRest(reply, QStringLiteral(":,()"), 1).value(0) != name;
}

QStringList SplitLanPackets(const QString& reply) {
    QStringList packets;
    QString collected;
    for (const QChar c : reply) {
        if (c == QLatin1Char('#')) {
            if (collected.contains(QLatin1Char('('))) packets.append(collected);
            collected.clear();
        }
        collected.append(c);
        if (c == QLatin1Char('$')) collected.clear();
    }
    return packets;
}

int ComPortNumber(const QString& address) {
    const qsizetype at = address.toUpper().indexOf(QLatin1String("COM"));
    if (at < 0) return -1;
    return StrToInt(address.mid(at + 3));
}

void LimitReceived(QString& text) {
    if (text.size() > ReceiveLimit) text.remove(0, text.size() - ReceiveLimit);
}
