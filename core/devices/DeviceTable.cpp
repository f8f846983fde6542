#include "DeviceTable.h"

#include "Clock.h"
#include "Convert.h"
#include "DeviceList.h"
#include "FieldSplit.h"
#include "MessageBoxes.h"
#include "TextFile.h"
#include "Unattended.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <algorithm>
#include <array>
#include <functional>
#include <tuple>

LoggerDevice deviceTable[DeviceTableSize];
LoggerDevice currentDevice;
int lastDeviceIndex = -1;
int YearChanged = 0;
QString ReplyFields[MaxReplyFields];
ChartState CurrentChart;
ProgramSettings Settings;
int StopFlag = 0;
QString SettingLabels[5];
int DevicesLeftOut = 0;
bool DeviceTableIncomplete = false;

void ResetDeviceTable() {
    for (LoggerDevice& d : deviceTable)
        d = LoggerDevice();
    currentDevice = LoggerDevice();
    lastDeviceIndex = -1;
    YearChanged = 0;
    for (QString& f : ReplyFields)
        f.clear();
    CurrentChart = ChartState();
    Settings = ProgramSettings();
    StopFlag = 0;
    for (QString& l : SettingLabels)
        l.clear();
    DevicesLeftOut = 0;
    DeviceTableIncomplete = false;
}

namespace {
constexpr int LineReaderFields = 21;

QString field(const QStringList& f, int i) {
    return i < f.size() ? f[i] : QString();
}

const QString SettingSeparators = QStringLiteral("=,()");

// The key of a setting line: the text before its first separator.
QString settingKey(const QString& line) {
    return SplitKeepingTheRest(line, SettingSeparators, 1).value(0);
}

// Everything after the key's separator, trimmed.
QString settingText(const QString& line) {
    const QString key = settingKey(line);
    return key.size() < line.size() ? line.mid(key.size() + 1).trimmed() : QString();
}

bool isHeaderSetting(const QString& line) {
    return !IsDeviceLine(line) && settingKey(line).contains(QLatin1String("comment"), Qt::CaseInsensitive);
}

QString rootFile(const char* name) {
    return Settings.RootDir + QLatin1String(name);
}

// The earlier program read the file as Last_refresh.txt and wrote it as last_refresh.txt on a
// file system that ignores case, so a folder brought over may hold either spelling: the one
// that is there is read and written; a new file takes the usual name.
QString lastRefreshPath() {
    const QString usual = rootFile(LastRefreshFileName);
    if (QFileInfo::exists(usual)) return usual;
    const QStringList found =
        QDir(Settings.RootDir)
            .entryList({QLatin1String(LastRefreshFileName)}, QDir::Files | QDir::Hidden, QDir::Name);
    return found.isEmpty() ? usual : Settings.RootDir + found.first();
}

void reportWriteFailure(const QString& path, const QString& reason) {
    ShowMessage(QStringLiteral("Cannot write %1: %2\nThe file was left as it was.").arg(path, reason));
}

// Writes the lines whole; a failure is told and leaves the file as it was.
bool writeOrTell(const QString& path, const QStringList& lines) {
    QString error;
    if (WriteLines(path, lines, &error)) return true;
    reportWriteFailure(path, error);
    return false;
}
} // namespace

namespace {
// A field keeps its own buffer when it can hold the text: every reply is split into the same
// fields, most of them as long as the last time.
void setField(QString& field, QStringView text) {
    if (!field.isDetached() || field.capacity() < text.size()) {
        field = text.toString();
        return;
    }
    field.resize(text.size());
    std::copy(text.begin(), text.end(), field.begin());
}
} // namespace

void SplitFields(const QString& reply) {
    // Split as SplitKeepingTheRest splits, straight into the fields: every reply comes through here.
    const int kept = ReplyFieldsKept();
    const QStringView text(reply);
    int count = 0;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < text.size() && count < kept; ++i) {
        const QChar c = text.at(i);
        if (c != u':' && c != u',' && c != u'(' && c != u')') continue;
        setField(ReplyFields[count++], text.mid(begin, i - begin));
        begin = i + 1;
    }
    if (count < kept) setField(ReplyFields[count++], text.mid(begin));
    for (int i = count; i < MaxReplyFields; ++i)
        ReplyFields[i].clear();
}

// ---------------------------------------------------------------- DeviceStatus.txt

bool ReadDeviceLine(const QString& line, int& runningIndex, LoggerDevice& device) {
    int separators = 0;
    const QStringList f = SplitKeepingTheRest(line, QStringLiteral("=:,()"), LineReaderFields, &separators);
    if (separators <= 8) return false;
    device = LoggerDevice();
    device.Name = field(f, 1);
    device.address = field(f, 2);
    for (int k = 0; k < 4; ++k) {
        SensorSlot& s = device.Sensor[k];
        s.Name = field(f, 3 + k);
        if (!s.Name.isEmpty()) s.ChartIndex = runningIndex++;
        s.hasLastDownload = false;
        s.sensorNumber = k;
    }
    device.ID = field(f, 7).left(1);
    device.sensorType = field(f, 8).left(1);
    device.Connection = field(f, 9).toLower();
    return true;
}

bool IsDeviceLine(const QString& line) {
    return line.startsWith(QLatin1String("device"), Qt::CaseInsensitive);
}

void ReadSettingLine(const QString& line) {
    const QStringList f = SplitKeepingTheRest(line, SettingSeparators, LineReaderFields);
    const QString key = field(f, 0).toLower();
    auto number = [&](int i) { return StrToInt(field(f, i).trimmed()); };
    // A header line or a picture path is free text: cut at the first comma or parenthesis, it
    // would come back short at every start.
    const QString rest = settingText(line);

    if (key.contains(QLatin1String("picfile"))) Settings.pictureFileName = rest;
    if (key.contains(QLatin1String("refresh"))) Settings.refresh = number(1);
    if (key.contains(QLatin1String("online"))) Settings.Online = number(1);
    if (key.contains(QLatin1String("textfile"))) Settings.textFileName = field(f, 1);
    if (key.contains(QLatin1String("ver"))) Settings.version = field(f, 1).trimmed();
    if (key.contains(QLatin1String("comment")) && !rest.isEmpty()) Settings.Comment.append(rest);
    if (key.contains(QLatin1String("label")))
        for (int i = 0; i < 5; ++i)
            SettingLabels[i] = field(f, i + 1);
    if (key.contains(QLatin1String("timeout"))) {
        Settings.tcpPause = number(1);
        Settings.badReplyPause = number(2);
        Settings.resendPause = number(3);
    }
    if (key.contains(QLatin1String("trycnt"))) Settings.retryCount = number(1);
    if (key.contains(QLatin1String("timecheak"))) Settings.clockCheck = number(1);
    if (key.contains(QLatin1String("header"))) Settings.Header = field(f, 1).trimmed();
    if (key.contains(QLatin1String("showyear"))) Settings.ShowYear = number(1);
}

void ReadLastRefreshLine(const QString& line, SensorSlot& scratch) {
    int separators = 0;
    const QStringList f = SplitKeepingTheRest(line, QStringLiteral(":,()"), LineReaderFields, &separators);
    if (separators <= 5) return;
    scratch.ID = field(f, 0).left(1);
    scratch.sensorType = field(f, 1).left(1);
    scratch.sensorNumber = StrToInt(field(f, 2));
    SolarDateTime last;
    last.year = uint16_t(StrToInt(field(f, 4)));
    last.month = uint16_t(StrToInt(field(f, 5)));
    last.day = uint16_t(StrToInt(field(f, 6)));
    last.hour = uint16_t(StrToInt(field(f, 7)));
    last.minute = uint16_t(StrToInt(field(f, 8)));
    scratch.lastDownload = last;

    const int slot = scratch.sensorNumber;
    if (slot < 0 || slot > 3) return;
    // TavrinClassic lets loggers on two ports share an ID, and the file keys its lines by ID and
    // slot: a line belongs to every such sensor, and of two lines for one sensor the earlier time
    // holds (a day asked again is merged; a day skipped would be lost). While the file is read,
    // `downloaded` marks the sensors that have taken a line.
    const auto earlier = [](const SolarDateTime& a, const SolarDateTime& b) {
        return std::tie(a.year, a.month, a.day, a.hour, a.minute) <
               std::tie(b.year, b.month, b.day, b.hour, b.minute);
    };
    for (int i = 0; i <= lastDeviceIndex; ++i) {
        if (deviceTable[i].ID != scratch.ID) continue;
        SensorSlot& s = deviceTable[i].Sensor[slot];
        if (s.downloaded && earlier(s.lastDownload, scratch.lastDownload)) continue;
        s.ID = scratch.ID;
        s.sensorNumber = slot;
        s.lastDownload = scratch.lastDownload;
        s.downloadUntil = SolarToday();
        s.hasLastDownload = true;
        s.downloaded = true;
    }
}

int FindDeviceById(const QString& id) {
    for (int i = 0; i <= lastDeviceIndex; ++i)
        if (deviceTable[i].ID == id) return i;
    return -1;
}

bool SameConnection(const QString& a, const QString& b) {
    const QString x = a.trimmed();
    const QString y = b.trimmed();
    if (x.compare(y, Qt::CaseInsensitive) == 0) return true;
    const bool hostX = x.contains(QLatin1Char('.'));
    const bool hostY = y.contains(QLatin1Char('.'));
    if (hostX || hostY) {
        const QHostAddress hx(x);
        return hostX && hostY && !hx.isNull() && hx.isEqual(QHostAddress(y));
    }
    // The port the send routine opens for the text; a text without "COM" opens none.
    const auto port = [](const QString& text) {
        if (!text.contains(QLatin1String("COM"), Qt::CaseInsensitive)) return -1;
        try {
            return CurrentEdition().namedPortNumber(text);
        } catch (const std::exception&) {
            return -1;
        }
    };
    const int px = port(x);
    return px >= 0 && px == port(y);
}

namespace {
// A sensor whose data file a sensor of an earlier device names already would be downloaded
// over that one's days: it is left out of the downloads, and the user is told which rows.
void holdOutSharedDataFiles() {
    QList<QStringList> rows;
    for (int d = 0; d <= lastDeviceIndex; ++d)
        rows << DeviceGridCells(deviceTable[d]);
    const QList<SharedDataFile> shared = FindSharedDataFiles(rows);
    if (shared.isEmpty()) return;
    QString text = QStringLiteral("دو سنسور نمی توانند یک فایل داده داشته باشند: سنسور دوم خوانده نمی شود "
                                  "تا نام آن در جدول دستگاهها عوض شود");
    const auto rowText = [](int row) {
        const LoggerDevice& d = deviceTable[row - 1];
        return QStringLiteral("سطر %1 (%2، %3)").arg(row).arg(d.Name, d.address);
    };
    for (const SharedDataFile& s : shared) {
        deviceTable[s.secondRow - 1].Sensor[s.slot].dataFileOwner = s.firstRow - 1;
        text += QStringLiteral("\n%1: %2 و %3").arg(s.fileName, rowText(s.firstRow), rowText(s.secondRow));
    }
    ShowMessage(text);
}
} // namespace

void LoadDevices() {
    Settings.Comment = QStringList();
    Settings.tcpPause = Settings.badReplyPause = Settings.resendPause = 500;
    Settings.retryCount = 3;
    DevicesLeftOut = 0;
    DeviceTableIncomplete = false;
    int count = 0;
    int runningIndex = 0;

    auto finish = [&] {
        lastDeviceIndex = count - 1;
        Settings.lastPolledDevice = lastDeviceIndex;
        Settings.polledDevice = 0;
        Settings.ticksSinceRefresh = 0;
    };

    try {
        QStringList lines;
        if (ReadLines(rootFile(DeviceStatusFileName), lines)) {
            const SolarDateTime today = SolarToday();
            SolarDateTime first = today;
            first.hour = 1;
            for (const QString& line : lines) {
                if (IsDeviceLine(line)) {
                    LoggerDevice device;
                    if (!ReadDeviceLine(line, runningIndex, device)) continue;
                    if (count >= DevicesStored()) {
                        ++DevicesLeftOut;
                        continue;
                    }
                    for (SensorSlot& s : device.Sensor) {
                        s.lastDownload = first;
                        s.downloadUntil = today;
                        s.hasLastDownload = true;
                    }
                    deviceTable[count++] = device;
                    lastDeviceIndex = count - 1; // FindDeviceById and a stop mid-file see what is stored
                } else {
                    ReadSettingLine(line);
                }
            }
        }
        finish();

        for (int d = 0; d <= lastDeviceIndex; ++d)
            for (SensorSlot& s : deviceTable[d].Sensor)
                s.downloaded = false;
        if (ReadLines(lastRefreshPath(), lines)) {
            SensorSlot scratch;
            for (int i = 1; i < lines.size(); ++i)
                ReadLastRefreshLine(lines[i], scratch);
        }
        for (int d = 0; d <= lastDeviceIndex; ++d)
            for (SensorSlot& s : deviceTable[d].Sensor)
                s.downloaded = false;
    } catch (const EConvertError& e) {
        finish();
        DeviceTableIncomplete = true;
        ShowErrorBox(e.message());
    }

    holdOutSharedDataFiles();
    if (DevicesLeftOut > 0)
        ShowMessage(
            QStringLiteral("DeviceStatus.txt lists more than %1 devices: %2 device lines after the first %1 "
                           "were not loaded.")
                .arg(MaxDevices)
                .arg(DevicesLeftOut));
}

namespace {
// Reads DeviceStatus.txt, lets edit change its lines and writes it back whole. A missing file
// is left missing.
bool rewriteDeviceStatus(const std::function<void(QStringList&)>& edit) {
    const QString path = rootFile(DeviceStatusFileName);
    if (!QFile::exists(path)) return true;
    QStringList lines;
    if (!ReadLines(path, lines)) {
        reportWriteFailure(path, QStringLiteral("it cannot be read"));
        return false;
    }
    edit(lines);
    return writeOrTell(path, lines);
}
} // namespace

namespace {
// The words ReadSettingLine looks for in a key, each setting one value; "comment" is not among
// them, as every comment line adds a header line of its own.
const QLatin1String SingleValueWords[] = {
    QLatin1String("picfile"),   QLatin1String("refresh"), QLatin1String("online"),  QLatin1String("textfile"),
    QLatin1String("ver"),       QLatin1String("label"),   QLatin1String("timeout"), QLatin1String("trycnt"),
    QLatin1String("timecheak"), QLatin1String("header"),  QLatin1String("showyear")};

// Whether the reader takes the line's key for the setting of key: the same key in any case, or
// a key that holds the word the reader finds key by ("old_picfile" sets the picture too).
bool setsSameValue(const QString& lineKey, const QString& key) {
    const QString have = lineKey.trimmed().toLower();
    const QString want = key.trimmed().toLower();
    if (have == want) return true;
    for (const QLatin1String word : SingleValueWords)
        if (want.contains(word) && have.contains(word)) return true;
    return false;
}
} // namespace

bool SaveSetting(const QString& key, const QString& value) {
    return rewriteDeviceStatus([&](QStringList& lines) {
        // The last line the reader takes for the key wins: the new value takes the first such
        // line and no other may stay behind.
        const QString newLine = key + QStringLiteral(" = ") + value;
        qsizetype at = -1;
        for (qsizetype i = 0; i < lines.size();) {
            const QString& line = lines[i];
            if (IsDeviceLine(line) || !setsSameValue(settingKey(line), key)) {
                ++i;
            } else if (at < 0) {
                at = i++;
                lines[at] = newLine;
            } else {
                lines.removeAt(i);
            }
        }
        if (at < 0) lines.append(newLine);
    });
}

bool HeaderLineKept(const QString& line) {
    // The reader trims the value and takes an empty one for no line; a line break ends the line.
    return !line.isEmpty() && line == line.trimmed() && !line.contains(QLatin1Char('\n'));
}

bool SaveCommentLines(const QStringList& comments) {
    return rewriteDeviceStatus([&](QStringList& lines) {
        // Every setting whose key holds "comment" adds a header line, whatever its number or case:
        // all of them give way to the new lines, which go where the first of them stood.
        qsizetype at = -1;
        for (qsizetype i = 0; i < lines.size();) {
            if (!isHeaderSetting(lines[i])) {
                ++i;
                continue;
            }
            if (at < 0) at = i;
            lines.removeAt(i);
        }
        if (at < 0) at = lines.size();
        const qsizetype count = std::max<qsizetype>(comments.size(), 11);
        for (qsizetype i = 0; i < count; ++i)
            lines.insert(at + i, QStringLiteral("Comment") + QString::number(i) + QStringLiteral(" = ") +
                                     comments.value(i));
    });
}

namespace {
// Year, month, day, hour and minute of a last download, as written.
using LastTime = std::array<int, 5>;

QString lastRefreshLine(const LoggerDevice& dev, const SensorSlot& s, const LastTime& t) {
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,")
        .arg(dev.ID, dev.sensorType)
        .arg(s.sensorNumber)
        .arg(0)
        .arg(t[0])
        .arg(t[1])
        .arg(t[2])
        .arg(t[3])
        .arg(t[4]);
}

// Writes the file from the table, one line per named sensor with the time that timeOf gives.
bool writeLastRefresh(const std::function<LastTime(const SensorSlot&)>& timeOf) {
    QStringList lines{QStringLiteral("Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute")};
    for (int d = 0; d <= lastDeviceIndex; ++d) {
        const LoggerDevice& dev = deviceTable[d];
        for (const SensorSlot& s : dev.Sensor)
            if (!s.Name.isEmpty()) lines.append(lastRefreshLine(dev, s, timeOf(s)));
    }
    const QString path = lastRefreshPath();
    // A table that stopped loading at a damaged line lacks the devices after it; their lines
    // stay, or their last downloads would be forgotten and those days never fetched.
    QStringList old;
    if (DeviceTableIncomplete && ReadLines(path, old))
        for (int i = 1; i < old.size(); ++i)
            if (!old[i].isEmpty() && FindDeviceById(old[i].left(1)) == -1) lines.append(old[i]);
    return writeOrTell(path, lines);
}
} // namespace

bool SaveLastRefreshAt(int y, int m, int d) {
    return writeLastRefresh([&](const SensorSlot&) { return LastTime{y, m, d, 1, 1}; });
}

bool SaveLastRefresh() {
    if (YearChanged != 0) Notice(CurrentEdition().yearChangedMessage());
    return writeLastRefresh([](const SensorSlot& s) {
        const SolarDateTime& t = s.lastDownload;
        return LastTime{t.year, t.month, t.day, t.hour, t.minute};
    });
}

QStringList DeviceChooserItems() {
    QStringList items;
    for (int i = 0; i <= lastDeviceIndex; ++i) {
        const LoggerDevice& d = deviceTable[i];
        items << QStringLiteral("%1,%2,%3,%4,%5")
                     .arg(d.ID, d.Sensor[0].Name, d.Sensor[1].Name, d.Sensor[2].Name, d.Sensor[3].Name);
    }
    return items;
}
