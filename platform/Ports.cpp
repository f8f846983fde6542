/*
 * Maps COM port numbers onto serial devices. A file or link named COMn in the program folder's
 * ports directory comes first; otherwise COMn is /dev/ttyS(n-1). Port numbers are gathered from
 * both sources in ascending order and paired with a Windows-style device name taken from each
 * resolved location.
 */
#include "Ports.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <map>

QString ResolveComPort(int n) {
    const QFileInfo link(ProgramFolder() + QStringLiteral("ports/COM%1").arg(n));
    if (link.isSymLink()) return link.symLinkTarget();
    if (link.exists()) return link.absoluteFilePath();
    // COM1 becomes /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

QStringList ListComPorts() {
    // Keyed by number, so COM2 comes before COM10.
    std::map<int, QString> ports;
    // Turns away COM0 and numbers with a leading zero.
    static const QRegularExpression comName(QStringLiteral("^COM([1-9][0-9]*)$"));
    const QDir links(ProgramFolder() + QStringLiteral("ports"));
    for (const QFileInfo& entry : links.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = comName.match(entry.fileName());
        // A link to a device that has gone (an unplugged converter) is no port.
        if (m.hasMatch() && entry.exists()) ports[m.captured(1).toInt()] = entry.fileName();
    }
    static const QRegularExpression ttyS(QStringLiteral("^ttyS([0-9]+)$"));
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QRegularExpressionMatch m = ttyS.match(info.portName());
        if (!m.hasMatch()) continue;
        // ttyS3 becomes COM4.
        const int n = m.captured(1).toInt() + 1;
        // A link of the same number takes the place of the built-in port.
        if (!ports.count(n) && ResolveComPort(n) == info.systemLocation())
            ports[n] = QStringLiteral("COM%1").arg(n);
    }
    QStringList names;
    for (const auto& [n, name] : ports)
        names << name;
    return names;
}

QString SerialDeviceName(int n, const QString& location) {
    static const QRegularExpression usb(QStringLiteral("tty(ACM|USB)([0-9]+)$"));
    const QRegularExpressionMatch m = usb.match(location);
    if (m.hasMatch()) {
        const int k = m.captured(2).toInt();
        // ttyACM2 gives \Device\USBSER002 and ttyUSB0 gives \Device\VCP0; any other location gives
        // \Device\Serial(n-1).
        if (m.captured(1) == QLatin1String("ACM")) return QStringLiteral("\\Device\\USBSER%1").arg(k, 3, 10, QLatin1Char('0'));
        return QStringLiteral("\\Device\\VCP%1").arg(k);
    }
    return QStringLiteral("\\Device\\Serial%1").arg(n - 1);
}

QList<SerialPortEntry> ListSerialPortMap() {
    QList<SerialPortEntry> map;
    for (const QString& name : ListComPorts()) {
        // The number follows "COM": "COM12" gives 12.
        const int n = name.mid(3).toInt();
        QString location = ResolveComPort(n);
        // A link made by hand may lead through further links (/dev/serial/by-id/...).
        const QFileInfo target(location);
        if (target.exists()) location = target.canonicalFilePath();
        map.append({SerialDeviceName(n, location), name});
    }
    return map;
}
