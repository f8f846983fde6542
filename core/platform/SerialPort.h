#pragma once
// The serial port control: port number, line settings, open and close, RTS, output, input and
// the receive event, over QSerialPort (9600 baud, 8N1 unless set). Characters are bytes
// (Latin-1 both ways).
#include <QObject>
#include <QString>
#include <optional>
#include <stdexcept>

class QSerialPort;

// Raised where the control raised an error: a port that cannot be opened, output to a
// closed port.
class SerialPortError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Line settings as the control's settings text gives them: "baud,parity,data bits,stop bits",
// such as "9600,n,8,1"; parity is one of n, e, o, m, s (either case), stop bits 1, 1.5 or 2.
struct CommSettings {
    int baud = 9600;
    char parity = 'n';
    int dataBits = 8;
    double stopBits = 1;
    bool operator==(const CommSettings&) const = default;
};
// Nothing for a text the port cannot take.
std::optional<CommSettings> ParseCommSettings(const QString& text);

class SerialPort : public QObject {
    Q_OBJECT
  public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    int CommPort() const { return commPort_; }
    void setCommPort(int n);
    const CommSettings& Settings() const { return settings_; }
    // Throws SerialPortError for a text ParseCommSettings refuses; applied at once when open.
    void setSettings(const QString& text);
    bool PortOpen() const;
    void setPortOpen(bool open);
    void setRTSEnable(bool on);
    // Port number n, opened, RTS on: how every caller opens the port.
    void OpenWithRts(int n);
    void Output(const QString& text);
    // All text received since the last call.
    QString Input();
    // While held, arriving text waits in the port and raises no receive event; Release raises
    // the event for what waited.
    void HoldReceiveEvents();
    void ReleaseReceiveEvents();

    // What the port holds of unread input at most; the rest waits on the line.
    static constexpr qint64 ReadBufferBytes = 64 * 1024;

  signals:
    // Raised on the owner's thread soon after characters arrive.
    void OnComm();

  private:
    QSerialPort* port_;
    int commPort_ = 1;
    CommSettings settings_;
    bool held_ = false;
};
