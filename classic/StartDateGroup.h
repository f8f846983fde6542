#pragma once
// The hidden group on the communication window's connection tab that moves the start of the
// next download of every sensor to a chosen day.
#include <QGroupBox>

class QLineEdit;
class QPushButton;
class CommWindow;

class StartDateGroup : public QGroupBox {
    Q_OBJECT
  public:
    // Adds itself, hidden, to comm's connection tab.
    explicit StartDateGroup(CommWindow* comm);

    QLineEdit* yearEdit;
    QLineEdit* monthEdit;
    QLineEdit* dayEdit;
    QPushButton* changeButton;

    void changeClick();
};

// The group on the communication window, or null before it was installed.
StartDateGroup* StartDateGroupOf(CommWindow* comm);
