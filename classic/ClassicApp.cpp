#include "ClassicApp.h"

#include "ClassicEdition.h"
#include "TavrinApp.h"
#include "DeviceTable.h"

void CreateClassicWindows(const QStringList& arguments) {
    InstallEdition(ClassicEditionInstance());
    CreateTavrinWindows(arguments);
    InstallNetworkPage();
    InstallAllSettingsPage();
    InstallStartDateGroup();
    InstallMonitorMonthPages();
}

void DestroyClassicWindows() {
    DestroyTavrinWindows();
}
