/*
 * Sends each notice to a message box or, while an UnattendedNotices scope lives, to that scope's
 * line sink filtered by its HourlyOnce. A scope puts its sink and filter into function-local
 * statics and puts the previous ones back when it ends, so scopes can nest.
 */
#include "Unattended.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"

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
} // namespace

bool HourlyOnce::FirstThisHour(const QString& text, const QDateTime& now) {
    // Each time is cut to the start of its hour: 14:05 and 14:37 both give 14:00, so the set of
    // told texts is cleared only once 15:00 comes.
    const QDateTime hour(now.date(), QTime(now.time().hour(), 0));
    if (hour != hour_) {
        hour_ = hour;
        told_.clear();
    }
    if (told_.contains(text)) return false;
    told_.insert(text);
    return true;
}

UnattendedNotices::UnattendedNotices(HourlyOnce& told, std::function<void(const QString&)> line)
    : previousTold_(std::exchange(::told(), &told)), previous_(std::exchange(sink(), std::move(line))) {}

UnattendedNotices::~UnattendedNotices() {
    sink() = std::move(previous_);
    told() = previousTold_;
}

void Notice(const QString& text) {
    if (!sink() || !told()) return ShowMessage(text);
    if (told()->FirstThisHour(text, Now())) sink()(text);
}
