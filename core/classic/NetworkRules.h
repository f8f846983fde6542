#pragma once
// The text rules of the network page, free of widgets: the LAN-module commands, the server
// list reply and commands, and the event log's requests, replies and reading loop.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A LAN-module command as it goes through the logger: every "." becomes ",".
QString LanCommand(const QString& command);

// An address box's text (IP, mask, gateway, MAC) as it goes out, Persian and Arabic-Indic
// digits as ASCII ones; nothing when it holds anything but digits and ".". The text stands
// inside a framed command, where a ")" ":" or ";" would let it carry a command of its own.
std::optional<QString> LanAddress(const QString& text);
// Whether an address (LanAddress) is count numbers from 0 to 255 separated by ".": four for an
// IP address, mask or gateway, six for a MAC address. The module reads any other as that many
// numbers all the same and can be left unreachable.
bool WholeAddress(const QString& address, int count);

// One group of a server list reply: slot index, server IP and the IDs under it.
struct ServerGroup {
    int slot = 0;
    QString ip;
    QString ids;
};
// Calls found for every "Server_IP" group of reply, in order (token 0 is never a group's
// start). A group whose index is not a number, or that has fewer than three tokens after
// "Server_IP", throws EConvertError once the groups before it were handed on.
void ForEachServerGroup(const QString& reply, const std::function<void(const ServerGroup&)>& found);

// The server slots the module keeps; rows 1 to 15 of the list.
constexpr int ServerSlots = 15;

// "ALan_SerIP(" slot "," ip "," ids ")", before the dots are turned into commas.
QString ServerIpCommand(int slot, const QString& ip, const QString& ids);

// True when a server cell would change the command's shape: "," ( ) part its fields, ":"
// starts the checksum, ";" ends the frame, "{" and "}" the brace frame, "$" and "#" frame a
// reply, a control character splits a line. In the IDs cell a "." does too, as it goes out
// as ",".
bool BreaksServerCell(const QString& cell, bool idsCell);

// The request for event log entry n.
QString EventRepCommand(int n);

// The most entries one reading asks for, and the entry number that ends it.
constexpr int EventRequestsMax = 129;
constexpr int EventLastEntry = 128;

// The entry an "EventRep(" reply carries: its number (at most four characters, digits only,
// else EConvertError) and its text up to the next ")" or the end of the reply.
struct EventEntry {
    int number = 0;
    QString text;
};
EventEntry ParseEventRep(const QString& reply);

struct EventLogReading {
    bool failed = false; // a "Time Out" reply ended it
    QStringList entries; // one line each, in the order received
};
// Reads the log from entry 0: send is the send routine (it returns the reply), progress gets
// the next entry number after each entry. An entry number that is not digits throws
// EConvertError.
EventLogReading ReadEventLog(const std::function<QString(const QString&)>& send,
                             const std::function<void(int)>& progress);
