#include "Ports.h"

#include "ProgramFolder.h"

#include <QFileInfo>

QString ResolveComPort(int n) {
    const QFileInfo link(ProgramFolder() + QStringLiteral("ports/COM%1").arg(n));
    if (link.isSymLink()) return link.symLinkTarget();
    if (link.exists()) return link.absoluteFilePath();
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}
