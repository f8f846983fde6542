#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// COM numbers of the machine's own serial devices, so that a user never has to make a link:
// ttySk is COM(k+1); a USB serial converter ttyUSBk is COM(100+k) and a USB modem-class converter
// ttyACMk COM(200+k); the other kinds of serial device count from 300 in blocks of a hundred.
// The kernel keeps a device's number while it stays plugged in, so its COM number stays too.
// 0 for a device outside this numbering.
int ComNumberOfDevice(const QString& location);

// The device behind serial port number n: the target of <program folder>/ports/COMn when that
// link exists, else the device of the numbering above (/dev/ttyS(n-1) outside it).
QString ResolveComPort(int n);

// The PC's serial ports by their COM names, in port number order: every COMn link in
// <program folder>/ports/ that leads to an existing device, then every serial device the machine
// lists, under its number above unless a link of that number stands in its place.
QStringList ListComPorts();

// One serial port as the PC names it: the driver's device name, the COM name and the device
// file behind it, under the name the kernel gave it.
struct SerialPortEntry {
    QString device;
    QString port;
    QString location;
};

// The device name under which a driver would list port n whose device is at location: a USB
// CDC modem (ttyACMk) as "\Device\USBSER%03d", a USB converter (ttyUSBk) as "\Device\VCP%d",
// anything else as "\Device\Serial%d" of n - 1.
QString SerialDeviceName(int n, const QString& location);

// The PC's serial ports as pairs of device name and COM name, in the order of ListComPorts.
QList<SerialPortEntry> ListSerialPortMap();

// The name a device file goes by under /dev.
QString DeviceLabel(const QString& location);

// A port as a person looks for it: the COM name with its device beside it ("COM100  ttyUSB0").
QString PortLabel(const SerialPortEntry& entry);
QStringList PortLabels(const QList<SerialPortEntry>& map);

// Test hook: the folder that stands for /dev; its entries are the serial devices the machine
// lists. Empty gives the machine's own devices back.
void SetDeviceFolder(const QString& folder);
