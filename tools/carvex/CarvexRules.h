#pragma once
// Carvex's text rules, free of any window or transport: the SIM-module commands, the two
// splitters, the port texts and the reading of the module's answers.
#include <QString>
#include <QStringList>
#include <optional>

namespace carvex {

// "A{" name "(" argument ")," id "}": the module takes it as it stands, with no checksum.
QString ModuleCommand(const QString& name, const QString& argument, const QString& id);

// The one command that carries the frame checksum: the four internet settings, the delay
// as typed.
QString SetSiteParaCommand(int period, const QString& delay, int alarmType, int calendar, const QString& id);

// A prepaid card code is taken only at exactly this length, whatever its characters.
constexpr int CreditCodeLength = 16;
bool IsCreditCode(const QString& code);
QString CreditQueryCommand(const QString& id);
QString CreditTopUpCommand(const QString& code, const QString& id);

// The device file's split: "=", ":", ",", "(" and ")" each end a field, empty fields are kept,
// and the text after the last separator is dropped.
QStringList SplitDeviceFields(const QString& line);
// The answer split: the same separators, but the text after the last one is a field too.
QStringList SplitAnswerTokens(const QString& answer);

// The port-and-address box: "com" in any case means the serial port (even with a "."); any
// other text means TCP, and a "." makes it a host to connect to.
bool IsSerialText(const QString& text);
bool IsHostText(const QString& text);
// A device line's port text from its fourth character on (COM12 gives 12); throws
// EConvertError when that is not a number.
int DeviceLinePortNumber(const QString& portText);
// Every decimal digit of a typed or chosen port text, in order; nothing when it has none.
std::optional<int> TypedPortNumber(const QString& text);

// What an answer puts into the window. Fields are filled in the order the answer is read; a
// field that could not be read leaves it and every later one empty and sets failure.
struct AnswerFill {
    enum Kind { Other, SitePara, MyUID, PhoneNumber } kind = Other;
    std::optional<int> period;
    std::optional<QString> delay;
    std::optional<int> alarmType;
    std::optional<int> calendar;
    std::optional<QString> uid;
    std::optional<QString> id2;
    std::optional<QString> failure; // the conversion or list error that stopped the reading
};
AnswerFill ReadAnswer(const QString& answer);

// The serial answer lines: text is gathered until a chunk that begins with CR or "#" closes
// the line (the rest of that chunk is dropped); the once-a-second tick shows whatever was
// gathered and was not closed.
class SerialLines {
  public:
    // The closed line, when this chunk closes one.
    std::optional<QString> Receive(const QString& chunk);
    // What the tick shows, when there is something.
    std::optional<QString> Tick();
    void Reset();

    QString RxLine;
    bool RxArrived = false;
};

} // namespace carvex
