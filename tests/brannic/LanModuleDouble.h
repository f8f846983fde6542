#pragma once
// A stand-in for the LAN module: plain text commands in, scripted text out, over TCP on
// loopback and over a pseudo-terminal linked as a COM port. It lives on the test's thread;
// the window's waits run the event loop, so it is served while they wait.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

class LanModuleDouble : public QObject {
  public:
    LanModuleDouble();
    ~LanModuleDouble() override;

    // Listens on a free port of address; false when it cannot.
    bool listen(const QString& address = QStringLiteral("127.0.0.1"));
    int port() const;
    // Opens a pseudo-terminal in raw mode and links it as linkPath (e.g. <folder>/ports/COM4).
    bool openPty(const QString& linkPath);
    // The terminal as a client set it (for checking line settings).
    int ptySlave() const { return slave_; }

    // Everything received, as it came.
    QByteArray tcpReceived() const { return tcpIn_; }
    QByteArray ptyReceived() const { return ptyIn_; }
    int connections() const { return accepted_; }
    bool peerConnected() const;

    // Sends to the latest TCP connection, or writes to the terminal.
    void sendTcp(const QByteArray& bytes);
    void sendPty(const QByteArray& bytes);
    // Closes the TCP connections from the module's side.
    void dropTcp();

    // Answers each command: a TCP line (without CR LF) or serial text up to ";". Empty: no answer.
    std::function<QByteArray(const QByteArray& command)> answer;
    // Follows every answer, as a module ends what it writes.
    QByteArray lineEnd = "\r\n";
    // How an answer reaches the line: whole with its line end in one chunk (the usual case), in
    // pieces with pauses between them, or the line end apart after a pause.
    enum class Delivery { Whole, Pieces, LineEndApart };
    Delivery delivery = Delivery::Whole;
    int pieces = 3;
    int pauseMs = 40;
    // The module closes the TCP connection right after its answer.
    bool closeAfterAnswer = false;

  private:
    void readPty();
    // Writes an answer as delivery says; out writes one chunk, done runs after the last.
    void deliver(const QByteArray& reply, const std::function<void(QByteArray)>& out,
                 const std::function<void()>& done);
    void commands(QByteArray& pending, const QByteArray& separator,
                  const std::function<void(QByteArray)>& out);

    QTcpServer* server_ = nullptr;
    QList<QPointer<QTcpSocket>> sockets_;
    QByteArray tcpIn_, ptyIn_, tcpPending_, ptyPending_;
    int accepted_ = 0;
    int master_ = -1, slave_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QString link_;
};
