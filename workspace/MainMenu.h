#pragma once
// The main window's menu, as a table: captions, object names and shortcuts in one place.
#include <QHash>
#include <QString>
#include <QStringList>

class QAction;
class QMenuBar;
class QObject;

// Builds the whole menu into bar; returns every item's action by its object name.
QHash<QString, QAction*> BuildMainMenu(QMenuBar* bar);

// The device chooser's items: "ID,sensor0,sensor1,sensor2,sensor3" for devices 0..DevLast.
QStringList DeviceChooserItems();
