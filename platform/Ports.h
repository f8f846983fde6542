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

// One serial port as the PC names it: the driver's device name and the COM name.
struct SerialPortEntry {
    QString device;
    QString port;
};

// The device name under which a driver would list port n whose device is at location: a USB
// CDC modem (ttyACMk) as "\Device\USBSER%03d", a USB converter (ttyUSBk) as "\Device\VCP%d",
// anything else as "\Device\Serial%d" of n - 1.
QString SerialDeviceName(int n, const QString& location);

// The PC's serial ports as pairs of device name and COM name, in the order of ListComPorts.
QList<SerialPortEntry> ListSerialPortMap();
