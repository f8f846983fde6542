/*
 * Builds the reading progress window: a day bar, an overall bar, a report box, an activity group
 * with the packet counts, status and port, a header line and a Cancel button. Cancel sets StopFlag
 * to 1, which the download loops test between days and devices, and then closes the window. Each
 * time the window is shown, the header is refreshed from Settings and the window is centred. The
 * report is wiped once it grows past ReportLineLimit lines.
 */
#include "ProgressDialog.h"

#include "DeviceTable.h"
#include "Forms.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressDialog* progressDialog = nullptr;

ProgressDialog::ProgressDialog(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form_wait2"));
    setWindowTitle(QStringLiteral("Reading "));

    dayProgress = Named(new QProgressBar(this), "ProgressBar1");
    ProgressBarAll = Named(new QProgressBar(this), "ProgressBarAll");
    // Both bars start on a range of 0 to 100 at value 0.
    for (QProgressBar* bar : {dayProgress, ProgressBarAll}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    Memo_report = Named(new QPlainTextEdit(this), "Memo_report");
    Memo_report->setReadOnly(true);
    Memo_report->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The button is named BtnOk but reads Cancel; clicking it stops the transfer.
    BtnOk = Named(new QPushButton(QStringLiteral("Cancel"), this), "BtnOk");
    activityGroup = Named(new QGroupBox(QStringLiteral("Activity"), this), "GroupBox1");
    packetsCaption = Named(new QLabel(QStringLiteral("Packets : Sent , Received"), activityGroup), "Label1");
    Label_Cnt = Named(new QLabel(QStringLiteral("0,0"), activityGroup), "Label_Cnt");
    Label_Status = Named(new QLabel(QStringLiteral("Status"), activityGroup), "Label_Status");
    Label_port = Named(new QLabel(QStringLiteral("Port"), activityGroup), "Label_port");
    statusCaption = Named(new QLabel(QStringLiteral("Status :"), activityGroup), "Label2");
    portCaption = Named(new QLabel(QStringLiteral("Port :"), activityGroup), "Label3");
    headerLabel = Named(new QLabel(QString(), this), "Label4");

    auto* activity = new QGridLayout(activityGroup);
    activity->addWidget(packetsCaption, 0, 0);
    activity->addWidget(Label_Cnt, 0, 1);
    activity->addWidget(statusCaption, 1, 0);
    activity->addWidget(Label_Status, 1, 1);
    activity->addWidget(portCaption, 2, 0);
    activity->addWidget(Label_port, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dayProgress);
    layout->addWidget(ProgressBarAll);
    layout->addWidget(Memo_report, 1);
    layout->addWidget(activityGroup);
    layout->addWidget(headerLabel);
    layout->addWidget(BtnOk, 0, Qt::AlignHCenter);
    resize(420, 380);

    connect(BtnOk, &QPushButton::clicked, this, &ProgressDialog::BtnOkClick);
    // Enter closes the report of a transfer that is over (shown modally); during a transfer it
    // must not stop it.
    AnswerDialogKeys(this, [this]() -> QAbstractButton* { return isModal() ? BtnOk : nullptr; });
    // textChanged fires for every appended line, so the limit is checked after each report line.
    connect(Memo_report, &QPlainTextEdit::textChanged, this, &ProgressDialog::Memo_reportChange);
}

void ProgressDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow runs on every show, so the header follows any change to Settings.Header made
    // between readings.
    FormShow();
}

void ProgressDialog::FormShow() {
    headerLabel->setText(QStringLiteral("Header:") + Settings.Header);
    CentreOnScreen(this);
}

void ProgressDialog::BtnOkClick() {
    // Nothing here resets the flag; it stays 1 after the window closes.
    StopFlag = 1;
    close();
}

void ProgressDialog::Memo_reportChange() {
    // The report is wiped whole, not trimmed. With a limit of 500, the 501st line clears
    // everything, and the clear's own textChanged finds a single block and does nothing.
    if (Memo_report->document()->blockCount() > ReportLineLimit) Memo_report->clear();
}
