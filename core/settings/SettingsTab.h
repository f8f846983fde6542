#pragma once
// The settings tab's rules that need no widget: the "Para" and "Ex_para" replies, the
// correction's conversion, the commands the tab sends and the band in a data file's header.
#include "DeviceTable.h"

#include <QString>
#include <QStringList>

// One sensor's settings as a "Para" reply carries them. The setpoint and the period are carried
// back to the logger exactly as it sent them.
struct SensorSettings {
    int slot = -1;
    QString setpoint;
    QString correction; // shown text: the logger's value divided by 5
    QString low, high;
    QString phoneLow, phoneHigh;
    QString period;
};

// False when the reply's keyword is not exactly "Para". A slot or correction that is not a
// whole number throws EConvertError. Missing fields give empty texts.
bool ParseSensorSettingsReply(const QString& reply, SensorSettings& values);

// The logger keeps the correction times 5: 7 is shown as 1.4, 10 as 2, -3 as -0.6.
QString CorrectionText(int times5);
// The typed correction times 5, rounded to the nearest whole number, halves to even
// (0.5 gives 2, 1.5 gives 8). Not a number, or too large, throws EConvertError.
int CorrectionTimes5(const QString& text);

// False when low >= high or phone low >= phone high. A text that is not a whole number
// throws EConvertError (tested in the order of the parameters).
bool CheckLimitOrder(const QString& low, const QString& high, const QString& phoneLow,
                     const QString& phoneHigh);

// The save command of one sensor. The four limits must be whole numbers (EConvertError
// otherwise) and go out in plain decimal, so a typed text can never add a separator or a
// frame character to the command.
QString SetSensorSettingsCommand(int slot, const QString& setpoint, const QString& correction,
                                 const QString& low, const QString& high, const QString& phoneLow,
                                 const QString& phoneHigh, const QString& period);

// The alarm options as an "Ex_para" reply carries them: list indexes and call minutes.
struct AlarmOptions {
    int waitIndex = -1;
    QString minutes;
    int buzzerIndex = -1;
};
// False when the keyword is not exactly "Ex_para". An "Ex_para" reply with fewer than 4
// fields throws EListError; a wait or buzzer index that is not a whole number throws
// EConvertError.
bool ParseAlarmOptionsReply(const QString& reply, AlarmOptions& values);
QString SetAlarmOptionsCommand(int waitIndex, int minutes, int buzzerIndex);

// The text without any "(", ")", "'" or "%".
QString RemoveSymbols(const QString& text);

// The data file of a device's sensor slot in the year folder under rootDir, named as the
// downloads name it (RepFilePath); empty when the name is refused.
QString SensorDataFilePath(const QString& rootDir, int year, const LoggerDevice& device, int slot);

// The year folder of the sensor's downloads: the year of its last download, as the device
// table holds it now (the device's own copy when the table has no device of its ID).
int SensorDownloadYear(const LoggerDevice& device, int slot);

// The header of a data file after a save: fields 7 and 8 become the band of the command,
// fields 0 to 16 are written back each followed by ",". A header with fewer than 17 fields
// throws EListError and the lines stay as they were.
void RewriteHeaderBand(QStringList& lines, const QString& low, const QString& high);

// Slot, lower and upper band limit of a save command, as the header rewrite takes them.
struct SensorBand {
    int slot = 0;
    QString low, high;
};
SensorBand BandOfSensorSettingsCommand(const QString& command);

// Rewrites the band in the header of the device's data file for the command's slot. A
// missing file is left alone (false, no error). A write that fails leaves the old file whole
// and says which file and why in *error.
bool RewriteBandInDataFile(const QString& command, const LoggerDevice& device, QString* error = nullptr);
