#pragma once
// Message boxes of the programs. Every box goes through here so that tests can answer it
// (SetBoxHook) instead of blocking on a modal window; the windows show them (Dialogs.h).
#include <QList>
#include <QString>
#include <functional>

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

// Where boxes go when no hook answers them; without a runner they return OK at once.
void SetMessageBoxRunner(int (*runner)(const BoxCall&));
