#pragma once
#include <QString>
#include <QStringList>

// The device behind serial port number n: the target of <program folder>/ports/COMn when that
// link exists, else /dev/ttyS(n-1).
QString ResolveComPort(int n);

// The serial ports of the PC by their COM names, in port number order: every COMn link in
// <program folder>/ports/ that leads to an existing device, then the ports /dev/ttySk that
// QSerialPortInfo finds, as COM(k+1).
QStringList ListComPorts();
