/*
 * Resolves program and document names against ProgramFolder, then either hands the kind and
 * resolved target to a test hook or starts or opens it for real. Folders and URLs are passed on as
 * given. The hook lives in a function-local static and is replaced whole by SetShellHook.
 */
#include "Shell.h"

#include "ProgramFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
ShellHook& shellHookSlot() {
    static ShellHook hook;
    return hook;
}
} // namespace

QString ProgramPath(const QString& exeName) {
    QString base = exeName;
    // The suffix is removed without regard to case: "Carvex.EXE" becomes "Carvex".
    if (base.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) base.chop(4);
    return ProgramFolder() + base;
}

QString ProgramFolderPath(const QString& name) {
    // Absolute names are kept; others are appended to ProgramFolder().
    return QDir::isAbsolutePath(name) ? name : ProgramFolder() + name;
}

bool StartProgram(const QString& exeName) {
    const QString path = ProgramPath(exeName);
    if (shellHookSlot()) return shellHookSlot()(ShellKind::Program, path);
    const QFileInfo info(path);
    // A missing or non-executable file gives false without any start being tried.
    if (!info.isFile() || !info.isExecutable()) return false;
    // Starts with no arguments, in the program folder as its working directory.
    return QProcess::startDetached(path, {}, ProgramFolder());
}

bool OpenDocument(const QString& name) {
    const QString path = ProgramFolderPath(name);
    if (shellHookSlot()) return shellHookSlot()(ShellKind::Document, path);
    // A missing document gives false rather than being left to the desktop handler.
    if (!QFileInfo::exists(path)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool OpenFolder(const QString& path) {
    if (shellHookSlot()) return shellHookSlot()(ShellKind::Folder, path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool OpenUrl(const QString& url) {
    if (shellHookSlot()) return shellHookSlot()(ShellKind::Url, url);
    return QDesktopServices::openUrl(QUrl(url));
}

void SetShellHook(ShellHook hook) {
    shellHookSlot() = std::move(hook);
}
