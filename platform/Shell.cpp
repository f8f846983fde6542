/*
 * Turns program and document names into paths under the program folder and starts or opens them.
 * Once a hook is set, it receives each request's kind and path in place of the real action.
 * Programs start detached in the program folder, and only when the path is an executable file.
 * Documents must exist, while folders and URLs go straight to the desktop services.
 */
#include "Shell.h"

#include "ProgramFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
ShellHook& hookSlot() {
    static ShellHook hook;
    return hook;
}
} // namespace

QString ProgramPath(const QString& exeName) {
    QString base = exeName;
    // A name such as Tool.EXE maps to the executable Tool in the program folder.
    if (base.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) base.chop(4);
    return ProgramFolder() + base;
}

QString ProgramFolderPath(const QString& name) {
    return QDir::isAbsolutePath(name) ? name : ProgramFolder() + name;
}

bool StartProgram(const QString& exeName) {
    const QString path = ProgramPath(exeName);
    if (hookSlot()) return hookSlot()(ShellKind::Program, path);
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable()) return false;
    return QProcess::startDetached(path, {}, ProgramFolder());
}

bool OpenDocument(const QString& name) {
    const QString path = ProgramFolderPath(name);
    if (hookSlot()) return hookSlot()(ShellKind::Document, path);
    if (!QFileInfo::exists(path)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool OpenFolder(const QString& path) {
    if (hookSlot()) return hookSlot()(ShellKind::Folder, path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool OpenUrl(const QString& url) {
    if (hookSlot()) return hookSlot()(ShellKind::Url, url);
    return QDesktopServices::openUrl(QUrl(url));
}

void SetShellHook(ShellHook hook) {
    hookSlot() = std::move(hook);
}
