#pragma once
// The all-settings page's rules that need no widget: the reply lines it understands, the
// settings file they are kept in, and the commands a save sends.
#include "DeviceTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// The reply lines are cut at these.
inline const QString SettingSeparators = QStringLiteral("(),=");

// What the page shows. Cells[col][row] mirrors the grid: column s + 1 is sensor slot s, rows 1
// to 6 are name, correction, lower and upper limit, telephone lower and upper limit. Row 0 and
// column 0 hold the labels.
struct AllSettingsValues {
    QString Cells[5][7];
    QString DeviceName;   // deviceNameEdit
    QString SmsIds;       // smsIdsEdit
    QString Uid;          // uidEdit
    QString Buzzer;       // buzzerEdit
    QString WaitForAlarm; // alarmWaitEdit
    QString Phones;       // phonesEdit: each number followed by ","
    bool operator==(const AllSettingsValues&) const = default;
};

enum SettingRow { RowName = 1, RowCorrection, RowLow, RowHigh, RowPhoneLow, RowPhoneHigh };

// Shows one reply line on the values; false when the line is none the page understands. A
// target whose token the line lacks keeps its value. A "Para" slot that is not a whole number
// throws EConvertError.
bool FillSettingLine(const QString& line, AllSettingsValues& values);

// The file of a read: "<yy>_<month>_<day>_<hour>_<minute>_<second>.txt", no leading zeros.
QString DeviceSettingsFileName(const SolarDateTime& now);

// The settings file is the reply lines, one a line. Writing replaces a file of that name whole
// or not at all; false with the reason in *error.
bool WriteDeviceSettingsFile(const QString& path, const QStringList& lines, QString* error = nullptr);
bool ReadDeviceSettingsFile(const QString& path, QStringList& lines);

// The requests of a read, in order, after the telephone numbers.
const QStringList& ReadAllCommands();

// The telephone-number request as it goes out on the serial line.
QString PhoneRequestText(const QString& id);
// The answer to the telephone-number request in received text, from its "$" on, as received;
// empty when the text holds none.
QString PhoneAnswer(const QString& received);

// True when reply is the logger's answer to a read command: not a failure of the line
// ("Time Out", nothing), not the logger's report of a damaged frame, and of the command's kind.
bool AnswersReadCommand(const QString& reply, const QString& command);

// The number the erase command carries.
inline const QString EraseAllNumber = QStringLiteral("09000000000");

// One command of a save and how its reply is judged.
struct SaveStep {
    enum Check { None, Message, NoTimeOut };
    QString command;    // empty: nothing is sent (a telephone token too short to be a number)
    QString reportText; // empty: no report line
    Check check = None;
    bool progress = true; // the progress bar moves before it
    bool refused = false; // a value would change the command's shape: not sent, reported "Error"
    bool operator==(const SaveStep&) const = default;
};

// Everything a save sends for the values to the logger id, in order.
QList<SaveStep> SaveAllSteps(const AllSettingsValues& values, const QString& id);

// "OK" or "Error" for a step's reply.
bool SaveStepOk(const SaveStep& step, const QString& reply);

// True when text may stand as an argument of a command: it holds no separator or frame
// character, so it cannot add an argument, end the command or break the frame, and the line
// can carry every character of it.
bool SafeArgument(const QString& text);
