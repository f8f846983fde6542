#pragma once
// The logger line: the program's one serial port and one TCP client, the send routine every
// exchange with a logger goes through, and the receive state. No window is needed: a window
// shows the line's traffic through its signals.
#include "DeviceTable.h"
#include "Download.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class SerialPort;
class TcpClient;

// How one attempt of an exchange ended.
enum class AttemptStatus {
    Ok,          // a valid packet or a text message of the logger
    CrcReport,   // the logger's report that the frame reached it with a wrong checksum
    NoReply,     // the wait ended before a complete reply came
    BadChecksum, // what came is no acceptable packet
    SendFailed,  // the frame could not go out: no port, a closed line
    Stopped,     // the user stopped the exchange
    Refused,     // not sent: another exchange runs, or the line cannot carry the command
    NotTried,    // no attempt was made
};

// What an exchange needs of a device: its own copies, so that an edit of the device table
// during the exchange's waits changes nothing under it (and no whole device is copied).
struct LineAddress {
    LineAddress(const LoggerDevice& device)
        : ID(device.ID), address(device.address), Connection(device.Connection) {}
    QString ID;
    QString address; // a COM port or an IP address
    QString Connection;
};

struct Attempt {
    AttemptStatus status = AttemptStatus::NotTried;
    QString reply; // the cleaned reply, when one came
};

// What the send routine has always returned for an exchange that ended so: the reply packet
// ("$" dropped, "#" kept) or a text beginning "Time Out".
QString ReplyText(const Attempt& attempt);

class LoggerLine : public QObject {
    Q_OBJECT
  public:
    explicit LoggerLine(QObject* parent = nullptr);
    ~LoggerLine() override;

    SerialPort* serialPort;
    TcpClient* tcpClient;

    // Serial text received since the current or last serial wait began.
    QString receivedText;
    // 1 when receivedText holds a complete reply (or the stop flag was seen).
    int replyComplete = 0;
    // The earlier build: 1 while SendCommand is at work.
    int sendBusy = 0;
    // 1 once a serial "Online" reply went to the online monitor in the current poll.
    int onlineDone = 0;

    // Sends command to device and returns the reply packet ("$" dropped, "#" kept) or a
    // text beginning "Time Out".
    QString SendCommand(QString command, const LineAddress& device);
    // The retry policy around Exchange: the attempts of the settings, paused after a failed one;
    // the last attempt's status.
    Attempt Transfer(QString command, const LineAddress& device);
    // One checked exchange: frame, send, read, verify. command is in brace form when brace is set.
    Attempt Exchange(const QString& command, const LineAddress& device, bool brace, int copies);

    bool ConnectLan(const QString& IP);
    // A host whose connect timed out (it drops the packets) is left alone by work nobody started
    // for this long: each try costs the wait of a connect, and the other loggers their turns.
    static constexpr int SilentHostRestMinutes = 15;
    // Disconnects and replaces the TCP client, then lets 200 ms pass.
    void DropTcpClient();
    QString ReadSerialReply(int timeoutMs);

    // True while an exchange (or a connection) is under way; a second one is refused.
    bool ExchangeInProgress() const { return busy_; }
    // ExchangeInProgress for a command button: the earlier build also tells the user.
    bool RefusedWhileSending();
    // The same for a button that changes the line itself (opens or closes the serial port): also
    // while a command button's action runs, between its exchanges.
    bool RefusedWhileBusy();

    // What a command button starts: turned away (the earlier build tells the user) while an
    // exchange or another such action runs; otherwise it begins with the stop flag cleared.
    class UserAction {
      public:
        explicit UserAction(LoggerLine* line);
        ~UserAction();
        UserAction(const UserAction&) = delete;
        UserAction& operator=(const UserAction&) = delete;
        bool Refused() const { return line_ == nullptr; }

      private:
        LoggerLine* line_ = nullptr;
    };
    // Keeps the line for an exchange that does not go through SendCommand: every other exchange
    // is turned away meanwhile, so no other command's reply reaches the receive buffer.
    class LineHold {
      public:
        explicit LineHold(LoggerLine* line);
        ~LineHold();
        LineHold(const LineHold&) = delete;
        LineHold& operator=(const LineHold&) = delete;

      private:
        LoggerLine* line_;
        bool held_;
    };
    // The cancel button: stops the exchange or action that runs; with none running it leaves
    // the stop flag alone, and the action it stopped leaves the flag cleared when it ends.
    void CancelExchange();

  signals:
    // Each frame as it goes out.
    void frameSent(const QString& frame);
    // The port or address the line now uses, and the link's state ("Status:Connected").
    void portShown(const QString& text);
    void statusShown(const QString& text);
    // The earlier build's send status: "Sending..." while a command is at work, then "Ready".
    void sendStatusShown(const QString& text);
    // The caption a connection gives the communication window.
    void captionShown(const QString& text);
    // The first TCP client connected or disconnected.
    void tcpConnected();
    void tcpDisconnected();

  private:
    void serialReceived();
    // Connects the client, and keeps when a host's connect timed out.
    void connectClient(TcpClient* client);
    // True while work nobody started leaves the host alone after a timed-out connect.
    bool HostResting(const QString& host) const;
    // The port a serial address names, as the edition reads it; 0 or less when it names none.
    int OwnPortNumber(const QString& IP);
    void openDiscoveredPort(int number, const QString& IP);
    QString serialAttempt(const QString& frame, const LineAddress& device, int copies, bool& answered);
    // The reply as received; when accepted is set, the acceptable packet the wait ended on.
    QString tcpAttempt(const QString& frame, bool& accepted);

    // When each host's last connect timed out; a connect that succeeds clears it.
    QHash<QString, QDateTime> silentHosts_;
    bool busy_ = false;
    int actions_ = 0;
    bool cancelled_ = false;

    friend class SendBusyScope;
};

// What a command turned away while another exchange holds the line tells the user.
QString LineBusyMessage();

// The online monitor's entry for a valid "Online" reply from the serial line; empty until the
// monitor fills it.
extern std::function<void(const QString&)> OnlineReplyHook;

// The pauses of one send attempt, in ms: before its reply is judged, and after a reply that is
// neither a valid packet nor a device message.
int WaitBeforeJudging(const QString& id);
int WaitAfterBadReply();

// The loggers' TCP port (54321); tests point it at their own simulator.
int LoggerTcpPort();
void SetLoggerTcpPortForTests(int port);

// The download's exchange over a line, without a window: the outputs go nowhere.
class LineDownloadLink : public DownloadLink {
  public:
    explicit LineDownloadLink(LoggerLine& line) : line_(line) {}

    QString SendCommand(const QString& command, const LoggerDevice& device) override {
        return line_.SendCommand(command, device);
    }
    bool ConnectLan(const QString& IP) override { return line_.ConnectLan(IP); }
    bool LanConnected() override;
    void DisconnectLan() override;
    bool ExchangeUnderWay() override { return line_.ExchangeInProgress(); }

  private:
    LoggerLine& line_;
};
