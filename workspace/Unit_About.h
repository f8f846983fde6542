#pragma once
// The about box. Its links and texts come with the header and picture features.
#include <QDialog>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(QWidget* parent = nullptr);
    QLabel* Label_site;
    QLabel* Label_mail;
    QPushButton* OKButton;
};

extern TAboutBox* AboutBox;
