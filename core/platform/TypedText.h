#pragma once
// What a user types into a box that becomes part of a command: only the characters the box
// takes go on the line, so that a typed value can never end the command or add another.
#include <QString>
#include <functional>

// The characters of text that allowed() refuses, each once, in the order they first appear.
QString RefusedChars(const QString& text, const std::function<bool(QChar)>& allowed);

inline bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
inline bool IsAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
