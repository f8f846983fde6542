#include "EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace {
bool waitLoop(const std::function<bool()>& done, int ms, QEventLoop::ProcessEventsFlags flags) {
    QDeadlineTimer deadline(ms < 0 ? 0 : ms);
    if (done && done()) return true;
    if (ms <= 0) {
        // A pump of no time still handles what is pending.
        if (QCoreApplication::instance()) QCoreApplication::processEvents(flags);
        return done && done();
    }
    if (!QCoreApplication::instance()) {
        // No event loop to run (a plain command-line use): just let the time pass.
        while (!deadline.hasExpired()) {
            QThread::msleep(quint64(qMin<qint64>(deadline.remainingTime(), 10)));
            if (done && done()) return true;
        }
        return done && done();
    }
    // The timer only wakes the loop at the deadline; it needs no slot.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, [] {});
    wake.start(ms < 0 ? 0 : ms);
    while (!deadline.hasExpired()) {
        // Blocks in the kernel until an event comes; at the latest the wake timer's.
        QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
        if (done && done()) return true;
    }
    return done && done();
}
} // namespace

void Pump(int ms) {
    waitLoop({}, ms, QEventLoop::AllEvents);
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
    return waitLoop(done, ms, QEventLoop::AllEvents);
}

void PauseWithoutInput(int ms) {
    // Socket notifiers stay on: excluded, a descriptor with unread data can wake the loop again
    // and again, and the pause spins. Receivers that must not see data hold it themselves.
    waitLoop({}, ms, QEventLoop::ExcludeUserInputEvents);
}
