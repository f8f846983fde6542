#pragma once
// Window helpers that the original platform's forms had.
class QWidget;

// Shows the window modally and returns when it is hidden again; the event loop runs meanwhile.
void ShowModal(QWidget* window);

// Moves a window to the centre of the screen it is on (the forms' "desktop centre" position).
void CentreOnScreen(QWidget* window);
