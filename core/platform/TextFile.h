#pragma once
// Text files are read and written whole, as lists of lines.
#include <QString>
#include <QStringList>

// Reads the file's lines (CR LF or LF), in UTF-8 or in Windows-1256 (the code page of Persian
// Windows installations), decided for the whole file; only a file whose lines truly mix the two
// is read line by line, a line as UTF-8 only where that is the likely reading. False when it
// cannot be read.
bool ReadLines(const QString& path, QStringList& lines);

// Writes the lines, each ended by CR LF, in UTF-8, through a temporary file that replaces
// the old one only when everything was written: a failure leaves the old file as it was.
// False on failure, with the reason in *error when given.
bool WriteLines(const QString& path, const QStringList& lines, QString* error = nullptr);

// Writes the bytes in the same way: the old file stays unless every byte reached the disk.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Decodes bytes as above.
QString DecodeText(const QByteArray& bytes);
