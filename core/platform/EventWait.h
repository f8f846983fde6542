#pragma once
// Waiting on the window thread. The original slept in small steps and pumped window messages;
// here a wait runs the event loop, sleeps in the kernel between events, and ends as soon as
// what it waits for has happened or its deadline has passed.
#include <functional>

// Called before the application object is made: Qt's own poll loop instead of GLib's. A
// download wakes the loop at every reply, and GLib's loop costs a third more per wake (it
// rebuilds its poll list whenever a socket pauses its notifier). Nothing here needs GLib: the
// file dialogs are Qt's own. A QT_NO_GLIB already set is left as it is.
void UseQtEventLoop();

// Runs the event loop for ms milliseconds (a "pump"); Pump(0) handles what is pending. What the
// loop delivers meanwhile (a click, a timer) is work of its own, not the waiting work's
// (EventsOfOthers, Dialogs.h).
void Pump(int ms);

// Runs the event loop until done() is true or ms milliseconds have passed; true when done.
// done() is tested after every batch of events, so whatever makes it true must arrive as an
// event (socket data, a timer, a posted call, a click).
bool WaitUntil(const std::function<bool()>& done, int ms);

// A prescribed pause during which no click or key is handled: the window still repaints, but
// the user cannot start or disturb an exchange. Socket and serial data are still delivered, so a
// receiver that must not see data during the pause holds it itself.
void PauseWithoutInput(int ms);
