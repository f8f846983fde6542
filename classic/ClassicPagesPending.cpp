// Pages of the earlier build that are not built yet; each moves to a file of its own when it is.
#include "ClassicApp.h"

void InstallAllSettingsPage() {}
void InstallMonitorMonthPages() {}
