#pragma once
#include <QString>

// The folder of the running executable with "/" at its end: the home of DeviceStatus.txt,
// Last_refresh.txt and the data files. Tests point it at a temporary folder.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);
