/*
 * Keeps an optional override of the program folder. Otherwise it derives the folder from the
 * executable's directory, or from the working directory when no application object exists. Every
 * result ends in '/'.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& folderSlot() {
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder() {
    if (folderSlot().isEmpty()) {
        const QString dir =
            QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
        return QDir(dir).absolutePath() + QLatin1Char('/');
    }
    return folderSlot();
}

void SetProgramFolder(const QString& folder) {
    folderSlot() = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
