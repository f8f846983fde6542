#pragma once
// The desktop tests' own X server (Xvfb) with a window manager (openbox), started by the test
// binary before its application object and stopped after it.
#include <QByteArray>
#include <QString>

// True when the tests run on that X server; otherwise why not, for the skip message.
bool DesktopRunning();
QString DesktopSkipReason();

// The window manager's close box pressed on a window: the request goes to the window manager,
// which asks the window to close as its close button does.
void PressCloseBox(class QWidget* window);
