#pragma once
// Lines for a memo, laid out together: laying out one line costs about as much as a LAN
// exchange, a block of lines hardly more than one. Lines reach the memo within delayMs, at a
// pace a person can read.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QPlainTextEdit;

class MemoAppender : public QObject {
  public:
    explicit MemoAppender(QPlainTextEdit* memo, int delayMs = 250);
    ~MemoAppender() override;
    void append(const QString& line);
    // Puts what waits into the memo now.
    void flush();

  private:
    QPointer<QPlainTextEdit> memo_;
    QStringList pending_;
    QTimer timer_;
};
