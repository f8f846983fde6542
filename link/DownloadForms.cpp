#include "DownloadForms.h"

#include "Unit_message.h"
#include "Unit_wait2.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

namespace {
// The bars take any position and keep it inside their range, as the original's bars did
// (QProgressBar ignores a value outside its range).
void setClamped(QProgressBar* bar, int value) {
    bar->setValue(qBound(bar->minimum(), value, bar->maximum()));
}

QElapsedTimer lastRepaint;
bool repaintPending = false;

void allowRepaint() {
    repaintPending = false;
    lastRepaint.restart();
    if (Form_wait2) Form_wait2->setUpdatesEnabled(true);
}
} // namespace

// Over a LAN a day takes a fraction of a millisecond, less than painting the dialog; so the
// values change at once, but the dialog repaints at most every RepaintIntervalMs, and at the
// latest that long after the last change, also while the download waits.
void FormsDownloadLink::paced() {
    if (!Form_wait2 || repaintPending) return;
    if (!lastRepaint.isValid() || lastRepaint.elapsed() >= RepaintIntervalMs) {
        lastRepaint.restart();
        return;
    }
    repaintPending = true;
    Form_wait2->setUpdatesEnabled(false);
    QTimer::singleShot(RepaintIntervalMs - int(lastRepaint.elapsed()), Form_wait2, &allowRepaint);
}

void FormsDownloadLink::ShowProgress() {
    if (!Form_wait2) return;
    // Shown over a modal dialog (the read dialog), the progress dialog must stay clickable so
    // that its Cancel works.
    ShowOverModal(Form_wait2);
}

void FormsDownloadLink::CloseProgress() {
    if (!Form_wait2) return;
    allowRepaint();
    Form_wait2->close();
    Form_wait2->setWindowModality(Qt::NonModal);
}

void FormsDownloadLink::ReportLine(const QString& line) {
    if (!Form_wait2) return;
    Form_wait2->Memo_report->appendPlainText(line);
    paced();
}

void FormsDownloadLink::MessageLine(const QString& line) {
    if (!Form_Message) return;
    Form_Message->AddLine(line);
    // A sensor that stored nothing is news the user must see, not a line in a hidden window.
    Form_Message->show();
    Form_Message->raise();
}

void FormsDownloadLink::SetStatus(const QString& text) {
    if (Form_wait2) Form_wait2->Label_Status->setText(text);
}

void FormsDownloadLink::SetCounts(const QString& text) {
    if (!Form_wait2) return;
    Form_wait2->Label_Cnt->setText(text);
    paced();
}

void FormsDownloadLink::SetAllMaximum(int max) {
    if (Form_wait2) Form_wait2->ProgressBarAll->setMaximum(max);
}

void FormsDownloadLink::SetAllPosition(int pos) {
    if (Form_wait2) setClamped(Form_wait2->ProgressBarAll, pos);
}

void FormsDownloadLink::StepAll(int by) {
    if (Form_wait2) setClamped(Form_wait2->ProgressBarAll, Form_wait2->ProgressBarAll->value() + by);
}

void FormsDownloadLink::SetDayRange(int min, int max) {
    if (!Form_wait2) return;
    Form_wait2->ProgressBar1->setMaximum(max);
    Form_wait2->ProgressBar1->setMinimum(min);
}

void FormsDownloadLink::SetDayPosition(int pos) {
    if (!Form_wait2) return;
    setClamped(Form_wait2->ProgressBar1, pos);
    paced();
}
