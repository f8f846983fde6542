/*
 * Turns the logger's "Para" and "Ex_para" replies into field structs and builds the "ASetPara" and
 * "ASetExtPa" commands that the tab sends back. The correction moves between the logger's times-5
 * integer and the decimal text shown on the tab. After a save, RewriteBandInDataFile reads the
 * slot and band back out of the command text. It then finds the sensor's data file through the
 * device table's last-download year and rewrites fields 7 and 8 of that file's first line.
 */
#include "SettingsTab.h"

#include "Convert.h"
#include "Download.h"
#include "FieldSplit.h"
#include "ReportEngine.h"
#include "TextFile.h"

#include <QFileInfo>
#include <cfenv>
#include <cmath>
#include <limits>

namespace {
// The "Para" reply is cut like the line readers cut their lines: 21 fields at most.
constexpr int SensorSettingsFields = 21;
// The header is written back with exactly this many fields, and fields 7 and 8 hold the band's low
// and high limits.
constexpr int HeaderFields = 17;
constexpr int HeaderLow = 7;
constexpr int HeaderHigh = 8;

// A missing field gives empty text instead of throwing, so a short "Para" reply still parses up to
// where it ends.
QString fieldOr(const QStringList& f, int i) {
    return i < f.size() ? f[i] : QString();
}

// Unlike fieldOr, a missing field throws EListError carrying the index, so a short reply fails as
// a whole.
const QString& field(const QStringList& f, int i) {
    if (i >= f.size()) throw EListError(i);
    return f[i];
}
} // namespace

bool ParseSensorSettingsReply(const QString& reply, SensorSettings& values) {
    const QStringList f = SplitKeepingTheRest(reply, QStringLiteral(",()"), SensorSettingsFields);
    if (fieldOr(f, 0) != QLatin1String("Para")) return false;
    // The reply is read into a local struct and assigned only at the end, so a false return or a
    // throw leaves the caller's values as they were.
    SensorSettings v;
    v.slot = StrToInt(fieldOr(f, 1));
    v.setpoint = fieldOr(f, 2);
    // The logger sends the correction times 5, so a field of "7" is stored as "1.4".
    v.correction = CorrectionText(StrToInt(fieldOr(f, 3)));
    v.low = fieldOr(f, 4);
    v.high = fieldOr(f, 5);
    v.phoneLow = fieldOr(f, 6);
    v.phoneHigh = fieldOr(f, 7);
    v.period = fieldOr(f, 8);
    values = v;
    return true;
}

QString CorrectionText(int times5) {
    // 15 significant digits: the shortest text that reads back as the same tenth-step value.
    return QString::number(times5 / 5.0, 'g', 15);
}

int CorrectionTimes5(const QString& text) {
    const double scaled = StrToFloat(text) * 5;
    // Converting a non-finite or out-of-range double to int is undefined, so these values throw
    // first; a magnitude up to INT_MAX is accepted.
    if (!std::isfinite(scaled) || std::fabs(scaled) > double(std::numeric_limits<int>::max()))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    // nearbyint follows the current rounding mode, so it is set to nearest (ties to even) and
    // restored afterwards; for example "-0.5" gives -2.5, which becomes -2.
    const int oldMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(scaled);
    std::fesetround(oldMode);
    return int(rounded);
}

bool CheckLimitOrder(const QString& low, const QString& high, const QString& phoneLow,
                     const QString& phoneHigh) {
    const int l = StrToInt(low);
    const int h = StrToInt(high);
    const int pl = StrToInt(phoneLow);
    const int ph = StrToInt(phoneHigh);
    // Equal limits also fail, so a low of 10 with a high of 10 returns false.
    return !(l >= h || pl >= ph);
}

QString SetSensorSettingsCommand(int slot, const QString& setpoint, const QString& correction,
                                 const QString& low, const QString& high, const QString& phoneLow,
                                 const QString& phoneHigh, const QString& period) {
    // A bad correction throws before any limit is read, and the limits go through StrToInt and
    // QString::number while the setpoint and period go in as given.
    const int c = CorrectionTimes5(correction);
    const QStringList args{QString::number(slot),
                           setpoint,
                           QString::number(c),
                           QString::number(StrToInt(low)),
                           QString::number(StrToInt(high)),
                           QString::number(StrToInt(phoneLow)),
                           QString::number(StrToInt(phoneHigh)),
                           period};
    // For slot 2, setpoint "25", correction "1.4", limits 10, 30, 5, 40 and period "60", this
    // gives "ASetPara(2,25,7,10,30,5,40,60)".
    return QStringLiteral("ASetPara(") + args.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool ParseAlarmOptionsReply(const QString& reply, AlarmOptions& values) {
    const QStringList f = SplitByEditionRule(reply, QStringLiteral("(),"));
    if (field(f, 0) != QLatin1String("Ex_para")) return false;
    AlarmOptions v;
    v.waitIndex = StrToInt(field(f, 1));
    v.minutes = field(f, 2);
    v.buzzerIndex = StrToInt(field(f, 3));
    values = v;
    return true;
}

QString SetAlarmOptionsCommand(int waitIndex, int minutes, int buzzerIndex) {
    // The fourth argument is always 0, so (1,5,2) gives "ASetExtPa(1,5,2,0)".
    return QStringLiteral("ASetExtPa(%1,%2,%3,0)").arg(waitIndex).arg(minutes).arg(buzzerIndex);
}

QString RemoveSymbols(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c != QLatin1Char('(') && c != QLatin1Char(')') && c != QLatin1Char('\'') && c != QLatin1Char('%'))
            out.append(c);
    return out;
}

QString SensorDataFilePath(const QString& rootDir, int year, const LoggerDevice& device, int slot) {
    // The file the downloads write, under the same rule: cleaning symbols out of the path would
    // name another file, or none.
    return RepFilePath(rootDir + QString::number(year) + QLatin1Char('/'), device.Sensor[slot].Name,
                       device.ID, slot);
}

int SensorDownloadYear(const LoggerDevice& device, int slot) {
    // The table is what the downloads move on; the device chosen on the tab is a copy from before.
    const int i = FindDeviceById(device.ID);
    // FindDeviceById returns a negative index when no device has this ID, and the passed copy is
    // used in that case.
    return (i >= 0 ? deviceTable[i] : device).Sensor[slot].lastDownload.year;
}

void RewriteHeaderBand(QStringList& lines, const QString& low, const QString& high) {
    if (lines.isEmpty()) throw EListError(0);
    QStringList f = SplitByEditionRule(lines[0], QStringLiteral(";(),"));
    // The header throws before anything is changed, so the lines stay untouched.
    if (f.size() < HeaderFields) throw EListError(int(f.size()));
    f[HeaderLow] = low;
    f[HeaderHigh] = high;
    QString header;
    // Fields past index 16 are dropped and every field gets a trailing comma, so a 20-field header
    // is written as 17 fields ending in ",".
    for (int i = 0; i < HeaderFields; ++i)
        header += f[i] + QLatin1Char(',');
    lines[0] = header;
}

SensorBand BandOfSensorSettingsCommand(const QString& command) {
    // The fields follow the order SetSensorSettingsCommand uses: 0 is "ASetPara", 1 is the slot, 4
    // is the low limit and 5 is the high limit.
    const QStringList f = SplitByEditionRule(command, QStringLiteral(",():;"));
    SensorBand band;
    band.slot = StrToInt(field(f, 1));
    band.low = field(f, 4);
    band.high = field(f, 5);
    return band;
}

bool RewriteBandInDataFile(const QString& command, const LoggerDevice& device, QString* error) {
    const SensorBand band = BandOfSensorSettingsCommand(command);
    // The slot indexes device.Sensor, so any value outside 0 to 3 throws before use.
    if (band.slot < 0 || band.slot > 3) throw EListError(band.slot);
    const QString path =
        SensorDataFilePath(Settings.RootDir, SensorDownloadYear(device, band.slot), device, band.slot);
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    QStringList lines;
    if (!ReadLines(path, lines)) {
        if (error) *error = QStringLiteral("Cannot read %1").arg(path);
        return false;
    }
    // If the header rewrite throws, nothing has been written, so the file keeps its old content.
    RewriteHeaderBand(lines, band.low, band.high);
    QString reason;
    if (WriteLines(path, lines, &reason)) return true;
    if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, reason);
    return false;
}
