#pragma once
// The windows' boxes and dialogs: the message box a program installs as the boxes' runner, the
// file dialogs and the input box, each answerable by tests like the boxes.
#include "MessageBoxes.h"

#include <QString>
#include <functional>
#include <memory>

class QFileDialog;
class QInputDialog;
class QMessageBox;
class QWidget;

// The window's box for a call, when no hook answers it; OK without a QApplication.
int RunWindowBox(const BoxCall& call);
// The box RunWindowBox shows (not yet shown).
std::unique_ptr<QMessageBox> MakeMessageBox(const BoxCall& call, QWidget* parent);

// File dialogs, answerable by tests like the boxes.
enum class FileDialogKind { Open, Save, OpenPicture };

struct FileDialogCall {
    FileDialogKind kind;
    QString fileName; // preset name
    QString filter;   // Qt filter text, e.g. "QLX report file (*.rep)"
    // When set, the dialog offers a button with this text that chooses no file at all: the
    // dialog then confirms with an empty name.
    QString noFileText = {};
};

// A hook returns true and sets *chosen to confirm (an empty name: the no-file button), or
// returns false to cancel.
using FileDialogHook = std::function<bool(const FileDialogCall&, QString* chosen)>;
FileDialogHook SetFileDialogHook(FileDialogHook hook);

// The file dialog RunFileDialog shows (not yet shown).
std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogCall& call, QWidget* parent);

// Shows the dialog preset with call.fileName; true and *chosen on confirmation.
bool RunFileDialog(const FileDialogCall& call, QString* chosen);

// The input box: a caption, a prompt and an edit preset with a default text. It returns the
// edited text on OK and the default when cancelled.
struct InputBoxCall {
    QString caption;
    QString prompt;
    QString defaultText;
};

// A hook returns true and sets *text to confirm, or returns false to cancel.
using InputBoxHook = std::function<bool(const InputBoxCall&, QString* text)>;
InputBoxHook SetInputBoxHook(InputBoxHook hook);

// The input box InputQuery shows (not yet shown), preset with call.defaultText.
std::unique_ptr<QInputDialog> MakeInputBox(const InputBoxCall& call, QWidget* parent);

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText);
// The same box, telling OK from Cancel: true and the edited *value on OK, false and *value
// unchanged on Cancel.
bool InputQuery(const QString& caption, const QString& prompt, QString* value);
