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
