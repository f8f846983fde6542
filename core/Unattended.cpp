/*
 * Routes messages from work nobody started into the message list, each text at most once per clock
 * hour. UnattendedWork puts an HourlyOnce and a line sink into two file-static slots for its
 * lifetime and gives back the earlier pair when it ends, so instances nest like a stack. While one
 * lives, its NobodyStarted member sends every platform box through listOnce, and Notice and
 * ListLineDue use the same slots. Without a live instance no line reaches the list.
 * DeviceMessageText cuts the text out of a logger's "Message(" reply.
 */
#include "Unattended.h"

#include "platform/Clock.h"

#include <utility>

namespace {
std::function<void(const QString&)>& sink() {
    static std::function<void(const QString&)> line;
    return line;
}

HourlyOnce*& told() {
    static HourlyOnce* once = nullptr;
    return once;
}

void listOnce(const QString& line) {
    // Both the sink and the HourlyOnce must be installed; otherwise the line is dropped silently.
    if (sink() && told() && told()->FirstThisHour(line, Now())) sink()(line);
}
} // namespace

bool HourlyOnce::FirstThisHour(const QString& text, const QDateTime& now) {
    // Cuts now to the start of its hour: 14:37:12 becomes 14:00. A different hour or date clears
    // the set, so a text told at 14:10 is new again at 15:00.
    const QDateTime hour(now.date(), QTime(now.time().hour(), 0));
    if (hour != hour_) {
        hour_ = hour;
        told_.clear();
    }
    if (told_.contains(text)) return false;
    told_.insert(text);
    return true;
}

// std::exchange saves the slots of any outer instance before installing this one's. Instances must
// end in reverse order of construction, or the slots are left pointing at a dead HourlyOnce.
UnattendedWork::UnattendedWork(HourlyOnce& told, std::function<void(const QString&)> line)
    : previousTold_(std::exchange(::told(), &told)), previous_(std::exchange(sink(), std::move(line))),
      boxes_([](const QString& text) {
          // The list is a list of lines: a box's line breaks (CR in the earlier texts) stay breaks.
          QString line = text;
          listOnce(line.replace(QLatin1Char('\r'), QLatin1Char('\n')));
      }) {}

UnattendedWork::~UnattendedWork() {
    sink() = std::move(previous_);
    told() = previousTold_;
}

void Notice(const QString& text, const QString& listText) {
    // Work a user started always gets the box with text; listText is ignored then.
    if (!StartedByNobody()) return ShowMessage(text);
    QString line = listText.isEmpty() ? text : listText;
    listOnce(line.replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

bool ListLineDue(const QString& line) {
    if (!StartedByNobody() || !told()) return true;
    // The check also records the line, so asking twice in one hour gives true, then false.
    return told()->FirstThisHour(line, Now());
}

QString DeviceMessageText(const QString& reply) {
    const QString keyword = QStringLiteral("Message(");
    const qsizetype at = reply.indexOf(keyword);
    // Example: "Message(Battery low):76,b#" loses "#", then ":76,b" (the colon follows a ")"),
    // then ")", giving "Battery low". "Message(Hi)" has no colon and gives "Hi".
    if (at < 0) return reply;
    // "Message(" text ")" then, when the frame carries one, ":" checksum "," ID "#".
    QStringView text = QStringView(reply).mid(at + keyword.size());
    if (text.endsWith(QLatin1Char('#'))) text.chop(1);
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0 && text.left(colon).endsWith(QLatin1Char(')'))) text = text.left(colon);
    if (text.endsWith(QLatin1Char(')'))) text.chop(1);
    return text.trimmed().toString();
}

QString DeviceMessageLine(const QString& reply, const QString& deviceId) {
    // The ID follows "=" with no space.
    return DeviceMessageText(reply) + QStringLiteral(" Device ID =") + deviceId;
}
