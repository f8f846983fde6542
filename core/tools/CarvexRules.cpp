#include "CarvexRules.h"

#include "FieldSplit.h"
#include "Frame.h"
#include "platform/Convert.h"
#include "platform/LineText.h"
#include "platform/TypedText.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace carvex {

namespace {
const QString Separators = QStringLiteral("=:,()");

const QString& token(const QStringList& tokens, int index) {
    if (index >= tokens.size()) throw EListError(index);
    return tokens[index];
}
} // namespace

QString ModuleCommand(const QString& name, const QString& argument, const QString& id) {
    return QStringLiteral("A{") + name + QLatin1Char('(') + argument + QStringLiteral("),") + id +
           QLatin1Char('}');
}

QString SiteSettingsCommand(int period, const QString& delay, int alarmType, int calendar,
                            const QString& id) {
    const QString text =
        QStringLiteral("A{SetSitePara(%1,%2,%3,%4)").arg(period).arg(delay).arg(alarmType).arg(calendar);
    return text + QStringLiteral(":%1,%2}").arg(PacketCRC(text)).arg(id);
}

bool IsCreditCode(const QString& code) {
    return code.size() == CreditCodeLength && RefusedChars(code, IsAsciiDigit).isEmpty();
}

QString CreditQueryCommand(const QString& id) {
    return ModuleCommand(QStringLiteral("GSM"), QStringLiteral("ATD*141*1#;"), id);
}

QString CreditTopUpCommand(const QString& code, const QString& id) {
    return ModuleCommand(QStringLiteral("GSM"), QStringLiteral("ATD*141*") + code + QStringLiteral("#;"), id);
}

QStringList SplitDeviceFields(const QString& line) {
    return SplitDroppingTheRest(line, Separators);
}

QStringList SplitAnswerTokens(const QString& answer) {
    return SplitKeepingTheRest(answer, Separators);
}

namespace {
// Blanks between "COM" and the number are how people write it ("COM 3"): still that port.
const QRegularExpression ComText(QStringLiteral("^COM\\s*([0-9]+)$"),
                                 QRegularExpression::CaseInsensitiveOption |
                                     QRegularExpression::UseUnicodePropertiesOption);
const QRegularExpression HostName(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*\\.?$"));
} // namespace

QString PortOrHost(const QString& text) {
    return AsciiDigits(text).trimmed();
}

bool IsSerialText(const QString& text) {
    return ComText.match(PortOrHost(text)).hasMatch();
}

bool IsHostText(const QString& text) {
    const QString host = PortOrHost(text);
    if (host.isEmpty() || IsSerialText(host)) return false;
    return HostName.match(host).hasMatch() || !QHostAddress(host).isNull();
}

std::optional<int> SerialPortNumber(const QString& text) {
    const auto m = ComText.match(PortOrHost(text));
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const int number = m.captured(1).toInt(&ok);
    if (!ok) return std::nullopt;
    return number;
}

bool UsableDeviceLine(const QStringList& fields) {
    if (fields.size() < 8) return false;
    const QString port = PortOrHost(fields[2]);
    const bool portName =
        port.startsWith(QLatin1String("com"), Qt::CaseInsensitive) && !port.contains(QLatin1Char('.'));
    return !portName || SerialPortNumber(port).has_value();
}

QString BadPortNumberMessage(const QString& text) {
    return QStringLiteral("شماره پورت نادرست است: ") + PortOrHost(text);
}

QString NeitherPortNorHostMessage(const QString& text) {
    return QStringLiteral("«%1» نه پورت سریال است و نه نشانی دستگاه.\n"
                          "پورت را مانند COM3 و نشانی را مانند 192.168.1.10 بنویسید؛ چیزی فرستاده نشد.")
        .arg(text.trimmed());
}

namespace {
struct BoxRule {
    QString name;  // as the window names the box
    QString takes; // what the box takes, in words
    std::function<bool(QChar)> allowed;
};

bool atCommandChar(QChar c) {
    static const QString marks = QStringLiteral(" +=?;#*\",.:&%^/-_!@");
    return IsAsciiDigit(c) || IsAsciiLetter(c) || marks.contains(c);
}

BoxRule ruleOf(TypedBox box) {
    const auto digits = [](QChar c) { return IsAsciiDigit(c); };
    const QString numberTakes = QStringLiteral("رقم، و + در آغاز شماره (فاصله و - کنار گذاشته می شوند)");
    switch (box) {
    case TypedBox::NewNumber:
        return {QStringLiteral("شماره جدید"), numberTakes, digits};
    case TypedBox::NumberToDelete:
        return {QStringLiteral("شماره حذفی"), numberTakes, digits};
    case TypedBox::CreditCode:
        return {QStringLiteral("رمز شارژ"), QStringLiteral("رقم"), digits};
    case TypedBox::Delay:
        return {QStringLiteral("تاخیر اتصال"), QStringLiteral("رقم"), digits};
    case TypedBox::Site:
        return {QStringLiteral("اتصال به سایت"), QStringLiteral("حرف انگلیسی، رقم و ,"),
                [](QChar c) { return IsAsciiDigit(c) || IsAsciiLetter(c) || c == QLatin1Char(','); }};
    case TypedBox::AtCommand:
        return {QStringLiteral("فرمان AT"),
                QStringLiteral("حرف انگلیسی، رقم، فاصله و  + = ? ; # * \" , . : & % ^ / - _ ! @"),
                atCommandChar};
    case TypedBox::DeviceId:
        return {QStringLiteral("آی دی دستگاه"), QStringLiteral("حرف انگلیسی و رقم"),
                [](QChar c) { return IsAsciiDigit(c) || IsAsciiLetter(c); }};
    }
    return {};
}

// A refused character as the message shows it: blanks and control characters by name.
QString shown(QChar c) {
    if (c == QLatin1Char(' ')) return QStringLiteral("فاصله");
    if (c.category() == QChar::Other_Control || c.isSpace())
        return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return c;
}
} // namespace

TypedValue TakeTyped(TypedBox box, const QString& text) {
    const BoxRule rule = ruleOf(box);
    TypedValue typed{AsciiDigits(text), {}};
    const bool phone = box == TypedBox::NewNumber || box == TypedBox::NumberToDelete;
    // Numbers are written in groups ("+98 912 123 4567", "0912-123-4567"); the module takes
    // the digits alone.
    if (phone) typed.value.removeIf([](QChar c) { return c.isSpace() || c == QLatin1Char('-'); });
    // The usual leading + of a telephone number is the only mark a number takes.
    const QString checked =
        phone && typed.value.startsWith(QLatin1Char('+')) ? typed.value.mid(1) : typed.value;
    const QString refused = RefusedChars(checked, rule.allowed);
    if (refused.isEmpty()) {
        if (phone && checked.isEmpty())
            typed.refusal = QStringLiteral("«%1» رقمی ندارد؛ چیزی فرستاده نشد.").arg(rule.name);
        return typed;
    }
    QStringList list;
    for (const QChar c : refused)
        list << shown(c);
    typed.refusal =
        QStringLiteral("«%1» این نویسه ها را نمی پذیرد: %2\nتنها %3 پذیرفته است؛ چیزی فرستاده نشد.")
            .arg(rule.name, list.join(QLatin1String("  ")), rule.takes);
    return typed;
}

AnswerFill ReadAnswer(const QString& answer) {
    AnswerFill fill;
    const QStringList tokens = SplitAnswerTokens(answer);
    try {
        if (tokens[0] == QLatin1String("$Site_para")) {
            fill.kind = AnswerFill::SiteSettings;
            fill.period = StrToInt(token(tokens, 1));
            fill.delay = token(tokens, 2);
            fill.alarmType = StrToInt(token(tokens, 3));
            fill.calendar = StrToInt(token(tokens, 4));
        } else if (tokens[0] == QLatin1String("$MyUID")) {
            fill.kind = AnswerFill::UniqueId;
            fill.uniqueId = token(tokens, 2);
            fill.internetId = token(tokens, 1);
        } else if (tokens[0] == QLatin1String("$phoneNumber")) {
            fill.kind = AnswerFill::PhoneNumber;
        }
    } catch (const EConvertError& e) {
        fill.failure = e.message();
    }
    return fill;
}

QStringList SerialLines::Receive(const QString& chunk) {
    QStringList lines;
    if (chunk.isEmpty()) return lines;
    arrivedSinceTick = true;
    for (const QChar c : chunk) {
        // A quoted "#" followed by the "$" of the next answer or by a line end was the answer's
        // own end after all: a stray quote must not take the next answer into this one.
        if (end_ == AfterQuotedHash &&
            (c == QLatin1Char('$') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))) {
            pendingLine.chop(1);
            lines << pendingLine;
            pendingLine.clear();
            quoted_ = false;
            end_ = AfterHash;
        }
        // A "#" inside double quotes is the module's text ("Dial *140# for packs"), not an end.
        if (c == QLatin1Char('#') && quoted_) {
            end_ = AfterQuotedHash;
            pendingLine += c;
            continue;
        }
        if (c == QLatin1Char('\n') && end_ != InLine) {
            end_ = InLine;
            continue;
        }
        if (c == QLatin1Char('\r') && end_ == AfterHash) {
            end_ = AfterCr;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('#')) {
            lines << pendingLine;
            pendingLine.clear();
            // A line end always ends the answer: an unmatched quote holds nothing beyond it.
            quoted_ = false;
            end_ = c == QLatin1Char('#') ? AfterHash : c == QLatin1Char('\r') ? AfterCr : InLine;
            continue;
        }
        end_ = InLine;
        if (c == QLatin1Char('"')) quoted_ = !quoted_;
        pendingLine += c;
    }
    return lines;
}

QStringList AnswerLines(const QString& answer) {
    SerialLines reader;
    QStringList lines = reader.Receive(answer);
    // The end of what was read is the end of its last answer.
    if (reader.EndsWithQuotedHash()) reader.pendingLine.chop(1);
    if (!reader.pendingLine.isEmpty()) lines << reader.pendingLine;
    return lines;
}

std::optional<QString> SerialLines::Tick() {
    // Text that is still arriving waits for its end, or for a tick without more of it.
    if (arrivedSinceTick) {
        arrivedSinceTick = false;
        return std::nullopt;
    }
    if (pendingLine.isEmpty()) return std::nullopt;
    // What the tick shows is ended: a quote left open in it holds nothing after it.
    quoted_ = false;
    end_ = InLine;
    QString line;
    line.swap(pendingLine);
    return line;
}

} // namespace carvex
