#pragma once
// The program's one logger line. The program makes it before its windows and gives it to the
// communication window, which shows its traffic; the rules that talk to loggers without a window
// (the monitor's polls, the main window's command entry and settings tab, TavrinClassic's pages)
// reach it here.
#include "LoggerLine.h"

// Null until the program (or a test) made it.
extern LoggerLine* loggerLine;

// A reply that carries a text message of the logger is shown to the user, whole, before the
// caller gets it back; for work nobody started, its text goes to the message list with the ID of
// the logger that sent it.
QString ShowDeviceMessage(const QString& reply, const QString& deviceId = {});

// A command entry's exchange: through the program's line ("Time Out" without one), a text
// message of the logger shown.
QString SendShowingMessage(const QString& command, const LoggerDevice& device);
