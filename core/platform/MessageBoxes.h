#pragma once
// Message boxes of the programs. Every box goes through here so that tests can answer it
// (SetBoxHook) instead of blocking on a modal window.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QFileDialog;
class QInputDialog;
class QMessageBox;
class QWidget;

enum class BoxKind { Message, Information, Warning, Error, Confirmation };

// Buttons of a box, combinable.
enum BoxButton : int { btnOK = 1, btnCancel = 2, btnYes = 4, btnNo = 8 };

// What a box returns: the button that closed it.
enum BoxResult : int { mrNone = 0, mrOK = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct BoxCall {
    BoxKind kind;
    QString text;
    int buttons;
    // The button Enter presses (one of buttons); 0: the box's usual one, OK or else Yes.
    int defaultButton = 0;
};

// A hook answers a box in place of the user; it returns a BoxResult.
using BoxHook = std::function<int(const BoxCall&)>;

// Installs a hook (an empty one restores the real boxes) and returns the previous one.
BoxHook SetBoxHook(BoxHook hook);

// Who started the work decides how it speaks. Work a user started (a click, a key, a menu item)
// answers with its boxes. Work nobody started (the start-up download, the online monitor's ticks)
// runs with nobody at the PC, and a box there would hold every logger until someone clicks: while
// a NobodyStarted lives, no box, question, input box or file dialog opens. A box's text goes to
// its teller and the box is answered at once as nobody would answer it (OK when that is its only
// button, else Cancel or No); an input box or a file dialog is cancelled.
class NobodyStarted {
  public:
    explicit NobodyStarted(std::function<void(const QString& text)> teller);
    ~NobodyStarted();
    NobodyStarted(const NobodyStarted&) = delete;
    NobodyStarted& operator=(const NobodyStarted&) = delete;

  private:
    std::function<void(const QString&)> previous_;
};

// True while the work that runs was started by nobody.
bool StartedByNobody();

// The event loop run by a wait delivers what others started (a click among it): while this
// lives, the work that runs is no longer the one that waits. Every pump takes one.
class EventsOfOthers {
  public:
    EventsOfOthers();
    ~EventsOfOthers();
    EventsOfOthers(const EventsOfOthers&) = delete;
    EventsOfOthers& operator=(const EventsOfOthers&) = delete;

  private:
    std::function<void(const QString&)> held_;
};

// The program's start reads its files before it knows whether anybody is at the PC (the
// "online" setting is among them). While a HeldBoxes lives, a box is not shown but kept, answered
// as nobody would answer it; ShowHeldBoxes shows them later, by the rule of who started the work.
class HeldBoxes {
  public:
    HeldBoxes();
    ~HeldBoxes();
    HeldBoxes(const HeldBoxes&) = delete;
    HeldBoxes& operator=(const HeldBoxes&) = delete;
    // The boxes held so far, oldest first.
    QList<BoxCall> calls() const;

  private:
    QList<BoxCall>* previous_;
    QList<BoxCall> calls_;
};
void ShowHeldBoxes(const QList<BoxCall>& calls);

// A plain box with OK.
void ShowMessage(const QString& text);
// A box of the given kind and buttons; returns the button chosen. Enter presses defaultButton,
// when given, else OK or else Yes; a hook sees which in the call.
int MessageDlg(const QString& text, BoxKind kind, int buttons, int defaultButton = 0);
// The application's error box, shown for errors that end a handler.
void ShowErrorBox(const QString& text);

// The window's box for a call, when no hook answers it; OK without a QApplication.
int RunWindowBox(const BoxCall& call);
// The box RunWindowBox shows (not yet shown).
std::unique_ptr<QMessageBox> MakeMessageBox(const BoxCall& call, QWidget* parent);
// Where boxes go when no hook answers them; without a runner they return OK at once.
void SetMessageBoxRunner(int (*runner)(const BoxCall&));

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
