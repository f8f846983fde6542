#pragma once
// The TCP client the logger link talks through: connect with a time-out, connected test,
// disconnect, write a line, read one character with a read time-out. Waits run the event
// loop. Characters are bytes (Latin-1 both ways).
#include <QObject>
#include <QString>
#include <stdexcept>

class QTcpSocket;

// A failed connect, a write without a connection, a read that timed out or lost its line.
class TcpError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A connect that nothing answered within its time-out (a host that drops the packets), unlike
// one the host refused at once.
class TcpConnectTimeout : public TcpError {
  public:
    using TcpError::TcpError;
};

class TcpClient : public QObject {
    Q_OBJECT
  public:
    explicit TcpClient(QObject* parent = nullptr);
    ~TcpClient() override;

    QString Host;
    int Port = 0;
    int ReadTimeout = 0;    // ms
    int ConnectTimeout = 0; // ms; 0: the default below

    void Connect();
    bool Connected() const;
    void Disconnect();
    void WriteLn(const QString& text);
    QChar ReadChar();
    // Characters one after the other until a read times out or the connection is gone, and at
    // most twice keepAtMost of them, so a peer that never pauses cannot hold the reader; only
    // the newest keepAtMost are kept.
    QString ReadUntilQuiet(int keepAtMost);
    // All that has arrived and was not read yet (no waiting).
    QString TakeReceived();
    // Something has arrived and was not read yet; it stays readable after the peer has closed.
    bool HasReceived() const;

    static constexpr int DefaultConnectTimeout = 5000;
    // What the socket holds of unread input at most; the rest waits on the line.
    static constexpr qint64 ReadBufferBytes = 256 * 1024;

  signals:
    void OnConnected();
    void OnDisconnected();

  private:
    QTcpSocket* socket_;
};
