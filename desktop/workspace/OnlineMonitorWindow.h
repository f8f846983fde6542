#pragma once
// The online monitor: the current month of every sensor on one chart, the loggers' live values
// in its legend, polled on a one-second timer, with an hourly download and a clock check.
#include "OnlineMonitor.h"
#include "Unattended.h"

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <memory>

class QLineSeries;
class QPushButton;
class QTimer;
class QValueAxis;
class ReportChartView;
struct ReportStore;

// An edition's own pieces of the monitor (TavrinClassic's month browsing): its own drawing of
// the chart as the window shows, the month drawn, and the placing of its widgets.
class MonitorPieces {
  public:
    virtual ~MonitorPieces() = default;
    // Draws the chart and its foot as the window shows, in place of today's month redrawn.
    virtual void showChart() = 0;
    // The month the chart shows (only its year and month are read).
    virtual SolarDateTime shownMonth() const = 0;
    // Places the pieces once the chart was placed.
    virtual void place() = 0;
};

class OnlineMonitorWindow : public QWidget, private MonitorView {
    Q_OBJECT
  public:
    explicit OnlineMonitorWindow(QWidget* parent = nullptr);
    ~OnlineMonitorWindow() override;

    ReportChartView* monitorChart;
    QPushButton* closeButton;
    QTimer* pollTimer;
    // Sets the caption by the clock between ticks, once a second: a poll may hold a tick up for a
    // second or more.
    QTimer* BlinkTimer;

    void setUp();
    void refreshOnShow();
    void placeWidgets();
    void closeDown();
    void closeClick();
    void pollTimerTimeout();
    void monitorChartClickSeries(int seriesIndex);

    // The ticks' rules; the window shows what they decide.
    MonitorPolls polls{*this};
    // A serial logger's "Online" reply, handed on by the line's receive event: part of the polls
    // nobody started, whenever it comes.
    void ShowOnlineReply(const QString& reply);
    // Draws the month of today, or the month the edition's pieces show.
    void DrawMonthChart();
    void DrawMonthChart(const SolarDateTime& date);
    void AddSensorDataToChart(ReportChartView* chart, int m, int i);

    // The edition's pieces, when it has them (owned by the window).
    MonitorPieces* pieces = nullptr;

    // What the chart shows, for tests and the legend.
    QString SeriesTitle(int i) const;
    bool SeriesActive(int i) const;
    const QList<MonitorPoint>& SeriesPoints(int i) const { return series_[i].points; }
    QStringList FootLines() const;
    QValueAxis* BottomAxis() const { return axisX_; }
    QValueAxis* LeftAxis() const { return axisY_; }

    // The scope of work nobody started here: its messages go to the message list, brought up
    // over the monitor, each once in a clock hour.
    UnattendedWork Unattended();

    // The fixed part of the caption and the no-signal text appended to it.
    static QString Title() { return MonitorTitle(); }
    static QString NoSignalText() { return MonitorNoSignalText(); }
    // The caption for this moment.
    QString Caption() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct MonitorSeries {
        QLineSeries* line = nullptr;   // the first run; carries the legend entry
        QList<QLineSeries*> extraRuns; // the later runs, without legend entries
        QList<MonitorPoint> points;
        bool active = false;
    };

    // What the polls show.
    void ShowSeriesTitle(int series, const QString& title) override;
    void AddMessageLines(const QStringList& lines, bool shown) override;
    void ShowWaitingMessages() override;
    void StopPolls() override;
    void StartPolls() override;
    bool Shown() const override { return isVisible(); }
    void ShowAgain() override { refreshOnShow(); }
    void SetActive(int i, bool active);
    void ShowPoints(int i);
    void RescaleLeftAxis();
    void showDrawn();
    void PumpPending();
    void PlaceChart();
    void StartBlink();

    // The sensors' files are decoded here, never into the main window's report.
    std::unique_ptr<ReportStore> store_;
    MonitorSeries series_[MonitorSeriesCount];
    // Within DrawMonthChart: the series whose points wait to be shown.
    bool drawing_ = false;
    // From a show to the next tick: the window manager may still be placing the window.
    bool showing_ = false;
    // From a show until the window is on the screen.
    bool relistPending_ = false;
    bool pending_[MonitorSeriesCount] = {};
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    // The notices the ticks put in the message list this clock hour.
    HourlyOnce toldThisHour_;
};

extern OnlineMonitorWindow* onlineMonitorWindow;

// What the main window's "online" button runs: clears the stop flag, downloads all new data and
// shows the monitor modally until it is closed. The download and the monitor's work are work
// nobody started: the monitor runs alone for weeks.
void ShowOnlineMonitor();

// The scope of work nobody started, the monitor's when there is one.
UnattendedWork WorkNobodyStarted();
