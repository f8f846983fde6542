#pragma once
// Lines for a memo, laid out together: laying out one line costs about as much as a LAN
// exchange, a block of lines hardly more than one. Lines reach the memo within delayMs, at a
// pace a person can read.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QPlainTextEdit;

// Drops a memo's oldest text beyond maxChars: a peer that never stops sending must not fill
// the memory with a log that nobody can read.
void KeepMemoWithin(QPlainTextEdit* memo, int maxChars);
constexpr int LogMemoChars = 256 * 1024;

class MemoAppender : public QObject {
  public:
    explicit MemoAppender(QPlainTextEdit* memo, int delayMs = 1000);
    ~MemoAppender() override;
    void append(const QString& line);
    // Puts what waits into the memo now.
    void flush();

  private:
    QPointer<QPlainTextEdit> memo_;
    QStringList pending_;
    QTimer timer_;
};
