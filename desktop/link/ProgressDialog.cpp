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
    totalProgress = Named(new QProgressBar(this), "ProgressBarAll");
    for (QProgressBar* bar : {dayProgress, totalProgress}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    reportLog = Named(new QPlainTextEdit(this), "Memo_report");
    reportLog->setReadOnly(true);
    reportLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    okButton = Named(new QPushButton(QStringLiteral("Cancel"), this), "BtnOk");
    activityGroup = Named(new QGroupBox(QStringLiteral("Activity"), this), "GroupBox1");
    packetsCaption = Named(new QLabel(QStringLiteral("Packets : Sent , Received"), activityGroup), "Label1");
    countsLabel = Named(new QLabel(QStringLiteral("0,0"), activityGroup), "Label_Cnt");
    statusLabel = Named(new QLabel(QStringLiteral("Status"), activityGroup), "Label_Status");
    portLabel = Named(new QLabel(QStringLiteral("Port"), activityGroup), "Label_port");
    statusCaption = Named(new QLabel(QStringLiteral("Status :"), activityGroup), "Label2");
    portCaption = Named(new QLabel(QStringLiteral("Port :"), activityGroup), "Label3");
    headerLabel = Named(new QLabel(QString(), this), "Label4");

    auto* activity = new QGridLayout(activityGroup);
    activity->addWidget(packetsCaption, 0, 0);
    activity->addWidget(countsLabel, 0, 1);
    activity->addWidget(statusCaption, 1, 0);
    activity->addWidget(statusLabel, 1, 1);
    activity->addWidget(portCaption, 2, 0);
    activity->addWidget(portLabel, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dayProgress);
    layout->addWidget(totalProgress);
    layout->addWidget(reportLog, 1);
    layout->addWidget(activityGroup);
    layout->addWidget(headerLabel);
    layout->addWidget(okButton, 0, Qt::AlignHCenter);
    resize(420, 380);

    connect(okButton, &QPushButton::clicked, this, &ProgressDialog::okClick);
    // Enter closes the report of a transfer that is over (shown modally); during a transfer it
    // must not stop it.
    AnswerDialogKeys(this, [this]() -> QAbstractButton* { return isModal() ? okButton : nullptr; });
    connect(reportLog, &QPlainTextEdit::textChanged, this, &ProgressDialog::reportLogChange);
}

void ProgressDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshOnShow();
}

void ProgressDialog::refreshOnShow() {
    headerLabel->setText(QStringLiteral("Header:") + Settings.Header);
    // Shown modally it is the report of a transfer that is over: its button only closes it.
    okButton->setText(isModal() ? QStringLiteral("Close") : QStringLiteral("Cancel"));
    CentreOnScreen(this);
}

void ProgressDialog::okClick() {
    // Closing the report stops nothing: the stop flag would have every later command that does
    // not clear it end in "Time Out" without being sent.
    if (!isModal()) StopFlag = 1;
    close();
}

void ProgressDialog::reportLogChange() {
    if (reportLog->document()->blockCount() > ReportLineLimit) reportLog->clear();
}
