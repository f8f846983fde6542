/*
 * Batches lines for a memo. append queues a line and starts the single-shot timer only when it is
 * idle, so the first line of a burst sets when flush runs. flush joins the queue with newlines
 * into a single appendPlainText. KeepMemoWithin trims text from the start.
 */
#include "MemoAppender.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

void KeepMemoWithin(QPlainTextEdit* memo, int maxChars) {
    QTextDocument* doc = memo->document();
    const int excess = doc->characterCount() - maxChars;
    if (excess <= 0) return;
    QTextCursor cut(doc);
    // Selects from the start up to excess. For example, 300 characters with a limit of 256 removes
    // the first 44.
    cut.setPosition(excess, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

MemoAppender::MemoAppender(QPlainTextEdit* memo, int delayMs) : QObject(memo), memo_(memo) {
    timer_.setSingleShot(true);
    timer_.setInterval(delayMs);
    connect(&timer_, &QTimer::timeout, this, &MemoAppender::flush);
}

// Nothing is flushed here: the memo may be going already (the appender is its child).
MemoAppender::~MemoAppender() = default;

void MemoAppender::append(const QString& line) {
    pending_ << line;
    if (!timer_.isActive()) timer_.start();
}

void MemoAppender::flush() {
    timer_.stop();
    if (memo_ && !pending_.isEmpty()) memo_->appendPlainText(pending_.join(QLatin1Char('\n')));
    pending_.clear();
}
