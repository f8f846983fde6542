/*
 * Holds one replaceable clock: Now() calls the installed function when there is one, and otherwise
 * reads the PC's local time.
 */
#include "Clock.h"

#include <QElapsedTimer>
#include <memory>

namespace {
std::function<QDateTime()>& clockSlot() {
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime Now() {
    return clockSlot() ? clockSlot()() : QDateTime::currentDateTime();
}

void SetClock(std::function<QDateTime()> clock) {
    clockSlot() = std::move(clock);
}

void SetFixedClock(const QDateTime& start, bool running) {
    if (!running) {
        SetClock([start] { return start; });
        return;
    }
    // The shared pointer keeps the timer alive in every copy of the clock function.
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    SetClock([start, elapsed] { return start.addMSecs(elapsed->elapsed()); });
}
