#pragma once
// What the all-settings page asks of a logger beyond the standard commands: the IDs for SMS,
// and the SIM module's telephone list in the form the logger reports it (the numbers, then a
// "#" field) when asked on the serial line, with the erase command's fixed number clearing the
// whole list.
#include "SimModule.h"

// The number whose erasure clears every telephone number of the module.
inline const char* SimEraseAllNumber = "09000000000";

// Adds the commands to sim; module holds the telephone numbers.
void AddAllSettingsCommands(QlxSimulator& sim, SimModule& module);
