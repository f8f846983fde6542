#include "DownloadForms.h"

#include "MessageList.h"
#include "ProgressDialog.h"
#include "Unattended.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <optional>
#include <utility>

namespace {
// The bars take any position and keep it inside their range, as the original's bars did
// (QProgressBar ignores a value outside its range).
void setClamped(QProgressBar* bar, int value) {
    value = qBound(bar->minimum(), value, bar->maximum());
    if (bar->value() == value) return;
    // A progress bar paints itself there and then on every new value; held back, it is
    // painted in one pass with the dialog's other changes.
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

// What the download wrote since the dialog last took it. Over a LAN a day takes a fraction of
// a millisecond, on the serial line a tenth of a second, and painting the dialog and laying out
// its texts costs more than either: the dialog takes the latest values once a second, a
// pace a person can read, and repaints only the parts whose value changed. Nothing else of the
// dialog is held back, so Cancel answers a click at once.
class ProgressPacer : public QObject {
  public:
    explicit ProgressPacer(ProgressDialog* form) : QObject(form), form_(form) {
        timer_.setSingleShot(true);
        timer_.setInterval(FormsDownloadLink::RepaintIntervalMs);
        connect(&timer_, &QTimer::timeout, this, &ProgressPacer::flush);
    }

    std::optional<int> dayPosition;
    std::optional<QString> counts;
    QStringList lines;
    // Bars that took their new value at once and wait for this pass to be painted.
    QList<QPointer<QProgressBar>> heldBars;

    void changed() {
        if (!timer_.isActive()) timer_.start();
    }

    void flush() {
        timer_.stop();
        if (dayPosition) setClamped(form_->dayProgress, *dayPosition);
        if (counts && form_->countsLabel->text() != *counts) form_->countsLabel->setText(*counts);
        // One at a time: the report empties itself at its 1001st line.
        for (const QString& line : std::as_const(lines))
            form_->reportLog->appendPlainText(line);
        for (const QPointer<QProgressBar>& bar : std::as_const(heldBars))
            if (bar) bar->setUpdatesEnabled(true);
        dayPosition.reset();
        counts.reset();
        lines.clear();
        heldBars.clear();
    }

  private:
    ProgressDialog* form_;
    QTimer timer_;
};

ProgressPacer* pacer() {
    static QPointer<ProgressPacer> current;
    if (!progressDialog) return nullptr;
    if (!current || current->parent() != progressDialog) current = new ProgressPacer(progressDialog);
    return current;
}

void flushPacer() {
    if (ProgressPacer* p = pacer()) p->flush();
}

// The bar's paint joins the dialog's next pass; what it is given meanwhile takes effect at once,
// for whoever reads it.
void holdPaint(ProgressPacer* p, QProgressBar* bar) {
    bar->setUpdatesEnabled(false);
    if (!p->heldBars.contains(bar)) p->heldBars << bar;
    p->changed();
}

void setHeld(QProgressBar* bar, int value) {
    value = qBound(bar->minimum(), value, bar->maximum());
    if (bar->value() == value) return;
    ProgressPacer* p = pacer();
    if (!p) return setClamped(bar, value);
    holdPaint(p, bar);
    bar->setValue(value);
}
} // namespace

void FormsDownloadLink::ShowProgress() {
    if (!progressDialog) return;
    // Shown over a modal dialog (the read dialog), the progress dialog must stay clickable so
    // that its Cancel works.
    ShowOverModal(progressDialog);
}

void FormsDownloadLink::CloseProgress() {
    if (!progressDialog) return;
    flushPacer();
    progressDialog->close();
    progressDialog->setWindowModality(Qt::NonModal);
}

void FormsDownloadLink::ReportLine(const QString& line) {
    if (ProgressPacer* p = pacer()) {
        p->lines << line;
        p->changed();
    }
}

void FormsDownloadLink::MessageLine(const QString& line) {
    if (!messageList || !ListLineDue(line)) return;
    messageList->AddLine(line);
    // A sensor that stored nothing is news the user must see, not a line in a hidden window.
    messageList->show();
    messageList->raise();
}

void FormsDownloadLink::SetStatus(const QString& text) {
    if (progressDialog) progressDialog->statusLabel->setText(text);
}

void FormsDownloadLink::SetCounts(const QString& text) {
    if (ProgressPacer* p = pacer()) {
        p->counts = text;
        p->changed();
    }
}

void FormsDownloadLink::SetAllMaximum(int max) {
    if (progressDialog) progressDialog->totalProgress->setMaximum(max);
}

void FormsDownloadLink::SetAllPosition(int pos) {
    if (progressDialog) setHeld(progressDialog->totalProgress, pos);
}

void FormsDownloadLink::StepAll(int by) {
    if (progressDialog) setHeld(progressDialog->totalProgress, progressDialog->totalProgress->value() + by);
}

void FormsDownloadLink::SetDayRange(int min, int max) {
    if (!progressDialog) return;
    QProgressBar* bar = progressDialog->dayProgress;
    ProgressPacer* p = pacer();
    // A position held back belongs to the range before. Over a LAN a sensor's days take a
    // few milliseconds: the new range is painted with the rest, at the dialog's pace.
    if (p->dayPosition) setHeld(bar, *std::exchange(p->dayPosition, std::nullopt));
    holdPaint(p, bar);
    bar->setMaximum(max);
    bar->setMinimum(min);
}

void FormsDownloadLink::SetDayPosition(int pos) {
    if (ProgressPacer* p = pacer()) {
        p->dayPosition = pos;
        p->changed();
    }
}
