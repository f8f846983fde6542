#pragma once
// The online monitor: the current month of every sensor on one chart, the loggers' live values
// in its legend, polled on a one-second timer, with an hourly download and a clock check.
#include "OnlineMonitor.h"
#include "link/Unattended.h"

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

// The sensor name of each series, by series index.
extern QString SeriesNames[MonitorSeriesCount];
// The minute of the hour of the last live value shown (or of the window's creation).
extern int LastOnlineMinute;
// When the last live value was shown (or the window was created): the no-signal mark's clock.
extern QDateTime LastOnlineTime;
// True: the next tick polls every device once before anything else.
extern bool FirstScan;
// When the last download of all devices began; the hourly one runs once per clock hour.
extern QDateTime LastDownloadTime;

// An edition's own pieces of the monitor (TavrinClassic's month browsing): its own drawing of
// the chart as the window shows, the month drawn, and the placing of its widgets.
class MonitorPieces {
  public:
    virtual ~MonitorPieces() = default;
    // Draws the chart and its foot as the window shows, in place of today's month redrawn.
    virtual void showChart() = 0;
    // The month the chart shows (only its year and month are read).
    virtual DateTimeRec shownMonth() const = 0;
    // Places the pieces once the chart was placed.
    virtual void place() = 0;
};

class OnlineMonitorWindow : public QWidget {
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

    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();
    void closeClick();
    void pollTimerTimeout();
    void monitorChartClickSeries(int seriesIndex);

    // One "Online" reply that passed the checksum. A damaged alarm field ends it with the error
    // box; nothing is thrown to the caller.
    void UpdateTemp(const QString& reply);
    void SetOnLineTemp(const QString& value, const QString& id, int slot);
    // The clock check of one device; a damaged field ends it with the error box.
    void cheak_time(const QString& reply, const QString& id);
    // Draws the month of today, or the month the edition's pieces show.
    void DrawALLChart();
    void DrawALLChart(const DateTimeRec& date);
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

    // The fixed part of the caption and the no-signal text appended to it.
    static QString Title();
    static QString NoSignalText();
    // The caption for this moment: the no-signal text on even seconds of the clock while the
    // last live value is too old, the window shows and the stop flag is clear.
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

    void FirstScanStep(bool& stopped);
    void PollOnline(const Device_Rec& device);
    // A logger that missed its poll: its sensors show the no-signal text in place of a value.
    void ShowSilent(const Device_Rec& device);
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
    // Within DrawALLChart: the series whose points wait to be shown.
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
// shows the monitor modally until it is closed.
void ShowOnlineMonitor();
