#pragma once
// The serial port control: port number, open and close, RTS, output, input and the receive
// event, over QSerialPort at 9600 baud, 8N1. Characters are bytes (Latin-1 both ways).
#include <QObject>
#include <QString>
#include <stdexcept>

class QSerialPort;

// Raised where the control raised an error: a port that cannot be opened, output to a
// closed port.
class SerialPortError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SerialPort : public QObject {
    Q_OBJECT
  public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    int CommPort() const { return commPort_; }
    void setCommPort(int n);
    bool PortOpen() const;
    void setPortOpen(bool open);
    void setRTSEnable(bool on);
    void Output(const QString& text);
    // All text received since the last call.
    QString Input();
    // While held, arriving text waits in the port and raises no receive event; Release raises
    // the event for what waited.
    void HoldReceiveEvents();
    void ReleaseReceiveEvents();

  signals:
    // Raised on the owner's thread soon after characters arrive.
    void OnComm();

  private:
    QSerialPort* port_;
    int commPort_ = 1;
    bool held_ = false;
};
