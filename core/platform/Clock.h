#pragma once
// The one source of "now" for every routine that reads the PC's clock; tests replace it.
#include <QDateTime>
#include <functional>

QDateTime Now();

// Replaces the clock (an empty function restores the PC's clock).
void SetClock(std::function<QDateTime()> clock);

// A clock for tests: starts at a fixed time and moves only when told, or with real time
// from that start when running is true.
void SetFixedClock(const QDateTime& start, bool running = false);
