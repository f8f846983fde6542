#include "StartDateGroup.h"

#include "ClassicApp.h"
#include "CommWindow.h"
#include "DeviceTable.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"

#include <QFormLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

StartDateGroup::StartDateGroup(CommWindow* comm) : QGroupBox(QStringLiteral("تغییر اول دوره "), nullptr) {
    setObjectName(QStringLiteral("GroupBox2"));
    auto* layout = new QFormLayout(this);
    const auto labelled = [&](const char* name, const QString& caption) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        layout->addRow(caption, e);
        return e;
    };
    LabeledEdit1 = labelled("LabeledEdit1", QStringLiteral("سال"));
    LabeledEdit2 = labelled("LabeledEdit2", QStringLiteral("ماه"));
    LabeledEdit3 = labelled("LabeledEdit3", QStringLiteral("روز"));
    Button3 = new QPushButton(QStringLiteral("تغییر "), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    layout->addRow(Button3);
    connect(Button3, &QPushButton::clicked, this, [this] { Guard([this] { Button3Click(); }); });

    setParent(comm->TabConnection);
    if (QLayout* tab = comm->TabConnection->layout()) tab->addWidget(this);
    setVisible(false);
}

void StartDateGroup::Button3Click() {
    const int year = StrToInt(LabeledEdit1->text()) % 100;
    const int month = StrToInt(LabeledEdit2->text());
    const int day = StrToInt(LabeledEdit3->text());
    if (month >= 1 && month <= 12 && day >= 1 && day <= 31) {
        if (SaveLastRefreshAt(year, month, day))
            ShowMessage(QStringLiteral("تغییرات ذخیره شد لطفا برنامه را بسته و دوباره باز کنید."));
    } else {
        ShowMessage(
            QStringLiteral("لطفا اطلاعات را درست وارد کنید و در صورت تردید از اصلاح خودداری فرمایید"));
    }
}

StartDateGroup* StartDateGroupOf(CommWindow* comm) {
    return comm ? comm->findChild<StartDateGroup*>() : nullptr;
}

void InstallStartDateGroup() {
    if (commWindow && !StartDateGroupOf(commWindow)) new StartDateGroup(commWindow);
}
