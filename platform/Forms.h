#pragma once
// Window helpers that the original platform's forms had.
#include <QObject>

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
