/*
 * Walks the text once; the growing result doubles as the record of characters already seen.
 */
#include "TypedText.h"

QString RefusedChars(const QString& text, const std::function<bool(QChar)>& allowed) {
    QString refused;
    for (const QChar c : text)
        if (!allowed(c) && !refused.contains(c)) refused += c;
    return refused;
}
