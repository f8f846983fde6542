#pragma once
// What differs between Tavrin and TavrinClassic, asked in one place. Each question is named after
// what it decides; the answers here are Tavrin's, and TavrinClassic's edition (in classic/)
// overrides them. One edition is installed at start, before anything asks.
#include <QString>
#include <QStringList>

class QWidget;

class Edition {
  public:
    virtual ~Edition() = default;

    // --- the device table
    // How many device lines are stored.
    virtual int devicesStored() const;
    // How many fields of a reply are kept.
    virtual int replyFieldsKept() const;
    // Whether two devices may share an ID when their port or address cells differ.
    virtual bool idMayRepeatOnOtherPort() const;
    // The box shown when a download finds that the year has changed.
    virtual QString yearChangedMessage() const;

    // --- the frame and the send routine
    // Whether the closing brace replaces the frame's last ";" (else its first).
    virtual bool braceReplacesLastSemicolon() const;
    // The pause before a reply of this logger is judged, in ms.
    virtual int pauseBeforeJudging(const QString& id) const;
    // The pause after a bad reply, in ms.
    virtual int pauseAfterBadReply() const;
    // Whether a command turned away while another exchange runs is told with the busy message.
    virtual bool showsBusyMessage() const;
    // Whether the communication window has a status bar that shows a send under way.
    virtual bool hasSendStatusBar() const;
    // Whether a serial port is found by serialPortNumber (else by the number after "COM", a bad
    // one an error), and a port the send routine cannot open is told with a box.
    virtual bool discoversPorts() const;
    // The serial port an address names ("COM3"); 0 or less when it names none.
    virtual int serialPortNumber(const QString& address) const;
    // The port number the address's text gives, before serialPortNumber makes any choice of
    // its own: less than 0 when it gives none.
    virtual int namedPortNumber(const QString& address) const;
    // The box that lists the PC's serial ports (labels as PortLabels gives them).
    virtual QString serialPortListMessage(const QStringList& labels) const;
    // Whether a LAN line stays open for the next exchange with the same host.
    virtual bool keepsLanLine() const;
    // The start of the box shown when a host cannot be reached (the address follows).
    virtual QString cannotConnectText() const;
    // Whether a dropped LAN line is told with a box.
    virtual bool showsLanDisconnect() const;
    // Whether Set Name sends the ID typed beside the names (else the chosen device's).
    virtual bool renameTakesTypedId() const;

    // --- the download
    // A sensor's data file name in its year folder (the name and ID already checked).
    virtual QString dataFileName(const QString& sensorName, const QString& deviceId, int slot) const;
    // The report line written before a sensor is read.
    virtual QString readingLine(const QString& sensorName, const QString& deviceId, int slot) const;
    // The report line written when a sensor's read fails.
    virtual QString readFailedLine(const QString& deviceId) const;
    // Whether the read dialog sets its progress to the device's named sensors before reading.
    virtual bool readPresetsProgress() const;
    // Whether a read that reached the device opens its file, and a read that did not is told.
    virtual bool readOpensReadFile() const;

    // --- the report and the charts
    // Whether the data file's splitters keep the text after the last separator as a field.
    virtual bool keepsTextAfterLastSeparator() const;
    // The lowest hour code counted as a reading (0: -200.0 or -100.0; 1: a tenth above).
    virtual int lowestCountedCode() const;
    // Whether a data file's header is taken field by field, what was read before a bad field kept.
    virtual bool readsHeaderFieldByField() const;
    // Whether a day line shorter than a whole day, or with fewer than three fields, is skipped.
    virtual bool skipsShortDayLines() const;
    // Whether comments are kept in the data file, one per month, and shown under its report.
    virtual bool keepsCommentsInDataFile() const;
    // Whether the report finds a sensor's file by the download's name rule, unsafe names refused.
    // Whether the printed report's heading holds every title line joined.
    virtual bool printsEveryTitleLine() const;
    // Whether applying a header empties the whole main chart, not only its limit lines.
    virtual bool headerClearsWholeChart() const;
    // Whether a chart is one of humidity by its names and types only (a second sensor does not
    // make it one; a Persian name does).
    virtual bool humidityKnownByName() const;

    // --- the online monitor
    // A series' live title.
    virtual QString liveTitle(const QString& sensorName, const QString& id, int slot,
                              const QString& value) const;
    // The monitor draws the month of series below this index only, titles live values up to it,
    // and ends a device at its first named sensor beyond it.
    virtual int monitorSeriesLimit() const;

    // --- the windows
    // Adds the edition's own widgets and routines to a window just built (the communication
    // window, the online monitor); Tavrin's windows have none.
    virtual void addWindowPieces(QWidget& window) const;
};

// The edition installed: Tavrin's unless another was installed.
const Edition& CurrentEdition();
// Installs an edition that lives as long as the program (or until another is installed).
void InstallEdition(const Edition& edition);
// Tavrin's edition.
const Edition& TavrinEdition();
