#include "ReportEngine.h"

#include "Convert.h"
#include "DeviceTable.h"
#include "Download.h"
#include "FieldSplit.h"
#include "MessageBoxes.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

double HourData[ReportMonths][ReportDays][ReportHours];
int HourValid[ReportMonths][ReportDays][ReportHours];
long double PeriodMeans[PeriodMeansCount];

void ResetReportStore() {
    std::memset(HourData, 0, sizeof HourData);
    std::memset(HourValid, 0, sizeof HourValid);
    for (long double& m : PeriodMeans)
        m = 0;
}

// ---------------------------------------------------------------- HourCode

namespace {
constexpr int DigitZero = 60; // "<"
const QString DataSeparators = QStringLiteral(",()");

bool isPressureType(const ChartState& rec) {
    return rec.sensorType == QLatin1String("P");
}

bool isDataSeparator(QChar c) {
    return c == QLatin1Char(',') || c == QLatin1Char('(') || c == QLatin1Char(')');
}

// The band -200.0 .. 159.9 is tested on the raw code so that it never depends on rounding.
bool codeCounts(int raw, bool pressure) {
    // The earlier build's lower bound is -199.9.
    const int lowest = CurrentEdition().lowestCountedCode();
    return pressure ? raw >= lowest && raw <= 3599 : raw >= -1000 + lowest && raw <= 2599;
}

double rawValue(int raw, bool pressure) {
    return raw / 10.0 - (pressure ? 200.0 : 100.0);
}

bool codeRaw(QStringView code, int& raw) {
    if (code.size() < 2) return false;
    raw = (code[0].unicode() - DigitZero) * 60 + (code[1].unicode() - DigitZero);
    return true;
}
} // namespace

bool HourCodeRaw(const QString& code, int& raw) {
    return codeRaw(code, raw);
}

bool HourCodeCounts(int raw) {
    return codeCounts(raw, isPressureType(CurrentChart));
}

double DecodeHourValue(const QString& code) {
    int raw = 0;
    if (!HourCodeRaw(code, raw)) return std::nan("");
    return rawValue(raw, isPressureType(CurrentChart));
}

// ---------------------------------------------------------------- loading a data file

namespace {
void readHeader(const QString& line, ChartState& rec) {
    const QStringList f = SplitByEditionRule(line, DataSeparators);
    if (f.size() <= 12) return;
    if (CurrentEdition().readsHeaderFieldByField()) {
        // The earlier build converts field by field under a trap: what was read before a bad
        // field keeps its new value, and the report is drawn all the same.
        try {
            rec.deviceType = f[3];
            rec.sensorNumber = StrToInt(f[5]);
            rec.sensorType = f[6];
            rec.bandLow = StrToInt(f[7]);
            rec.bandHigh = StrToInt(f[8]);
            rec.LogTime.year = uint16_t(StrToInt(f[11]));
            rec.LogTime.month = uint16_t(StrToInt(f[12]));
        } catch (const EConvertError&) {
            ShowMessage(QStringLiteral("نتوانستم تنظیمات را از فایل بخوانم"));
        }
        return;
    }
    // Converted first, so a bad number leaves the fields as the file before left them.
    const int senNumber = StrToInt(f[5]);
    const int low = StrToInt(f[7]);
    const int high = StrToInt(f[8]);
    const int year = StrToInt(f[11]);
    const int month = StrToInt(f[12]);
    rec.deviceType = f[3];
    rec.sensorNumber = senNumber;
    rec.sensorType = f[6];
    rec.bandLow = low;
    rec.bandHigh = high;
    rec.LogTime.year = uint16_t(year);
    rec.LogTime.month = uint16_t(month);
}

// A comment line: "Comment,<month>,<text>"; only the text up to its first comma comes back.
void takeCommentLine(const QString& line, QStringList* comments) {
    const QStringList f = SplitByEditionRule(line, QStringLiteral(","));
    if (f.size() < 3 || !comments) return;
    bool isNumber = false;
    const int month = f[1].trimmed().toInt(&isNumber);
    if (!isNumber || month < 1 || month > ReportMonths) return;
    comments[month - 1].append(f[2]);
}

// The first three fields of a day line as SplitByEditionRule cuts it, as views into the line;
// returns how many of them SplitByEditionRule would give. A year of files is decoded on every monitor redraw:
// no field is copied.
int dayLineFields(QStringView line, QStringView (&f)[3]) {
    int n = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size() && n < 3; ++i)
        if (isDataSeparator(line[i])) {
            f[n++] = line.mid(start, i - start);
            start = i + 1;
        }
    if (n < 3 && CurrentEdition().keepsTextAfterLastSeparator()) f[n++] = line.mid(start);
    return n;
}

// Month and day are one or two plain digits; anything else is converted as any number is.
int dayLineNumber(QStringView text) {
    auto digit = [&](qsizetype k) { return text[k].unicode() >= '0' && text[k].unicode() <= '9'; };
    if (text.size() == 1 && digit(0)) return text[0].unicode() - '0';
    if (text.size() == 2 && digit(0) && digit(1))
        return (text[0].unicode() - '0') * 10 + text[1].unicode() - '0';
    return StrToInt(text.toString());
}

const QStringView& field(const QStringView (&f)[3], int n, int i) {
    if (i >= n) throw EListError(i);
    return f[i];
}

void loadInto(const QStringList& lines, double (*hourData)[ReportDays][ReportHours],
              int (*hourValid)[ReportDays][ReportHours], ChartState& rec,
              const std::function<void()>& headerRead, QStringList* comments) {
    rec.startMonth = 13;
    rec.endMonth = 0;
    std::memset(hourValid, 0, sizeof(int) * ReportMonths * ReportDays * ReportHours);
    const bool keepsComments = CurrentEdition().keepsCommentsInDataFile();
    const bool skipsShort = CurrentEdition().skipsShortDayLines();
    if (keepsComments && comments)
        for (int m = 0; m < ReportMonths; ++m)
            comments[m].clear();
    if (lines.isEmpty()) throw EListError(0);
    readHeader(lines[0], rec);
    if (headerRead) headerRead();
    const bool pressure = isPressureType(rec);

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (keepsComments && line.contains(QLatin1String("Comment"))) {
            takeCommentLine(line, comments);
            continue;
        }
        if (skipsShort && line.size() < ShortestKeptDayLine) continue;
        QStringView f[3];
        const int n = dayLineFields(line, f);
        if (skipsShort && n < 3) continue;
        const int month = dayLineNumber(field(f, n, 0));
        const int day = dayLineNumber(field(f, n, 1));
        const QStringView codes = field(f, n, 2);
        // A line beyond the store is damaged: it is neither stored nor allowed to pick the
        // month shown, so navigation never reaches a month that does not exist.
        if (month < 1 || month > ReportMonths || day < 1 || day > ReportDays) continue;
        rec.currentMonth = month;
        rec.startMonth = std::min(rec.startMonth, month);
        rec.endMonth = std::max(rec.endMonth, month);
        double* data = hourData[month - 1][day - 1];
        int* valid = hourValid[month - 1][day - 1];
        for (int h = 0; h < ReportHours; ++h) {
            int raw = 0;
            // A short text leaves its last hours without a code: they do not count.
            const bool counts = codeRaw(codes.mid(std::min<qsizetype>(2 * h, codes.size())), raw) &&
                                codeCounts(raw, pressure);
            data[h] = counts ? rawValue(raw, pressure) : 0.0;
            valid[h] = counts ? 1 : 0;
        }
    }
}
} // namespace

void ReadReportHeader(const QString& line) {
    readHeader(line, CurrentChart);
}

void LoadReportData(const QStringList& lines, const std::function<void()>& headerRead,
                    QStringList* comments) {
    loadInto(lines, HourData, HourValid, CurrentChart, headerRead, comments);
}

void LoadReportData(const QStringList& lines, ReportStore& store) {
    loadInto(lines, store.HourData, store.HourValid, store.Chart, {}, nullptr);
}

// ---------------------------------------------------------------- the month report

ReportTableLayout SetupReportTable(int P, int days) {
    P = std::clamp(P, 1, ReportHours);
    days = std::clamp(days, 0, ReportDays);
    ReportTableLayout t;
    const int periods = ReportHours / P;
    t.rowCount = days + 1;
    t.colCount = periods + 3;
    t.cells[0][0] = QStringLiteral("Day\\Hour");
    t.cells[0][periods + 1] = QStringLiteral(" Min");
    t.cells[0][periods + 2] = QStringLiteral(" Max");
    for (int k = 1; k <= periods; ++k)
        t.cells[0][k] = QStringLiteral("  %1").arg(k * P);
    for (int d = 1; d <= days; ++d)
        t.cells[d][0] = QString::asprintf("  %d/%d", CurrentChart.currentMonth, d);
    return t;
}

QList<QList<QPointF>> GraphSegments(const QList<GraphPoint>& graph) {
    QList<QList<QPointF>> runs;
    bool open = false;
    for (const GraphPoint& p : graph) {
        if (p.gap) {
            open = false;
            continue;
        }
        if (!open) runs.append(QList<QPointF>());
        open = true;
        runs.last().append(QPointF(p.x, p.y));
    }
    return runs;
}

QStringList InitialReportFoot() {
    return {QStringLiteral("Date")};
}

namespace {
// The year is the name of the file's year folder, 0 to 99; a file kept outside a year folder
// may still name a year of the nineties in its path.
QString yearText() {
    if (Settings.ShowYear != 1) return QString();
    const QString folder = QFileInfo(CurrentChart.FileName).dir().dirName();
    if (!folder.isEmpty() && folder.size() <= 2 &&
        std::all_of(folder.begin(), folder.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return folder;
    for (int y = 90; y <= 99; ++y)
        if (CurrentChart.FileName.indexOf(QString::number(y)) > 0) return QString::number(y);
    return QString();
}

double roundToTenth(double v) {
    return std::nearbyint(v * 10.0) / 10.0;
}
} // namespace

MonthReport DrawMonthReport(int month, bool showMinMax, bool showMeanSD, const QStringList* comments) {
    MonthReport r;
    const int P = std::clamp(CurrentChart.meanHours, 1, ReportHours);
    if (month < 1 || month > ReportMonths) {
        // No month to draw: the empty layout that a fresh window shows.
        r.table = SetupReportTable(P, 30);
        r.foot = InitialReportFoot();
        return r;
    }
    r.drawn = true;
    const double low = CurrentChart.bandLow;
    r.graph.append({1.0, low, true});
    const int days = month <= 6 ? 31 : 30;
    r.table = SetupReportTable(P, days);
    const int periods = ReportHours / P;
    int n = 0;
    for (int d = 1; d <= days; ++d) {
        double dayMin = -201.0;
        double dayMax = -200.0;
        const double* data = HourData[month - 1][d - 1];
        const int* valid = HourValid[month - 1][d - 1];
        for (int k = 1; k <= periods; ++k) {
            const double x = d + double(k * P) / 24.0;
            double sum = 0;
            int count = 0;
            for (int h = (k - 1) * P; h < k * P; ++h) {
                if (!valid[h]) continue;
                sum += data[h];
                ++count;
            }
            if (count == 0) {
                r.graph.append({x, low, true});
                continue;
            }
            const double avg = sum / count;
            if (n < PeriodMeansCount) PeriodMeans[n++] = avg;
            r.graph.append({x, avg, false});
            r.table.cells[d][k] = QString::asprintf("  %.1f", avg);
            if (dayMin < -200.0) dayMin = dayMax = avg;
            dayMin = std::min(dayMin, avg);
            dayMax = std::max(dayMax, avg);
        }
        if (showMinMax && dayMin > -200.0) {
            r.dailyMin.append(QPointF(d + 0.5, roundToTenth(dayMin)));
            r.dailyMax.append(QPointF(d + 0.5, roundToTenth(dayMax)));
            r.table.cells[d][periods + 1] = QString::asprintf("  %.1f", dayMin);
            r.table.cells[d][periods + 2] = QString::asprintf("  %.1f", dayMax);
        }
    }
    r.periodCount = n;
    if (n > 1 && showMeanSD) r.foot << FormatMeanSD(n) << QString();
    r.foot << QStringLiteral("تاریخ : ") + SolarMonthItems()[month - 1] + QStringLiteral(" ماه سال  ") +
                  yearText() + QStringLiteral("                 امضاء");
    if (CurrentEdition().keepsCommentsInDataFile() && comments) r.foot << comments[month - 1];
    return r;
}

QString FormatMeanSD(int n) {
    n = std::min(n, PeriodMeansCount);
    if (n < 2) return QString();
    long double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += PeriodMeans[i];
    const long double mean = sum / n;
    long double squares = 0;
    for (int i = 0; i < n; ++i)
        squares += (PeriodMeans[i] - mean) * (PeriodMeans[i] - mean);
    const long double sd = std::sqrt(squares / (n - 1));
    // With a mean of 0 the ratio has no value; a number there would mislead.
    const QString cv = mean == 0 ? QStringLiteral("--") : QString::asprintf("%.2f", double(sd / mean));
    return QString::asprintf("Mean = %.2f ,  SD = %.2f  ,  CV = ", double(mean), double(sd)) + cv;
}

// ---------------------------------------------------------------- sensor navigation

QString SensorRepFile(int yy, int device, int slot) {
    return RepFilePath(YearFolder(yy), deviceTable[device].Sensor[slot].Name, deviceTable[device].ID, slot);
}

namespace {
bool takesPart(int yy, int device, int slot) {
    // Entries past lastDeviceIndex are left over from an earlier device list and mean nothing.
    if (device < 0 || device > lastDeviceIndex || slot < 0 || slot > 3) return false;
    if (deviceTable[device].Sensor[slot].Name.isEmpty()) return false;
    return QFileInfo::exists(SensorRepFile(yy, device, slot));
}
} // namespace

bool FindNavSensor(int yy, int step, int& device, int& slot) {
    if (step < 0) {
        if (device == 0 && slot == 0) slot = -1;
        if (slot > 0) {
            --slot;
        } else if (device > 0) {
            --device;
            slot = 3;
        }
        for (int d = device; d >= 0; --d)
            for (int s = d == device ? slot : 3; s >= 0; --s)
                if (takesPart(yy, d, s)) {
                    device = d;
                    slot = s;
                    return true;
                }
        return false;
    }
    if (slot < 3) {
        ++slot;
    } else if (device < MaxDevices - 1) {
        ++device;
        slot = 0;
    }
    for (int d = device; d < MaxDevices; ++d)
        for (int s = d == device ? std::max(slot, 0) : 0; s <= 3; ++s)
            if (takesPart(yy, d, s)) {
                device = d;
                slot = s;
                return true;
            }
    return false;
}
