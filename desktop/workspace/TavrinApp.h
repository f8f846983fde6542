#pragma once
#include <QStringList>

// Creates Tavrin's windows in their fixed order (main window first, which loads the device
// table and settings); arguments are the command line after the program name.
void CreateTavrinWindows(const QStringList& arguments);
// Deletes them again, in reverse order (tests and a clean exit).
void DestroyTavrinWindows();
