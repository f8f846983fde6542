#pragma once
#include <QStringList>

// TavrinClassic: Tavrin's windows, switched to the earlier build's behaviour, with its own pages
// added to the communication window. The edition adds its smaller pieces to the communication
// window and the online monitor as each is built.
void CreateClassicWindows(const QStringList& arguments);
void DestroyClassicWindows();

// Each page adds itself to the windows that exist by then; called in this order.
void InstallNetworkPage();     // the network page with its Client and Servers sub-tabs
void InstallAllSettingsPage(); // the all-settings page
void InstallStartDateGroup();  // the hidden change of the download start date
