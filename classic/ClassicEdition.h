/*
 * Overrides each Edition answer that differs in the classic program. These cover table and reply
 * sizes, reply pauses, how port numbers are read from addresses and listed, and the names of files
 * and lines built from device IDs and slots. They also cover the switches for reading data files,
 * the monitor's series limit and the extra pieces added to windows. The class has no fields, so
 * one shared instance serves every caller.
 */
#pragma once
#include "Edition.h"

// TavrinClassic's answers: the earlier build's behaviour wherever it differs from Tavrin's.
class ClassicEdition : public Edition {
  public:
    int devicesStored() const override;
    int replyFieldsKept() const override;
    bool idMayRepeatOnOtherPort() const override;
    QString yearChangedMessage() const override;

    bool braceReplacesLastSemicolon() const override;
    // Milliseconds or other units are whatever Settings.badReplyPause uses; the ID alone decides
    // between that pause and none.
    int pauseBeforeJudging(const QString& id) const override;
    int pauseAfterBadReply() const override;
    bool showsBusyMessage() const override;
    bool hasSendStatusBar() const override;
    bool discoversPorts() const override;
    // Goes through namedPortNumber and then swaps a 0 for AutomaticComPort; namedPortNumber on its
    // own keeps the 0.
    int serialPortNumber(const QString& address) const override;
    int namedPortNumber(const QString& address) const override;
    QString serialPortListMessage(const QStringList& labels) const override;
    bool keepsLanLine() const override;
    QString cannotConnectText() const override;
    bool showsLanDisconnect() const override;
    bool renameTakesTypedId() const override;

    QString dataFileName(const QString& sensorName, const QString& deviceId, int slot) const override;
    QString readingLine(const QString& sensorName, const QString& deviceId, int slot) const override;
    QString readFailedLine(const QString& deviceId) const override;
    bool readPresetsProgress() const override;
    bool readOpensReadFile() const override;

    bool keepsTextAfterLastSeparator() const override;
    int lowestCountedCode() const override;
    bool readsHeaderFieldByField() const override;
    bool skipsShortDayLines() const override;
    bool keepsCommentsInDataFile() const override;
    bool printsEveryTitleLine() const override;
    bool headerClearsWholeChart() const override;
    bool humidityKnownByName() const override;

    QString liveTitle(const QString& sensorName, const QString& id, int slot,
                      const QString& value) const override;
    int monitorSeriesLimit() const override;

    // Creates the window's extra pieces, which the window then owns; no pointer to them is kept
    // here.
    void addWindowPieces(QWidget& window) const override;
};

// The earlier build's whole serial port message.
QString ClassicSerialPortListMessage(const QStringList& ports);

// The one TavrinClassic edition, installed by CreateClassicWindows.
const Edition& ClassicEditionInstance();
