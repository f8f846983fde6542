/*
 * Gives the classic program's answers to the Edition questions, each a fixed value or a short
 * computation from its arguments, Settings or the port helpers. The file names, progress lines and
 * live titles join the device ID with the slot counted from 1, then the sensor name.
 * addWindowPieces attaches the classic pieces to a communication window or an online monitor. The
 * serial port message and the single shared instance are built here too.
 */
#include "ClassicEdition.h"

#include "ClassicCommPieces.h"
#include "CommWindow.h"
#include "DeviceTable.h"
#include "MonitorMonthPages.h"
#include "OnlineMonitor.h"
#include "OnlineMonitorWindow.h"
#include "PortDiscovery.h"

int ClassicEdition::devicesStored() const {
    return DeviceTableSize;
}
int ClassicEdition::replyFieldsKept() const {
    return MaxReplyFields;
}
bool ClassicEdition::idMayRepeatOnOtherPort() const {
    return true;
}
QString ClassicEdition::yearChangedMessage() const {
    return QStringLiteral("سال عوض شده است لطفا برنامه را بسته و مجددا باز کنید  ");
}

bool ClassicEdition::braceReplacesLastSemicolon() const {
    return true;
}
int ClassicEdition::pauseBeforeJudging(const QString& id) const {
    // Loggers with IDs below "a" get time after every attempt.
    if (!id.isEmpty() && id.at(0) < QLatin1Char('a')) return Settings.badReplyPause;
    return 0;
}
int ClassicEdition::pauseAfterBadReply() const {
    // This is ten times the pre-judging pause: a badReplyPause of 50 gives 500.
    return Settings.badReplyPause * 10;
}
bool ClassicEdition::showsBusyMessage() const {
    return true;
}
bool ClassicEdition::hasSendStatusBar() const {
    return true;
}
bool ClassicEdition::discoversPorts() const {
    return true;
}
int ClassicEdition::serialPortNumber(const QString& address) const {
    // 0 asks for the automatic choice.
    const int number = namedPortNumber(address);
    // A number read as 0 becomes the automatic choice; every other result, negative ones included,
    // passes through unchanged.
    return number == 0 ? AutomaticComPort() : number;
}
int ClassicEdition::namedPortNumber(const QString& address) const {
    // Every digit of the text.
    return PortNumberOfText(address.toUpper());
}
QString ClassicEdition::serialPortListMessage(const QStringList& labels) const {
    return ClassicSerialPortListMessage(labels);
}
bool ClassicEdition::keepsLanLine() const {
    return true;
}
QString ClassicEdition::cannotConnectText() const {
    return QStringLiteral("Cannot connect to this  IP : ");
}
bool ClassicEdition::showsLanDisconnect() const {
    return false;
}
bool ClassicEdition::renameTakesTypedId() const {
    return false;
}

QString ClassicEdition::dataFileName(const QString& sensorName, const QString& deviceId, int slot) const {
    // Named after the device first, slots counted from 1.
    return deviceId + QString::number(slot + 1) + QLatin1Char('_') + sensorName + QStringLiteral(".rep");
}
QString ClassicEdition::readingLine(const QString& sensorName, const QString& deviceId, int slot) const {
    // The same values give "reading T A1 data ...".
    return QStringLiteral("reading ") + sensorName + QLatin1Char(' ') + deviceId + QString::number(slot + 1) +
           QStringLiteral(" data ...");
}
QString ClassicEdition::readFailedLine(const QString& deviceId) const {
    // The device ID is appended directly after the colon, with no space.
    return QStringLiteral("Error in read device with this ID:") + deviceId;
}
bool ClassicEdition::readPresetsProgress() const {
    return true;
}
bool ClassicEdition::readOpensReadFile() const {
    return true;
}

bool ClassicEdition::keepsTextAfterLastSeparator() const {
    return true;
}
int ClassicEdition::lowestCountedCode() const {
    // The lower bound is -199.9.
    return 1;
}
bool ClassicEdition::readsHeaderFieldByField() const {
    return true;
}
bool ClassicEdition::skipsShortDayLines() const {
    return true;
}
bool ClassicEdition::keepsCommentsInDataFile() const {
    return true;
}
bool ClassicEdition::printsEveryTitleLine() const {
    return true;
}
bool ClassicEdition::headerClearsWholeChart() const {
    return true;
}
bool ClassicEdition::humidityKnownByName() const {
    return true;
}

QString ClassicEdition::liveTitle(const QString& sensorName, const QString& id, int slot,
                                  const QString& value) const {
    // For id "A", slot 2, sensor "T" and value "21.5" the title is "A3_T : 21.5".
    return id + QString::number(slot + 1) + QLatin1Char('_') + sensorName + QStringLiteral(" : ") + value;
}
int ClassicEdition::monitorSeriesLimit() const {
    // The earlier build draws the month of series below this index only, and shows live values
    // and titles of series up to that index only.
    return 29;
}

void ClassicEdition::addWindowPieces(QWidget& window) const {
    // A communication window gets the port box, the device chooser and the status bar, and an
    // online monitor gets the month buttons. Any other window gets nothing. Each piece is created
    // with the window as its QObject parent, so the window deletes it.
    if (auto* comm = qobject_cast<CommWindow*>(&window))
        new ClassicCommPieces(comm);
    else if (auto* monitor = qobject_cast<OnlineMonitorWindow*>(&window))
        new MonitorMonthPages(monitor);
}

QString ClassicSerialPortListMessage(const QStringList& ports) {
    // The lines are separated by carriage returns (code 13), not by newlines.
    const QChar cr(13);
    // With no ports the text starts with a carriage return and holds three lines of advice.
    // Otherwise there is a heading line and then one line for each port, each ending in a carriage
    // return.
    if (ports.isEmpty())
        return cr + QStringLiteral("پورت سریالی شناسایی نشد") + cr +
               QStringLiteral("اگر از مبدل سریال استفاده میکنید ممکن است درست نصب نشده باشد") + cr +
               QStringLiteral("یا ممکن است سطح دسترسی شما محدود شده باشد");
    QString text = QStringLiteral("پورت های موجود در این کامپیوتر:") + cr;
    for (const QString& port : ports)
        text += port + cr;
    return text;
}

const Edition& ClassicEditionInstance() {
    // A function-local static: it is built on the first call and is the same object for every
    // caller. It lives until the program ends, so the returned reference stays valid.
    static const ClassicEdition classic;
    return classic;
}
