#include "Download.h"

#include "Dialogs.h"
#include "EventWait.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>

void DownloadLink::PauseBeforeRetry(int ms) {
    PauseWithoutInput(ms);
}

QString RepFileName(const QString& sensorName, const QString& deviceId, int slot) {
    // Sensor names reach us from the loggers; a name must never steer a file out of its folder.
    for (const QString& part : {sensorName, deviceId}) {
        if (part.contains(QLatin1Char('/')) || part.contains(QLatin1Char('\\')) ||
            part.contains(QLatin1String("..")) || part.contains(QChar(0)))
            return QString();
    }
    // The earlier build names the file after the device first and counts slots from 1.
    if (IsClassic()) return QStringLiteral("%1%2_%3.rep").arg(deviceId).arg(slot + 1).arg(sensorName);
    return QStringLiteral("%1_%2%3.rep").arg(sensorName, deviceId).arg(slot);
}

QString YearFolder(int year) {
    return ProgramRec.RootDir + QString::number(year) + QLatin1Char('/');
}

void AppendRepFile(const Sensor_Rec& Sensor, QStringList& Lines) {
    const QString folder = YearFolder(Sensor.Last_ref.wYear);
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        throw RepFileError(QStringLiteral("Cannot create the folder ") + folder);

    QStringList out;
    if (!QFileInfo::exists(Sensor.parent)) {
        out = Lines;
    } else {
        if (!ReadLines(Sensor.parent, out))
            throw RepFileError(QStringLiteral("Cannot read ") + Sensor.parent);
        if (out.isEmpty()) {
            // An empty file has no header of its own to keep: it takes the new one.
            out = Lines;
        } else {
            // A file that holds its header only keeps it; otherwise the last line is the
            // partial day that this download begins with again.
            // The earlier build keeps a closing comment line; the new days follow it.
            const bool keepLast = IsClassic() && out.last().contains(QLatin1String("Comment"));
            if (out.size() > 1 && !keepLast) out.removeLast();
            if (!Lines.isEmpty()) Lines.removeFirst();
            out += Lines;
        }
    }
    QString error;
    if (!WriteLines(Sensor.parent, out, &error))
        throw RepFileError(QStringLiteral("Cannot write ") + Sensor.parent + QStringLiteral(": ") + error);
}

namespace {
// A day reply whose month, day and hourly values really stand inside its parentheses: a
// shorter reply would otherwise slide its checksum and ID into the data line.
bool DayFieldsPresent(const QString& reply) {
    const QStringList payload =
        SplitKeepLast(reply.section(QLatin1Char(':'), 0, 0), QStringLiteral(",()"), 8);
    return payload.size() >= 6 && !payload[3].isEmpty() && !payload[4].isEmpty() && !payload[5].isEmpty();
}
} // namespace

int GetSensorGraph(DownloadLink& link, Device_Rec& Dev1, int SenNum) {
    if (SenNum < 0 || SenNum > 3) return 0;
    Sensor_Rec& sensor = Dev1.Sensor[SenNum];
    QStringList lines;
    int result = 0;

    const int firstDay = ShamsiDayOfYear(sensor.Last_ref.wMonth, sensor.Last_ref.wDay);
    int lastDay = ShamsiDayOfYear(sensor.Now_ref.wMonth, sensor.Now_ref.wDay);
    if (lastDay < firstDay) lastDay = 366; // the range runs into the new year

    const QString header = link.Write2Dev(QStringLiteral("ASenPara(0,%1)").arg(SenNum), Dev1);
    link.SetStatus(Dev1.Connection.contains(QLatin1String("wireless")) ? QStringLiteral("Wireless")
                                                                       : QString());
    SplitFields(header);
    if (ReplyFields[2] != QLatin1String("1")) return 0;

    lines.append(header);
    link.SetDayRange(firstDay, lastDay);
    link.ShowProgress();

    const bool lan = Dev1.IP.contains(QLatin1Char('.'));
    int startDay = firstDay;
    int failures = 0;
    int furthestDay = 0; // the furthest day read so far in this walk
    // A last download dated past the year's last day (month 12, day 31, or a month beyond 12)
    // leaves no day to ask for; without a failed day a LAN walk would retry forever.
    while (startDay <= lastDay) {
        for (int day = startDay; day <= lastDay; ++day) {
            link.SetDayPosition(day);
            int month = 0, dayOfMonth = 0;
            DayOfYearToShamsi(day, month, dayOfMonth);
            const QString reply = link.Write2Dev(QStringLiteral("AExportDay(%1,%2,%3,%4)")
                                                     .arg(dayOfMonth)
                                                     .arg(SenNum)
                                                     .arg(month)
                                                     .arg(dayOfMonth),
                                                 Dev1);
            link.SetCounts(QStringLiteral("%1,%2").arg(ProgramRec.CntSent).arg(ProgramRec.CntRecive));
            SplitFields(reply);
            link.RxLine(reply);
            if (ReplyFields[2] != QLatin1String("2") || !DayFieldsPresent(reply)) {
                ++failures;
                result = 0;
                link.ReportLine(QStringLiteral("Retrying%1").arg(day));
                break;
            }
            lines.append(QStringLiteral("%1,%2,%3,").arg(ReplyFields[3], ReplyFields[4], ReplyFields[5]));
            result = 1;
            startDay = day;
            // Only a new day counts as progress; the day repeated at the start of a retry run does not.
            if (day > furthestDay) {
                furthestDay = day;
                failures = 0;
            }
            if (StopFlag == 1) break;
        }
        if (result == 1 || StopFlag == 1 || !lan) break;
        link.PauseBeforeRetry(LanRetryPauseMs);
        link.Connect2Lan(Dev1.IP);
        if (StopFlag == 1 || failures >= LanRetryRuns) break;
    }

    // A stop after a good day leaves the later days unread; storing the part would move
    // Last_ref to today past days that are not in the file, so the sensor is read again whole.
    if (result == 1 && furthestDay < lastDay) result = 0;
    if (result == 1) AppendRepFile(sensor, lines);
    return result;
}

Device_Rec GetDeviceData(DownloadLink& link, Device_Rec Dev1, const QString& Loc) {
    if (link.ExchangeUnderWay()) return Dev1;
    Device_Rec& D = Dev1;
    try {
        if (D.IP.contains(QLatin1Char('.'))) link.Connect2Lan(D.IP);
        for (int j = 0; j < 4; ++j) {
            Sensor_Rec& s = D.Sensor[j];
            if (s.Name.isEmpty()) continue;
            // Read within the current clock hour already (the year is not compared).
            if (s.Last_ref.wMonth == s.Now_ref.wMonth && s.Last_ref.wDay == s.Now_ref.wDay &&
                s.Last_ref.wHour == s.Now_ref.wHour)
                continue;
            const QString fileName = RepFileName(s.Name, D.ID, j);
            if (fileName.isEmpty()) {
                link.StepAll(3);
                link.MessageLine(QStringLiteral("Sensor name not usable as a file name: \"%1\" Device ID =%2")
                                     .arg(s.Name, D.ID));
                link.ReportLine(QStringLiteral("Error in read"));
                continue;
            }
            s.parent = Loc + fileName;
            if (IsClassic())
                link.ReportLine(QStringLiteral("reading %1 %2%3 data ...").arg(s.Name, D.ID).arg(j + 1));
            else
                link.ReportLine(QStringLiteral("reading ") + s.Name + QStringLiteral(" data ..."));
            if (GetSensorGraph(link, D, j) == 1) {
                link.StepAll(1);
                s.Visit = true;
                link.ReportLine(QStringLiteral("OK"));
                DateTimeRec t = ShamsiToday();
                if (s.Last_ref.wYear != t.wYear) {
                    t.wMonth = 1;
                    t.wDay = 1;
                    t.wHour = 1;
                    YearChanged = 1;
                }
                s.Last_ref = t;
                s.Now_ref = t;
            } else {
                link.StepAll(3);
                link.MessageLine(QString::fromUtf16(DeviceFailedLine) + D.ID);
                link.ReportLine(IsClassic() ? QStringLiteral("Error in read device with this ID:") + D.ID
                                            : QStringLiteral("Error in read"));
                break;
            }
        }
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Software can not connect to ") + D.Name + QStringLiteral(" in :") + D.IP,
                   BoxKind::Information, btnOK | btnCancel);
    }
    return D;
}

void DownloadAllDevices(DownloadLink& link) {
    if (link.ExchangeUnderWay()) return;
    const DateTimeRec today = ShamsiToday();
    int named = 0;
    for (int i = 0; i <= DevLast; ++i) {
        for (Sensor_Rec& s : DevTable[i].Sensor) {
            s.Now_ref = today;
            s.LastRef = true;
            if (!s.Name.isEmpty()) ++named;
        }
    }
    link.SetAllMaximum(named);
    link.ShowProgress();
    link.SetAllPosition(0);

    for (int i = 0; i <= DevLast && StopFlag != 1; ++i) {
        link.SetDayPosition(0);
        // Device 0's first sensor decides the year folder, read again for every device.
        const QString folder = YearFolder(DevTable[0].Sensor[0].Last_ref.wYear);
        DevTable[i] = GetDeviceData(link, DevTable[i], folder);
        // The earlier build leaves the line open for the next device on the same host.
        if (!IsClassic() && link.LanConnected()) link.DisconnectLan();
    }
    if (StopFlag != 1) SaveLastRefresh();
    link.SetCaption(QStringLiteral("Complete"));
    link.CloseProgress();
}
