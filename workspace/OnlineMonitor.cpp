/*
 * Handles the online monitor's data without its window. It cuts logger replies into a fixed number
 * of fields, marks out-of-range probes and alarms, and reads the memory-full flag and the device
 * clock from those fields. It also times the no-signal mark and the hourly download, and turns one
 * month of the hourly store into chart points split into line runs. An "Online" reply goes through
 * CutOnlineReply and then the marking functions; a month goes through MonitorMonthPoints and then
 * MonitorSegments. OnlineLink holds the one MonitorLink built on first use, and callers may
 * overwrite its entries.
 */
#include "OnlineMonitor.h"

#include "link/CommWindow.h"
#include "link/FieldSplit.h"
#include "link/ProgramLine.h"
#include "platform/BusyCursor.h"
#include "platform/Convert.h"
#include "platform/TcpClient.h"

#include <QPointF>

// The padding lets callers index any field up to MonitorReplyFields - 1 without a size check. For
// example, "a,b" gives "a", "b" and 19 empty fields.
QStringList CutReplyFields(const QString& text) {
    QStringList fields = SplitKeepingTheRest(text, QStringLiteral(",()"), MonitorReplyFields);
    while (fields.size() < MonitorReplyFields)
        fields.append(QString());
    return fields;
}

QStringList CutOnlineReply(const QString& reply) {
    // Text before the first "Online" is dropped, so field 0 begins at that word.
    const qsizetype at = reply.indexOf(QLatin1String("Online"));
    return CutReplyFields(at < 0 ? reply : reply.mid(at));
}

// Looks only at fields 1 to 4, so the list must have at least five entries, which CutReplyFields
// guarantees. The first field that StrToFloat rejects stops the loop: fields before it stay marked
// and fields after it are not tested.
void MarkDisconnected(QStringList& fields) {
    for (int k = 1; k <= 4; ++k) {
        double value = 0;
        try {
            value = StrToFloat(fields[k]);
        } catch (const EConvertError&) {
            return;
        }
        if (value > DisconnectedAbove) fields[k] = QStringLiteral("D.C.");
    }
}

bool MemoryFullFlag(const QStringList& fields) {
    const QString& state = fields[8];
    // "0", "1", an empty field or any other first character means not full.
    return !state.isEmpty() && state[0] >= QLatin1Char('2') && state[0] <= QLatin1Char('9');
}

void MarkAlarms(QStringList& fields) {
    // Bit k marks field k + 1. For example, field 5 reading 5 (binary 101) gives fields 1 and 3
    // "(Alarm)".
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
    // A left-to-right name is passed on unchanged; the edition builds the text.
    const QString name = sensorName.isRightToLeft() ? mark + sensorName + mark : sensorName;
    return CurrentEdition().liveTitle(name, id, slot, value);
}

bool ClocksAgree(const QStringList& fields, const DateTimeRec& pc) {
    // Entry 0 stays unused, so v[k] matches field k: year, month, day, hour, minute.
    int v[6] = {};
    for (int k = 1; k <= 5; ++k)
        v[k] = StrToInt(fields[k]);
    // Different dates never agree, even a minute apart across midnight.
    if (v[1] != pc.wYear || v[2] != pc.wMonth || v[3] != pc.wDay) return false;
    const int device = v[4] * 60 + v[5];
    const int computer = pc.wHour * 60 + pc.wMinute;
    // For example, device 10:00 (600) and PC 11:29 (689) differ by 89 and agree; at 11:30 the
    // difference is 90 and they do not.
    return std::abs(device - computer) < 90;
}

QStringList ClockMismatchLines(const QString& id, const DateTimeRec& pc, const QStringList& fields) {
    // The third, empty line separates this entry from the next.
    return {QStringLiteral(" ساعت وتاریخ کامپیوتر و دستگاه با هم مغایرت دارد ") +
                QStringLiteral("Device ID =%1").arg(id),
            QStringLiteral("PC Date:%1/%2/%3 %4:%5  Device Date:%6/%7/%8 %9:%10          ")
                .arg(pc.wYear)
                .arg(pc.wMonth)
                .arg(pc.wDay)
                .arg(pc.wHour)
                .arg(pc.wMinute)
                .arg(fields[1], fields[2], fields[3], fields[4], fields[5]),
            QString()};
}

bool NoSignal(const QDateTime& lastValue, const QDateTime& now) {
    // When either time is unknown, no mark is shown.
    if (!lastValue.isValid() || !now.isValid()) return false;
    // Minute numbers of the local clock, so that a value at 10:05:59 and now 10:08:00 differ by 3.
    auto minuteOf = [](const QDateTime& t) { return (t.toSecsSinceEpoch() + t.offsetFromUtc()) / 60; };
    return minuteOf(now) - minuteOf(lastValue) > 2;
}

bool HourlyDownloadDue(const QDateTime& lastDownload, const QDateTime& now) {
    // With no download yet, one is due at once.
    if (!lastDownload.isValid()) return true;
    // The hour a download serves: minute 0 still belongs to the hour before.
    auto served = [](const QDateTime& t) {
        // For example, a download at 10:00:30 serves 09:00. At now = 10:00:50 the served hour is
        // still 09:00, so nothing is due; at 10:01:00 it becomes 10:00, and the download is due.
        const QDateTime shifted = t.addSecs(-60);
        return QDateTime(shifted.date(), QTime(shifted.time().hour(), 0));
    };
    return served(now) != served(lastDownload);
}

QString MonitorFoot(const DateTimeRec& today) {
    return QStringLiteral("Date: %1 / %2").arg(today.wYear).arg(today.wMonth);
}

QList<MonitorPoint> MonitorMonthPoints(int month, const double (*data)[24], const int (*valid)[24]) {
    QList<MonitorPoint> points;
    // One leading gap plus eight blocks on each of at most 31 days.
    points.reserve(1 + 31 * 8);
    points.append({1.0, MonitorGapY, true});
    // Months 1 to 6 have 31 days and all others 30; data and valid need that many rows.
    const int days = month <= 6 ? 31 : 30;
    for (int d = 1; d <= days; ++d) {
        for (int h = 0; h < 24; h += 3) {
            // Each block sits at its end. Day 1, hours 0 to 2 give x = 1.125; day 1, hours 21 to
            // 23 give x = 2.0.
            const double x = d + (h + 3) / 24.0;
            int n = 0;
            double sum = 0;
            for (int k = h; k < h + 3; ++k) {
                // Only a flag of exactly 1 counts; the mean is taken over the valid hours alone.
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

// Splits the points at gaps. For example, gap, a, b, gap, gap, c gives [[a, b], [c]]; runs of gaps
// never make empty runs.
QList<QList<QPointF>> MonitorSegments(const QList<MonitorPoint>& points) {
    QList<QList<QPointF>> runs;
    bool open = false;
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

namespace {
// Every entry checks the program's globals first, so a missing line, client or communication
// window makes the call do nothing or answer false.
MonitorLink ProgramLineLink() {
    MonitorLink link;
    link.SendToLogger = [](const QString& command, const Device_Rec& device) {
        // Polls come every second and nobody waits on them: a cursor flickering busy tells nothing.
        QuietExchanges quiet;
        return SendShowingMessage(command, device);
    };
    link.ConnectLan = [](const QString& ip) {
        QuietExchanges quiet;
        return loggerLine && loggerLine->ConnectLan(ip);
    };
    link.BtnGetAllClick = [] {
        if (commWindow) commWindow->BtnGetAllClick();
    };
    link.TcpConnected = [] {
        return loggerLine && loggerLine->tcpClient && loggerLine->tcpClient->Connected();
    };
    link.TcpDisconnect = [] {
        if (loggerLine && loggerLine->tcpClient) loggerLine->tcpClient->Disconnect();
    };
    link.ClearOnlineDone = [] {
        // Cleared by the monitor before each poll.
        if (loggerLine) loggerLine->onlineDone = 0;
    };
    return link;
}
} // namespace

MonitorLink& OnlineLink() {
    // Built on the first call only; the reference lets a caller swap single entries for the rest
    // of the run.
    static MonitorLink link = ProgramLineLink();
    return link;
}
