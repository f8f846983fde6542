/*
 * Maps COM numbers to serial device files and back, and lists the machine's ports. A number comes
 * either from a COMn link in the program folder's ports directory or from the device kind table,
 * where each kind owns a block of a hundred numbers. ListSerialPortMap merges both sources, links
 * first. It keeps a listed device only when ResolveComPort of its number leads back to it. Setting
 * a device folder replaces the serial port enumeration with a scan of that folder.
 */
#include "Ports.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <map>

namespace {

// The first COM number of each kind of device. A block holds a hundred numbers (ttyS ninety-nine).
struct DeviceKind {
    QLatin1String name;
    int first;
};
// ttyS starts at 1 so that ttyS0 is COM1. BlockEnd relies on each first number lying in its own
// hundred.
const DeviceKind deviceKinds[] = {
    {QLatin1String("ttyS"), 1},     {QLatin1String("ttyUSB"), 100},  {QLatin1String("ttyACM"), 200},
    {QLatin1String("rfcomm"), 300}, {QLatin1String("ttyAMA"), 400},  {QLatin1String("ttyO"), 500},
    {QLatin1String("ttyGS"), 600},  {QLatin1String("ttyMI"), 700},   {QLatin1String("ttymxc"), 800},
    {QLatin1String("ttyTHS"), 900}, {QLatin1String("ircomm"), 1000}, {QLatin1String("tnt"), 1100},
};

// One past the last COM number of a kind.
int BlockEnd(const DeviceKind& kind) {
    // Rounds first down to its hundred and adds one block: ttyS (1) ends at 100, ttyUSB (100) at
    // 200.
    return kind.first / 100 * 100 + 100;
}

QString& deviceFolderSlot() {
    static QString folder;
    return folder;
}

QString DeviceFolder() {
    // An overridden folder already ends in '/', because SetDeviceFolder adds it.
    return deviceFolderSlot().isEmpty() ? QStringLiteral("/dev/") : deviceFolderSlot();
}

// What the machine lists as serial devices, by device file.
QStringList SerialDeviceLocations() {
    QStringList locations;
    if (!deviceFolderSlot().isEmpty()) {
        const QDir folder(deviceFolderSlot());
        // exists() follows links, so a dangling entry, as an unplugged device would leave, is
        // skipped.
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (entry.exists()) locations << deviceFolderSlot() + entry.fileName();
        return locations;
    }
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        locations << info.systemLocation();
    return locations;
}

QString ComLinkPath(int n) {
    return ProgramFolder() + QStringLiteral("ports/COM%1").arg(n);
}

} // namespace

QString DeviceLabel(const QString& location) {
    for (const QString& folder : {DeviceFolder(), QStringLiteral("/dev/")})
        if (location.startsWith(folder)) return location.mid(folder.size());
    return location;
}

int ComNumberOfDevice(const QString& location) {
    static const QRegularExpression numbered(QStringLiteral("^([A-Za-z]+)([0-9]+)$"));
    const QRegularExpressionMatch m = numbered.match(QFileInfo(location).fileName());
    // More than three digits is refused outright. ttyUSB5 gives 105, while ttyUSB150 gives 0
    // because 250 reaches past the block end of 200.
    if (!m.hasMatch() || m.captured(2).size() > 3) return 0;
    const int k = m.captured(2).toInt();
    // ttyS99 gives 0 because 1 + 99 equals its block end of 100; ttyS98 is COM99.
    for (const DeviceKind& kind : deviceKinds)
        if (m.captured(1) == kind.name) return kind.first + k < BlockEnd(kind) ? kind.first + k : 0;
    return 0;
}

QString ResolveComPort(int n) {
    const QFileInfo link(ComLinkPath(n));
    // A link wins even when its target is gone, which is also the device an open would try.
    if (link.isSymLink()) return link.symLinkTarget();
    if (link.exists()) return link.absoluteFilePath();
    // COM150 falls in ttyUSB's block and gives ttyUSB50; COM1 gives ttyS0.
    for (const DeviceKind& kind : deviceKinds) {
        if (n >= kind.first && n < BlockEnd(kind))
            return DeviceFolder() + kind.name + QString::number(n - kind.first);
    }
    // Numbers outside every block, including 0 and negatives, fall back to ttyS(n-1): COM1300
    // gives ttyS1299.
    return DeviceFolder() + QStringLiteral("ttyS%1").arg(n - 1);
}

QList<SerialPortEntry> ListSerialPortMap() {
    // std::map keeps the ports sorted by number, and that becomes the order of the returned list.
    std::map<int, QString> ports;
    static const QRegularExpression comName(QStringLiteral("^COM([1-9][0-9]*)$"));
    const QDir links(ProgramFolder() + QStringLiteral("ports"));
    // canonicalFilePath follows the whole chain of links, so the location shown is the device's
    // own name.
    for (const QFileInfo& entry : links.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = comName.match(entry.fileName());
        // A link to a device that has gone (an unplugged converter) is no port. A link made by
        // hand may lead through further links (/dev/serial/by-id/...) to the device's own name.
        if (m.hasMatch() && entry.exists()) ports[m.captured(1).toInt()] = entry.canonicalFilePath();
    }
    for (const QString& location : SerialDeviceLocations()) {
        // A dangling COMn link is not in ports, yet ResolveComPort still returns its target, so
        // the device with that number is left out as well.
        const int n = ComNumberOfDevice(location);
        // A link of the same number takes the place of the device, as it does when the port opens.
        if (n > 0 && !ports.count(n) && ResolveComPort(n) == location) ports[n] = location;
    }
    QList<SerialPortEntry> map;
    for (const auto& [n, location] : ports)
        map.append({SerialDeviceName(n, location), QStringLiteral("COM%1").arg(n), location});
    return map;
}

QStringList ListComPorts() {
    QStringList names;
    for (const SerialPortEntry& e : ListSerialPortMap())
        names << e.port;
    return names;
}

QString SerialDeviceName(int n, const QString& location) {
    // Matched at the end of location only, so any folder in front of the device name is ignored.
    static const QRegularExpression usb(QStringLiteral("tty(ACM|USB)([0-9]+)$"));
    const QRegularExpressionMatch m = usb.match(location);
    if (m.hasMatch()) {
        const int k = m.captured(2).toInt();
        if (m.captured(1) == QLatin1String("ACM"))
            return QStringLiteral("\\Device\\USBSER%1").arg(k, 3, 10, QLatin1Char('0'));
        return QStringLiteral("\\Device\\VCP%1").arg(k);
    }
    return QStringLiteral("\\Device\\Serial%1").arg(n - 1);
}

QString PortLabel(const SerialPortEntry& entry) {
    return entry.port + QStringLiteral("  ") + DeviceLabel(entry.location);
}

QStringList PortLabels(const QList<SerialPortEntry>& map) {
    QStringList labels;
    for (const SerialPortEntry& e : map)
        labels << PortLabel(e);
    return labels;
}

void SetDeviceFolder(const QString& folder) {
    // A trailing slash is added so callers can append device names directly. An empty folder
    // restores the machine's own devices.
    deviceFolderSlot() =
        folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
