#pragma once
// Starting other programs and opening documents, folders and web addresses by name.
// Programs and documents are looked up in the program folder only, never searched for elsewhere.
#include <QString>
#include <functional>

enum class ShellKind { Program, Document, Folder, Url };

// The program file for a Windows program name: "Carvex.exe" is <program folder>/Carvex.
QString ProgramPath(const QString& exeName);
// A document or folder name made absolute against the program folder.
QString ProgramFolderPath(const QString& name);

// Each returns whether the thing was really started or opened.
bool StartProgram(const QString& exeName);
bool OpenDocument(const QString& name);
bool OpenFolder(const QString& path);
bool OpenUrl(const QString& url);

// Tests replace the shell: the hook gets the kind and the resolved target and says whether it
// "started". An empty hook restores the real shell.
using ShellHook = std::function<bool(ShellKind, const QString&)>;
void SetShellHook(ShellHook hook);
