#pragma once
// The about box, with links to the maker's web site and to the e-mail program Quillet.
#include <QDialog>

class QLabel;
class QPushButton;

// Starts Quillet from the program folder, or says that it cannot be found.
void StartMailProgram();

class AboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit AboutBox(QWidget* parent = nullptr);
    QLabel* Label_site;
    QLabel* Label_mail;
    QPushButton* OKButton;

  public slots:
    void Label_siteClick();
    void Label_siteMouseEnter();
    void Label_siteMouseLeave();
    void Label_mailClick();
    void Label_mailMouseEnter();
    void Label_mailMouseLeave();
    void OKButtonClick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern AboutBox* aboutBox;
