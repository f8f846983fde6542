/*
 * Builds the help dialog: a fixed title label, two labels for the site and mail texts, and an OK
 * button, stacked in one vertical layout with OK centered. Clicking OK accepts the dialog, so
 * exec() returns Accepted.
 */
#include "Unit_About.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Help"));
    Label_site = new QLabel(this);
    Label_site->setObjectName(QStringLiteral("Label_site"));
    Label_mail = new QLabel(this);
    Label_mail->setObjectName(QStringLiteral("Label_mail"));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // As the default button, OK is pressed by Enter anywhere in the dialog.
    OKButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("سیستم مانیتورینگ دما ورطوبت "), this));
    layout->addWidget(Label_site);
    layout->addWidget(Label_mail);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}
