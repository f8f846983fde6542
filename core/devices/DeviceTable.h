#pragma once
// The data core of the logger link: the records passed around the whole system, the device
// table and the other globals and the two status files beside the program.
#include "Edition.h"
#include "SolarDate.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

struct SensorSlot {
    QString Name; // empty: the slot is not in use
    QString ID;
    QString sensorType;
    bool Alarm = false;
    SolarDateTime lastDownload;
    SolarDateTime downloadUntil; // the next download reads up to here
    QString Status;
    bool downloaded = false;
    QString dataFile;
    int sensorNumber = 0;
    bool hasLastDownload = false;
    int ChartIndex = 0; // series on the online chart; only for a named slot
    // The last download read days it could not store in the data file (a full disk, a read-only
    // folder): they stay due, and the monitor's legend marks the sensor until they are stored.
    bool notStored = false;
    // The device whose sensor names the same data file earlier in the table; -1 when none. Such
    // a sensor is not downloaded: the two would write over each other's days.
    int dataFileOwner = -1;
};

struct LoggerDevice {
    QString Name;
    QString ID;      // one letter: the logger's address in every frame
    QString address; // a TCP host when it holds ".", else a serial port text such as COM3
    QString sensorType;
    QString Connection; // lower case; "wireless" marks a radio-linked logger, "sms" a SIM module
    SensorSlot Sensor[4];
};

struct ChartState {
    int currentMonth = 0;
    int startMonth = 0;
    int endMonth = 0;
    int meanHours = 0;
    int bandLow = 0;
    int bandHigh = 0;
    SolarDateTime LogTime;
    QString deviceType;
    QString sensorType;
    int sensorNumber = 0;
    QString FileName;
};

struct ProgramSettings {
    int wireless = 0;
    QString version;
    int refresh = 0;
    int Online = 0;
    int lastPolledDevice = 0;
    int polledDevice = 0;
    int ticksSinceRefresh = 0;
    QString pictureFileName;
    QString textFileName;
    QStringList Comment;
    // The "timeout" setting's three numbers, in ms: the wait before a TCP attempt, after a bad
    // reply, and before sending again after a failed send.
    int tcpPause = 500;
    int badReplyPause = 500;
    int resendPause = 500;
    int retryCount = 3;
    QString RootDir;
    int sentCount = 0;
    int receivedCount = 0;
    int clockCheck = 0;
    QString Header;
    int ShowYear = 0;
};

// The loops that run over the table's fixed entries run over these 31.
constexpr int MaxDevices = 31;
// The table itself: TavrinClassic stores up to 51 devices and 51 reply fields.
constexpr int DeviceTableSize = 51;
constexpr int MaxReplyFields = 51;
// How many device lines are stored, and how many reply fields are kept, in this program.
inline int DevicesStored() {
    return CurrentEdition().devicesStored();
}
inline int ReplyFieldsKept() {
    return CurrentEdition().replyFieldsKept();
}

extern LoggerDevice deviceTable[DeviceTableSize];
extern LoggerDevice currentDevice;
extern int lastDeviceIndex;
extern int YearChanged;
extern QString ReplyFields[MaxReplyFields];
extern ChartState CurrentChart;
extern ProgramSettings Settings;

// The stop flag: 1 stops every device loop and the online polling.
extern int StopFlag;

// The five column captions of the settings tab, as the "label" setting gives them; the main
// window shows them.
extern QString SettingLabels[5];

// Number of device lines that LoadDevices found beyond the table's 31 entries (not stored).
extern int DevicesLeftOut;
// True when loading stopped at a damaged line: devices after it are not in the table.
extern bool DeviceTableIncomplete;

// Back to the state at program start (for tests and a fresh load).
void ResetDeviceTable();

// --- The status files ---
void LoadDevices();
// A line of DeviceStatus.txt that begins with the word device, in any case, is a device line;
// every other line is a setting line. Saving the device list replaces exactly these lines.
bool IsDeviceLine(const QString& line);
bool ReadDeviceLine(const QString& line, int& runningIndex, LoggerDevice& device);
void ReadSettingLine(const QString& line);
void ReadLastRefreshLine(const QString& line, SensorSlot& scratch);
int FindDeviceById(const QString& id);
// Whether two connection cells name one serial port (by the edition's port-number rule, "COM03"
// and "com3" alike) or one host.
bool SameConnection(const QString& a, const QString& b);
// The device choosers' items: "ID,sensor0,sensor1,sensor2,sensor3" for devices 0..lastDeviceIndex.
QStringList DeviceChooserItems();
// Replaces every line of the key, in any case, by one line; false when the file could not be
// written (the old file is then unchanged).
bool SaveSetting(const QString& key, const QString& value);
// True when a header line stored as a setting comes back unchanged at the next start.
bool HeaderLineKept(const QString& line);
// Stores the chart header lines as Comment0, Comment1, ... (up to Comment10 at least, the rest
// empty) in place of every setting that adds header lines. False when it could not be written.
bool SaveCommentLines(const QStringList& comments);
bool SaveLastRefresh();
// Rewrites Last_refresh.txt with every named sensor of the table last read on year/month/day at
// 01:01 (the earlier build's change of the download start). False when it could not be written.
bool SaveLastRefreshAt(int y, int m, int d);
// Splits a reply into ReplyFields.
void SplitFields(const QString& reply);

// The names of the two files, in RootDir.
inline const char* DeviceStatusFileName = "DeviceStatus.txt";
inline const char* LastRefreshFileName = "Last_refresh.txt";
