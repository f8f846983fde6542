/*
 * A hidden group box with year, month and day fields and a button that passes the three numbers to
 * SaveLastRefreshAt after a range check. The constructor builds the form and places the group on
 * the communication window's connection tab. InstallStartDateGroup creates the group only once,
 * using StartDateGroupOf to find one that already exists.
 */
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
    // Makes a named line edit, adds it as a captioned form row, and returns it so the caller can
    // keep the field.
    const auto labelled = [&](const char* name, const QString& caption) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        layout->addRow(caption, e);
        return e;
    };
    yearEdit = labelled("LabeledEdit1", QStringLiteral("سال"));
    monthEdit = labelled("LabeledEdit2", QStringLiteral("ماه"));
    dayEdit = labelled("LabeledEdit3", QStringLiteral("روز"));
    changeButton = new QPushButton(QStringLiteral("تغییر "), this);
    changeButton->setObjectName(QStringLiteral("Button3"));
    layout->addRow(changeButton);
    connect(changeButton, &QPushButton::clicked, this, [this] { Guard([this] { changeClick(); }); });

    // The group is built without a parent and then moved under the connection tab; it joins that
    // tab's layout only when the tab has one.
    setParent(comm->connectionTab);
    if (QLayout* tab = comm->connectionTab->layout()) tab->addWidget(this);
    setVisible(false);
}

void StartDateGroup::changeClick() {
    // The year keeps its last two digits: 1403 gives 3 and 2024 gives 24.
    const int year = StrToInt(yearEdit->text()) % 100;
    const int month = StrToInt(monthEdit->text());
    const int day = StrToInt(dayEdit->text());
    // Day is checked against 1 to 31 whatever the month, and the year is not range-checked here.
    if (month >= 1 && month <= 12 && day >= 1 && day <= 31) {
        // A message appears only when SaveLastRefreshAt reports success; a false result shows
        // nothing here.
        if (SaveLastRefreshAt(year, month, day))
            ShowMessage(QStringLiteral("تغییرات ذخیره شد لطفا برنامه را بسته و دوباره باز کنید."));
    } else {
        ShowMessage(
            QStringLiteral("لطفا اطلاعات را درست وارد کنید و در صورت تردید از اصلاح خودداری فرمایید"));
    }
}

StartDateGroup* StartDateGroupOf(CommWindow* comm) {
    // findChild searches recursively, so it finds the group even though its direct parent is the
    // connection tab.
    return comm ? comm->findChild<StartDateGroup*>() : nullptr;
}

void InstallStartDateGroup() {
    // Does nothing without a communication window, or when the group already exists, so repeated
    // calls leave exactly one group.
    if (commWindow && !StartDateGroupOf(commWindow)) new StartDateGroup(commWindow);
}
