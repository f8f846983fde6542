#pragma once
// Window helpers that the original platform's forms had.
#include "BusyCursor.h"
#include "Convert.h"

#include <QAbstractButton>
#include <QObject>
#include <functional>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QPixmap;
class QWidget;

// Gives a component its name (the name the rest of the program and the tests find it by).
template <class T> T* Named(T* object, const char* name) {
    object->setObjectName(QLatin1String(name));
    return object;
}

// Shows the window modally and returns when it is hidden again; the event loop runs meanwhile.
void ShowModal(QWidget* window);

// Moves a window to the centre of the screen it is on (the forms' "desktop centre" position).
void CentreOnScreen(QWidget* window);

// Centres a window on another (its owner) when that one is shown, else on the screen.
void CentreOn(QWidget* window, const QWidget* over);

// Shrinks a window to the screen it is on (never below its minimum size) and moves it inside,
// so that its title bar and edges stay reachable on a small screen.
void FitOnScreen(QWidget* window);

// The width a window needs for its whole title in a window manager's title bar: the title (the
// program's name when it has none) in the title bar's font, bold as window managers draw it, and
// the room of the window icon and three buttons on each side, since the title is centred.
int TitleBarWidth(const QWidget* window);

// Keeps a window at least TitleBarWidth wide, now and whenever its title changes, without taking
// anything from what its layout needs. Called once its layout is complete (a message box makes a
// new layout when it is given an icon).
void KeepTitleShown(QWidget* window);

// Shows a window above whatever modal window is open, taking input there too: a window shown
// later as modal is not blocked by the earlier one.
void ShowOverModal(QWidget* window);

// Shows a picture in a label scaled in proportion to fill it, again whenever the label's size
// changes (the window, or a group beside it); the picture never decides the label's size.
void ShowPictureInProportion(QLabel* label, const QPixmap& picture);

// A memo of a right-to-left window: every line ends at the right edge, each line still read in
// its own direction (Latin, numbers and dates left to right).
void AlignLinesRight(QPlainTextEdit* memo);

// The keys of a dialog that is a plain window: Enter (either key) presses the button that
// defaultButton names at that moment, Escape closes the window.
void AnswerDialogKeys(QWidget* window, std::function<QAbstractButton*()> defaultButton);

// The window's busy cursor and message boxes for the windowless parts; each program's main and
// the tests' call it once its QApplication is made.
void InstallWindowHooks();

// A click runs the window's handler inside Guard, as the original's application object ran every
// handler: a conversion error shows its box and ends the handler.
template <class Window> void BindGuarded(QAbstractButton* button, Window* window, void (Window::*handler)()) {
    QObject::connect(button, &QAbstractButton::clicked, window,
                     [window, handler] { Guard([&] { (window->*handler)(); }); });
}
