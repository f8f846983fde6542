#pragma once
// The device list as the communication window edits it: grid rows of nine cells, the device
// lines of DeviceStatus.txt built from them, and the commands and replies of the sensor-name
// exchange. No widget here.
#include "DeviceTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The grid's columns: name, connection, four sensor names, ID, type, media.
constexpr int DeviceGridColumns = 9;
constexpr int GridIdColumn = 6;
constexpr int GridFirstSensorColumn = 2;

QStringList DeviceGridHeadings();
// The nine cells of one device, in column order.
QStringList DeviceGridCells(const LoggerDevice& device);

// The cells of a row added below `above`: a copy of a device row that has an ID (first two
// sensors named afresh, ID moved on to the next free one), else the defaults of a new device.
// usedIds are the ID cells of the grid's rows.
QStringList NewDeviceRowCells(const std::optional<QStringList>& above, const QStringList& usedIds = {});
// The ID that follows id: the first letter after its first character, round from "z" to "a",
// that no ID of usedIds begins with, then the first such digit (for a digit ID the digits come
// first). Empty and "x" stay as they are; when every one is taken, id's first character.
QString NextDeviceId(const QString& id, const QStringList& usedIds = {});

// ids[r] is the ID cell of grid row r (row 0 the headings). The later row of the first pair of
// non-empty IDs that the loader reads alike (their first characters); 0 when there is none.
int FindDupIdRow(const QStringList& ids);

// The earlier build: equal IDs are a pair only when their port or address cells (ports[r]) name
// the same port or host (SameConnection).
int FindDupIdRow(const QStringList& ids, const QStringList& ports);

// The device line of one row: "device  =" and each cell followed by ",".
QString DeviceLine(const QStringList& cells);

// True when the text cannot stand in a cell of a device line: the line reader would cut it at
// one of "=:,()" and move every later cell, and a line break would split the line.
bool BreaksDeviceLine(const QString& cell);

// rows[i] is grid row i + 1. The file's lines with every device line (IsDeviceLine) removed and
// one device line per row that has an ID appended.
QStringList WithDeviceLines(const QStringList& fileLines, const QList<QStringList>& rows);

// True when one of the names or the ID could not name a data file (FitsFileName).
bool BreaksFileName(const QStringList& cells);
// The column of the first sensor name of the row whose data file name would be too long
// (RepFileName), 0 when there is none. Names and ID that do not FitsFileName are not counted.
int LongNameColumn(const QStringList& cells);

// A sensor whose data file a sensor of an earlier row names already: both would be read into
// one file, each download over the other's days.
struct SharedDataFile {
    int firstRow = 0;  // the row whose sensor names the file first
    int secondRow = 0; // the row of the sensor that would share it
    int slot = 0;      // that sensor's slot
    QString fileName;
};
// rows[i] is grid row i + 1; rows without an ID are left out, as the save leaves them out, and
// so are names that cannot name a file. Every sharing sensor, in row and slot order.
QList<SharedDataFile> FindSharedDataFiles(const QList<QStringList>& rows);

enum class DeviceListSave {
    Saved,
    LongId,
    DuplicateId,
    UnsafeCell,
    UnsafeName,
    LongName,
    SharedDataFile,
    ReadFailed,
    WriteFailed
};
struct DeviceListSaveResult {
    DeviceListSave outcome = DeviceListSave::Saved;
    int row = 0;      // grid row of a long or repeated ID, an unsafe cell or name, a shared file
    int column = 0;   // column of an unsafe cell or name, or of the name that shares a file
    int otherRow = 0; // the earlier row that names a shared data file
    QString fileName; // the shared data file
    QString error;    // why the file could not be read or written
};
// Writes the rows into the device status file at path; nothing is written unless every row to
// be written is sound and the old file could be read whole.
DeviceListSaveResult SaveDeviceRows(const QString& path, const QList<QStringList>& rows);

// The names a logger reports in its "MyName" reply.
struct LoggerNames {
    QString id;
    QString sensor[4];
};
// Nothing for a reply that is not a complete "MyName" packet with an ID.
std::optional<LoggerNames> ParseMyName(const QString& reply);

// "ASet4Name(" with the row's ID and four sensor names.
QString Set4NameCommand(const QStringList& cells);
// True when a name would change the command it is sent in (a field or frame separator, or a
// control character).
bool BreaksCommand(const QString& text);

// "ASetDate(" with the two-digit year, month, day, 0, hour, minute, 0.
QString SetDateCommand(const SolarDateTime& date);

// The name list of the four-sensor rename: ",N1,N2,N3,N4,)" in upper case.
QString SetNameList(const QString& n1, const QString& n2, const QString& n3, const QString& n4);

// The text of the serial port message after its heading.
QString SerialPortListText(const QStringList& ports);

// The commands offered for sending by hand.
QStringList HandCommandItems();
// The device letters offered: "b" to "z", then "a".
QStringList DeviceLetterItems();
