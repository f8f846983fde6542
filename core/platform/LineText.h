#pragma once
// Text on a logger's or module's line: Windows-1256, one byte per character, both ways. The
// earlier Windows programs wrote sensor names in that code page, and loggers keep them so.
#include <QByteArray>
#include <QString>

// The text that bytes from a line stand for.
QString FromLine(const QByteArray& bytes);

// The byte that carries c on the line, or -1 when Windows-1256 has none for it. The Persian
// yeh and Persian and Arabic-Indic digits are carried as Windows sent them (0xED, ASCII digits).
int LineByte(QChar c);

// The characters of text that the line cannot carry, each once, in order; empty when all can.
QString UncarriedChars(const QString& text);

// text as bytes on the line. A character the line cannot carry becomes '?': check the text
// with UncarriedChars before anything is sent.
QByteArray ToLine(const QString& text);

// Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits as the ASCII digits they
// are, the rest of text unchanged: the Persian keyboard types the former.
QString AsciiDigits(QString text);
