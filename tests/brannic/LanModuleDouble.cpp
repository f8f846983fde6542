/*
 * Fakes the module on a loopback TCP server and on a pseudo-terminal. Bytes arriving on a socket
 * or on the terminal's master are added to a record of all input and to a pending buffer. commands
 * cuts each complete command off that buffer and hands it to answer, and a non-empty reply goes to
 * deliver, which splits it as delivery says and writes the chunks at once or on timers. The test
 * sets answer and the delivery fields before traffic starts.
 */
#include "LanModuleDouble.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

LanModuleDouble::LanModuleDouble() = default;

LanModuleDouble::~LanModuleDouble() {
    for (const QPointer<QTcpSocket>& s : sockets_)
        if (s) {
            // Cutting this socket's connections to this object first keeps abort's signals from
            // reaching lambdas that use the double while it is being destroyed.
            s->disconnect(this);
            s->abort();
        }
    delete notifier_;
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    if (!link_.isEmpty()) QFile::remove(link_);
}

bool LanModuleDouble::listen(const QString& address) {
    server_ = new QTcpServer(this);
    // Port 0 lets the system pick a free port, which port() then reports.
    if (!server_->listen(QHostAddress(address), 0)) return false;
    connect(server_, &QTcpServer::newConnection, this, [this] {
        // Takes every connection queued by the time the signal fires, not just one.
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            // The double owns the socket from here on. The QPointer stored in sockets_ turns null
            // if the socket is deleted sooner.
            socket->setParent(this);
            sockets_ << socket;
            ++accepted_;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                const QByteArray bytes = socket->readAll();
                tcpIn_ += bytes;
                tcpPending_ += bytes;
                // Delayed chunks hold this QPointer, so they skip a socket that was deleted before
                // they ran.
                QPointer<QTcpSocket> peer(socket);
                commands(tcpPending_, "\r\n", [this, peer](const QByteArray& reply) {
                    deliver(
                        reply,
                        [peer](const QByteArray& chunk) {
                            if (!peer) return;
                            peer->write(chunk);
                            peer->flush();
                        },
                        [this, peer] {
                            // done runs only after the last chunk, so the connection is closed
                            // once the whole answer has been written.
                            if (peer && closeAfterAnswer) peer->disconnectFromHost();
                        });
                });
            });
        }
    });
    return true;
}

int LanModuleDouble::port() const {
    return server_ ? server_->serverPort() : 0;
}

bool LanModuleDouble::peerConnected() const {
    for (const QPointer<QTcpSocket>& s : sockets_)
        if (s && s->state() == QAbstractSocket::ConnectedState) return true;
    return false;
}

bool LanModuleDouble::openPty(const QString& linkPath) {
    // Non-blocking, so the read in readPty returns at once instead of waiting when nothing is
    // there.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return false;
    const QByteArray name = ::ptsname(master_);
    // Held open so that the master stays readable between clients and the line is raw from
    // the start.
    slave_ = ::open(name.constData(), O_RDWR | O_NOCTTY);
    if (slave_ < 0) return false;
    termios t{};
    if (::tcgetattr(slave_, &t) != 0) return false;
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
    // QFile::link fails if the target name already exists, so an old link is removed after its
    // folder is made.
    QDir().mkpath(QFileInfo(linkPath).absolutePath());
    QFile::remove(linkPath);
    if (!QFile::link(QString::fromLocal8Bit(name), linkPath)) return false;
    link_ = linkPath;
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readPty(); });
    return true;
}

void LanModuleDouble::readPty() {
    char data[4096];
    const ssize_t n = ::read(master_, data, sizeof data);
    // Each activation reads at most 4096 bytes; a read error or no data leaves the buffers
    // untouched.
    if (n <= 0) return;
    ptyIn_.append(data, n);
    ptyPending_.append(data, n);
    commands(ptyPending_, ";", [this](const QByteArray& reply) {
        deliver(reply, [this](const QByteArray& chunk) { sendPty(chunk); }, {});
    });
}

void LanModuleDouble::commands(QByteArray& pending, const QByteArray& separator,
                               const std::function<void(QByteArray)>& out) {
    qsizetype end;
    // For example, a pending buffer of "!myip(1.2.3.4.);!my" with ";" yields "!myip(1.2.3.4.);"
    // and keeps "!my" until the rest arrives, while TCP "ab\r\ncd" yields "ab" and keeps "cd".
    while ((end = pending.indexOf(separator)) >= 0) {
        // The separator of serial commands belongs to the command, the line end of TCP does not.
        const bool keep = separator == ";";
        const QByteArray command = pending.left(keep ? end + 1 : end);
        pending.remove(0, end + separator.size());
        // Without an answer set, commands are still removed from pending, but nothing is sent.
        if (answer) {
            const QByteArray reply = answer(command);
            if (!reply.isEmpty()) out(reply);
        }
    }
}

void LanModuleDouble::sendTcp(const QByteArray& bytes) {
    // Walks from the newest connection back and writes only to the first one still connected.
    for (auto it = sockets_.rbegin(); it != sockets_.rend(); ++it)
        if (*it && (*it)->state() == QAbstractSocket::ConnectedState) {
            (*it)->write(bytes);
            (*it)->flush();
            return;
        }
}

void LanModuleDouble::sendPty(const QByteArray& bytes) {
    qsizetype done = 0;
    // A non-blocking write can take only part of the bytes, so it loops. A failed or zero write
    // stops the loop and drops the rest.
    while (master_ >= 0 && done < bytes.size()) {
        const ssize_t w = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (w <= 0) break;
        done += w;
    }
}

void LanModuleDouble::dropTcp() {
    for (const QPointer<QTcpSocket>& s : sockets_)
        if (s) s->disconnectFromHost();
}

void LanModuleDouble::deliver(const QByteArray& reply, const std::function<void(QByteArray)>& out,
                              const std::function<void()>& done) {
    QList<QByteArray> chunks;
    const QByteArray all = reply + lineEnd;
    if (delivery == Delivery::Whole) {
        chunks << all;
    } else if (delivery == Delivery::LineEndApart) {
        chunks << reply << lineEnd;
    } else {
        // Rounds up, so 10 bytes in 3 pieces gives a step of 4 and chunks of 4, 4 and 2.
        const qsizetype step = qMax<qsizetype>(1, (all.size() + pieces - 1) / pieces);
        for (qsizetype i = 0; i < all.size(); i += step)
            chunks << all.mid(i, step);
    }
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        const bool last = i + 1 == chunks.size();
        // Captures copies, so a chunk run later from a timer does not depend on this call's
        // locals.
        auto write = [out, done, chunk = chunks[i], last] {
            out(chunk);
            if (last && done) done();
        };
        // Chunk i goes out after i times pauseMs (0, 40, 80 ms by default). The timer is tied to
        // this object, so chunks still waiting are dropped if the double is destroyed.
        if (i == 0)
            write();
        else
            QTimer::singleShot(int(i) * pauseMs, this, write);
    }
}
