#pragma once
// A QLX logger simulator for tests and for trying the programs without a logger. It listens on
// TCP and on a pseudo-terminal, holds one or more loggers, answers their commands with framed
// reply packets and can be told to misbehave. It runs in a thread of its own, so a client's
// waits and the simulator never depend on each other's event processing; every public call
// is thread-safe.
#include "DeviceTable.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QThread;
class SimWorker;

struct SimSensor {
    QString Name;
    QString Type = QStringLiteral("T");
    QString Setpoint = QStringLiteral("0");
    int Correction5 = 0; // correction times 5
    int Low = 2, High = 8, PhoneLow = 0, PhoneHigh = 12;
    QString Period = QStringLiteral("10");
};

struct SimLogger {
    QString ID = QStringLiteral("a");
    QString Name = QStringLiteral("QLX");
    QString deviceType = QStringLiteral("Q");
    SimSensor Sensor[4];
    int AlarmBits = 0;
    QString Memory = QStringLiteral("0"); // "2".."9": memory full
    int WaitIndex = 0, CallMinutes = 3, Buzzer = 1;
    QString SmsIds;
    // The logger's clock; when not set, the PC's Solar Hijri date and time.
    bool ClockSet = false;
    SolarDateTime Clock;
    // Readings are held from this day of the year up to the clock's day.
    int FirstDay = 1;
    // Days given by a test: (slot, month, day) -> 48 characters of hour codes.
    QHash<quint32, QString> Days;
};

enum class Fault {
    None,
    Silent,        // no answer
    BadChecksum,   // the checksum digits are wrong
    Crc,           // a valid packet reporting "CRC"
    Split,         // the reply in chunks with pauses (see setSplit)
    CloseMidReply, // half the reply, then the TCP connection is closed
    Raw,           // these bytes in place of the reply
    Flood,         // the reply, then text without end for as long as the line takes it
};

struct FaultSpec {
    FaultSpec(Fault k = Fault::None, QByteArray r = {}) : kind(k), raw(std::move(r)) {}
    Fault kind;
    QByteArray raw;
};

class QlxSimulator : public QObject {
    Q_OBJECT
  public:
    struct Options {
        bool tcp = true;
        QString tcpAddress = QStringLiteral("127.0.0.1");
        int tcpPort = 54321; // 0: any free port
        QString ptyLink;     // e.g. <program folder>/ports/COM3; empty: no serial side
    };

    // Answers a command's arguments with a reply payload (no "$", checksum or "#");
    // nothing = no answer.
    using Handler = std::function<std::optional<QString>(SimLogger&, const QStringList& args)>;

    explicit QlxSimulator(QObject* parent = nullptr);
    ~QlxSimulator() override;

    bool start(const Options& options);
    // For tests: TCP on a free loopback port that the link is pointed at (when tcp), and the
    // serial side linked as <programFolder>ports/<com> (when com is given).
    bool startForTest(bool tcp, const QString& programFolder = {}, const QString& com = {});
    void stop();
    QString errorString() const;
    int tcpPort() const;
    QString ptyName() const;

    void addLogger(const SimLogger& logger);
    SimLogger logger(const QString& id) const;
    void updateLogger(const QString& id, const std::function<void(SimLogger&)>& change);
    void setDay(const QString& id, int slot, int month, int day, const QString& codes);
    // Adds or replaces the command with this keyword (the text before "(", such as "AOnline").
    void addCommand(const QString& keyword, Handler handler);

    // Misbehaviour: a permanent fault, and faults for the next replies (used first, in order).
    void setFault(Fault kind, const QByteArray& raw = {});
    void queueFaults(const QList<FaultSpec>& faults);
    void clearQueuedFaults();
    void setReplyDelay(int ms);
    void setSplit(int chunks, int pauseMs);
    void setWireTime(bool on); // 9600 baud: about 1.04 ms per character
    // How a SIM module's answers reach the line: whole with their line end in one chunk (the
    // usual case), the line end apart after a pause, or in pieces as setSplit gives them.
    enum class Delivery { Whole, LineEndApart, Pieces };
    void setModuleDelivery(Delivery delivery, int lineEndPauseMs = 150);
    // Lines the module's modem writes of its own accord ("\r\nRING\r\n", "+CMTI: ...", a blank
    // line), put on the line just before the next module answer, in the same chunk.
    void queueModuleLines(const QByteArray& bytes);

    // Every frame received, as it came (without "111" and line ends).
    QStringList received() const;
    // The same frames as the bytes on the line.
    QList<QByteArray> receivedBytes() const;
    int receivedCount() const;
    void clearReceived();

    // Building blocks, also for tests.
    static QString ReplyPacket(const QString& payload, const QString& id);
    static QString HourCode(double value, bool pressureType);
    // The line a data file holds for a day of the year: month and day with two digits, the hour
    // codes, each followed by ",".
    static QString StoredDayLine(int dayOfYear, const QString& codes);
    static double Reading(int slot, int month, int day, int hour);
    static constexpr const char* MissingHour = "~~";

  signals:
    void frameReceived(const QString& frame);

  private:
    friend class SimWorker;
    struct Answer {
        QByteArray bytes;
        QList<QByteArray> chunks;
        int firstDelayMs = 0;
        qsizetype frameChars = 0; // with wire time: the frame's characters, still on the wire
        int pauseMs = 0;
        bool closeAfter = false;
        bool wireTime = false;
        bool flood = false;
    };
    // Called by the worker for each complete frame; nothing = stay silent.
    std::optional<Answer> handleFrame(const QString& frame, bool copy, bool serial);
    std::optional<Answer> handleModuleFrame(const QString& frame, bool copy, bool serial);
    std::optional<QString> answerCommand(SimLogger& logger, const QString& command);
    void installStandardCommands();
    SolarDateTime clockOf(const SimLogger& logger) const;
    QString dayCodes(const SimLogger& logger, int slot, int month, int day) const;

    mutable QMutex mutex_;
    QList<SimLogger> loggers_;
    QHash<QString, Handler> commands_;
    Fault fault_ = Fault::None;
    QByteArray faultRaw_;
    QList<FaultSpec> queued_;
    int replyDelay_ = 0;
    int splitChunks_ = 3;
    int splitPause_ = 30;
    bool wireTime_ = false;
    Delivery moduleDelivery_ = Delivery::Whole;
    int lineEndPause_ = 150;
    QByteArray moduleLines_;
    QStringList received_;
    QList<QByteArray> receivedBytes_;

    QThread* thread_ = nullptr;
    SimWorker* worker_ = nullptr;
    QString error_;
    int tcpPort_ = 0;
    QString ptyName_;
};
