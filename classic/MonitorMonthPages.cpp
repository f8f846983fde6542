#include "MonitorMonthPages.h"

#include "Convert.h"
#include "MainWindow.h"
#include "OnlineMonitor.h"
#include "Printing.h"
#include "ReportChartView.h"
#include "ReportPrint.h"

#include <QCoreApplication>
#include <QFont>
#include <QLineSeries>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QTimer>

DateTimeRec ShownDate;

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

// Redraws the shown month and stops the polls: the monitor now shows the past, not live values.
void showOtherMonth(OnlineMonitorWindow* form) {
    // A damaged file ends the drawing with the error box; the month is shown all the same.
    Guard([form] { form->FormResize(); });
    form->monitorChart->setFootLines({MonitorFoot(ShownDate)});
    form->pollTimer->stop();
}
} // namespace

MonitorMonthPages::MonitorMonthPages(OnlineMonitorWindow* form) : QObject(form), form_(form) {
    BTN_Back = monthButton(QStringLiteral("ماه قبل"), "BTN_Back", form);
    Btn_Next = monthButton(QStringLiteral("ماه بعد"), "Btn_Next", form);
    Btn_print = monthButton(QStringLiteral("چاپ "), "Btn_print", form->monitorChart);
    // The buttons lie on the chart's bottom edge; the foot, the only sign of the month shown,
    // stays above them.
    form->monitorChart->setFootClearance(Btn_print->height() + 2);
    connect(BTN_Back, &QPushButton::clicked, this, [this] { Guard([this] { BTN_BackClick(); }); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { Guard([this] { Btn_NextClick(); }); });
    connect(Btn_print, &QPushButton::clicked, this, [this] { Guard([this] { Btn_printClick(); }); });
    form->pieces = this;
}

void MonitorMonthPages::BTN_BackClick() {
    if (ShownDate.wMonth > 1) --ShownDate.wMonth;
    showOtherMonth(form_);
}

void MonitorMonthPages::Btn_NextClick() {
    if (ShownDate.wMonth < 12) ++ShownDate.wMonth;
    showOtherMonth(form_);
}

void MonitorMonthPages::Btn_printClick() {
    QPrinter& printer = Printer();
    if (!RunPrinterSetup(printer)) return;
    PrintChartView(form_->monitorChart, printer);
}

void MonitorMonthPages::showChart() {
    ShownDate = ShamsiToday();
    Guard([this] { form_->FormResize(); });
    if (mainWindow) {
        mainWindow->lowerBandSeries->clear();
        mainWindow->dailyMaxSeries->clear();
        for (QLineSeries* run : mainWindow->graphRuns())
            run->clear();
        mainWindow->dailyMinSeries->clear();
        mainWindow->upperBandSeries->clear();
    }
    QCoreApplication::processEvents();
    form_->monitorChart->setFootLines({MonitorFoot(ShownDate)});
}

void MonitorMonthPages::place() {
    const ReportChartView* chart = form_->monitorChart;
    const int W = chart->width();
    const int H = chart->height();
    const int L = chart->x();
    Btn_Next->move(L + W - Btn_Next->width(), H - Btn_Next->height());
    BTN_Back->move(L, H - BTN_Back->height());
    Btn_print->move((L + W - Btn_print->width()) / 2, H - Btn_print->height());
}

MonitorMonthPages* MonitorMonthPagesOf(const OnlineMonitorWindow* form) {
    return form ? form->findChild<MonitorMonthPages*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
