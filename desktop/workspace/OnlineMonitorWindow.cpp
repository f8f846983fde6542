#include "OnlineMonitorWindow.h"

#include "ReportChartView.h"
#include "ReportEngine.h"
#include "Unattended.h"
#include "link/CommWindow.h"
#include "link/MessageList.h"
#include "platform/Clock.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"
#include "platform/TextFile.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QTimer>
#include <QValueAxis>
#include <QWindow>
#include <cmath>
#include <utility>

OnlineMonitorWindow* onlineMonitorWindow = nullptr;

namespace {
// The hourly download needs the communication window's forms: the monitor's link runs its
// "Get all" wherever the monitor's window is part of the program.
[[maybe_unused]] const bool downloadWired = [] {
    OnlineLink().getAllClick = [] {
        if (commWindow) commWindow->getAllClick();
    };
    return true;
}();

QColor seriesColour(int i) {
    // Sixteen well-separated colours, then the same again a shade darker.
    static const QRgb palette[16] = {0xd62728, 0x1f77b4, 0x2ca02c, 0xff7f0e, 0x9467bd, 0x8c564b,
                                     0xe377c2, 0x17becf, 0xbcbd22, 0x7f7f7f, 0x000080, 0x008080,
                                     0x800000, 0x808000, 0xff00ff, 0x000000};
    const QColor c = QColor::fromRgb(palette[i % 16]);
    return i < 16 ? c : c.darker(150);
}

void replaceChanged(QLineSeries* line, const QList<QPointF>& points) {
    if (line->points() != points) line->replace(points);
}

// Solid lines only: dashed pens cost the redraw several times more, 31 series of them too much.
int seriesWidth(int i) {
    return i < 16 ? 2 : 3;
}
} // namespace

OnlineMonitorWindow::OnlineMonitorWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      store_(std::make_unique<ReportStore>()) {
    setObjectName(QStringLiteral("Form_Show"));
    setWindowTitle(Title());

    monitorChart = new ReportChartView(this);
    monitorChart->setObjectName(QStringLiteral("Chart2"));
    // Smoothed wide lines cost the paint several times more; 31 lines of the day's swing read
    // as well without.
    monitorChart->setRenderHint(QPainter::Antialiasing, false);
    QChart* chart = monitorChart->chart();
    monitorChart->setTitleLines({QStringLiteral("سیستم یکپارچه مانیتورینگ  ")});
    monitorChart->setLegendInRows();
    axisX_ = new QValueAxis(chart);
    axisX_->setObjectName(QStringLiteral("BottomAxis"));
    axisX_->setRange(1, 32);
    axisX_->setTickCount(32);
    axisX_->setLabelFormat(QStringLiteral("%d"));
    axisY_ = new QValueAxis(chart);
    axisY_->setObjectName(QStringLiteral("LeftAxis"));
    axisY_->setTitleText(QStringLiteral("Temprature('C)& Humidity(%RH)"));
    chart->addAxis(axisX_, Qt::AlignBottom);
    chart->addAxis(axisY_, Qt::AlignLeft);
    for (int i = 0; i < MonitorSeriesCount; ++i) {
        auto* line = new QLineSeries(chart);
        line->setObjectName(QStringLiteral("Series%1").arg(i + 1));
        line->setPen(QPen(seriesColour(i), seriesWidth(i)));
        chart->addSeries(line);
        line->attachAxis(axisX_);
        line->attachAxis(axisY_);
        connect(line, &QLineSeries::clicked, this, [this, i] { Guard([&] { monitorChartClickSeries(i); }); });
        series_[i].line = line;
    }
    monitorChart->setFootLines({QStringLiteral("DATE")});

    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("Button1"));
    closeButton->move(8, 8);
    closeButton->raise();
    connect(closeButton, &QPushButton::clicked, this, [this] { closeClick(); });

    pollTimer = new QTimer(this);
    pollTimer->setObjectName(QStringLiteral("Timer1"));
    pollTimer->setInterval(1000);
    connect(pollTimer, &QTimer::timeout, this, &OnlineMonitorWindow::pollTimerTimeout);
    BlinkTimer = new QTimer(this);
    BlinkTimer->setObjectName(QStringLiteral("BlinkTimer"));
    BlinkTimer->setSingleShot(true);
    BlinkTimer->setTimerType(Qt::PreciseTimer);
    connect(BlinkTimer, &QTimer::timeout, this, [this] {
        setWindowTitle(Caption());
        if (isVisible()) StartBlink();
    });

    resize(1000, 700);
    setWindowState(Qt::WindowMaximized);
    setUp();

    // A serial logger's "Online" reply arrives in the communication window's receive event.
    OnlineReplyHook = [](const QString& reply) {
        if (onlineMonitorWindow) onlineMonitorWindow->ShowOnlineReply(reply);
    };
    CurrentEdition().addWindowPieces(*this);
}

OnlineMonitorWindow::~OnlineMonitorWindow() {
    // The serial hand-over must not reach a window that is gone.
    if (onlineMonitorWindow == this) onlineMonitorWindow = nullptr;
}

QString OnlineMonitorWindow::Caption() const {
    return MonitorCaption(isVisible(), Now());
}

void OnlineMonitorWindow::setUp() {
    for (int i = 0; i < MonitorSeriesCount; ++i)
        SetActive(i, false);
    const QDateTime now = Now();
    LastOnlineMinute = now.time().minute();
    LastOnlineTime = now;
    pollTimer->stop();
}

// ---------------------------------------------------------------- window events

void OnlineMonitorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    // A message list opened before the monitor would be blocked by it: once the monitor is on
    // the screen, and so modal, the list is shown again over it.
    relistPending_ = true;
    if (QWindow* window = windowHandle()) window->installEventFilter(this);
    const UnattendedWork unattended = Unattended();
    Guard([this] { refreshOnShow(); });
}

bool OnlineMonitorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle() && relistPending_ &&
        windowHandle()->isExposed()) {
        relistPending_ = false;
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && messageList && messageList->isVisible()) ShowOverModal(messageList);
        });
    }
    return QWidget::eventFilter(watched, event);
}

void OnlineMonitorWindow::closeEvent(QCloseEvent* event) {
    closeDown();
    event->accept();
}

void OnlineMonitorWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A shown window redraws on every resize, as its show does; not the window manager's
    // placing of a window just shown, which belongs to the show that has drawn already.
    if (isVisible() && !(showing_ && event->spontaneous()))
        Guard([this] { placeWidgets(); });
    else
        PlaceChart();
    closeButton->raise();
}

void OnlineMonitorWindow::PlaceChart() {
    monitorChart->setGeometry(rect());
    if (pieces) pieces->place();
}

void OnlineMonitorWindow::refreshOnShow() {
    // The first download decides the hour from which the hourly ones count.
    if (!LastDownloadTime.isValid()) LastDownloadTime = Now();
    if (pieces) {
        pieces->showChart();
    } else {
        // A damaged data file ends its drawing with the error box; the monitor still starts.
        Guard([this] { DrawMonthChart(); });
        Guard([this] { placeWidgets(); });
        monitorChart->setFootLines({MonitorFoot(SolarToday())});
    }
    pollTimer->start();
    StartBlink();
    FirstScan = true;
    showing_ = true;
}

void OnlineMonitorWindow::placeWidgets() {
    PlaceChart();
    DrawMonthChart();
}

// Once a second, just after the clock's second has turned, so that every second is seen once.
void OnlineMonitorWindow::StartBlink() {
    BlinkTimer->start(1000 - QTime::currentTime().msec() + 20);
}

void OnlineMonitorWindow::closeDown() {
    StopFlag = 1;
    FirstScan = true;
    BlinkTimer->stop();
    polls.ForgetShownValues();
}

void OnlineMonitorWindow::closeClick() {
    StopFlag = 1;
    close();
}

void OnlineMonitorWindow::monitorChartClickSeries(int seriesIndex) {
    ShowMessage(QStringLiteral("نام سنسور:") + QLatin1Char('\n') + SeriesTitle(seriesIndex));
}

// ---------------------------------------------------------------- the tick

void OnlineMonitorWindow::PumpPending() {
    Pump(0);
}

namespace {
// The message list is brought up over the monitor, which is modal.
void listOverMonitor(const QString& line) {
    if (!messageList) return;
    messageList->AddLine(line);
    ShowOverModal(messageList);
}
} // namespace

UnattendedWork OnlineMonitorWindow::Unattended() {
    return UnattendedWork(toldThisHour_, &listOverMonitor);
}

UnattendedWork WorkNobodyStarted() {
    if (onlineMonitorWindow) return onlineMonitorWindow->Unattended();
    static HourlyOnce told;
    return UnattendedWork(told, &listOverMonitor);
}

void OnlineMonitorWindow::ShowOnlineReply(const QString& reply) {
    const UnattendedWork unattended = Unattended();
    polls.ShowOnlineReply(reply);
}

void OnlineMonitorWindow::ShowSeriesTitle(int series, const QString& title) {
    series_[series].line->setName(title);
}

void OnlineMonitorWindow::AddMessageLines(const QStringList& lines, bool shown) {
    if (!messageList) return;
    for (const QString& line : lines)
        messageList->AddLine(line);
    if (shown) ShowOverModal(messageList);
}

void OnlineMonitorWindow::ShowWaitingMessages() {
    if (messageList && messageList->HasLines()) ShowOverModal(messageList);
}

void OnlineMonitorWindow::StopPolls() {
    pollTimer->stop();
}

void OnlineMonitorWindow::StartPolls() {
    pollTimer->start();
}

void OnlineMonitorWindow::pollTimerTimeout() {
    // Nobody waits at the monitor: a box here would stop every logger's polls and downloads.
    const UnattendedWork unattended = Unattended();
    showing_ = false;
    Guard([this] {
        if (!polls.Tick()) return;
        // The clock after the poll, not before it.
        setWindowTitle(Caption());
        polls.EndTick();
    });
}

// ---------------------------------------------------------------- the chart

QString OnlineMonitorWindow::SeriesTitle(int i) const {
    return series_[i].line->name();
}

bool OnlineMonitorWindow::SeriesActive(int i) const {
    return series_[i].active;
}

QStringList OnlineMonitorWindow::FootLines() const {
    return monitorChart->footLines();
}

void OnlineMonitorWindow::SetActive(int i, bool active) {
    MonitorSeries& s = series_[i];
    s.active = active;
    s.line->setVisible(active);
    for (QLegendMarker* marker : monitorChart->chart()->legend()->markers(s.line))
        marker->setVisible(active);
    for (QLineSeries* run : s.extraRuns)
        run->setVisible(active && !run->points().isEmpty());
}

void OnlineMonitorWindow::DrawMonthChart() {
    DrawMonthChart(pieces ? pieces->shownMonth() : SolarToday());
}

void OnlineMonitorWindow::DrawMonthChart(const SolarDateTime& date) {
    const int lastDevice = std::min(lastDeviceIndex, MaxDevices - 1);
    const std::array<bool, MonitorSeriesCount> named = NameMonitorSeries();
    for (int i = 0; i < MonitorSeriesCount; ++i) {
        if (named[i]) {
            series_[i].line->setName(polls.LegendTitle(i));
            SetActive(i, true);
        } else if (series_[i].active) {
            // A sensor that left the device list takes its series with it.
            SetActive(i, false);
        }
    }

    const SolarDateTime& today = date;
    drawing_ = true;
    try {
        for (int d = 0; d <= lastDevice; ++d)
            for (int slot = 0; slot < 4; ++slot) {
                const SensorSlot& sensor = deviceTable[d].Sensor[slot];
                const int i = sensor.ChartIndex;
                if (sensor.Name.isEmpty() || i < 0 || i >= MonitorSeriesCount) continue;
                const QString path = SensorRepFile(today.year, d, slot);
                QStringList lines;
                if (!QFileInfo::exists(path) || !ReadLines(path, lines)) continue;
                store_->Chart.meanHours = 3;
                LoadReportData(lines, *store_);
                AddSensorDataToChart(monitorChart, today.month, i);
            }
    } catch (const EConvertError&) {
        // A damaged file ends the drawing; what was drawn keeps a fitting scale.
        showDrawn();
        throw;
    }
    showDrawn();
}

// The scale first, then the lines: each line is laid out once for the new scale and points.
void OnlineMonitorWindow::showDrawn() {
    drawing_ = false;
    RescaleLeftAxis();
    for (int i = 0; i < MonitorSeriesCount; ++i)
        if (std::exchange(pending_[i], false)) ShowPoints(i);
}

void OnlineMonitorWindow::AddSensorDataToChart(ReportChartView* chart, int m, int i) {
    if (i < 0 || i >= MonitorSeriesCount || m < 1 || m > ReportMonths) return;
    if (i >= CurrentEdition().monitorSeriesLimit())
        series_[i].points.clear();
    else
        series_[i].points = MonitorMonthPoints(m, store_->HourData[m - 1], store_->HourValid[m - 1]);
    if (drawing_)
        pending_[i] = true;
    else
        ShowPoints(i);
}

// Every change of a line's points or of the axes makes the chart lay that line out again, the
// dearest part of a redraw: a line is given its points once, and only when they changed.
void OnlineMonitorWindow::ShowPoints(int i) {
    MonitorSeries& s = series_[i];
    const QList<QList<QPointF>> runs = MonitorSegments(s.points);
    replaceChanged(s.line, runs.isEmpty() ? QList<QPointF>() : runs.first());
    QChart* chart = monitorChart->chart();
    for (int r = 1; r < runs.size(); ++r) {
        if (r - 1 >= s.extraRuns.size()) {
            auto* run = new QLineSeries(chart);
            run->setObjectName(s.line->objectName() + QStringLiteral("_run"));
            run->setPen(s.line->pen());
            chart->addSeries(run);
            run->attachAxis(axisX_);
            run->attachAxis(axisY_);
            for (QLegendMarker* marker : chart->legend()->markers(run))
                marker->setVisible(false);
            connect(run, &QLineSeries::clicked, this,
                    [this, i] { Guard([&] { monitorChartClickSeries(i); }); });
            s.extraRuns.append(run);
        }
        QLineSeries* run = s.extraRuns[r - 1];
        replaceChanged(run, runs[r]);
        run->setVisible(s.active);
    }
    for (int r = std::max<qsizetype>(1, runs.size()); r <= s.extraRuns.size(); ++r) {
        replaceChanged(s.extraRuns[r - 1], QList<QPointF>());
        s.extraRuns[r - 1]->setVisible(false);
    }
}

void OnlineMonitorWindow::RescaleLeftAxis() {
    double low = 0, high = 0;
    bool any = false;
    for (const MonitorSeries& s : series_) {
        if (!s.active) continue;
        for (const MonitorPoint& p : s.points) {
            if (p.gap) continue;
            low = any ? std::min(low, p.y) : p.y;
            high = any ? std::max(high, p.y) : p.y;
            any = true;
        }
    }
    if (!any) {
        low = 0;
        high = 40;
    } else if (high - low < 1) {
        low -= 1;
        high += 1;
    }
    // The nice range is worked out on an axis of no chart, so the chart's axis changes once at
    // most.
    QValueAxis scratch;
    scratch.setTickCount(axisY_->tickCount());
    scratch.setRange(low, high);
    scratch.applyNiceNumbers();
    if (scratch.min() != axisY_->min() || scratch.max() != axisY_->max())
        axisY_->setRange(scratch.min(), scratch.max());
    if (scratch.tickCount() != axisY_->tickCount()) axisY_->setTickCount(scratch.tickCount());
}

// ---------------------------------------------------------------- opening

void ShowOnlineMonitor() {
    // Closed during a poll's wait, the monitor frees the main window before that poll ends; a
    // monitor opened from there would have every poll refused by the exchange still waiting.
    static bool running = false;
    if (running) return;
    running = true;
    struct Done {
        ~Done() { running = false; }
    } done;
    StopFlag = 0;
    LastDownloadTime = Now();
    if (OnlineLink().getAllClick) {
        const UnattendedWork unattended = WorkNobodyStarted();
        OnlineLink().getAllClick();
    }
    if (!onlineMonitorWindow) return;
    // Without a window manager "maximised" means nothing; take the whole screen ourselves,
    // frame included: a window whose inside alone is that big is shrunk again as it opens, and
    // that resize would read every file a third time.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        onlineMonitorWindow->winId();
        const QWindow* window = onlineMonitorWindow->windowHandle();
        onlineMonitorWindow->setGeometry(
            screen->availableGeometry().marginsRemoved(window ? window->frameMargins() : QMargins()));
    }
    ShowModal(onlineMonitorWindow);
    // A message list still open was modal only to stay usable over the monitor; it must not
    // now block the main window.
    if (messageList && messageList->isVisible()) ShowOverModal(messageList);
}
