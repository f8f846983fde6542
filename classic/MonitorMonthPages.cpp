#include "MonitorMonthPages.h"

#include "Convert.h"
#include "EventWait.h"
#include "MainWindow.h"
#include "OnlineMonitor.h"
#include "Printing.h"
#include "ReportChartView.h"
#include "ReportPrint.h"

#include <QFont>
#include <QLineSeries>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QTimer>

SolarDateTime ShownDate;

namespace {
// The buttons' distance from the chart's edges, which are the screen's when the monitor fills
// it: a button on the very edge looks cut off and is hard to hit.
constexpr int EdgeGap = 8;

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

// Redraws the shown month and stops the polls: the monitor now shows the past, not live values.
void showOtherMonth(OnlineMonitorWindow* form) {
    // A damaged file ends the drawing with the error box; the month is shown all the same.
    Guard([form] { form->placeWidgets(); });
    form->monitorChart->setFootLines({MonitorFoot(ShownDate)});
    form->pollTimer->stop();
}
} // namespace

MonitorMonthPages::MonitorMonthPages(OnlineMonitorWindow* form) : QObject(form), form_(form) {
    previousMonthButton = monthButton(QStringLiteral("ماه قبل"), "BTN_Back", form);
    nextMonthButton = monthButton(QStringLiteral("ماه بعد"), "Btn_Next", form);
    printButton = monthButton(QStringLiteral("چاپ "), "Btn_print", form->monitorChart);
    // The buttons lie on the chart's bottom edge; the foot, the only sign of the month shown,
    // stays above them.
    form->monitorChart->setFootClearance(printButton->height() + EdgeGap + 2);
    connect(previousMonthButton, &QPushButton::clicked, this,
            [this] { Guard([this] { showPreviousMonth(); }); });
    connect(nextMonthButton, &QPushButton::clicked, this, [this] { Guard([this] { showNextMonth(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { Guard([this] { printClick(); }); });
    form->pieces = this;
}

void MonitorMonthPages::showPreviousMonth() {
    if (ShownDate.month > 1) --ShownDate.month;
    showOtherMonth(form_);
}

void MonitorMonthPages::showNextMonth() {
    if (ShownDate.month < 12) ++ShownDate.month;
    showOtherMonth(form_);
}

void MonitorMonthPages::printClick() {
    QPrinter& printer = Printer();
    if (!RunPrinterSetup(printer)) return;
    PrintChartView(form_->monitorChart, printer);
}

void MonitorMonthPages::showChart() {
    ShownDate = SolarToday();
    Guard([this] { form_->placeWidgets(); });
    if (mainWindow) {
        mainWindow->lowerBandSeries->clear();
        mainWindow->dailyMaxSeries->clear();
        for (QLineSeries* run : mainWindow->graphRuns())
            run->clear();
        mainWindow->dailyMinSeries->clear();
        mainWindow->upperBandSeries->clear();
    }
    Pump(0);
    form_->monitorChart->setFootLines({MonitorFoot(ShownDate)});
}

void MonitorMonthPages::place() {
    const ReportChartView* chart = form_->monitorChart;
    const int W = chart->width();
    const int H = chart->height();
    const int L = chart->x();
    const int top = H - printButton->height() - EdgeGap;
    nextMonthButton->move(L + W - nextMonthButton->width() - EdgeGap, top);
    previousMonthButton->move(L + EdgeGap, top);
    printButton->move((L + W - printButton->width()) / 2, top);
}

MonitorMonthPages* MonitorMonthPagesOf(const OnlineMonitorWindow* form) {
    return form ? form->findChild<MonitorMonthPages*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
