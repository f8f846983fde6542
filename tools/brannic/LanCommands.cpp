#include "LanCommands.h"

namespace brannic {

QString SerialCommand(const char* keyword, const QString& value) {
    return QLatin1Char('!') + QLatin1String(keyword) + QLatin1Char('(') + value + QLatin1String(".);");
}

QString LanCommand(const char* keyword, const QString& value) {
    return QLatin1Char('@') + SerialCommand(keyword, value);
}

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
