/*
 * Turns serial-port and device names into port numbers, picks a default port that favours USB
 * serial converters, and builds the item list of device drop-downs. AutomaticComPort passes the
 * PC's port map to AutomaticPortNumber, which reads each port name's digits with PortNumberOfText.
 * DeviceIdListItems puts grid IDs ahead of the box's own items.
 */
#include "PortDiscovery.h"

#include "platform/Convert.h"
#include "platform/Dialogs.h"

// Digits anywhere in the text are joined in order, so "COM1x2" gives 12 and "COM" gives -1.
int PortNumberOfText(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    if (digits.isEmpty()) return -1;
    return StrToInt(digits);
}

QStringList PortNamesOf(const QList<SerialPortEntry>& map) {
    QStringList names;
    for (const SerialPortEntry& e : map)
        names << e.port;
    return names;
}

bool IsUsbConverterName(const QString& device) {
    return device.contains(QLatin1String("USBSER")) || device.contains(QLatin1String("VCP"));
}

int AutomaticPortNumber(const QList<SerialPortEntry>& map, bool* noPorts) {
    if (noPorts) *noPorts = map.isEmpty();
    int result = 0;
    // No early exit: the last converter in the map decides.
    for (const SerialPortEntry& e : map)
        if (IsUsbConverterName(e.device)) result = PortNumberOfText(e.port);
    // Example: map {COM3 "USBSER000", COM5 "Serial0"} gives 3. With no converter the first port
    // decides, and a digitless first name gives -1, which is kept.
    if (result == 0 && !map.isEmpty()) result = PortNumberOfText(map.first().port);
    // Only 0 is mapped, so an empty map yields 1.
    return result == 0 ? 1 : result;
}

int AutomaticComPort() {
    bool noPorts = false;
    const int n = AutomaticPortNumber(ListSerialPortMap(), &noPorts);
    if (noPorts) ShowMessage(QStringLiteral("نمی توانم به کنترل پنل دسترسی پیدا کنم"));
    return n;
}

bool DeviceIdListBuilt(const QStringList& items) {
    return !items.isEmpty() && items.first() == QLatin1String(" ");
}

QStringList DeviceIdListItems(const QStringList& gridIds, const QString& separator,
                              const QStringList& items) {
    // This lone blank first item is what DeviceIdListBuilt looks for.
    QStringList list{QStringLiteral(" ")};
    // Row 0 holds headings and is skipped, and the loop stops at row 15 or at the end of gridIds,
    // whichever comes first.
    for (int r = 1; r <= 15 && r < gridIds.size(); ++r)
        if (!gridIds[r].isEmpty()) list << gridIds[r];
    list << separator;
    list << items;
    return list;
}
