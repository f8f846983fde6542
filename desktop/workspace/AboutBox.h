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
    QLabel* siteLink;
    QLabel* mailLink;
    QPushButton* okButton;

  public slots:
    void siteLinkClick();
    void siteLinkEnter();
    void siteLinkLeave();
    void mailLinkClick();
    void mailLinkEnter();
    void mailLinkLeave();
    void okClick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern AboutBox* aboutBox;
