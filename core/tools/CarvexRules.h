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
QString SiteSettingsCommand(int period, const QString& delay, int alarmType, int calendar, const QString& id);

// A prepaid card code is taken only at exactly this many digits.
constexpr int CreditCodeLength = 16;
bool IsCreditCode(const QString& code);
QString CreditQueryCommand(const QString& id);
QString CreditTopUpCommand(const QString& code, const QString& id);

// The device file's split: "=", ":", ",", "(" and ")" each end a field, empty fields are kept,
// and the text after the last separator is dropped.
QStringList SplitDeviceFields(const QString& line);
// A device line Carvex can take: the ID is there, and a port name ("COM" without a ".") has a
// port number.
bool UsableDeviceLine(const QStringList& fields);
// The answer split: the same separators, but the text after the last one is a field too.
QStringList SplitAnswerTokens(const QString& answer);

// The port-and-address box: "COM" and a port number (any case, blanks between them allowed) is
// a serial port, any other host name or address a TCP host ("localhost" and "sim.company.com"
// too); a text that is neither, such as the box's prompt or "127.0.0.1:54321", names no transport.
bool IsSerialText(const QString& text);
// The box's text as a port or host: Persian digits as ASCII, no blanks around it.
QString PortOrHost(const QString& text);
bool IsHostText(const QString& text);
// The number of a serial port text; nothing when it has too many digits to be one.
std::optional<int> SerialPortNumber(const QString& text);
// Said when a port text's number cannot be a port.
QString BadPortNumberMessage(const QString& text);
// Said when the box's text is neither a port nor a host: it names no connection.
QString NeitherPortNorHostMessage(const QString& text);

// The boxes whose text becomes part of a command. Each takes only the characters its value
// needs, so that nothing typed can end the command, open another or add one; Persian and
// Arabic-Indic digits are the digits they are.
enum class TypedBox { NewNumber, NumberToDelete, CreditCode, Site, AtCommand, Delay, DeviceId };
struct TypedValue {
    QString value;   // as it goes on the line
    QString refusal; // the message when the box holds characters it does not take
    bool ok() const { return refusal.isEmpty(); }
};
TypedValue TakeTyped(TypedBox box, const QString& text);

// What an answer puts into the window. Fields are filled in the order the answer is read; a
// field that could not be read leaves it and every later one empty and sets failure.
struct AnswerFill {
    enum Kind { Other, SiteSettings, UniqueId, PhoneNumber } kind = Other;
    std::optional<int> period;
    std::optional<QString> delay;
    std::optional<int> alarmType;
    std::optional<int> calendar;
    std::optional<QString> uniqueId;
    std::optional<QString> internetId;
    std::optional<QString> failure; // the conversion or list error that stopped the reading
};
AnswerFill ReadAnswer(const QString& answer);

// The serial answer lines: an answer ends at CR, LF or "#" wherever the line cuts it into
// chunks (CR LF, and a "#" followed by a line end, end it once); a "#" inside double quotes
// is part of the answer, unless a line end or the "$" of the next answer follows it: then it
// ends the answer whose quote was left open. Text without an end is shown by the
// once-a-second tick when a whole tick has passed without more of it.
class SerialLines {
  public:
    // The lines that this chunk ends, in order.
    QStringList Receive(const QString& chunk);
    // What the tick shows, when there is something.
    std::optional<QString> Tick();

    // The answer received so far, its end not yet come.
    QString pendingLine;
    // Something arrived since the last tick.
    bool arrivedSinceTick = false;
    // The answer so far ends with a "#" inside an open quote: its own end, if nothing follows.
    bool EndsWithQuotedHash() const { return end_ == AfterQuotedHash; }

  private:
    enum { InLine, AfterHash, AfterCr, AfterQuotedHash } end_ = InLine;
    bool quoted_ = false;
};

// A whole answer read at once (TCP) as the serial line reads it: its lines, a last one
// without an end included, so that a modem's own lines before it (RING, +CMTI, a blank
// line) leave it readable.
QStringList AnswerLines(const QString& answer);

} // namespace carvex
