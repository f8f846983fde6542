#pragma once
// The logger protocol's text rules, free of any transport: the checksum, the command frame,
// the serial output and the picking of reply packets out of received text.
#include <QString>
#include <QStringList>

// The frame checksum. -1 for a text of fewer than 3 characters; without ":" the sum itself;
// with ":" a verdict on the number written after it: 0 valid, 1 not.
int PacketCRC(const QString& text);

// The brace form of a command: "A{" and the command without its first character.
QString BraceCommand(const QString& command);

// What is sent for command to the logger id. command is already in brace form when brace is
// set; the brace form closes with "}" in place of the frame's first ";" (the earlier build: its
// last ";").
QString CommandFrame(const QString& command, const QString& id, bool brace);

// The serial line's text for one frame: "111" before each copy.
QString SerialOutput(const QString& frame, int copies);

// The serial output goes out as a first piece of this many characters, a pause, and the rest.
constexpr int SerialFirstPiece = 32;

// The first acceptable packet of received text, "$" dropped and "#" kept; without one, what
// came after the last "$" or rejected "#".
QString CleanPacket(const QString& received);
// IsAcceptable(CleanPacket(received)), the packet in packet when true; judged once.
bool TakeAcceptablePacket(const QString& received, QString& packet);

// A reply that ends an exchange: a valid packet, or a text message from the logger.
bool IsAcceptable(const QString& reply);

// The logger's report that a frame reached it with a wrong checksum: a packet holding "CRC",
// unless it answers command itself (its keyword is the command's name). A day's hour codes run
// through the letters and may spell "CRC"; such a day is the answer and is not asked again.
bool IsCrcReport(const QString& reply, const QString& command);

// The packets of a reply as the manual page shows them (those holding "("), "#" not included.
QStringList SplitLanPackets(const QString& reply);

// The port number of a serial address: the whole number after the first "COM" (any case);
// -1 when the text holds no "COM". Throws EConvertError when what follows is not a number.
int ComPortNumber(const QString& address);

// Received text is kept to this many characters (the newest): a logger sending without end
// must not grow memory without bound. Far above any reply.
constexpr int ReceiveLimit = 64 * 1024;
void LimitReceived(QString& text);
