#include "DownloadForms.h"

#include "Unit_message.h"
#include "Unit_wait2.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace {
// The bars take any position and keep it inside their range, as the original's bars did
// (QProgressBar ignores a value outside its range).
void setClamped(QProgressBar* bar, int value) {
    bar->setValue(qBound(bar->minimum(), value, bar->maximum()));
}
} // namespace

void FormsDownloadLink::ShowProgress() {
    if (!Form_wait2) return;
    // Shown over a modal dialog (the read dialog), the progress dialog must stay clickable so
    // that its Cancel works: a window shown later as modal is not blocked by the earlier one.
    if (!Form_wait2->isVisible()) {
        QWidget* modal = QApplication::activeModalWidget();
        Form_wait2->setWindowModality(modal && modal != Form_wait2 ? Qt::ApplicationModal : Qt::NonModal);
    }
    Form_wait2->show();
    Form_wait2->raise();
}

void FormsDownloadLink::CloseProgress() {
    if (!Form_wait2) return;
    Form_wait2->close();
    Form_wait2->setWindowModality(Qt::NonModal);
}

void FormsDownloadLink::ReportLine(const QString& line) {
    if (Form_wait2) Form_wait2->Memo_report->appendPlainText(line);
}

void FormsDownloadLink::MessageLine(const QString& line) {
    if (Form_Message) Form_Message->AddLine(line);
}

void FormsDownloadLink::SetStatus(const QString& text) {
    if (Form_wait2) Form_wait2->Label_Status->setText(text);
}

void FormsDownloadLink::SetCounts(const QString& text) {
    if (Form_wait2) Form_wait2->Label_Cnt->setText(text);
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
    if (Form_wait2) setClamped(Form_wait2->ProgressBar1, pos);
}
