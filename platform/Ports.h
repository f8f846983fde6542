#pragma once
#include <QString>
#include <QStringList>

// The device behind serial port number n: the target of <program folder>/ports/COMn when that
// link exists, else /dev/ttyS(n-1).
QString ResolveComPort(int n);

// The serial port names the system lists (where Windows read them from its registry): every
// COMn link in <program folder>/ports/ whose target exists, by number, then the machine's
// ttySk ports as COM(k+1), each name once.
QStringList ComPortNames();
