#pragma once
class QWidget;

// SIGTERM, SIGINT and SIGHUP (a logout, a service manager, Ctrl+C) close window as its close
// button does, so the program ends the usual way: ports closed, their locks released, files
// whole. A second signal of the same kind ends the program at once.
//
// HoldTerminationSignals comes first in main, before any thread exists: a signal that arrives
// while the windows are made (a port may already be open) waits until CloseOnTerminationSignals
// is called with the main window, instead of killing the program on the spot.
void HoldTerminationSignals();
void CloseOnTerminationSignals(QWidget* window);
