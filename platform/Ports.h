#pragma once
#include <QString>

// The device behind serial port number n: the target of <program folder>/ports/COMn when that
// link exists, else /dev/ttyS(n-1).
QString ResolveComPort(int n);
