/*
 * Installs the classic edition before Tavrin's windows are built, then adds the classic pages in
 * the order they need.
 */
#include "ClassicApp.h"

#include "ClassicEdition.h"
#include "DeviceTable.h"
#include "TavrinApp.h"

void CreateClassicWindows(const QStringList& arguments) {
    InstallEdition(ClassicEditionInstance());
    CreateTavrinWindows(arguments);
    InstallNetworkPage();
    InstallAllSettingsPage();
    InstallStartDateGroup();
}

void DestroyClassicWindows() {
    DestroyTavrinWindows();
}
