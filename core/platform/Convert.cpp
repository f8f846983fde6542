/*
 * Integer and floating-point reading over text first passed through AsciiDigits; parseInt does the
 * integer work for both StrToInt, which throws, and StrToIntDef.
 */
#include "Convert.h"

#include "LineText.h"

#include <limits>

namespace {
bool parseInt(const QString& text, int& value) {
    int i = 0;
    const int n = int(text.size());
    // Every character up to a space, control characters included, is skipped as blank.
    while (i < n && text[i] <= QChar(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with nothing after it fails, and so does empty text.
    if (i >= n) return false;
    qint64 acc = 0;
    for (; i < n; ++i) {
        const int digit = text[i].isDigit() && text[i].unicode() < 128 ? text[i].unicode() - '0'
                          : (base == 16 && QString("abcdef").contains(text[i].toLower()))
                              ? text[i].toLower().unicode() - 'a' + 10
                              : -1;
        if (digit < 0) return false;
        acc = acc * base + digit;
        // The cap at INT_MAX + 1 lets "-2147483648" through and stops the total from growing
        // without bound.
        if (acc > qint64(std::numeric_limits<int>::max()) + 1) return false;
    }
    if (negative) acc = -acc;
    // "2147483648" passes the cap but fails here because no minus sign follows.
    if (acc > std::numeric_limits<int>::max() || acc < std::numeric_limits<int>::min()) return false;
    value = int(acc);
    return true;
}
} // namespace

int StrToInt(const QString& text) {
    int value = 0;
    if (!parseInt(AsciiDigits(text), value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

int StrToIntDef(const QString& text, int fallback) {
    int value = 0;
    return parseInt(AsciiDigits(text), value) ? value : fallback;
}

double StrToFloat(const QString& text) {
    bool ok = false;
    const QString digits = AsciiDigits(text).trimmed();
    const double value = digits.toDouble(&ok);
    // Blank text throws even if the conversion reported success.
    if (!ok || digits.isEmpty())
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}
