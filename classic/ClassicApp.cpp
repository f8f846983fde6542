#include "ClassicApp.h"

#include "TavrinApp.h"
#include "Unit_Dev.h"

void CreateClassicWindows(const QStringList& arguments) {
    Program = ProgramKind::Classic;
    CreateTavrinWindows(arguments);
    InstallNetworkPage();
    InstallAllSettingsPage();
    InstallStartDateGroup();
    InstallMonitorMonthPages();
}

void DestroyClassicWindows() { DestroyTavrinWindows(); }
