// The online monitor's month buttons and its print button.
#include "ClassicApp.h"

#include "Convert.h"
#include "OnlineMonitor.h"
#include "OnlineMonitorWindow.h"
#include "Printing.h"
#include "ReportChartView.h"
#include "ReportPrint.h"

#include <QFont>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

namespace {
QPushButton* monthButton(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->resize(75, 25);
    QFont bold = b->font();
    bold.setBold(true);
    b->setFont(bold);
    b->show();
    return b;
}
} // namespace

void InstallMonitorMonthPages() {
    OnlineMonitorWindow* form = onlineMonitorWindow;
    if (!form || form->BTN_Back) return;
    form->BTN_Back = monthButton(QStringLiteral("ماه قبل"), "BTN_Back", form);
    form->Btn_Next = monthButton(QStringLiteral("ماه بعد"), "Btn_Next", form);
    form->Btn_print = monthButton(QStringLiteral("چاپ "), "Btn_print", form->monitorChart);
    // The buttons lie on the chart's bottom edge; the foot, the only sign of the month shown,
    // stays above them.
    form->monitorChart->setFootClearance(form->Btn_print->height() + 2);
    QObject::connect(form->BTN_Back, &QPushButton::clicked, form,
                     [form] { Guard([form] { form->BTN_BackClick(); }); });
    QObject::connect(form->Btn_Next, &QPushButton::clicked, form,
                     [form] { Guard([form] { form->Btn_NextClick(); }); });
    QObject::connect(form->Btn_print, &QPushButton::clicked, form,
                     [form] { Guard([form] { form->Btn_printClick(); }); });
}

namespace {
// Redraws the shown month and stops the polls: the monitor now shows the past, not live values.
void showOtherMonth(OnlineMonitorWindow* form) {
    // A damaged file ends the drawing with the error box; the month is shown all the same.
    Guard([form] { form->FormResize(); });
    form->monitorChart->setFootLines({MonitorFoot(ShownDate)});
    form->pollTimer->stop();
}
} // namespace

void OnlineMonitorWindow::BTN_BackClick() {
    if (ShownDate.wMonth > 1) --ShownDate.wMonth;
    showOtherMonth(this);
}

void OnlineMonitorWindow::Btn_NextClick() {
    if (ShownDate.wMonth < 12) ++ShownDate.wMonth;
    showOtherMonth(this);
}

void OnlineMonitorWindow::Btn_printClick() {
    QPrinter& printer = Printer();
    if (!RunPrinterSetup(printer)) return;
    PrintChartView(monitorChart, printer);
}
