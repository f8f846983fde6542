#include "EventWait.h"

#include "MessageBoxes.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <memory>
#include <vector>

namespace {
// A wait in progress on this thread; the innermost is last.
struct WaitFrame {
    const std::function<bool()>* done;
    bool woken = false;
};
thread_local std::vector<WaitFrame*> waitFrames;

// Qt's own loop sends the posted events and then sleeps within the same call, so a posted call
// that settles a wait (or runs a nested loop during which its reply comes) would leave the wait
// asleep until some later event. Just before the loop sleeps, the innermost wait looks once per
// round and, when it is settled, wakes the loop.
void hookBeforeSleep() {
    thread_local QPointer<QAbstractEventDispatcher> hooked;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || hooked == dispatcher) return;
    hooked = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [dispatcher] {
        if (waitFrames.empty()) return;
        WaitFrame* frame = waitFrames.back();
        if (frame->woken || !*frame->done || !(*frame->done)()) return;
        frame->woken = true;
        dispatcher->wakeUp();
    });
}

bool waitLoop(const std::function<bool()>& done, int ms, QEventLoop::ProcessEventsFlags flags) {
    QDeadlineTimer deadline(ms < 0 ? 0 : ms);
    if (done && done()) return true;
    const EventsOfOthers others;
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
    hookBeforeSleep();
    WaitFrame frame{&done};
    waitFrames.push_back(&frame);
    struct Pop {
        ~Pop() { waitFrames.pop_back(); }
    } pop;
    // The timer only wakes the loop at the deadline. One per depth of nested waits, kept for
    // the next wait at that depth: a LAN exchange waits a few microseconds, and making a timer
    // for each cost a good part of that.
    thread_local std::vector<std::unique_ptr<QTimer>> wakeTimers;
    if (wakeTimers.size() < waitFrames.size()) {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, [] {});
        wakeTimers.push_back(std::move(timer));
    }
    QTimer& wake = *wakeTimers[waitFrames.size() - 1];
    wake.start(ms < 0 ? 0 : ms);
    struct Stop {
        QTimer& timer;
        ~Stop() { timer.stop(); }
    } stop{wake};
    while (!deadline.hasExpired()) {
        // Blocks in the kernel until an event comes; at the latest the wake timer's.
        frame.woken = false;
        QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
        if (done && done()) return true;
    }
    return done && done();
}
} // namespace

void UseQtEventLoop() {
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
}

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
