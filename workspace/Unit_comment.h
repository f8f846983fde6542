/*
 * Memo1 and OK are created in the constructor and owned by the dialog as its children.
 */
#pragma once
// The chart header editor.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TForm_comment : public QDialog {
    Q_OBJECT
  public:
    explicit TForm_comment(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1;
    QPushButton* OK;
};

extern TForm_comment* Form_comment;
