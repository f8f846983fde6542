#pragma once
// The download of logged data: the day walk of one sensor, the pass over one device, the
// download of all devices and the data file (RepFile) merge. The exchange with the logger and
// the progress outputs come in through DownloadLink, so the walk runs the same against the
// communication window and against a scripted stand-in.
#include "DeviceTable.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

class DownloadLink {
  public:
    virtual ~DownloadLink() = default;

    // --- the exchange ---
    // Sends a command and returns the reply packet or a "Time Out" text.
    virtual QString SendCommand(const QString& command, const LoggerDevice& device) = 0;
    virtual bool ConnectLan(const QString& IP) = 0;
    virtual bool LanConnected() = 0;
    virtual void DisconnectLan() = 0;
    // The pause before a LAN retry run; it lets no click through.
    virtual void PauseBeforeRetry(int ms);
    // True while another exchange waits for its reply (a read started from a click or timer
    // handled inside those waits is turned away).
    virtual bool ExchangeUnderWay() { return false; }

    // --- the progress dialog, the message list and the communication window ---
    virtual void ShowProgress() {}
    virtual void CloseProgress() {}
    virtual void ReportLine(const QString& line) {}   // reportLog
    virtual void MessageLine(const QString& line) {}  // the message list
    virtual void ReceivedLine(const QString& line) {} // receivedLog
    virtual void SetStatus(const QString& text) {}    // statusLabel
    virtual void SetCounts(const QString& text) {}    // countsLabel
    virtual void SetAllMaximum(int max) {}
    virtual void SetAllPosition(int pos) {}
    virtual void StepAll(int by) {} // +1 per stored sensor, +3 per failed one
    virtual void SetDayRange(int min, int max) {}
    virtual void SetDayPosition(int pos) {}
    virtual void SetCaption(const QString& text) {} // the communication window's caption
};

// A data file that could not be read or written; ends the device's pass like any error in it.
class RepFileError : public std::runtime_error {
  public:
    explicit RepFileError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

  private:
    QString message_;
};

// The failure line of the message list, followed by the device ID.
inline const char16_t* DeviceFailedLine = u"نتوانستم با این دستگاه ارتباط بر قرار کنم Device ID =";

// Pause before each LAN retry run, and the number of runs without a new day after which a
// LAN sensor gives up.
constexpr int LanRetryPauseMs = 2000;
constexpr int LanRetryRuns = 5;

// Whether a sensor name or device ID can stand in a data file's name: it holds no "/", "\",
// "..", NUL or other control character, so it cannot lead out of the folder, and no invisible
// direction control (U+202A to U+202E, U+2066 to U+2069), which would show the file's name
// other than it is. The zero-width non-joiner, which Persian names need, stays.
bool FitsFileName(const QString& text);

// The longest data file name, in bytes of UTF-8: the file system's 255 less the 7 of the
// temporary name (the name and ".XXXXXX") under which an existing file is rewritten whole.
constexpr int MaxDataFileNameBytes = 248;

// The sensor name, "_", the device ID and the slot, then ".rep" (the earlier build: the ID, the
// slot + 1, "_", the name), taken as they are. Empty when the name or the ID does not
// FitsFileName, or the whole name is longer than MaxDataFileNameBytes: such names come from
// the loggers and from DeviceStatus.txt.
QString RepFileName(const QString& sensorName, const QString& deviceId, int slot);

// Every data file of a sensor: folder (a year folder, or the read dialog's chosen prefix)
// followed by RepFileName; empty when that is, or when the prefix makes the name too long.
QString RepFilePath(const QString& folder, const QString& sensorName, const QString& deviceId, int slot);

// The year folder of the download of all devices: RootDir, the two-digit year and "/".
QString YearFolder(int year);

// The stored lines of a data file (header first) merged with the day lines of a read: the
// file keeps its header, comment lines and every day the read does not hold, in place; the
// read's days follow, each day once. Days already repeated in the file are kept once (the
// later line).
QStringList MergeRepLines(const QStringList& stored, const QStringList& readDays);

// Stores the lines read for one sensor in Sensor.dataFile: a new file takes them all; an
// existing file is merged with the new lines without their header, which is removed from
// Lines. The file is replaced whole, never patched. Throws RepFileError when it cannot be done.
void AppendRepFile(const SensorSlot& Sensor, QStringList& Lines);

// Reads one sensor's days from lastDownload to downloadUntil; 1 when they were stored, else 0.
int DownloadSensorDays(DownloadLink& link, LoggerDevice& dev, int slot);

// Reads the due named sensors of a copy of dev into the files RepFilePath(folder, ...); returns
// dev as it came while another exchange is under way.
LoggerDevice GetDeviceData(DownloadLink& link, LoggerDevice dev, const QString& folder);

// Downloads every device of the table and, unless stopped, saves Last_refresh.txt. Does
// nothing while another exchange is under way.
void DownloadAllDevices(DownloadLink& link);
