#pragma once
// The progress dialog: state of a download and of the current link, and the Cancel button that
// stops all device communication.
#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class ProgressDialog : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressDialog(QWidget* parent = nullptr);

    QProgressBar* dayProgress;
    QProgressBar* totalProgress;
    QPlainTextEdit* reportLog;
    QPushButton* okButton;
    QGroupBox* activityGroup;
    QLabel* packetsCaption;
    QLabel* countsLabel;
    QLabel* statusLabel;
    QLabel* portLabel;
    QLabel* statusCaption;
    QLabel* portCaption;
    QLabel* headerLabel;

    // The report holds up to 1000 lines; the 1001st empties it.
    static constexpr int ReportLineLimit = 1000;

    void refreshOnShow();
    void okClick();
    void reportLogChange();

  protected:
    void showEvent(QShowEvent* event) override;
};

extern ProgressDialog* progressDialog;
