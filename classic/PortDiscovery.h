#pragma once
// How the earlier build finds serial ports: port numbers taken from any text, the automatic
// choice that prefers USB serial converters, and the device-ID lists of the drop-downs.
#include "platform/Ports.h"

#include <QList>
#include <QString>
#include <QStringList>

// The number formed by all decimal digits of text in their order; -1 without a digit. A number
// beyond 32 bits throws EConvertError.
int PortNumberOfText(const QString& text);

// The COM names of the map, in map order.
QStringList PortNamesOf(const QList<SerialPortEntry>& map);

// The port to use when none was given: the last port of a USB serial converter in map order,
// else the first port; 0 becomes 1, -1 (a chosen name without digits) stays. noPorts is set
// when the map is empty.
int AutomaticPortNumber(const QList<SerialPortEntry>& map, bool* noPorts = nullptr);

// AutomaticPortNumber of the PC's ports; never 0. Tells the user when there is no port.
int AutomaticComPort();

// A device name that marks a USB serial converter ("USBSER" or "VCP", in that case).
bool IsUsbConverterName(const QString& device);

// The separators between the device IDs of the grid and the letters of a device drop-down.
inline const QString ManualPageIdSeparator = QStringLiteral("_________");
inline const QString NetworkPageIdSeparator = QStringLiteral("__________");

// True once a device drop-down's list was built (its first item is a single blank).
bool DeviceIdListBuilt(const QStringList& items);
// The built list: " ", the non-empty IDs of grid rows 1 to 15 (gridIds[r] is row r's ID cell,
// row 0 the headings), the separator, then the items the box held.
QStringList DeviceIdListItems(const QStringList& gridIds, const QString& separator, const QStringList& items);
