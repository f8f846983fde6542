#pragma once
// The message list: failed downloads, clock mismatches and memory warnings collect here.
#include <QWidget>

class QPlainTextEdit;

// The list keeps this many of its newest lines: a monitor left alone adds lines every hour.
constexpr int MessageListLines = 1000;
class QPushButton;

class MessageList : public QWidget {
    Q_OBJECT
  public:
    explicit MessageList(QWidget* parent = nullptr);

    QPlainTextEdit* linesMemo;
    QPushButton* okButton;
    QPushButton* clearButton;

    void okClick();
    void clearClick();
    // Adds a line to the list.
    void AddLine(const QString& line);
    bool HasLines() const;

  protected:
    void showEvent(QShowEvent* event) override;
};

extern MessageList* messageList;
