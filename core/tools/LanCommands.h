#pragma once
// The LAN module's text commands and the cutting of what it sends back into log entries.
#include <QString>
#include <QStringList>
#include <optional>

namespace brannic {

// Keywords of the module's set commands.
inline constexpr const char* AddressKeyword = "myip";
inline constexpr const char* MaskKeyword = "myMask";
inline constexpr const char* GatewayKeyword = "myGateWay";
inline constexpr const char* MacKeyword = "mymac";
inline constexpr const char* PortKeyword = "myport";

// A set command for the serial line: "!" keyword "(" value ".);". The module takes the "."
// before ");" as part of the command, so it is always there and the value goes as typed.
QString SerialCommand(const char* keyword, const QString& value);
// The same command over TCP, where the module expects "@" in front (the caller adds CR LF).
QString LanCommand(const char* keyword, const QString& value);

// A value typed for a set command may hold only what the value is made of (an address or MAC:
// digits and "."; a port: digits), so that it can never end the command or add another; an
// IP address, mask or gateway is four numbers from 0 to 255, a MAC address six, a port one
// number from 1 to 65535.
// The message naming what was refused and the form the box takes, or nothing when the value
// is taken.
std::optional<QString> RefusedValue(const char* keyword, const QString& value);

// Adds a serial chunk to the text gathered so far; returns the gathered text, and empties it,
// once it is long enough or the chunk holds "#" or begins with CR. An empty chunk adds nothing.
std::optional<QString> CollectSerial(QString& pending, const QString& chunk);
// Longer gathered serial text than this is shown without waiting for an end.
inline constexpr int SerialEntryLength = 45;

// What one read of the TCP input becomes in the log: "#" ends an entry, "$" drops what was
// gathered since the last "#" and starts afresh, and what is left at the end is one more
// entry, empty or not.
QStringList LanEntries(const QString& data);

} // namespace brannic
