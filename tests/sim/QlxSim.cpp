/*
 * Simulates loggers that answer framed commands over a TCP server, a pseudo-terminal linked to a
 * port path, or both, for use in tests. SimWorker runs in its own thread: it buffers each
 * connection's bytes, cuts them into frames, hands each frame to QlxSimulator::handleFrame, then
 * writes the Answer at once or on timers that model delays, splits and wire time. QlxSimulator
 * keeps all shared state (loggers, command handlers, fault settings, the received log) behind
 * mutex_, so test-thread setters and the worker thread can touch it in any order. start blocks
 * until the worker has opened its endpoints and stop blocks until the worker has torn them down
 * and been deleted in its own thread. For a frame that reaches a logger, a queued fault is used up
 * first and the standing fault applies once the queue is empty.
 */
#include "QlxSim.h"

#include "Frame.h"
#include "LoggerLine.h"
#include "platform/LineText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Packs slot, month and day into one hash key: slot 2, month 7, day 15 gives 2<<16 | 7<<8 | 15 =
// 132879. Months and days fit in 8 bits, so keys stay distinct over the ranges dayCodes accepts.
quint32 dayKey(int slot, int month, int day) {
    return quint32(slot) << 16 | quint32(month) << 8 | quint32(day);
}

// Wire time of n characters at 9600 baud, 10 bits each, in microseconds. Times are summed
// exactly and rounded up once, so the line is never quicker than a real one and not slower
// by more than the timer's millisecond.
qint64 wireUs(qsizetype n) {
    // Example: 20 characters give 20 * 10 * 1000000 / 9600 = 20833 us, the integer division
    // dropping the fraction.
    return qint64(n) * 10 * 1000000 / 9600;
}
// Rounds up to whole milliseconds: 20833 us gives 21 ms, 1000 us gives 1 ms and 0 stays 0.
int upToMs(qint64 us) {
    return int((us + 999) / 1000);
}

// Frames end at ";" or, in the brace form, at "}". Text without an end is kept up to a
// bound, so that noise cannot grow the buffer.
constexpr int FrameBufferLimit = 4096;

// What a flooding peer sends, piece by piece: data that never forms a packet.
const QByteArray FloodChunk(16 * 1024, 'x');

// Skips leading whitespace and an optional "111", then looks for "A{": "  111A{GSM(" matches,
// "111A(" does not. A buffer too short to hold "A{" yet returns false, because mid() yields fewer
// bytes.
bool startsBraceFrame(const QByteArray& buffer) {
    qsizetype i = 0;
    while (i < buffer.size() && std::isspace(uchar(buffer[i])))
        ++i;
    if (buffer.mid(i, 3) == "111") i += 3;
    return buffer.mid(i, 2) == "A{";
}
} // namespace

// The simulator's network side; lives in the simulator's thread.
class SimWorker : public QObject {
  public:
    // sim_ is not owned; stop, which the simulator's destructor also calls, deletes the worker
    // first, so sim_ stays valid for the worker's whole life.
    explicit SimWorker(QlxSimulator* sim) : sim_(sim) {}

    // Runs in the worker thread through start's blocking call and reports back through the
    // out-parameters. A port of 0 lets the system pick one, and serverPort() reports the port
    // actually bound.
    bool setUp(const QlxSimulator::Options& options, QString& error, int& port, QString& pty) {
        // The server is a child of the worker, so it is deleted together with the worker.
        if (options.tcp) {
            server_ = new QTcpServer(this);
            if (!server_->listen(QHostAddress(options.tcpAddress), quint16(options.tcpPort))) {
                error = server_->errorString();
                return false;
            }
            port = server_->serverPort();
            connect(server_, &QTcpServer::newConnection, this, [this] { acceptConnections(); });
        }
        // TCP and the pseudo-terminal may both be active; any failure returns false with error
        // set, and start then calls stop, which clears up what was opened.
        if (!options.ptyLink.isEmpty() && !openPty(options.ptyLink, error, pty)) return false;
        return true;
    }

    // Notifiers are deleted before their descriptors are closed, so none is left watching a closed
    // descriptor; sockets are found as the worker's children because acceptConnections reparents
    // each one.
    void tearDown() {
        if (server_) server_->close();
        for (QTcpSocket* s : findChildren<QTcpSocket*>())
            s->abort();
        delete notifier_;
        notifier_ = nullptr;
        delete floodNotifier_;
        floodNotifier_ = nullptr;
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
        master_ = slave_ = -1;
        // Removes the symlink so that no link to a closed pseudo-terminal stays at the port path.
        if (!link_.isEmpty()) QFile::remove(link_);
    }

  private:
    bool openPty(const QString& linkPath, QString& error, QString& pty) {
        // The master is non-blocking, so readPty's read and the reply writes return at once
        // instead of stalling the worker thread.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            error = QStringLiteral("pseudo-terminal: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        // ptsname gives the slave's device path; clients open it through the symlink made below.
        pty = QString::fromLocal8Bit(::ptsname(master_));
        // Holding the slave open keeps the master readable between clients and lets the line be
        // raw before any client opens it.
        slave_ = ::open(pty.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (slave_ >= 0) {
            termios t{};
            if (::tcgetattr(slave_, &t) == 0) {
                ::cfmakeraw(&t);
                ::tcsetattr(slave_, TCSANOW, &t);
            }
        }
        // QFile::link does not overwrite an existing file, so any earlier link at the path is
        // removed first and its folder is created if missing.
        QDir().mkpath(QFileInfo(linkPath).absolutePath());
        QFile::remove(linkPath);
        if (!QFile::link(pty, linkPath)) {
            error = QStringLiteral("cannot link %1").arg(linkPath);
            return false;
        }
        link_ = linkPath;
        // Fires whenever a client has written to the slave side, which makes the master readable.
        notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { readPty(); });
        return true;
    }

    // Drains every pending connection. Each socket gets its own Input, held by the readyRead
    // lambda through a shared_ptr, so the frame buffer lives exactly as long as that connection.
    void acceptConnections() {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            // Parenting to the worker lets tearDown find and abort every open socket.
            socket->setParent(this);
            auto buffer = std::make_shared<Input>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                // Replies may be written later by timers, after the socket has disconnected and
                // been deleted; the guard turns those writes and closes into no-ops.
                QPointer<QTcpSocket> guard(socket);
                feed(
                    *buffer, socket->readAll(), false,
                    [guard](const QByteArray& bytes) {
                        if (guard) {
                            guard->write(bytes);
                            guard->flush();
                        }
                    },
                    [guard] {
                        if (guard) guard->disconnectFromHost();
                    },
                    [this, guard] {
                        if (guard) floodSocket(guard);
                    });
            });
            // A disconnected socket deletes itself, and with it the readyRead connection and its
            // buffer.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // Reads at most 4096 bytes per notification; when more is waiting the notifier fires again. A
    // read of zero or an error, such as EAGAIN on the non-blocking master, is ignored.
    void readPty() {
        char data[4096];
        const ssize_t n = ::read(master_, data, sizeof data);
        if (n <= 0) return;
        // serial is true here, so repeated copies of a frame are recognised on this line only; the
        // close callback does nothing because this side cannot hang up the pseudo-terminal.
        feed(
            ptyInput_, QByteArray(data, int(n)), true,
            [this](const QByteArray& bytes) {
                // Loops over partial writes until everything is sent; a write that returns zero or
                // an error drops the remainder.
                qsizetype done = 0;
                while (master_ >= 0 && done < bytes.size()) {
                    const ssize_t w = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
                    if (w <= 0) break;
                    done += w;
                }
            },
            [] {}, [this] { floodPty(); });
    }

    // Keeps only a little of the flood in hand: the line's own buffers hold the rest back, so
    // what piles up is on the reader's side.
    void floodSocket(QTcpSocket* socket) {
        // Tops the socket's write buffer up to one chunk and refills it after each bytesWritten,
        // so memory stays bounded; it stops once the socket leaves the connected state.
        auto more = [socket] {
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < FloodChunk.size())
                socket->write(FloodChunk);
        };
        // The socket is the context object, so this connection ends when the socket is destroyed.
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

    // Starts at most once per open master; after that the write notifier writes one chunk each
    // time the master becomes writable, until tearDown deletes it.
    void floodPty() {
        if (floodNotifier_ || master_ < 0) return;
        floodNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Write, this);
        connect(floodNotifier_, &QSocketNotifier::activated, this, [this] {
            if (master_ >= 0) (void)::write(master_, FloodChunk.constData(), size_t(FloodChunk.size()));
        });
    }

    // A radio-linked logger gets five copies of a frame back to back and answers the first: a
    // frame is a copy when it repeats the one before and had begun to arrive when that one
    // was answered.
    struct Input {
        // Bytes received but not yet cut into frames.
        QByteArray buffer;
        // Text of the last frame taken from this input, copy or not.
        QString previous;
        // True when bytes of a further frame were already in the buffer as the previous frame was
        // handled.
        bool carried = false;
    };

    // Appends the new bytes and takes out every complete frame, one per loop pass; only the tail
    // that has no frame end yet remains buffered.
    void feed(Input& in, const QByteArray& data, bool serial,
              const std::function<void(const QByteArray&)>& write, const std::function<void()>& close,
              const std::function<void()>& flood) {
        QByteArray& buffer = in.buffer;
        buffer += data;
        for (;;) {
            const qsizetype semicolon = buffer.indexOf(';');
            const qsizetype brace = buffer.indexOf('}');
            // A frame ends at the first ";" or "}", whichever comes first.
            qsizetype end = semicolon < 0 ? brace : brace < 0 ? semicolon : qMin(semicolon, brace);
            // A SIM-module command ("A{GSM(ATD*141*1#;),b}") may hold ";": the brace ends it,
            // unless the frame closes with the checksum, ID and ";" first ("A{EraseNum(...:n,b;").
            if (startsBraceFrame(buffer)) {
                // Matches the checksum ending ":<number>,<ID>;"; capturedEnd() - 1 is the position
                // of its ";", which becomes the end when it comes before any "}". Without it, the
                // brace ends the frame, so "A{GSM(ATD*141*1#;),b}" is read as a whole.
                static const QRegularExpression checkedEnd(QStringLiteral(":-?\\d+,.;"));
                const auto m = checkedEnd.match(FromLine(buffer));
                const qsizetype checked = m.hasMatch() ? m.capturedEnd() - 1 : -1;
                end = checked >= 0 && (brace < 0 || checked < brace) ? checked : brace;
            }
            if (end < 0) {
                // An endless run of noise is cut to its last 2048 bytes, so the buffer cannot
                // grow, and a frame end arriving later can still close a frame that has begun in
                // that tail.
                if (buffer.size() > FrameBufferLimit) buffer = buffer.right(FrameBufferLimit / 2);
                return;
            }
            // The frame keeps its terminator; trimming drops whitespace, such as line ends, around
            // it.
            QByteArray bytes = buffer.left(end + 1).trimmed();
            buffer.remove(0, end + 1);
            if (bytes.startsWith("111")) bytes.remove(0, 3);
            // A lone terminator, such as ";" after whitespace, yields nothing and is skipped.
            if (bytes.isEmpty()) continue;
            const QString frame = FromLine(bytes);
            {
                // The raw bytes are logged here; handleFrame logs the decoded text separately.
                QMutexLocker lock(&sim_->mutex_);
                sim_->receivedBytes_.append(bytes);
            }
            // Example: five copies arriving in one read. The first is answered; the buffer still
            // holds the rest, so carried is true and the next four equal previous, so they go
            // unanswered. A repeat that arrives only after the buffer emptied has carried false
            // and is answered.
            const bool copy = serial && in.carried && frame == in.previous;
            const auto answer = sim_->handleFrame(frame, copy, serial);
            if (answer) deliver(*answer, write, close);
            // The flood starts right after delivery is arranged, so with a delay or split reply
            // its bytes can reach the line ahead of the reply's.
            if (answer && answer->flood) flood();
            in.previous = frame;
            in.carried = !buffer.isEmpty();
        }
    }

    // Sends an answer either at once or as timed chunks; when no chunks are set, the whole of
    // bytes is the single chunk.
    void deliver(const QlxSimulator::Answer& a, const std::function<void(const QByteArray&)>& write,
                 const std::function<void()>& close) {
        const QList<QByteArray> chunks = a.chunks.isEmpty() ? QList<QByteArray>{a.bytes} : a.chunks;
        // Fast path: no delay, one chunk and no wire time means the bytes are written, and the
        // connection closed if asked, before feed moves to the next frame.
        if (a.firstDelayMs == 0 && chunks.size() == 1 && !a.wireTime) {
            write(chunks.first());
            if (a.closeAfter) close();
            return;
        }
        // Times are cumulative from now: the delay plus the request's own wire time. Example: no
        // delay, a 20-character request and a 40-byte reply give 20833 + 41666 = 62499 us, so the
        // timer fires at 63 ms.
        qint64 atUs = qint64(a.firstDelayMs) * 1000 + (a.wireTime ? wireUs(a.frameChars) : 0);
        QPointer<SimWorker> self(this);
        for (int i = 0; i < chunks.size(); ++i) {
            // The pause goes between chunks, never before the first; with two chunks, a 50 ms
            // pause and no wire time, they go out at 0 and 50 ms.
            if (i > 0) atUs += qint64(a.pauseMs) * 1000;
            if (a.wireTime) atUs += wireUs(chunks[i].size());
            const bool last = i == chunks.size() - 1;
            // The worker is the timer's context, so chunks still pending when the worker is
            // deleted are never sent.
            QTimer::singleShot(upToMs(atUs), Qt::PreciseTimer, this,
                               [write, close, bytes = chunks[i], last, a] {
                                   write(bytes);
                                   // Only the last chunk closes the connection, so a close-after
                                   // reply is first sent in full.
                                   if (last && a.closeAfter) close();
                               });
        }
    }

    QlxSimulator* sim_;
    QTcpServer* server_ = nullptr;
    // Read notifier on the master; null when no pseudo-terminal is open.
    QSocketNotifier* notifier_ = nullptr;
    // Set only while a pseudo-terminal flood is running.
    QSocketNotifier* floodNotifier_ = nullptr;
    // Pseudo-terminal descriptors; -1 means not open.
    int master_ = -1;
    int slave_ = -1;
    // Symlink path made by openPty, removed in tearDown.
    QString link_;
    // One buffer for the pseudo-terminal, which is a single line shared by every client that opens
    // it.
    Input ptyInput_;
};

// ---------------------------------------------------------------- the simulator

QlxSimulator::QlxSimulator(QObject* parent) : QObject(parent) {
    // Tests can replace any of these handlers, or add others, through addCommand using the same
    // keyword.
    installStandardCommands();
}

QlxSimulator::~QlxSimulator() {
    stop();
}

// A port of 0 lets the system choose; the pseudo-terminal link goes to programFolder + "ports/" +
// com, so programFolder must already end with a separator.
bool QlxSimulator::startForTest(bool tcp, const QString& programFolder, const QString& com) {
    Options o;
    o.tcp = tcp;
    o.tcpPort = 0;
    if (!com.isEmpty()) {
        QDir().mkpath(programFolder + QStringLiteral("ports"));
        o.ptyLink = programFolder + QStringLiteral("ports/") + com;
    }
    if (!start(o)) return false;
    // The port the system chose is handed to SetLoggerTcpPortForTests.
    if (tcp) SetLoggerTcpPortForTests(tcpPort());
    return true;
}

bool QlxSimulator::start(const Options& options) {
    // Stopping first makes start usable for a restart.
    stop();
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("qlx-sim"));
    worker_ = new SimWorker(this);
    // The worker is created in the calling thread and then moved, so its children made in setUp
    // belong to the simulator thread.
    worker_->moveToThread(thread_);
    thread_->start();
    bool ok = false;
    QString error, pty;
    int port = 0;
    // The thread is already running, so this blocking call returns only after setUp has finished;
    // calling start from the simulator thread itself would deadlock.
    QMetaObject::invokeMethod(
        worker_, [&] { ok = worker_->setUp(options, error, port, pty); }, Qt::BlockingQueuedConnection);
    {
        // Copied under the lock because errorString, tcpPort and ptyName may be read from any
        // thread.
        QMutexLocker lock(&mutex_);
        error_ = error;
        tcpPort_ = port;
        ptyName_ = pty;
    }
    // On failure the error text is kept, since stop does not clear error_.
    if (!ok) stop();
    return ok;
}

void QlxSimulator::stop() {
    // Nothing to do when never started or already stopped.
    if (!thread_) return;
    SimWorker* worker = worker_;
    // Teardown and deletion run in the worker's own thread, where its sockets and notifiers live;
    // the call blocks until they are done.
    QMetaObject::invokeMethod(
        worker,
        [worker] {
            worker->tearDown();
            delete worker;
        },
        Qt::BlockingQueuedConnection);
    worker_ = nullptr;
    // The thread is told to quit only after the worker is gone, and wait() makes sure it has
    // finished before it is deleted.
    thread_->quit();
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

QString QlxSimulator::errorString() const {
    QMutexLocker lock(&mutex_);
    return error_;
}

int QlxSimulator::tcpPort() const {
    QMutexLocker lock(&mutex_);
    return tcpPort_;
}

QString QlxSimulator::ptyName() const {
    QMutexLocker lock(&mutex_);
    return ptyName_;
}

void QlxSimulator::addLogger(const SimLogger& logger) {
    QMutexLocker lock(&mutex_);
    loggers_.append(logger);
}

// Returns a copy of the first logger with this ID, or a default-constructed one when none matches.
SimLogger QlxSimulator::logger(const QString& id) const {
    QMutexLocker lock(&mutex_);
    for (const SimLogger& l : loggers_)
        if (l.ID == id) return l;
    return {};
}

// change runs while mutex_ is held, so it cannot overlap a frame being answered, and it is applied
// to every logger with this ID.
void QlxSimulator::updateLogger(const QString& id, const std::function<void(SimLogger&)>& change) {
    QMutexLocker lock(&mutex_);
    for (SimLogger& l : loggers_)
        if (l.ID == id) change(l);
}

// Codes stored here are returned for that day instead of generated ones, even for days outside the
// generated range.
void QlxSimulator::setDay(const QString& id, int slot, int month, int day, const QString& codes) {
    updateLogger(id, [&](SimLogger& l) { l.Days.insert(dayKey(slot, month, day), codes); });
}

void QlxSimulator::addCommand(const QString& keyword, Handler handler) {
    QMutexLocker lock(&mutex_);
    commands_.insert(keyword, std::move(handler));
}

// The standing fault applies to every frame answered while the queue is empty, until it is set
// again.
void QlxSimulator::setFault(Fault kind, const QByteArray& raw) {
    QMutexLocker lock(&mutex_);
    fault_ = kind;
    faultRaw_ = raw;
}

// Queued faults are appended in order and each is used up by one frame that reaches a logger.
void QlxSimulator::queueFaults(const QList<FaultSpec>& faults) {
    QMutexLocker lock(&mutex_);
    queued_ += faults;
}

void QlxSimulator::clearQueuedFaults() {
    QMutexLocker lock(&mutex_);
    queued_.clear();
}

void QlxSimulator::setReplyDelay(int ms) {
    QMutexLocker lock(&mutex_);
    replyDelay_ = ms;
}

// Clamped so that a split has at least one chunk and the pause is never negative.
void QlxSimulator::setSplit(int chunks, int pauseMs) {
    QMutexLocker lock(&mutex_);
    splitChunks_ = qMax(1, chunks);
    splitPause_ = qMax(0, pauseMs);
}

void QlxSimulator::setWireTime(bool on) {
    QMutexLocker lock(&mutex_);
    wireTime_ = on;
}

QStringList QlxSimulator::received() const {
    QMutexLocker lock(&mutex_);
    return received_;
}

QList<QByteArray> QlxSimulator::receivedBytes() const {
    QMutexLocker lock(&mutex_);
    return receivedBytes_;
}

int QlxSimulator::receivedCount() const {
    QMutexLocker lock(&mutex_);
    return int(received_.size());
}

// Clears both logs together, so their counts stay in step for later frames.
void QlxSimulator::clearReceived() {
    QMutexLocker lock(&mutex_);
    received_.clear();
    receivedBytes_.clear();
}

// Example: month 3, day 7 and codes "AB" give "03,07,AB,".
QString QlxSimulator::StoredDayLine(int dayOfYear, const QString& codes) {
    int m = 0, d = 0;
    DayOfYearToSolar(dayOfYear, m, d);
    return QStringLiteral("%1,%2,").arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0')) + codes +
           QLatin1Char(',');
}

// Shape "$payload:crc,id#" with the CRC taken over "$" plus the payload; "Iam(a,b)" for ID "a"
// becomes "$Iam(a,b):<crc>,a#".
QString QlxSimulator::ReplyPacket(const QString& payload, const QString& id) {
    return QStringLiteral("$%1:%2,%3#").arg(payload).arg(PacketCRC(QLatin1Char('$') + payload)).arg(id);
}

// Offsets the value by 200 for pressure or 100 otherwise, scales by ten and writes the result as
// two base-60 digits starting at character 60. Example: 23.4 without pressure gives 1234, so
// characters 60 + 20 and 60 + 34. Values whose scaled result falls outside 0..3599 get the
// missing-hour code.
QString QlxSimulator::HourCode(double value, bool pressureType) {
    const int raw = int(std::lround((value + (pressureType ? 200.0 : 100.0)) * 10.0));
    if (raw < 0 || raw >= 60 * 60) return QString::fromLatin1(MissingHour);
    return QString(QChar(60 + raw / 60)) + QChar(60 + raw % 60);
}

double QlxSimulator::Reading(int slot, int month, int day, int hour) {
    // Plausible and repeatable: a daily swing around a level that drifts over the year.
    const double level = 4.0 + 15.0 * slot + 2.0 * std::sin(month * 0.9 + day * 0.37);
    // The swing peaks at hour 15, where sin((15 - 9) * pi / 12) = 1, and is lowest at hour 3; the
    // sum is rounded to one decimal.
    const double swing = 1.5 * std::sin((hour - 9) * M_PI / 12.0);
    return std::round((level + swing) * 10.0) / 10.0;
}

SolarDateTime QlxSimulator::clockOf(const SimLogger& logger) const {
    // A clock set through ASetDate stays fixed and does not advance; otherwise today's solar date
    // is used.
    return logger.ClockSet ? logger.Clock : SolarToday();
}

QString QlxSimulator::dayCodes(const SimLogger& logger, int slot, int month, int day) const {
    // Codes stored through setDay take precedence over the checks below.
    const auto given = logger.Days.constFind(dayKey(slot, month, day));
    if (given != logger.Days.constEnd()) return *given;
    // Months 1 to 6 have 31 days and months 7 to 12 have 30; anything outside these ranges gets no
    // data.
    if (slot < 0 || slot > 3 || month < 1 || month > 12 || day < 1 || day > (month <= 6 ? 31 : 30)) return {};
    const SolarDateTime now = clockOf(logger);
    const int doy = SolarDayOfYear(month, day);
    const int today = SolarDayOfYear(now.month, now.day);
    // Only days from FirstDay up to today's day of year have data; the comparison uses no year.
    if (doy < logger.FirstDay || doy > today) return {};
    const bool pressure = logger.Sensor[slot].Type == QLatin1String("P");
    QString codes;
    // On today's date hours after the current one are missing: at hour 10, hours 0 to 10 have
    // values and 11 to 23 get the missing-hour code.
    for (int h = 0; h < 24; ++h)
        codes += (doy == today && h > now.hour) ? QString::fromLatin1(MissingHour)
                                                : HourCode(Reading(slot, month, day, h), pressure);
    return codes;
}

std::optional<QlxSimulator::Answer> QlxSimulator::handleFrame(const QString& frame, bool copy, bool serial) {
    std::optional<Answer> answer;
    {
        QMutexLocker lock(&mutex_);
        received_.append(frame);
        // Captures body, checksum and a one-character ID, with ";" or "}" as the terminator.
        static const QRegularExpression shape(QStringLiteral("^(.*):(-?\\d+),(.)[;}]$"),
                                              QRegularExpression::DotMatchesEverythingOption);
        const auto m = shape.match(frame);
        SimLogger* target = nullptr;
        // With duplicate IDs the last logger added answers, while logger() returns the first.
        if (m.hasMatch())
            for (SimLogger& l : loggers_)
                if (l.ID == m.captured(3)) target = &l;
        if (!copy && target) {
            const FaultSpec fault = queued_.isEmpty() ? FaultSpec{fault_, faultRaw_} : queued_.takeFirst();
            QString command = m.captured(1);
            // The CRC is checked over the body as received, including a "{" after the "A"; the
            // brace is removed only afterwards, so both forms reach the same handlers.
            const bool crcOk = PacketCRC(command) == m.captured(2).toInt();
            if (command.startsWith(QLatin1String("A{"))) command = QLatin1Char('A') + command.mid(2);
            std::optional<QString> payload;
            if (fault.kind == Fault::Silent)
                payload.reset();
            else if (!crcOk || fault.kind == Fault::Crc)
                payload = QStringLiteral("CRC(Error)");
            else
                payload = answerCommand(*target, command);
            if (payload) {
                QString packet = ReplyPacket(*payload, target->ID);
                // Puts a '9' in front of the checksum digits, so ":123," becomes ":9123,".
                if (fault.kind == Fault::BadChecksum) {
                    const qsizetype colon = packet.indexOf(QLatin1Char(':'));
                    packet.insert(colon + 1, QLatin1Char('9'));
                }
                Answer a;
                // A raw fault replaces the whole packet but keeps the delay and wire time.
                a.bytes = fault.kind == Fault::Raw ? fault.raw : ToLine(packet);
                a.wireTime = wireTime_;
                a.firstDelayMs = replyDelay_;
                // The request's length for wire time: the trimmed frame plus 3 characters on the
                // serial line, or 2 over TCP.
                a.frameChars = frame.size() + (serial ? 3 : 2);
                if (fault.kind == Fault::Split) {
                    // Rounds the chunk size up: 25 bytes in 3 chunks gives step 9, so chunks of 9,
                    // 9 and 7. Small replies can yield fewer chunks than asked: 4 bytes in 3 gives
                    // two of 2.
                    const qsizetype step =
                        qMax<qsizetype>(1, (a.bytes.size() + splitChunks_ - 1) / splitChunks_);
                    for (qsizetype i = 0; i < a.bytes.size(); i += step)
                        a.chunks.append(a.bytes.mid(i, step));
                    a.pauseMs = splitPause_;
                } else if (fault.kind == Fault::CloseMidReply) {
                    // Sends only the first half of the packet, then closes the connection.
                    a.bytes = a.bytes.left(a.bytes.size() / 2);
                    a.closeAfter = true;
                } else if (fault.kind == Fault::Flood) {
                    a.flood = true;
                }
                answer = a;
            }
        }
    }
    // A frame with no logger answer, including a silent one, is tried as a module command; that
    // path can use up another queued fault.
    if (!answer) answer = handleModuleFrame(frame, copy, serial);
    // Emitted after the lock is released, so directly connected slots can call the locking
    // accessors.
    emit frameReceived(frame);
    return answer;
}

std::optional<QlxSimulator::Answer> QlxSimulator::handleModuleFrame(const QString& frame, bool copy,
                                                                    bool serial) {
    // A SIM module's command has no checksum and its answer is a text line, not a packet.
    static const QRegularExpression shape(QStringLiteral("^A\\{([^(]*)\\((.*)\\),([^,]*)\\}$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const auto m = shape.match(frame);
    // Copies of a module command go unanswered, just like copies of logger frames.
    if (!m.hasMatch() || copy) return std::nullopt;
    QMutexLocker lock(&mutex_);
    SimLogger* target = nullptr;
    for (SimLogger& l : loggers_)
        if (l.ID == m.captured(3)) target = &l;
    if (!target) return std::nullopt;
    const FaultSpec fault = queued_.isEmpty() ? FaultSpec{fault_, faultRaw_} : queued_.takeFirst();
    // A silent fault takes the command but sends nothing.
    if (fault.kind == Fault::Silent) return std::nullopt;
    // Rebuilt into the "A<name>(<args>)" form so that module commands use the same handler table.
    const auto payload = answerCommand(*target, QLatin1Char('A') + m.captured(1) + QLatin1Char('(') +
                                                    m.captured(2) + QLatin1Char(')'));
    if (!payload) return std::nullopt;
    const QByteArray text = QByteArray("$") + ToLine(*payload);
    Answer a;
    a.firstDelayMs = replyDelay_;
    if (fault.kind == Fault::Raw) {
        a.bytes = fault.raw;
    } else if (fault.kind == Fault::Split || moduleDelivery_ == Delivery::Pieces) {
        const QByteArray all = text + "\r\n";
        const qsizetype step = qMax<qsizetype>(1, (all.size() + splitChunks_ - 1) / splitChunks_);
        for (qsizetype i = 0; i < all.size(); i += step)
            a.chunks.append(all.mid(i, step));
        a.pauseMs = splitPause_;
    } else if (fault.kind == Fault::CloseMidReply) {
        // Half of the text line with no line end, then the connection closes.
        a.bytes = text.left(text.size() / 2);
        a.closeAfter = true;
    } else if (moduleDelivery_ == Delivery::LineEndApart) {
        // The text goes first and the line end follows after lineEndPause_.
        a.chunks = {text, "\r\n"};
        a.pauseMs = lineEndPause_;
    } else {
        a.bytes = text + "\r\n";
    }
    // Lines queued by queueModuleLines go out once, ahead of the next module answer, then are
    // dropped.
    if (!moduleLines_.isEmpty()) {
        if (a.chunks.isEmpty())
            a.bytes.prepend(moduleLines_);
        else
            a.chunks.first().prepend(moduleLines_);
        moduleLines_.clear();
    }
    return a;
}

// Bytes accumulate across calls until the next module answer carries them.
void QlxSimulator::queueModuleLines(const QByteArray& bytes) {
    QMutexLocker lock(&mutex_);
    moduleLines_ += bytes;
}

void QlxSimulator::setModuleDelivery(Delivery delivery, int lineEndPauseMs) {
    QMutexLocker lock(&mutex_);
    moduleDelivery_ = delivery;
    lineEndPause_ = qMax(0, lineEndPauseMs);
}

std::optional<QString> QlxSimulator::answerCommand(SimLogger& logger, const QString& command) {
    // Keyword is the text before the first "("; arguments lie between it and the last ")", or run
    // to the end when no ")" follows. "ASetPara(1,2,3)" gives ["1","2","3"], "AOnline" gives no
    // arguments and "AGetPara()" gives one empty argument.
    const qsizetype open = command.indexOf(QLatin1Char('('));
    const QString keyword = open < 0 ? command : command.left(open);
    const auto handler = commands_.constFind(keyword);
    if (handler == commands_.constEnd()) return std::nullopt;
    QStringList args;
    if (open >= 0) {
        qsizetype close = command.lastIndexOf(QLatin1Char(')'));
        if (close < open) close = command.size();
        args = command.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    }
    // Both callers hold mutex_, so handlers may change the logger freely.
    return (*handler)(logger, args);
}

void QlxSimulator::installStandardCommands() {
    // A missing argument becomes empty and, through number(), 0; any text that does not parse as
    // an integer also gives 0.
    auto arg = [](const QStringList& args, int i) { return i < args.size() ? args[i].trimmed() : QString(); };
    auto number = [arg](const QStringList& args, int i) { return arg(args, i).toInt(); };
    auto message = [](const QString& text) {
        return std::optional<QString>(QStringLiteral("Message(%1)").arg(text));
    };

    commands_.insert(QStringLiteral("AOnline"),
                     [this](SimLogger& l, const QStringList&) -> std::optional<QString> {
                         // Four readings at the logger's clock, each with one decimal, then the
                         // alarm bits, a literal 0, the ID and Memory.
                         const SolarDateTime now = clockOf(l);
                         QStringList values;
                         for (int s = 0; s < 4; ++s)
                             values << QString::number(Reading(s, now.month, now.day, now.hour), 'f', 1);
                         return QStringLiteral("Online(%1,%2,0,%3,%4)")
                             .arg(values.join(QLatin1Char(',')))
                             .arg(l.AlarmBits)
                             .arg(l.ID, l.Memory);
                     });
    commands_.insert(QStringLiteral("AGetDate"),
                     [this](SimLogger& l, const QStringList&) -> std::optional<QString> {
                         const SolarDateTime c = clockOf(l);
                         // Fields are written without padding.
                         return QStringLiteral("MyDate(%1,%2,%3,%4,%5)")
                             .arg(c.year)
                             .arg(c.month)
                             .arg(c.day)
                             .arg(c.hour)
                             .arg(c.minute);
                     });
    // Missing fields, such as an absent seconds value, become 0.
    commands_.insert(QStringLiteral("ASetDate"), [number, message](SimLogger& l, const QStringList& a) {
        // year, month, day, weekday, hour, minute[, second]
        l.ClockSet = true;
        l.Clock = SolarDateTime{};
        l.Clock.year = uint16_t(number(a, 0));
        l.Clock.month = uint16_t(number(a, 1));
        l.Clock.day = uint16_t(number(a, 2));
        l.Clock.dayOfWeek = uint16_t(number(a, 3));
        l.Clock.hour = uint16_t(number(a, 4));
        l.Clock.minute = uint16_t(number(a, 5));
        l.Clock.second = uint16_t(number(a, 6));
        return message(QStringLiteral("Date set"));
    });
    commands_.insert(QStringLiteral("ASenPara"),
                     [this, number](SimLogger& l, const QStringList& a) -> std::optional<QString> {
                         // The sensor index is the second argument; outside 0 to 3 the short
                         // "SenPara(0,0)" reply is sent.
                         const int s = number(a, 1);
                         if (s < 0 || s > 3) return QStringLiteral("SenPara(0,0)");
                         const SimSensor& x = l.Sensor[s];
                         const SolarDateTime c = clockOf(l);
                         return QStringLiteral("SenPara(0,1,%1,0,%2,%3,%4,%5,%6,%7,%8,%9)")
                             .arg(l.deviceType)
                             .arg(s)
                             .arg(x.Type)
                             .arg(x.Low)
                             .arg(x.High)
                             .arg(x.PhoneLow)
                             .arg(x.PhoneHigh)
                             .arg(c.year, 2, 10, QLatin1Char('0'))
                             .arg(c.month);
                     });
    commands_.insert(QStringLiteral("AExportDay"),
                     [this, number](SimLogger& l, const QStringList& a) -> std::optional<QString> {
                         // day of month, slot, month, day of month
                         const int slot = number(a, 1), month = number(a, 2), day = number(a, 3);
                         // Only arguments 1 to 3 are used; the status field is 2 when the day has
                         // data and 0 when it has none.
                         const QString codes = dayCodes(l, slot, month, day);
                         return QStringLiteral("ExportDay(%1,%2,%3,%4,%5)")
                             .arg(slot)
                             .arg(codes.isEmpty() ? 0 : 2)
                             .arg(month, 2, 10, QLatin1Char('0'))
                             .arg(day, 2, 10, QLatin1Char('0'))
                             .arg(codes);
                     });
    commands_.insert(QStringLiteral("AGetPara"),
                     [number](SimLogger& l, const QStringList& a) -> std::optional<QString> {
                         const int s = number(a, 0);
                         // An index outside 0 to 3 yields no answer at all.
                         if (s < 0 || s > 3) return std::nullopt;
                         const SimSensor& x = l.Sensor[s];
                         return QStringLiteral("Para(%1,%2,%3,%4,%5,%6,%7,%8)")
                             .arg(s)
                             .arg(x.Setpoint)
                             .arg(x.Correction5)
                             .arg(x.Low)
                             .arg(x.High)
                             .arg(x.PhoneLow)
                             .arg(x.PhoneHigh)
                             .arg(x.Period);
                     });
    commands_.insert(QStringLiteral("ASetPara"),
                     [arg, number, message](SimLogger& l, const QStringList& a) -> std::optional<QString> {
                         const int s = number(a, 0);
                         if (s < 0 || s > 3) return message(QStringLiteral("Error"));
                         SimSensor& x = l.Sensor[s];
                         x.Setpoint = arg(a, 1);
                         x.Correction5 = number(a, 2);
                         x.Low = number(a, 3);
                         x.High = number(a, 4);
                         x.PhoneLow = number(a, 5);
                         x.PhoneHigh = number(a, 6);
                         // Period changes only when an eighth argument is present.
                         if (a.size() > 7) x.Period = arg(a, 7);
                         return message(QStringLiteral("Para saved"));
                     });
    commands_.insert(
        QStringLiteral("AGetExPa"), [](SimLogger& l, const QStringList&) -> std::optional<QString> {
            // Reports WaitIndex, CallMinutes and Buzzer as plain integers, in the order ASetExtPa
            // takes them.
            return QStringLiteral("Ex_para(%1,%2,%3)").arg(l.WaitIndex).arg(l.CallMinutes).arg(l.Buzzer);
        });
    commands_.insert(QStringLiteral("ASetExtPa"), [number, message](SimLogger& l, const QStringList& a) {
        l.WaitIndex = number(a, 0);
        l.CallMinutes = number(a, 1);
        l.Buzzer = number(a, 2);
        return message(QStringLiteral("Alarm options saved"));
    });
    commands_.insert(QStringLiteral("AGetName"),
                     [](SimLogger& l, const QStringList&) -> std::optional<QString> {
                         // The four sensor names follow the logger's ID and name, and SmsIds ends
                         // the reply.
                         return QStringLiteral("MyName(0,%1,%2,%3,%4,%5,%6,0,%7)")
                             .arg(l.ID, l.Name, l.Sensor[0].Name, l.Sensor[1].Name, l.Sensor[2].Name,
                                  l.Sensor[3].Name, l.SmsIds);
                     });
    commands_.insert(QStringLiteral("ASet4Name"),
                     [arg](SimLogger& l, const QStringList& a) -> std::optional<QString> {
                         // ID, four names
                         for (int s = 0; s < 4; ++s)
                             l.Sensor[s].Name = arg(a, s + 1);
                         // Names come from arguments 1 to 4; argument 0 is skipped and missing
                         // names become empty.
                         return QStringLiteral("Rename OK(%1)").arg(l.ID);
                     });
    commands_.insert(QStringLiteral("ASetName"), [arg, message](SimLogger& l, const QStringList& a) {
        // the ID letter twice (or any two letters), then the device name
        l.Name = arg(a, a.size() > 1 ? a.size() - 1 : 0);
        return message(QStringLiteral("Name saved"));
    });
    commands_.insert(QStringLiteral("AEraseall"), [this, message](SimLogger& l, const QStringList&) {
        // Clears stored days, including those set through setDay, and moves FirstDay to today, so
        // generated data starts again from today.
        const SolarDateTime c = clockOf(l);
        l.Days.clear();
        l.FirstDay = SolarDayOfYear(c.month, c.day);
        return message(QStringLiteral("Memory erased"));
    });
    commands_.insert(QStringLiteral("AClearal"), [message](SimLogger& l, const QStringList&) {
        // The next AOnline reply reports alarm bits of 0 until a test sets them again.
        l.AlarmBits = 0;
        return message(QStringLiteral("Alarm cleared"));
    });
    commands_.insert(QStringLiteral("Ayou?"), [](SimLogger& l, const QStringList&) -> std::optional<QString> {
        // Reports the ID and device name in the "Iam" shape.
        return QStringLiteral("Iam(%1,%2)").arg(l.ID, l.Name);
    });
}
