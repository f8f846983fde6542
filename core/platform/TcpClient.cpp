/*
 * A line-oriented TCP client over a QTcpSocket that blocks its callers by running the event loop
 * through WaitUntil. Connect waits until the socket is either connected or back to unconnected.
 * WriteLn sends code-page text ending in CR LF. ReadChar waits for one byte up to ReadTimeout, and
 * ReadUntilQuiet repeats it until a read fails.
 */
#include "TcpClient.h"

#include "EventWait.h"
#include "LineText.h"

#include <QTcpSocket>

TcpClient::TcpClient(QObject* parent) : QObject(parent), socket_(new QTcpSocket(this)) {
    // A peer that streams without pause is held back by the line itself, not stored here.
    socket_->setReadBufferSize(ReadBufferBytes);
    connect(socket_, &QTcpSocket::connected, this, &TcpClient::OnConnected);
    connect(socket_, &QTcpSocket::disconnected, this, &TcpClient::OnDisconnected);
}

// Signals are cut first, so the abort below delivers no disconnected signal to this object while
// it is being destroyed.
TcpClient::~TcpClient() {
    // No disconnect event from a client that goes away.
    socket_->disconnect(this);
    socket_->abort();
}

void TcpClient::Connect() {
    if (Connected()) throw TcpError("already connected");
    if (Host.isEmpty()) throw TcpError("no host");
    // Drops any earlier, half-finished attempt before starting the new one.
    socket_->abort();
    socket_->connectToHost(Host, quint16(Port));
    // A time-out of zero or less means DefaultConnectTimeout.
    const int limit = ConnectTimeout > 0 ? ConnectTimeout : DefaultConnectTimeout;
    WaitUntil(
        [this] {
            return socket_->state() == QAbstractSocket::ConnectedState ||
                   socket_->state() == QAbstractSocket::UnconnectedState;
        },
        limit);
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        // Still connecting at the deadline counts as a time-out; back to unconnected means
        // errorString explains why.
        const bool timedOut = socket_->state() != QAbstractSocket::UnconnectedState;
        const QString why = timedOut ? QStringLiteral("time-out") : socket_->errorString();
        // Aborted so that a connection completing after a time-out does not leave the socket
        // connected.
        socket_->abort();
        const std::string what = QStringLiteral("%1:%2: %3").arg(Host).arg(Port).arg(why).toStdString();
        if (timedOut) throw TcpConnectTimeout(what);
        throw TcpError(what);
    }
}

bool TcpClient::Connected() const {
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void TcpClient::Disconnect() {
    if (socket_->state() == QAbstractSocket::UnconnectedState) return;
    // If the socket is not unconnected right after disconnectFromHost, abort drops it, so
    // Disconnect always returns unconnected.
    socket_->disconnectFromHost();
    if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->abort();
}

void TcpClient::WriteLn(const QString& text) {
    if (!Connected()) throw TcpError("not connected");
    // Every line ends in CR LF, and characters the code page lacks become '?'.
    const QByteArray bytes = ToLine(text) + "\r\n";
    if (socket_->write(bytes) != bytes.size()) throw TcpError(socket_->errorString().toStdString());
    socket_->flush();
}

QChar TcpClient::ReadChar() {
    // Waits only when nothing is buffered; the wait ends on data, on disconnect or after
    // ReadTimeout.
    if (socket_->bytesAvailable() == 0) {
        WaitUntil([this] { return socket_->bytesAvailable() > 0 || !Connected(); }, ReadTimeout);
    }
    char c = 0;
    // A failed getChar while still connected is reported as a time-out, otherwise as a lost
    // connection.
    if (!socket_->getChar(&c)) throw TcpError(Connected() ? "read time-out" : "connection lost");
    return FromLine(QByteArray(1, c)).at(0);
}

QString TcpClient::TakeReceived() {
    return FromLine(socket_->readAll());
}

bool TcpClient::HasReceived() const {
    return socket_->bytesAvailable() > 0;
}

// Any read failure, time-out included, ends the loop quietly and keeps what came before. A
// keepAtMost of 0 or less reads nothing.
QString TcpClient::ReadUntilQuiet(int keepAtMost) {
    QString result;
    try {
        // A peer that sends twice what is kept without a pause is streaming, not replying: the
        // read ends there rather than for as long as the stream lasts.
        for (qint64 read = 0; read < 2 * qint64(keepAtMost); ++read)
            result += ReadChar();
    } catch (const std::exception&) {
    }
    // Only the last keepAtMost characters are kept: with keepAtMost 100 and 150 read, the first 50
    // are dropped.
    if (result.size() > keepAtMost) result.remove(0, result.size() - keepAtMost);
    return result;
}
