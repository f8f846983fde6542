/*
 * Turns the loggers' "Online" and "MyDate" replies into legend titles and message list lines,
 * decides when a tick polls a logger or starts the hourly download, and builds the 3-hour points
 * of a month for the chart. The free functions cut and mark reply fields. MonitorPolls drives each
 * tick through OnlineLink() and hands what it decides to a MonitorView. The globals below carry
 * state from tick to tick. FirstScan makes the next tick poll every device first, LastOnlineTime
 * drives the no-signal caption and LastDownloadTime the hourly download.
 */
#include "OnlineMonitor.h"

#include "Edition.h"
#include "Unattended.h"
#include "devices/SolarDate.h"
#include "link/FieldSplit.h"
#include "link/Frame.h"
#include "link/ProgramLine.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Convert.h"
#include "platform/EventWait.h"
#include "platform/TcpClient.h"

#include <QPointF>

QString SeriesNames[MonitorSeriesCount];
int LastOnlineMinute = 0;
QDateTime LastOnlineTime;
bool FirstScan = true;
QDateTime LastDownloadTime;

QStringList CutReplyFields(const QString& text) {
    QStringList fields = SplitKeepingTheRest(text, QStringLiteral(",()"), MonitorReplyFields);
    // Padding lets callers index any field up to MonitorReplyFields - 1 without a range check:
    // "Online,1,2" becomes three fields and then 18 empty ones.
    while (fields.size() < MonitorReplyFields)
        fields.append(QString());
    return fields;
}

QStringList CutOnlineReply(const QString& reply) {
    // Any text before the first "Online" is dropped, so the keyword lands in field 0, which
    // ShowOnlineReply tests.
    const qsizetype at = reply.indexOf(QLatin1String("Online"));
    return CutReplyFields(at < 0 ? reply : reply.mid(at));
}

void MarkDisconnected(QStringList& fields) {
    // Fields 1 to 4 are the four sensor values; the padding of CutReplyFields makes them exist
    // even in a short reply.
    for (int k = 1; k <= 4; ++k) {
        double value = 0;
        try {
            value = StrToFloat(fields[k]);
        } catch (const EConvertError&) {
            // The first field that is not a number stops the test, and later fields stay
            // unchecked: in "12,x,200" field 3 is left as it is.
            return;
        }
        // The test is strict: 134 stays a number, while 134.1 becomes "D.C.".
        if (value > DisconnectedAbove) fields[k] = QStringLiteral("D.C.");
    }
}

bool MemoryFullFlag(const QStringList& fields) {
    const QString& state = fields[8];
    // Only the first character counts: "25" means full, while "1", "0", an empty field or a letter
    // do not.
    return !state.isEmpty() && state[0] >= QLatin1Char('2') && state[0] <= QLatin1Char('9');
}

void MarkAlarms(QStringList& fields) {
    // Bit k marks field k + 1: bits = 5 (binary 101) adds "(Alarm)" to fields 1 and 3. A field
    // that is not an integer throws, and Guard in ShowOnlineReply catches it.
    const int bits = StrToInt(fields[5]);
    for (int k = 0; k < 4; ++k)
        if (bits & (1 << k)) fields[k + 1] += QStringLiteral("(Alarm)");
}

QString MemoryFullMessage(const QString& id) {
    return QStringLiteral(" حافظه دستگاه پر شده است و نیاز به پاک کردن دارد") + QLatin1Char('\n') +
           QStringLiteral("Device ID =%1").arg(id);
}

QString LiveTitle(const QString& sensorName, const QString& id, int slot, const QString& value) {
    // A right-to-left name between left-to-right marks stays where it stands: without them a
    // Persian name takes the value after it into its own run, or the whole entry turns around.
    const QChar mark(0x200E);
    const QString name = sensorName.isRightToLeft() ? mark + sensorName + mark : sensorName;
    return CurrentEdition().liveTitle(name, id, slot, value);
}

bool ClocksAgree(const QStringList& fields, const SolarDateTime& pc) {
    // v[0] stays unused so that v[k] holds field k.
    int v[6] = {};
    for (int k = 1; k <= 5; ++k)
        v[k] = StrToInt(fields[k]);
    // The dates must match exactly, so a device just past midnight against a PC just before it
    // never agrees.
    if (v[1] != pc.year || v[2] != pc.month || v[3] != pc.day) return false;
    const int device = v[4] * 60 + v[5];
    const int computer = pc.hour * 60 + pc.minute;
    // Within one day, under 90 minutes apart agrees: device 10:00 (600) and PC 11:29 (689) differ
    // by 89 and agree, while 11:30 differs by 90 and does not.
    return std::abs(device - computer) < 90;
}

QStringList ClockMismatchLines(const QString& id, const SolarDateTime& pc, const QStringList& fields) {
    return {QStringLiteral(" ساعت وتاریخ کامپیوتر و دستگاه با هم مغایرت دارد ") +
                QStringLiteral("Device ID =%1").arg(id),
            QStringLiteral("PC Date:%1/%2/%3 %4:%5  Device Date:%6/%7/%8 %9:%10          ")
                .arg(pc.year)
                .arg(pc.month)
                .arg(pc.day)
                .arg(pc.hour)
                .arg(pc.minute)
                .arg(fields[1], fields[2], fields[3], fields[4], fields[5]),
            QString()};
}

bool NoSignal(const QDateTime& lastValue, const QDateTime& now) {
    // An unset time never counts as no signal, so the mark stays off until a value arrives or the
    // window sets LastOnlineTime.
    if (!lastValue.isValid() || !now.isValid()) return false;
    // Minute numbers of the local clock, so that a value at 10:05:59 and now 10:08:00 differ by 3.
    auto minuteOf = [](const QDateTime& t) { return (t.toSecsSinceEpoch() + t.offsetFromUtc()) / 60; };
    // 10:05:59 against 10:08:00 gives 3 and means no signal; against 10:07:59 it gives 2 and does
    // not.
    return minuteOf(now) - minuteOf(lastValue) > 2;
}

bool HourlyDownloadDue(const QDateTime& lastDownload, const QDateTime& now) {
    // With no download yet, the first check is always due.
    if (!lastDownload.isValid()) return true;
    // The hour a download serves: minute 0 still belongs to the hour before.
    auto served = [](const QDateTime& t) {
        // At 10:00:30 the shift gives 09:59:30, so that download serves 09:00, like one at 09:20,
        // and is not due again. At 10:01:00 it serves 10:00 and is due. The date is kept, so the
        // change of day counts too.
        const QDateTime shifted = t.addSecs(-60);
        return QDateTime(shifted.date(), QTime(shifted.time().hour(), 0));
    };
    return served(now) != served(lastDownload);
}

QString MonitorTitle() {
    return QStringLiteral("نمایش آنلاین دستگاهها");
}

QString MonitorNoSignalText() {
    return QStringLiteral(" No Signal Please cheak cable");
}

QString MonitorMessageMark() {
    return QStringLiteral("Message");
}

QString MonitorNotStoredMark() {
    return QStringLiteral(" (Not saved)");
}

QString MonitorCaption(bool shown, const QDateTime& now) {
    const bool noSignal =
        shown && StopFlag == 0 && NoSignal(LastOnlineTime, now) && now.time().second() % 2 == 0;
    return noSignal ? MonitorTitle() + MonitorNoSignalText() : MonitorTitle();
}

QString MonitorFoot(const SolarDateTime& today) {
    return QStringLiteral("Date: %1 / %2").arg(today.year).arg(today.month);
}

QList<MonitorPoint> MonitorMonthPoints(int month, const double (*data)[24], const int (*valid)[24]) {
    QList<MonitorPoint> points;
    // At most one leading gap plus 31 days of 8 blocks.
    points.reserve(1 + 31 * 8);
    // The leading gap means the first drawn run always begins fresh at x = 1.
    points.append({1.0, MonitorGapY, true});
    // Months 1 to 6 get 31 days and the rest 30; data and valid must hold at least that many rows.
    const int days = month <= 6 ? 31 : 30;
    for (int d = 1; d <= days; ++d) {
        for (int h = 0; h < 24; h += 3) {
            // The x of a block is its end: day 3, hours 21 to 23, gives 3 + 24/24 = 4.0.
            const double x = d + (h + 3) / 24.0;
            int n = 0;
            double sum = 0;
            for (int k = h; k < h + 3; ++k) {
                // Only a valid value of exactly 1 counts: hours 6 and 8 valid with 10 and 14 give
                // the mean 12, and hour 7 is ignored.
                if (valid[d - 1][k] == 1) {
                    ++n;
                    sum += data[d - 1][k];
                }
            }
            if (n == 0)
                points.append({x, MonitorGapY, true});
            else
                points.append({x, sum / n, false});
        }
    }
    return points;
}

QList<QList<QPointF>> MonitorSegments(const QList<MonitorPoint>& points) {
    QList<QList<QPointF>> runs;
    bool open = false;
    // A run opens only at a point that follows a gap or the start, so a series of gaps adds no
    // empty runs.
    for (const MonitorPoint& p : points) {
        if (p.gap) {
            open = false;
            continue;
        }
        if (!open) {
            runs.append(QList<QPointF>());
            open = true;
        }
        runs.last().append(QPointF(p.x, p.y));
    }
    return runs;
}

std::array<bool, MonitorSeriesCount> NameMonitorSeries() {
    std::array<bool, MonitorSeriesCount> named = {};
    // The clamp keeps a lastDeviceIndex beyond the table from being read.
    for (int d = 0; d <= std::min(lastDeviceIndex, MaxDevices - 1); ++d)
        for (int slot = 0; slot < 4; ++slot) {
            const SensorSlot& sensor = deviceTable[d].Sensor[slot];
            const int i = sensor.ChartIndex;
            // A named sensor past the edition's series limit ends that device's remaining slots.
            // An unnamed one only skips its own slot, by the next line.
            if (!sensor.Name.isEmpty() && i > CurrentEdition().monitorSeriesLimit()) break;
            if (sensor.Name.isEmpty() || i < 0 || i >= MonitorSeriesCount) continue;
            named[i] = true;
            // SeriesNames of unnamed series keep their old text; the returned flags tell which
            // were set now.
            SeriesNames[i] = sensor.Name;
        }
    return named;
}

namespace {
bool isTcp(const LoggerDevice& device) {
    // An address holding a dot is handled as a LAN host, to be connected before the poll.
    return device.address.contains(QLatin1Char('.'));
}

void pumpPending() {
    Pump(0);
}
} // namespace

void MonitorPolls::PollOnline(const LoggerDevice& device) {
    const MonitorLink& link = OnlineLink();
    // asked_ lives only for this call: callers pass a local copy of a table entry, and PollEnd
    // clears the pointer on every way out, thrown errors included, so no later reply meets a
    // pointer to a copy that is gone.
    asked_ = &device;
    struct PollEnd {
        const LoggerDevice*& asked;
        ~PollEnd() { asked = nullptr; }
    } pollEnd{asked_};
    const QString reply = link.SendToLogger ? link.SendToLogger(QStringLiteral("AOnline()"), device)
                                            : QStringLiteral("Time Out");
    const QString packet = CleanPacket(reply);
    // The poll counts as answered only when the cleaned packet's checksum comes out 0.
    const bool answered = PacketCRC(packet) == 0;
    // A serial reply reaches ShowOnlineReply through the receive event while the command is sent.
    // As on the serial line, only an "Online" reply is one: a text message or a "CRC" report has
    // no alarm field and would raise a conversion error at every poll.
    if (isTcp(device) && answered && packet.contains(QLatin1String("Online"))) ShowOnlineReply(packet);
    // A poll given up because the monitor closed says nothing about the logger.
    if (StopFlag != 0) return;
    // A text message in place of the values: the values shown are no longer the logger's last.
    if (packet.contains(QLatin1String("Message")))
        ShowMarked(device, MonitorMessageMark());
    else if (!answered)
        ShowMarked(device, MonitorNoSignalText().trimmed());
}

void MonitorPolls::ShowMarked(const LoggerDevice& device, const QString& mark) {
    for (int slot = 0; slot < 4; ++slot) {
        const SensorSlot& sensor = device.Sensor[slot];
        const int i = sensor.ChartIndex;
        // The same limits as ShowLiveValue, so a mark never reaches a series that a live value
        // could not.
        if (sensor.Name.isEmpty() || i < 0 || i >= MonitorSeriesCount ||
            i > CurrentEdition().monitorSeriesLimit())
            continue;
        ShowValue(i, device, slot, mark);
    }
}

void MonitorPolls::ShowValue(int i, const LoggerDevice& device, int slot, const QString& value) {
    // The bare value is stored before drawing; LegendTitle adds the not-stored mark again from the
    // sensor's state at the time it draws.
    shown_[i] = {SeriesNames[i], device.ID, slot, value};
    const bool notStored = device.Sensor[slot].notStored;
    view_.ShowSeriesTitle(
        i, LiveTitle(SeriesNames[i], device.ID, slot, notStored ? value + MonitorNotStoredMark() : value));
}

QString MonitorPolls::LegendTitle(int i) const {
    if (i < 0 || i >= MonitorSeriesCount) return {};
    const ShownValue& s = shown_[i];
    // A stored value is reused only while some listed device still has the same ID and, in that
    // slot, the same ChartIndex and name; otherwise the legend falls back to the name.
    if (!s.value.isEmpty() && s.name == SeriesNames[i] && s.slot >= 0 && s.slot < 4) {
        // Still the same sensor: the device list may have changed since.
        for (int d = 0; d <= std::min(lastDeviceIndex, MaxDevices - 1); ++d) {
            const SensorSlot& sensor = deviceTable[d].Sensor[s.slot];
            if (deviceTable[d].ID != s.id || sensor.ChartIndex != i || sensor.Name != s.name) continue;
            return LiveTitle(s.name, s.id, s.slot,
                             sensor.notStored ? s.value + MonitorNotStoredMark() : s.value);
        }
    }
    return SeriesNames[i];
}

void MonitorPolls::ForgetShownValues() {
    // Resetting sets slot to -1 and clears value, so LegendTitle returns the names alone.
    for (ShownValue& s : shown_)
        s = {};
}

void MonitorPolls::FirstScanStep(bool& stopped) {
    const MonitorLink& link = OnlineLink();
    // Polls stay stopped for the whole scan, which sends one or two commands to each device and
    // may outlast many ticks.
    view_.StopPolls();
    view_.ShowWaitingMessages();
    // With no stored devices the loop runs zero times and the scan ends at once.
    for (int d = 0; d <= std::min(Settings.lastPolledDevice, DevicesStored() - 1); ++d) {
        // polledDevice ends at the last device scanned, and the rotation in Tick continues from
        // there.
        Settings.polledDevice = d;
        const LoggerDevice device = deviceTable[d];
        if (isTcp(device) && link.ConnectLan) link.ConnectLan(device.address);
        if (link.ClearOnlineDone) link.ClearOnlineDone();
        pumpPending();
        // Returning on a stop leaves FirstScan true and the polls stopped, so the next scan starts
        // again at device 0.
        if (StopFlag == 1) return void(stopped = true);
        PollOnline(device);
        pumpPending();
        if (StopFlag == 1) return void(stopped = true);
        if (Settings.clockCheck == 1) {
            const QString reply = link.SendToLogger ? link.SendToLogger(QStringLiteral("AGetDate()"), device)
                                                    : QStringLiteral("Time Out");
            if (StopFlag == 1) return void(stopped = true);
            CheckClock(reply, device.ID);
        }
    }
    // Only a scan that reached every device clears FirstScan and restarts the polls.
    FirstScan = false;
    view_.StartPolls();
}

bool MonitorPolls::Tick() {
    const MonitorLink& link = OnlineLink();
    // The first scan runs inside this tick, and the tick then goes on to its regular work.
    if (FirstScan) {
        bool stopped = false;
        FirstScanStep(stopped);
        if (stopped) return false;
    }
    // On a stop the timer halts, and since the block below needs a clear flag, the tick returns
    // true having done nothing more.
    if (StopFlag == 1) view_.StopPolls();

    if (view_.Shown() && StopFlag == 0) {
        const QDateTime now = Now();
        if (HourlyDownloadDue(LastDownloadTime, now)) {
            view_.StopPolls();
            pumpPending();
            // The time is recorded before the download begins, so the check is due only once in
            // that hour however long the download takes.
            LastDownloadTime = now;
            if (link.getAllClick) link.getAllClick();
            view_.ShowAgain();
            pumpPending();
            view_.StartPolls();
        }
        // A refresh of 0 turns the rotation off, and a negative lastPolledDevice means there is
        // nothing to poll.
        if (Settings.refresh > 0 && Settings.lastPolledDevice >= 0) {
            ++Settings.ticksSinceRefresh;
            if (Settings.ticksSinceRefresh >= Settings.refresh) {
                Settings.ticksSinceRefresh = 0;
                const int devices = std::min(Settings.lastPolledDevice, DevicesStored() - 1) + 1;
                // The outer modulo keeps the index non-negative: with 3 devices, 2 turns into 0,
                // and -2 gives (-1 + 3) % 3 = 2.
                Settings.polledDevice = ((Settings.polledDevice + 1) % devices + devices) % devices;
                const LoggerDevice device = deviceTable[Settings.polledDevice];
                if (isTcp(device) && link.ConnectLan) link.ConnectLan(device.address);
                view_.StopPolls();
                if (link.ClearOnlineDone) link.ClearOnlineDone();
                PollOnline(device);
                pumpPending();
                view_.StartPolls();
                if (StopFlag == 1) return false;
            }
        }
    }
    return true;
}

void MonitorPolls::EndTick() {
    const MonitorLink& link = OnlineLink();
    // The LAN link is closed only when one is open and a disconnect hook exists.
    if (link.TcpConnected && link.TcpConnected() && link.TcpDisconnect) link.TcpDisconnect();
}

void MonitorPolls::ShowOnlineReply(const QString& reply) {
    Guard([&] {
        QStringList fields = CutOnlineReply(reply);
        // The disconnect test must run before the alarms: a value that already ends in "(Alarm)"
        // would not read as a number and would stop the test.
        MarkDisconnected(fields);
        // Every poll of that logger says it again: the list tells it once in a clock hour.
        if (MemoryFullFlag(fields) && ListLineDue(MemoryFullMessage(fields[7])))
            view_.AddMessageLines({MemoryFullMessage(fields[7])}, true);
        MarkAlarms(fields);
        // Field 7 is the logger's ID. When the reply held no "Online", field 0 is other text and
        // nothing is shown.
        if (fields[0] == QLatin1String("Online"))
            for (int slot = 0; slot < 4; ++slot)
                ShowLiveValue(fields[slot + 1], fields[7], slot);
    });
}

void MonitorPolls::ShowLiveValue(const QString& value, const QString& id, int slot) {
    // A poll's reply is the asked logger's, or one of its ID on the same port or host: the
    // first device of the ID may be another logger elsewhere.
    const LoggerDevice* asked = asked_ && asked_->ID == id ? asked_ : nullptr;
    // Entries past lastDeviceIndex are left over from an earlier device list.
    for (int d = 0; d <= std::min(lastDeviceIndex, MaxDevices - 1); ++d) {
        // With a matching asked device every pass looks at it; without one, each table entry is
        // tried in turn.
        const LoggerDevice& device = asked ? *asked : deviceTable[d];
        if (device.ID != id || (asked_ && !SameConnection(device.address, asked_->address))) continue;
        const SensorSlot& sensor = device.Sensor[slot];
        // The first matching device decides: an unnamed or out-of-range slot ends the search and
        // does not go on to another device with that ID.
        if (sensor.Name.isEmpty()) return;
        const int i = sensor.ChartIndex;
        if (i < 0 || i >= MonitorSeriesCount || i > CurrentEdition().monitorSeriesLimit()) return;
        ShowValue(i, device, slot, value);
        const QDateTime now = Now();
        // Only a value that was actually shown resets the no-signal clock.
        LastOnlineMinute = now.time().minute();
        LastOnlineTime = now;
        return;
    }
}

void MonitorPolls::CheckClock(const QString& reply, const QString& id) {
    Guard([&] {
        // A reply that fails the checksum is ignored without a message.
        if (PacketCRC(reply) != 0) return;
        const QStringList fields = CutReplyFields(reply);
        if (fields[0] != QLatin1String("MyDate")) return;
        const SolarDateTime pc = SolarToday();
        // ClocksAgree may throw on a field that is not an integer; Guard turns that into the error
        // box.
        if (ClocksAgree(fields, pc)) return;
        view_.AddMessageLines(ClockMismatchLines(id, pc, fields), false);
    });
}

namespace {
MonitorLink ProgramLineLink() {
    MonitorLink link;
    link.SendToLogger = [](const QString& command, const LoggerDevice& device) {
        // Polls come every second and nobody waits on them: a cursor flickering busy tells nothing.
        QuietExchanges quiet;
        return SendShowingMessage(command, device);
    };
    link.ConnectLan = [](const QString& ip) {
        QuietExchanges quiet;
        // Without a logger line the connection reports false.
        return loggerLine && loggerLine->ConnectLan(ip);
    };
    link.TcpConnected = [] {
        return loggerLine && loggerLine->tcpClient && loggerLine->tcpClient->Connected();
    };
    link.TcpDisconnect = [] {
        if (loggerLine && loggerLine->tcpClient) loggerLine->tcpClient->Disconnect();
    };
    link.ClearOnlineDone = [] {
        if (loggerLine) loggerLine->onlineDone = 0;
    };
    return link;
}
} // namespace

MonitorLink& OnlineLink() {
    // Built once on the first call; tests change its entries through the returned reference.
    static MonitorLink link = ProgramLineLink();
    return link;
}
