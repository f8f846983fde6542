/*
 * Tavrin's answer to every Edition question, plus the slot that holds the installed edition. Most
 * answers are constants. pauseAfterBadReply reads Settings, serialPortNumber defers to
 * namedPortNumber, and dataFileName and liveTitle share the name, "_", ID and slot pattern.
 * CurrentEdition returns whatever InstallEdition last stored, which starts as the static Tavrin
 * edition.
 */
#include "Edition.h"

#include "DeviceList.h"
#include "DeviceTable.h"
#include "Frame.h"

#include <climits>

int Edition::devicesStored() const {
    return MaxDevices;
}
int Edition::replyFieldsKept() const {
    return 31;
}
bool Edition::idMayRepeatOnOtherPort() const {
    return false;
}
QString Edition::yearChangedMessage() const {
    return QStringLiteral("سال عوض شده است لطفا برنامه را بسته و مجددا باز کنید ");
}

bool Edition::braceReplacesLastSemicolon() const {
    return false;
}
int Edition::pauseBeforeJudging(const QString&) const {
    return 0;
}
int Edition::pauseAfterBadReply() const {
    // Read at every call, so a changed Settings.badReplyPause applies to the next bad reply.
    return Settings.badReplyPause;
}
bool Edition::showsBusyMessage() const {
    return false;
}
bool Edition::hasSendStatusBar() const {
    return false;
}
bool Edition::discoversPorts() const {
    return false;
}
int Edition::serialPortNumber(const QString& address) const {
    // The call is virtual, so an edition that overrides only namedPortNumber changes this answer
    // too.
    return namedPortNumber(address);
}
int Edition::namedPortNumber(const QString& address) const {
    // Any std::exception from ComPortNumber becomes -1, the "names none" value; other exception
    // types pass through.
    try {
        return ComPortNumber(address);
    } catch (const std::exception&) {
        return -1;
    }
}
QString Edition::serialPortListMessage(const QStringList& labels) const {
    return QStringLiteral("پورت های موجود در این کامپیوتر:") + SerialPortListText(labels);
}
bool Edition::keepsLanLine() const {
    return false;
}
QString Edition::cannotConnectText() const {
    return QStringLiteral("Cannot connect to this  IP: ");
}
bool Edition::showsLanDisconnect() const {
    return true;
}
bool Edition::renameTakesTypedId() const {
    return true;
}

// Example: "Temp", "A1", 2 gives "Temp_A12.rep"; the slot follows the ID with no separator.
QString Edition::dataFileName(const QString& sensorName, const QString& deviceId, int slot) const {
    // Joined, not formatted: a "%" in a name stays as it is.
    return sensorName + QLatin1Char('_') + deviceId + QString::number(slot) + QStringLiteral(".rep");
}
QString Edition::readingLine(const QString& sensorName, const QString&, int) const {
    return QStringLiteral("reading ") + sensorName + QStringLiteral(" data ...");
}
QString Edition::readFailedLine(const QString&) const {
    return QStringLiteral("Error in read");
}
bool Edition::readPresetsProgress() const {
    return false;
}
bool Edition::readOpensReadFile() const {
    return false;
}

bool Edition::keepsTextAfterLastSeparator() const {
    return false;
}
int Edition::lowestCountedCode() const {
    return 0;
}
bool Edition::readsHeaderFieldByField() const {
    return false;
}
bool Edition::skipsShortDayLines() const {
    return false;
}
bool Edition::keepsCommentsInDataFile() const {
    return false;
}
bool Edition::printsEveryTitleLine() const {
    return false;
}
bool Edition::headerClearsWholeChart() const {
    return false;
}
bool Edition::humidityKnownByName() const {
    return false;
}

QString Edition::liveTitle(const QString& sensorName, const QString& id, int slot,
                           const QString& value) const {
    // Example: "Temp", "A1", 2, "21.5" gives "Temp_A12 : 21.5".
    return sensorName + QLatin1Char('_') + id + QString::number(slot) + QStringLiteral(" : ") + value;
}
int Edition::monitorSeriesLimit() const {
    // INT_MAX leaves no series index beyond the limit.
    return INT_MAX;
}

void Edition::addWindowPieces(QWidget&) const {}

namespace {
// The pointer is set on the first call, so CurrentEdition before any InstallEdition yields
// Tavrin's edition.
const Edition*& installed() {
    static const Edition* edition = &TavrinEdition();
    return edition;
}
} // namespace

const Edition& TavrinEdition() {
    static const Edition tavrin;
    return tavrin;
}

const Edition& CurrentEdition() {
    return *installed();
}

// Only the address is kept; the edition must outlive every later CurrentEdition call.
void InstallEdition(const Edition& edition) {
    installed() = &edition;
}
