#pragma once
// The online monitor's rules without its window: which loggers a tick polls and when, reading
// the loggers' "Online" and "MyDate" replies, the legend texts, the clock check, the no-signal
// mark, the hourly download's timing and the points of a sensor's month. The window
// (OnlineMonitorWindow) shows what they decide; tests call them with a fixed clock, with or
// without the window.
#include "devices/DeviceTable.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// Series on the online chart; a sensor with a higher ChartIndex is neither drawn nor shown live.
constexpr int MonitorSeriesCount = 31;
// A reply is cut into at most this many fields; later ones are dropped.
constexpr int MonitorReplyFields = 21;

// The values above this are shown as "D.C." (a disconnected probe reads far out of range).
constexpr double DisconnectedAbove = 134.0;

// Cuts a reply at every ",", "(" and ")"; empty fields count and the text after the last
// separator is the last field. Always MonitorReplyFields entries (missing ones empty).
QStringList CutReplyFields(const QString& text);

// The fields of an "Online" reply: the text from its first "Online" on (the whole text when
// it holds none), cut as above.
QStringList CutOnlineReply(const QString& reply);
// Fields 1 to 4 above 134 become "D.C."; the first one that is not a number ends the test.
void MarkDisconnected(QStringList& fields);
// Whether field 8 says that the logger's memory is full (it begins with "2" to "9").
bool MemoryFullFlag(const QStringList& fields);
// Appends "(Alarm)" to the fields 1 to 4 whose bit is set in field 5; throws EConvertError when
// field 5 is not an integer.
void MarkAlarms(QStringList& fields);

// The message list entry for a full memory.
QString MemoryFullMessage(const QString& id);

// The legend title of a sensor with a live value: "name_IDslot : value", in the earlier build
// "IDslot+1_name : value".
QString LiveTitle(const QString& sensorName, const QString& id, int slot, const QString& value);

// The clock check. fields are the cut "MyDate" reply; fields 1 to 5 must read as integers
// (EConvertError otherwise). pc is the PC's Solar Hijri date and time.
bool ClocksAgree(const QStringList& fields, const SolarDateTime& pc);
// The three message list lines of a mismatch.
QStringList ClockMismatchLines(const QString& id, const SolarDateTime& pc, const QStringList& fields);

// True when the last live value is more than 2 clock minutes old. Whole minutes of the clock
// are compared, as the minute of the hour was before, but across hours and days.
bool NoSignal(const QDateTime& lastValue, const QDateTime& now);

// The hourly download runs once in each clock hour, at the first tick from minute 1 on; a
// download at minute 0 still counts for the hour before. lastDownload is when the last one began.
bool HourlyDownloadDue(const QDateTime& lastDownload, const QDateTime& now);

// The caption's fixed part and the no-signal text appended to it (a silent logger's sensors
// show it trimmed in place of a value).
QString MonitorTitle();
QString MonitorNoSignalText();
// What a logger's sensors show in place of a value when it answered its poll with a text message
// (the text is in the message list).
QString MonitorMessageMark();
// Appended to the value of a sensor whose downloaded days could not be stored.
QString MonitorNotStoredMark();
// The caption for the moment now: the no-signal text on even seconds of the clock while the
// last live value is too old, the monitor shows and the stop flag is clear.
QString MonitorCaption(bool shown, const QDateTime& now);

// The chart foot: "Date: yy / m".
QString MonitorFoot(const SolarDateTime& today);

// One point of a monitor series; a gap point breaks the line there.
struct MonitorPoint {
    double x = 0;
    double y = 0;
    bool gap = false;
    bool operator==(const MonitorPoint&) const = default;
};

// The y of the gap points.
constexpr double MonitorGapY = 4.0;

// The 3-hour means of one month (days 1..31 for months 1 to 6, else 1..30) from one month of
// the hourly store, [day - 1][hour]; a block without a valid hour is a gap. The first point is
// a gap at x = 1.
QList<MonitorPoint> MonitorMonthPoints(int month, const double (*data)[24], const int (*valid)[24]);

// The runs of points between gaps.
QList<QList<QPointF>> MonitorSegments(const QList<MonitorPoint>& points);

// The monitor's state between ticks.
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

// Names the series of the device table's sensors in SeriesNames; true for each series named.
// The earlier build ends a device at its first sensor beyond its last drawn series.
std::array<bool, MonitorSeriesCount> NameMonitorSeries();

// What the polls show. The window draws it; a test without a window records it.
class MonitorView {
  public:
    virtual ~MonitorView() = default;
    // A sensor's legend title: its live value or the no-signal text.
    virtual void ShowSeriesTitle(int series, const QString& title) = 0;
    // Lines for the message list; shown brings the list up over the monitor.
    virtual void AddMessageLines(const QStringList& lines, bool shown) = 0;
    // The message list over the monitor, when it holds lines.
    virtual void ShowWaitingMessages() = 0;
    // The poll timer, stopped around work that may outlast a tick.
    virtual void StopPolls() = 0;
    virtual void StartPolls() = 0;
    virtual bool Shown() const = 0;
    // After the hourly download: the month drawn again and the polls begun afresh.
    virtual void ShowAgain() = 0;
};

// The monitor's ticks: the first scan of every logger, the hourly download and the poll of the
// next logger every "refresh" ticks, through OnlineLink().
class MonitorPolls {
  public:
    explicit MonitorPolls(MonitorView& view) : view_(view) {}

    // One tick of the poll timer. False when the stop flag ended it early: the tick ends there.
    bool Tick();
    // The end of a tick that ran through: an open LAN link is closed.
    void EndTick();

    // One "Online" reply that passed the checksum. A damaged alarm field ends it with the error
    // box; nothing is thrown to the caller.
    void ShowOnlineReply(const QString& reply);
    // The live value of sensor slot of the logger id.
    void ShowLiveValue(const QString& value, const QString& id, int slot);
    // The clock check of one device; a damaged field ends it with the error box.
    void CheckClock(const QString& reply, const QString& id);

    // What series i's legend shows when the chart is drawn again: the last value (or mark) shown
    // for its sensor, so that the legend keeps it through an hourly download; the sensor's name
    // when none was shown.
    QString LegendTitle(int i) const;
    // The values shown are forgotten (the monitor closed): it opens with the names alone.
    void ForgetShownValues();

  private:
    void FirstScanStep(bool& stopped);
    void PollOnline(const LoggerDevice& device);
    // A logger that missed its poll (or answered with a text message): its sensors show mark in
    // place of a value.
    void ShowMarked(const LoggerDevice& device, const QString& mark);
    // The legend of series i: the sensor in slot of device, with value and the sensor's marks.
    void ShowValue(int i, const LoggerDevice& device, int slot, const QString& value);

    MonitorView& view_;
    // The sensor and the value (or mark) each series' legend shows.
    struct ShownValue {
        QString name;
        QString id;
        int slot = -1;
        QString value;
    };
    ShownValue shown_[MonitorSeriesCount];
    // The device a poll under way asked; its reply is that device's.
    const LoggerDevice* asked_ = nullptr;
};

// What the monitor needs of the logger link. The polls call only these, so tests can script
// the loggers; by default they go through the program's logger line, and the download through
// the communication window's "Get all" (it needs the window's forms), which the window library
// wires in.
struct MonitorLink {
    std::function<QString(const QString& command, const LoggerDevice& device)> SendToLogger;
    std::function<bool(const QString& ip)> ConnectLan;
    std::function<void()> getAllClick;
    std::function<bool()> TcpConnected;
    std::function<void()> TcpDisconnect;
    // OnlineDone := 0 before each poll.
    std::function<void()> ClearOnlineDone;
};

// The link the monitor uses: the program's line, unless a test replaced it.
// Empty entries do nothing (SendToLogger then answers "Time Out").
MonitorLink& OnlineLink();
