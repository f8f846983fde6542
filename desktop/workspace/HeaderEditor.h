#pragma once
// The chart header editor: one header line per memo line, kept in the settings.
#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

// The lines of a memo's text: a final line break opens no further line, an empty memo has none.
QStringList MemoLines(const QString& text);

class HeaderEditor : public QDialog {
    Q_OBJECT
  public:
    explicit HeaderEditor(QWidget* parent = nullptr);
    QPlainTextEdit* headerMemo;
    QPushButton* OK;

  public slots:
    void refreshOnShow();
    void okClick();

  protected:
    void showEvent(QShowEvent* event) override;
};

extern HeaderEditor* headerEditor;
