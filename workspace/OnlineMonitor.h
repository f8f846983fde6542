#pragma once
// The online monitor's rules without its window: reading the loggers' "Online" and "MyDate"
// replies, the legend texts, the clock check, the no-signal mark, the hourly download's timing
// and the points of a sensor's month. The window (OnlineMonitorWindow) calls these; tests call them with
// a fixed clock.
#include "link/DeviceTable.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>

// Series on the online chart; a sensor with a higher ChartIndex is neither drawn nor shown live.
constexpr int MonitorSeriesCount = 31;
// The earlier build draws the month of series below this index only, and shows live values and
// titles of series up to that index only.
constexpr int ClassicDrawnSeries = 29;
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
bool ClocksAgree(const QStringList& fields, const DateTimeRec& pc);
// The three message list lines of a mismatch.
QStringList ClockMismatchLines(const QString& id, const DateTimeRec& pc, const QStringList& fields);

// True when the last live value is more than 2 clock minutes old. Whole minutes of the clock
// are compared, as the minute of the hour was before, but across hours and days.
bool NoSignal(const QDateTime& lastValue, const QDateTime& now);

// The hourly download runs once in each clock hour, at the first tick from minute 1 on; a
// download at minute 0 still counts for the hour before. lastDownload is when the last one began.
bool HourlyDownloadDue(const QDateTime& lastDownload, const QDateTime& now);

// The chart foot: "Date: yy / m".
QString MonitorFoot(const DateTimeRec& today);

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

// What the monitor needs of the logger link. The window calls only these, so tests can script
// the loggers; the program wires them to the communication window.
struct MonitorLink {
    std::function<QString(const QString& command, const Device_Rec& device)> SendToLogger;
    std::function<bool(const QString& ip)> ConnectLan;
    std::function<void()> BtnGetAllClick;
    std::function<bool()> TcpConnected;
    std::function<void()> TcpDisconnect;
    // OnlineDone := 0 before each poll.
    std::function<void()> ClearOnlineDone;
};

// The link the monitor uses: the communication window commWindow, unless a test replaced it.
// Empty entries do nothing (SendToLogger then answers "Time Out").
MonitorLink& OnlineLink();
