/*
 * Carries out the rules that need no window: the SIM-module command texts, the field splitters,
 * the tests on port texts and the reading of an answer into an AnswerFill. SerialLines keeps a
 * partly received serial line in RxLine between Receive calls. Its Tick, run from the window's
 * timer, uses RxArrived to show that text only after new input has come in.
 */
#include "CarvexRules.h"

#include "Frame.h"
#include "Unit_Dev.h"
#include "platform/Convert.h"

#include <limits>

namespace carvex {

namespace {
const QString Separators = QStringLiteral("=:,()");

// A missing token throws EListError instead of reading past the end of the list.
const QString& token(const QStringList& tokens, int index) {
    if (index >= tokens.size()) throw EListError(index);
    return tokens[index];
}
} // namespace

QString ModuleCommand(const QString& name, const QString& argument, const QString& id) {
    return QStringLiteral("A{") + name + QLatin1Char('(') + argument + QStringLiteral("),") + id +
           QLatin1Char('}');
}

QString SetSiteParaCommand(int period, const QString& delay, int alarmType, int calendar, const QString& id) {
    const QString text =
        QStringLiteral("A{SetSitePara(%1,%2,%3,%4)").arg(period).arg(delay).arg(alarmType).arg(calendar);
    // The checksum covers the text up to and including ")" only. For example,
    // "A{SetSitePara(5,0,1,0)" is followed by ":" and its PacketCRC, then "," and the id, then
    // "}".
    return text + QStringLiteral(":%1,%2}").arg(PacketCRC(text)).arg(id);
}

bool IsCreditCode(const QString& code) {
    return code.size() == CreditCodeLength;
}

QString CreditQueryCommand(const QString& id) {
    return ModuleCommand(QStringLiteral("GSM"), QStringLiteral("ATD*141*1#;"), id);
}

QString CreditTopUpCommand(const QString& code, const QString& id) {
    return ModuleCommand(QStringLiteral("GSM"), QStringLiteral("ATD*141*") + code + QStringLiteral("#;"), id);
}

QStringList SplitDeviceFields(const QString& line) {
    // The split keeps the text after the last separator as its final field, and removeLast drops
    // it. "a=b,c" splits to a, b, c and comes back as a, b.
    QStringList fields = SplitKeepLast(line, Separators, std::numeric_limits<int>::max());
    fields.removeLast();
    return fields;
}

QStringList SplitAnswerTokens(const QString& answer) {
    return SplitKeepLast(answer, Separators, std::numeric_limits<int>::max());
}

bool IsSerialText(const QString& text) {
    return text.contains(QLatin1String("com"), Qt::CaseInsensitive);
}

bool IsHostText(const QString& text) {
    return text.contains(QLatin1Char('.'));
}

int DeviceLinePortNumber(const QString& portText) {
    // "COM12".mid(3) is "12". A non-number throws from StrToInt.
    return StrToInt(portText.mid(3));
}

std::optional<int> TypedPortNumber(const QString& text) {
    QString digits;
    // Every digit is kept and everything else is skipped, so "COM 1a2" gives 12.
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    if (digits.isEmpty()) return std::nullopt;
    return StrToInt(digits);
}

AnswerFill ReadAnswer(const QString& answer) {
    AnswerFill fill;
    const QStringList tokens = SplitAnswerTokens(answer);
    try {
        if (tokens[0] == QLatin1String("$Site_para")) {
            fill.kind = AnswerFill::SitePara;
            // Fields are read in order, so a conversion that throws leaves this one and every
            // later field empty.
            fill.period = StrToInt(token(tokens, 1));
            fill.delay = token(tokens, 2);
            fill.alarmType = StrToInt(token(tokens, 3));
            fill.calendar = StrToInt(token(tokens, 4));
        } else if (tokens[0] == QLatin1String("$MyUID")) {
            fill.kind = AnswerFill::MyUID;
            // In a $MyUID answer the uid is the third token and id2 the second.
            fill.uid = token(tokens, 2);
            fill.id2 = token(tokens, 1);
        } else if (tokens[0] == QLatin1String("$phoneNumber")) {
            fill.kind = AnswerFill::PhoneNumber;
        }
    } catch (const EConvertError& e) {
        fill.failure = e.message();
    }
    return fill;
}

std::optional<QString> SerialLines::Receive(const QString& chunk) {
    if (chunk.isEmpty()) return std::nullopt;
    // The flag is set for every non-empty chunk, closing ones included, so that the next Tick
    // knows input came in.
    RxArrived = true;
    // The closing chunk's own text is dropped. After "AB", the chunk "\r\nOK" returns "AB", and
    // "OK" is lost.
    if (chunk[0] == QLatin1Char('\r') || chunk[0] == QLatin1Char('#')) {
        QString line;
        line.swap(RxLine);
        return line;
    }
    RxLine += chunk;
    return std::nullopt;
}

std::optional<QString> SerialLines::Tick() {
    // Without new input since the last tick nothing is shown. An already closed line leaves RxLine
    // empty, and the tick shows nothing then too.
    if (!RxArrived) return std::nullopt;
    RxArrived = false;
    if (RxLine.isEmpty()) return std::nullopt;
    QString line;
    line.swap(RxLine);
    return line;
}

void SerialLines::Reset() {
    RxLine.clear();
    RxArrived = false;
}

} // namespace carvex
