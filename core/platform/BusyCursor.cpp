#include "BusyCursor.h"

namespace {
int quietDepth = 0;
// Inside a busy stretch (a download's many exchanges) the cursor stays as it is: setting it
// again reaches every window each time.
int busyShown = 0;

BusyCursorHooks& cursorHooks() {
    static BusyCursorHooks hooks;
    return hooks;
}
} // namespace

void SetBusyCursorHooks(const BusyCursorHooks& hooks) {
    cursorHooks() = hooks;
}

BusyCursor::BusyCursor()
    : shown_(quietDepth == 0 && busyShown == 0 && cursorHooks().available && cursorHooks().available()) {
    if (!shown_) return;
    ++busyShown;
    cursorHooks().show();
}

BusyCursor::~BusyCursor() {
    if (!shown_) return;
    --busyShown;
    cursorHooks().restore();
}

QuietExchanges::QuietExchanges() {
    ++quietDepth;
}

QuietExchanges::~QuietExchanges() {
    --quietDepth;
}
