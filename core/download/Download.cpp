#include "Download.h"

#include "EventWait.h"
#include "FieldSplit.h"
#include "MessageBoxes.h"
#include "TextFile.h"
#include "Unattended.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <utility>

void DownloadLink::PauseBeforeRetry(int ms) {
    PauseWithoutInput(ms);
}

bool FitsFileName(const QString& text) {
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) ||
        text.contains(QLatin1String("..")))
        return false;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) return false; // NUL among them
        const char16_t u = c.unicode();
        // "\u202Egnp.exe_b0.rep" shows as "per_0b_exe.png".
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) return false;
    }
    return true;
}

namespace {
bool FitsNameLength(const QString& fileName) {
    return fileName.toUtf8().size() <= MaxDataFileNameBytes;
}
} // namespace

QString RepFileName(const QString& sensorName, const QString& deviceId, int slot) {
    // Sensor names reach us from the loggers and from DeviceStatus.txt; a name must never steer
    // a file out of its folder, nor be one that no write can make.
    if (!FitsFileName(sensorName) || !FitsFileName(deviceId)) return QString();
    const QString name = CurrentEdition().dataFileName(sensorName, deviceId, slot);
    return FitsNameLength(name) ? name : QString();
}

QString RepFilePath(const QString& folder, const QString& sensorName, const QString& deviceId, int slot) {
    const QString name = RepFileName(sensorName, deviceId, slot);
    if (name.isEmpty()) return QString();
    // A prefix chosen in the read dialog is part of the name.
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    return FitsNameLength(folder.mid(slash + 1) + name) ? folder + name : QString();
}

QString YearFolder(int year) {
    return Settings.RootDir + QString::number(year) + QLatin1Char('/');
}

namespace {
// The month and day of a day line, as numbers ("08" is 8); nothing for a header or comment line.
// Views, not a split: every line of a year's file is keyed on each download.
std::optional<std::pair<int, int>> DayKey(QStringView line) {
    const qsizetype first = line.indexOf(QLatin1Char(','));
    if (first < 0) return std::nullopt;
    const qsizetype second = line.indexOf(QLatin1Char(','), first + 1);
    if (second < 0) return std::nullopt;
    bool okMonth = false, okDay = false;
    const int month = line.first(first).toInt(&okMonth);
    const int day = line.sliced(first + 1, second - first - 1).toInt(&okDay);
    if (!okMonth || !okDay) return std::nullopt;
    return std::make_pair(month, day);
}

// Keeps, of lines with the same day, only the last: the one a reader shows.
QStringList LastOfEachDay(const QStringList& lines) {
    QSet<std::pair<int, int>> seen;
    QStringList kept;
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const auto key = DayKey(*it);
        if (key && seen.contains(*key)) continue;
        if (key) seen.insert(*key);
        kept.prepend(*it);
    }
    return kept;
}
} // namespace

QStringList MergeRepLines(const QStringList& stored, const QStringList& readDays) {
    // Each day once: a day read again (the partial day of the last download, or days stored by
    // a download that was cut off before Last_refresh.txt) replaces what the file held of it.
    const QStringList fresh = LastOfEachDay(readDays);
    QSet<std::pair<int, int>> freshDays;
    for (const QString& line : fresh)
        if (const auto key = DayKey(line)) freshDays.insert(*key);

    QStringList out{stored.first()};
    QStringList kept;
    for (qsizetype i = 1; i < stored.size(); ++i) {
        const auto key = DayKey(stored[i]);
        if (!key || !freshDays.contains(*key)) kept.append(stored[i]);
    }
    out += LastOfEachDay(kept);
    out += fresh;
    return out;
}

void AppendRepFile(const SensorSlot& Sensor, QStringList& Lines) {
    const QString folder = YearFolder(Sensor.lastDownload.year);
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        throw RepFileError(QStringLiteral("Cannot create the folder ") + folder + QStringLiteral(": ") +
                           qt_error_string(errno));

    QStringList out;
    if (QFileInfo::exists(Sensor.dataFile) && !ReadLines(Sensor.dataFile, out))
        throw RepFileError(QStringLiteral("Cannot read ") + Sensor.dataFile);
    if (out.isEmpty()) {
        // A new or empty file has no header of its own to keep: it takes the new one.
        if (!Lines.isEmpty()) out = MergeRepLines(Lines.mid(0, 1), Lines.mid(1));
    } else {
        if (!Lines.isEmpty()) Lines.removeFirst();
        out = MergeRepLines(out, Lines);
    }
    QString error;
    if (!WriteLines(Sensor.dataFile, out, &error))
        throw RepFileError(QStringLiteral("Cannot write ") + Sensor.dataFile + QStringLiteral(": ") + error);
}

namespace {
bool OnOneLine(const QString& text) {
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

// The logger's ID after the reply's checksum; empty when the packet carries none.
QStringView ReplyId(QStringView reply) {
    const qsizetype colon = reply.indexOf(QLatin1Char(':'));
    if (colon < 0) return {};
    const qsizetype comma = reply.indexOf(QLatin1Char(','), colon + 1);
    if (comma < 0) return {};
    QStringView id = reply.mid(comma + 1);
    if (id.endsWith(QLatin1Char('#'))) id.chop(1);
    return id;
}

// The first fields of the reply's text before its first ":", split at ",", "(" and ")"; views
// into the reply (a day's reply is taken apart for every day of a download).
constexpr int DayFields = 6;
int PayloadFields(QStringView reply, QStringView (&fields)[DayFields]) {
    qsizetype end = reply.indexOf(QLatin1Char(':'));
    if (end < 0) end = reply.size();
    int count = 0;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < end && count < DayFields; ++i) {
        const QChar c = reply.at(i);
        if (c != QLatin1Char(',') && c != QLatin1Char('(') && c != QLatin1Char(')')) continue;
        fields[count++] = reply.mid(begin, i - begin);
        begin = i + 1;
    }
    if (count < DayFields) fields[count++] = reply.mid(begin, end - begin);
    return count;
}

// The RepDayLine of a day reply, or nothing when the reply is not the day asked for: a reply
// for another day or another logger stored in its place would hide the real day for good, and
// a field that is not what a logger sends (a line break among the hour codes) would break the
// file for every reader.
std::optional<QString> AskedDayLine(const QString& reply, int month, int day, const QString& deviceId) {
    QStringView payload[DayFields];
    if (PayloadFields(reply, payload) < DayFields || payload[2] != QLatin1String("2")) return std::nullopt;
    // One or two ASCII digits.
    const auto number = [](QStringView s) {
        return (s.size() == 1 || s.size() == 2) &&
               std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    const QStringView m = payload[3];
    const QStringView d = payload[4];
    const QStringView codes = payload[5];
    if (!number(m) || !number(d)) return std::nullopt;
    if (m.toInt() != month || d.toInt() != day) return std::nullopt;
    if (codes.size() != 48 || codes.contains(QLatin1Char('\r')) || codes.contains(QLatin1Char('\n')))
        return std::nullopt;
    const QStringView id = ReplyId(reply);
    if (!id.isEmpty() && id != deviceId) return std::nullopt;
    QString line;
    line.reserve(m.size() + d.size() + codes.size() + 3);
    line.append(m).append(u',').append(d).append(u',').append(codes).append(u',');
    return line;
}

// A logger's text message in place of a reply. Work nobody started puts its text in the
// message list; a user's download never showed one.
void TellDeviceMessage(DownloadLink& link, const QString& reply, const QString& id) {
    if (StartedByNobody() && reply.contains(QLatin1String("Message")))
        link.MessageLine(DeviceMessageLine(reply, id));
}
} // namespace

int DownloadSensorDays(DownloadLink& link, LoggerDevice& dev, int slot) {
    if (slot < 0 || slot > 3) return 0;
    SensorSlot& sensor = dev.Sensor[slot];
    QStringList lines;
    int result = 0;

    const int firstDay = SolarDayOfYear(sensor.lastDownload.month, sensor.lastDownload.day);
    int lastDay = SolarDayOfYear(sensor.downloadUntil.month, sensor.downloadUntil.day);
    if (lastDay < firstDay) lastDay = 366; // the range runs into the new year

    const QString header = link.SendCommand(QStringLiteral("ASenPara(0,%1)").arg(slot), dev);
    link.SetStatus(dev.Connection.contains(QLatin1String("wireless")) ? QStringLiteral("Wireless")
                                                                      : QString());
    SplitFields(header);
    // The header is stored as it came: a line break in it would split the file's first line.
    if (ReplyFields[2] != QLatin1String("1") || !OnOneLine(header)) {
        TellDeviceMessage(link, header, dev.ID);
        return 0;
    }

    lines.append(header);
    link.SetDayRange(firstDay, lastDay);
    link.ShowProgress();

    const bool lan = dev.address.contains(QLatin1Char('.'));
    // "AExportDay(" day "," sensor "," month "," day ")": the sensor's part is made once.
    const QString exportPrefix = QStringLiteral("AExportDay(");
    const QString sensorPart = u',' + QString::number(slot) + u',';
    QString command;
    QString counts;
    int startDay = firstDay;
    int failures = 0;
    int furthestDay = 0; // the furthest day read so far in this walk
    // A last download dated past the year's last day (month 12, day 31, or a month beyond 12)
    // leaves no day to ask for; without a failed day a LAN walk would retry forever.
    while (startDay <= lastDay) {
        for (int day = startDay; day <= lastDay; ++day) {
            link.SetDayPosition(day);
            int month = 0, dayOfMonth = 0;
            DayOfYearToSolar(day, month, dayOfMonth);
            // Built in place, without a format: at LAN speed a day's command costs as much as its reply.
            const QString dayText = QString::number(dayOfMonth);
            command.resize(0);
            command.append(exportPrefix).append(dayText).append(sensorPart).append(QString::number(month));
            command.append(u',').append(dayText).append(u')');
            const QString reply = link.SendCommand(command, dev);
            counts.setNum(Settings.sentCount);
            counts.append(u',').append(QString::number(Settings.receivedCount));
            link.SetCounts(counts);
            SplitFields(reply);
            link.ReceivedLine(reply);
            const std::optional<QString> dayLine = AskedDayLine(reply, month, dayOfMonth, dev.ID);
            if (ReplyFields[2] != QLatin1String("2") || !dayLine) {
                TellDeviceMessage(link, reply, dev.ID);
                ++failures;
                result = 0;
                link.ReportLine(QStringLiteral("Retrying%1").arg(day));
                break;
            }
            lines.append(*dayLine);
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
        link.ConnectLan(dev.address);
        if (StopFlag == 1 || failures >= LanRetryRuns) break;
    }

    // A stop after a good day leaves the later days unread; storing the part would move
    // lastDownload to today past days that are not in the file, so the sensor is read again whole.
    if (result == 1 && furthestDay < lastDay) result = 0;
    if (result == 1) AppendRepFile(sensor, lines);
    return result;
}

namespace {
LoggerDevice ReadDevice(DownloadLink& link, LoggerDevice dev,
                        const std::function<QString(const SensorSlot&)>& locOf) {
    if (link.ExchangeUnderWay()) return dev;
    LoggerDevice& D = dev;
    try {
        if (D.address.contains(QLatin1Char('.'))) link.ConnectLan(D.address);
        for (int j = 0; j < 4; ++j) {
            SensorSlot& s = D.Sensor[j];
            if (s.Name.isEmpty()) continue;
            // Read within the current clock hour already (the year is not compared).
            if (s.lastDownload.month == s.downloadUntil.month && s.lastDownload.day == s.downloadUntil.day &&
                s.lastDownload.hour == s.downloadUntil.hour)
                continue;
            if (s.dataFileOwner >= 0) {
                // Read into the file of another device's sensor, its days would replace that one's.
                link.StepAll(3);
                link.MessageLine(
                    QStringLiteral("Sensor \"%1\" shares its data file with device %2; it is not read. "
                                   "Device ID =%3")
                        .arg(s.Name, deviceTable[s.dataFileOwner].Name, D.ID));
                link.ReportLine(QStringLiteral("Error in read"));
                continue;
            }
            const QString path = RepFilePath(locOf(s), s.Name, D.ID, j);
            if (path.isEmpty()) {
                link.StepAll(3);
                link.MessageLine(QStringLiteral("Sensor name not usable as a file name: \"%1\" Device ID =%2")
                                     .arg(s.Name, D.ID));
                link.ReportLine(QStringLiteral("Error in read"));
                continue;
            }
            s.dataFile = path;
            link.ReportLine(CurrentEdition().readingLine(s.Name, D.ID, j));
            int stored = 0;
            try {
                stored = DownloadSensorDays(link, D, j);
            } catch (const RepFileError& e) {
                // The days came but cannot be kept: the sensor stays due, and the message says
                // which file and why, not that the logger could not be reached.
                s.notStored = true;
                link.StepAll(3);
                link.MessageLine(e.message());
                link.ReportLine(CurrentEdition().readFailedLine(D.ID));
                MessageDlg(e.message(), BoxKind::Information, btnOK | btnCancel);
                // Nobody waits on work nobody started: the other sensors go on. A user's read
                // ends there, as it always did.
                if (StartedByNobody()) continue;
                break;
            }
            if (stored == 1) {
                link.StepAll(1);
                s.downloaded = true;
                s.notStored = false;
                link.ReportLine(QStringLiteral("OK"));
                SolarDateTime t = SolarToday();
                if (s.lastDownload.year != t.year) {
                    t.month = 1;
                    t.day = 1;
                    t.hour = 1;
                    YearChanged = 1;
                }
                s.lastDownload = t;
                s.downloadUntil = t;
            } else {
                link.StepAll(3);
                link.MessageLine(QString::fromUtf16(DeviceFailedLine) + D.ID);
                link.ReportLine(CurrentEdition().readFailedLine(D.ID));
                break;
            }
        }
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Software can not connect to ") + D.Name + QStringLiteral(" in :") +
                       D.address,
                   BoxKind::Information, btnOK | btnCancel);
    }
    return D;
}
} // namespace

LoggerDevice GetDeviceData(DownloadLink& link, LoggerDevice dev, const QString& folder) {
    return ReadDevice(link, std::move(dev), [&folder](const SensorSlot&) { return folder; });
}

void DownloadAllDevices(DownloadLink& link) {
    if (link.ExchangeUnderWay()) return;
    const SolarDateTime today = SolarToday();
    int named = 0;
    for (int i = 0; i <= lastDeviceIndex; ++i) {
        for (SensorSlot& s : deviceTable[i].Sensor) {
            s.downloadUntil = today;
            s.hasLastDownload = true;
            if (!s.Name.isEmpty()) ++named;
        }
    }
    link.SetAllMaximum(named);
    link.ShowProgress();
    link.SetAllPosition(0);

    for (int i = 0; i <= lastDeviceIndex && StopFlag != 1; ++i) {
        link.SetDayPosition(0);
        // A sensor's days since its last download belong to that download's year (a walk across
        // the new year ends with the old year's last day), whichever sensor crossed first.
        deviceTable[i] = ReadDevice(link, deviceTable[i],
                                    [](const SensorSlot& s) { return YearFolder(s.lastDownload.year); });
        // The earlier build leaves the line open for the next device on the same host.
        if (!CurrentEdition().keepsLanLine() && link.LanConnected()) link.DisconnectLan();
    }
    if (StopFlag != 1) SaveLastRefresh();
    link.SetCaption(QStringLiteral("Complete"));
    link.CloseProgress();
}
