#include "Ports.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>

QString ResolveComPort(int n) {
    const QFileInfo link(ProgramFolder() + QStringLiteral("ports/COM%1").arg(n));
    if (link.isSymLink()) return link.symLinkTarget();
    if (link.exists()) return link.absoluteFilePath();
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

QStringList ComPortNames() {
    QList<int> linked;
    const QDir ports(ProgramFolder() + QStringLiteral("ports"));
    static const QRegularExpression comName(QStringLiteral("^COM(\\d+)$"));
    for (const QFileInfo& entry : ports.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const auto m = comName.match(entry.fileName());
        if (m.hasMatch() && entry.exists()) linked.append(m.captured(1).toInt());
    }
    std::sort(linked.begin(), linked.end());
    QStringList names;
    for (int n : linked)
        names.append(QStringLiteral("COM%1").arg(n));
    static const QRegularExpression ttyS(QStringLiteral("^ttyS(\\d+)$"));
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const auto m = ttyS.match(info.portName());
        if (!m.hasMatch()) continue;
        const QString name = QStringLiteral("COM%1").arg(m.captured(1).toInt() + 1);
        if (!names.contains(name)) names.append(name);
    }
    return names;
}
