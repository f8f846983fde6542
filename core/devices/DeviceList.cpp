/*
 * Rules of the device grid and the device list file, free of widgets. Each grid row is a string
 * list in DeviceGridHeadings order. NewDeviceRowCells and NextDeviceId build new rows with a free
 * ID. SaveDeviceRows checks the rows in a fixed order: the existing file can be read, IDs are one
 * character, IDs are not repeated, cells are safe, names are not too long, and no data files are
 * shared. Only then does it write the file's other lines plus one device line per row, through
 * WithDeviceLines. The remaining functions build logger commands from cells and read "MyName"
 * replies.
 */
#include "DeviceList.h"

#include "Download.h"
#include "FieldSplit.h"

#include "platform/TextFile.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <functional>

QStringList DeviceGridHeadings() {
    return {QStringLiteral("Device Name"), QStringLiteral("Connection"), QStringLiteral("Sensor1"),
            QStringLiteral("Sensor2"),     QStringLiteral("Sensor3"),    QStringLiteral("Sensor4"),
            QStringLiteral("ID"),          QStringLiteral("Type"),       QStringLiteral("Media")};
}

QStringList DeviceGridCells(const LoggerDevice& device) {
    // The "Connection" column holds device.address, and the "Media" column holds
    // device.Connection.
    return {device.Name,
            device.address,
            device.Sensor[0].Name,
            device.Sensor[1].Name,
            device.Sensor[2].Name,
            device.Sensor[3].Name,
            device.ID,
            device.sensorType,
            device.Connection};
}

QString NextDeviceId(const QString& id, const QStringList& usedIds) {
    // Empty and "x" come back unchanged.
    if (id.isEmpty() || id == QLatin1String("x")) return id;
    // The next character code would give "{" after "z", the brace frame's own character.
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    static const QString digits = QStringLiteral("0123456789");
    const QChar first = id.at(0);
    // The search starts after the first character within its own kind, wraps round to it, then
    // tries the other kind. For "y" the order is "z", "a" to "y", then the digits. For "7" it is
    // "8", "9", "0" to "7", then the letters.
    QString order = letters + digits;
    for (const QString* kind : {&letters, &digits}) {
        const qsizetype at = kind->indexOf(first);
        if (at >= 0) order = kind->mid(at + 1) + kind->left(at + 1) + (kind == &letters ? digits : letters);
    }
    // An ID counts as used by its first character only.
    for (const QChar next : order)
        if (!std::any_of(usedIds.begin(), usedIds.end(),
                         [&](const QString& u) { return u.startsWith(next); }))
            return QString(next);
    // When all 36 characters are taken, the ID's own first character comes back.
    return id.left(1);
}

QStringList NewDeviceRowCells(const std::optional<QStringList>& above, const QStringList& usedIds) {
    QStringList cells;
    // A full-width row above with an ID is copied. Only the first two sensor names are reset; the
    // third and fourth names are kept.
    if (above && above->size() == DeviceGridColumns && !above->at(GridIdColumn).isEmpty()) {
        cells = *above;
        cells[GridFirstSensorColumn] = QStringLiteral("Sensor1");
        cells[GridFirstSensorColumn + 1] = QStringLiteral("Sensor2");
    } else {
        cells = {QStringLiteral("Device"),
                 QStringLiteral("Com1"),
                 QStringLiteral("Sensor1"),
                 QStringLiteral("Sensor2"),
                 QString(),
                 QString(),
                 QStringLiteral("x"),
                 QStringLiteral("T"),
                 QStringLiteral("Wireless")};
    }
    // The default row's "x" passes through NextDeviceId unchanged.
    cells[GridIdColumn] = NextDeviceId(cells[GridIdColumn], usedIds);
    return cells;
}

namespace {
// The loader keeps only an ID's first character: IDs that begin alike are one device to it.
int findDupIdRow(const QStringList& ids, const std::function<bool(int, int)>& samePlace) {
    // Index 0 is skipped because 0 means "none" in the result; callers put a placeholder there.
    // The later row of the first clashing pair is returned.
    for (int i = 1; i < ids.size(); ++i)
        for (int j = i + 1; j < ids.size(); ++j)
            if (!ids[i].isEmpty() && ids[j].startsWith(ids[i].at(0)) && samePlace(i, j)) return j;
    return 0;
}
} // namespace

int FindDupIdRow(const QStringList& ids) {
    return findDupIdRow(ids, [](int, int) { return true; });
}

int FindDupIdRow(const QStringList& ids, const QStringList& ports) {
    // ports.value gives an empty string past the end.
    return findDupIdRow(ids, [&](int i, int j) { return SameConnection(ports.value(i), ports.value(j)); });
}

QString DeviceLine(const QStringList& cells) {
    // Each cell is followed by a comma: cells "a", "b" give "device  =a,b,".
    QString line = QStringLiteral("device  =");
    for (const QString& cell : cells)
        line += cell + QLatin1Char(',');
    return line;
}

namespace {
bool hasControl(const QString& text) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    return false;
}

bool hasAnyOf(const QString& text, const QString& characters) {
    for (const QChar c : characters)
        if (text.contains(c)) return true;
    return false;
}

QString cell(const QStringList& cells, int i) {
    return i < cells.size() ? cells[i] : QString();
}
} // namespace

bool BreaksDeviceLine(const QString& text) {
    return hasAnyOf(text, QStringLiteral("=:,()")) || hasControl(text);
}

bool BreaksFileName(const QStringList& cells) {
    // The columns from the first sensor through the ID must fit a file name.
    for (int c = GridFirstSensorColumn; c <= GridIdColumn; ++c)
        if (!FitsFileName(cell(cells, c))) return true;
    return false;
}

// Returns the first sensor column whose name and ID both fit a file name but for which RepFileName
// gives none. The result is 0 when there is no such column.
int LongNameColumn(const QStringList& cells) {
    const QString id = cell(cells, GridIdColumn);
    for (int slot = 0; slot < 4; ++slot) {
        const QString name = cell(cells, GridFirstSensorColumn + slot);
        if (!name.isEmpty() && FitsFileName(name) && FitsFileName(id) &&
            RepFileName(name, id, slot).isEmpty())
            return GridFirstSensorColumn + slot;
    }
    return 0;
}

// Rows without an ID are skipped. Each later row whose file name was already seen is reported
// against the first row that had it. Rows are counted from 1.
QList<SharedDataFile> FindSharedDataFiles(const QList<QStringList>& rows) {
    QList<SharedDataFile> shared;
    QHash<QString, int> firstRowOf;
    for (int r = 0; r < rows.size(); ++r) {
        const QString id = cell(rows[r], GridIdColumn);
        if (id.isEmpty()) continue;
        for (int slot = 0; slot < 4; ++slot) {
            const QString name = cell(rows[r], GridFirstSensorColumn + slot);
            if (name.isEmpty()) continue;
            // Named by the edition's own rule: one data file is one name in the year folder.
            const QString file = RepFileName(name, id, slot);
            if (file.isEmpty()) continue;
            if (const auto first = firstRowOf.constFind(file); first != firstRowOf.cend())
                shared.append({*first, r + 1, slot, file});
            else
                firstRowOf.insert(file, r + 1);
        }
    }
    return shared;
}

bool BreaksCommand(const QString& text) {
    // "," ( ) part the fields, ":" starts the checksum, ";" ends the frame, "$" and "#" frame a
    // reply.
    return hasAnyOf(text, QStringLiteral(",():;$#")) || hasControl(text);
}

// Lines other than device lines keep their order. Device lines go at the end, and rows without an
// ID are left out.
QStringList WithDeviceLines(const QStringList& fileLines, const QList<QStringList>& rows) {
    QStringList lines;
    for (const QString& line : fileLines)
        if (!IsDeviceLine(line)) lines << line;
    for (const QStringList& row : rows)
        if (!cell(row, GridIdColumn).isEmpty()) lines << DeviceLine(row);
    return lines;
}

DeviceListSaveResult SaveDeviceRows(const QString& path, const QList<QStringList>& rows) {
    DeviceListSaveResult result;
    QStringList fileLines;
    // A file that is there but cannot be read would lose its settings lines if rewritten.
    if (QFileInfo::exists(path) && !ReadLines(path, fileLines)) {
        result.outcome = DeviceListSave::ReadFailed;
        result.error = path;
        return result;
    }
    // The lines are built here but written only after every check below passes.
    const QStringList lines = WithDeviceLines(fileLines, rows);

    // The placeholder at index 0 makes index r the row number counted from 1, which the results
    // report.
    QStringList ids{QString()};
    QStringList ports{QString()};
    for (const QStringList& row : rows) {
        ids << cell(row, GridIdColumn);
        ports << cell(row, 1);
    }
    // The loader keeps an ID's first character only: "zz" would load as a second "z".
    for (int r = 1; r < ids.size(); ++r)
        if (ids[r].size() > 1) {
            result.outcome = DeviceListSave::LongId;
            result.row = r;
            return result;
        }
    if (const int dup =
            CurrentEdition().idMayRepeatOnOtherPort() ? FindDupIdRow(ids, ports) : FindDupIdRow(ids);
        dup != 0) {
        result.outcome = DeviceListSave::DuplicateId;
        result.row = dup;
        return result;
    }
    for (int r = 0; r < rows.size(); ++r) {
        if (cell(rows[r], GridIdColumn).isEmpty()) continue;
        // The first failing cell wins, by row and then by column. Line-breaking characters are
        // checked before file-name fitness. The column is counted from 0, and the row from 1.
        for (int c = 0; c < rows[r].size(); ++c) {
            if (BreaksDeviceLine(rows[r][c])) {
                result.outcome = DeviceListSave::UnsafeCell;
            } else if (c >= GridFirstSensorColumn && c <= GridIdColumn && !FitsFileName(rows[r][c])) {
                // The names and the ID name the data files.
                result.outcome = DeviceListSave::UnsafeName;
            } else {
                continue;
            }
            result.row = r + 1;
            result.column = c;
            return result;
        }
        // Runs only once every cell of the row has passed the checks above.
        if (const int c = LongNameColumn(rows[r])) {
            result.outcome = DeviceListSave::LongName;
            result.row = r + 1;
            result.column = c;
            return result;
        }
    }
    // Only the first shared pair is reported.
    if (const QList<SharedDataFile> shared = FindSharedDataFiles(rows); !shared.isEmpty()) {
        result.outcome = DeviceListSave::SharedDataFile;
        result.row = shared.first().secondRow;
        result.otherRow = shared.first().firstRow;
        result.column = GridFirstSensorColumn + shared.first().slot;
        result.fileName = shared.first().fileName;
        return result;
    }
    // Reached only when every check passed. A failed write gives WriteFailed, with the reason in
    // error.
    if (!WriteLines(path, lines, &result.error)) result.outcome = DeviceListSave::WriteFailed;
    return result;
}

std::optional<LoggerNames> ParseMyName(const QString& reply) {
    const QStringList tokens = SplitDroppingTheRest(reply, QStringLiteral("(),"));
    // An empty ID would drop the device from the next save.
    if (tokens.size() < 8 || tokens[0] != QLatin1String("MyName") || tokens[2].isEmpty()) return std::nullopt;
    LoggerNames names;
    names.id = tokens[2];
    for (int s = 0; s < 4; ++s)
        names.sensor[s] = tokens[4 + s];
    return names;
}

QString Set4NameCommand(const QStringList& cells) {
    // Example: ID "b" with names S1 to S4 gives "ASet4Name(b,S1,S2,S3,S4,)".
    QString command = QStringLiteral("ASet4Name(") + cell(cells, GridIdColumn);
    for (int s = 0; s < 4; ++s)
        command += QLatin1Char(',') + cell(cells, GridFirstSensorColumn + s);
    return command + QStringLiteral(",)");
}

QString SetDateCommand(const SolarDateTime& date) {
    // The fourth and seventh fields are always 0. Day 4, hour 12, minute 40 of month 10 in year 90
    // gives "ASetDate(90,10,4,0,12,40,0)".
    return QStringLiteral("ASetDate(%1,%2,%3,%4,%5,%6,%7)")
        .arg(date.year)
        .arg(date.month)
        .arg(date.day)
        .arg(0)
        .arg(date.hour)
        .arg(date.minute)
        .arg(0);
}

QString SetNameList(const QString& n1, const QString& n2, const QString& n3, const QString& n4) {
    // The whole list is uppercased: "a", "b", "c", "d" give ",A,B,C,D,)".
    return (QLatin1Char(',') + n1 + QLatin1Char(',') + n2 + QLatin1Char(',') + n3 + QLatin1Char(',') + n4 +
            QStringLiteral(",)"))
        .toUpper();
}

QString SerialPortListText(const QStringList& ports) {
    // Names are CR-separated, starting with a CR. No ports, or one empty port name, leave fewer
    // than three characters, and a fixed notice text replaces them.
    const QChar cr(13);
    QString text = cr;
    for (const QString& port : ports)
        text += port + cr;
    if (text.size() < 3)
        text = QStringLiteral("\nپورت سریالی وجود ندارد \nاگر از مبدل سریال استفاده میکنید ممکن است درست نصب "
                              "نشده باشد");
    return text;
}

QStringList HandCommandItems() {
    return {QStringLiteral("Ayou?()"),
            QStringLiteral("AOnline()"),
            QStringLiteral("AGetPara(3)"),
            QStringLiteral("AClearal(9)"),
            QStringLiteral("AGetName()"),
            QStringLiteral("ASMSRep()"),
            QStringLiteral("ATestalarm(9)"),
            QStringLiteral("AGetDate()"),
            QStringLiteral("ASetPara(0,5,0,2,8,3)"),
            QStringLiteral("ASetDate(90,10,04,1,12,40)"),
            QStringLiteral("ASetName(xs,Device1)"),
            QStringLiteral("ASetSerPara(bcd,)")};
}

QStringList DeviceLetterItems() {
    QStringList letters;
    // "b" to "z", then "a" last: 26 items.
    for (char c = 'b'; c <= 'z'; ++c)
        letters << QString(QLatin1Char(c));
    letters << QStringLiteral("a");
    return letters;
}
