/*
 * Converts between bytes on the line and text using a code page table built once, on first use.
 * FromLine maps each byte through a 256-entry table. LineByte, ToLine and UncarriedChars look
 * characters up in a reverse hash, and code points below 0x80 skip the hash. Both directions keep
 * one byte per character, so output length always equals input length.
 */
#include "LineText.h"

#include <QHash>

#include <array>
#include <iconv.h>

namespace {
// toUnicode has one entry per byte value. toByte is its reverse, plus the keyboard characters
// inserted after the loop.
struct CodePage {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, uchar> toByte;

    CodePage() {
        iconv_t cd = iconv_open("UTF-16LE", "CP1256");
        for (int b = 0; b < 256; ++b) {
            char in = char(b);
            char16_t out = 0;
            char* src = &in;
            size_t inLeft = 1;
            char* dst = reinterpret_cast<char*>(&out);
            size_t outLeft = sizeof out;
            // Without iconv's table the upper half still round-trips as Latin-1.
            if (cd == iconv_t(-1) || iconv(cd, &src, &inLeft, &dst, &outLeft) == size_t(-1) || outLeft != 0)
                out = char16_t(b);
            // When two bytes decode to the same character, QHash::insert keeps the later byte, so
            // encoding picks the higher one.
            toUnicode[size_t(b)] = out;
            toByte.insert(out, uchar(b));
        }
        if (cd != iconv_t(-1)) iconv_close(cd);
        // What the Persian keyboard types and the code page lacks goes out as Windows itself
        // sent it: the Persian yeh as the Arabic one, Persian and Arabic-Indic digits as digits.
        toByte.insert(u'\u06CC', 0xED);
        // Both digit ranges map by offset: U+06F3 and U+0663 each become the byte '3'.
        for (char16_t d = 0; d < 10; ++d) {
            toByte.insert(char16_t(0x06F0 + d), uchar('0' + d));
            toByte.insert(char16_t(0x0660 + d), uchar('0' + d));
        }
    }
};

const CodePage& codePage() {
    // The function-local static builds the table once, on the first conversion, and its
    // initialisation is thread-safe under the language rules.
    static const CodePage page;
    return page;
}
} // namespace

QString FromLine(const QByteArray& bytes) {
    const auto& table = codePage().toUnicode;
    // Sized to the byte count because each byte yields exactly one UTF-16 unit.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes)
        *out++ = QChar(table[uchar(b)]);
    return text;
}

int LineByte(QChar c) {
    // ASCII, control characters such as CR and LF included, is taken as itself without a table
    // lookup.
    if (c.unicode() < 0x80) return c.unicode();
    const auto& toByte = codePage().toByte;
    const auto it = toByte.constFind(c.unicode());
    return it == toByte.cend() ? -1 : int(*it);
}

QString UncarriedChars(const QString& text) {
    QString bad;
    for (const QChar c : text)
        if (LineByte(c) < 0 && !bad.contains(c)) bad += c;
    return bad;
}

QByteArray ToLine(const QString& text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const int b = LineByte(c);
        *out++ = b < 0 ? '?' : char(b);
    }
    return bytes;
}

QString AsciiDigits(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // Only digits are rewritten; the Persian yeh and every other letter stay as typed.
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
    }
    return text;
}
