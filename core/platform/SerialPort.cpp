/*
 * Wraps a QSerialPort with a COM number, parsed line settings and a receive event that can be held
 * back. Settings are parsed and stored on their own and reach the device only when it is open or
 * when setPortOpen opens it, so the number and settings can be set beforehand. Text goes out
 * through ToLine and comes in through FromLine, one byte per character. Read and resource errors
 * close the port from a queued call, so the next open starts afresh.
 */
#include "SerialPort.h"

#include "LineText.h"
#include "Ports.h"

#include <QSerialPort>
#include <QStringList>

std::optional<CommSettings> ParseCommSettings(const QString& text) {
    const QStringList f = text.split(QLatin1Char(','));
    // Exactly four comma-separated fields are required: "9600,n,8" and "9600,n,8,1,x" both give
    // nothing.
    if (f.size() != 4) return std::nullopt;
    CommSettings s;
    bool ok = false;
    s.baud = f[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0) return std::nullopt;
    const QString parity = f[1].trimmed().toLower();
    // Only one letter is accepted, compared after toLower: "E" passes as 'e', while "ev" is
    // refused.
    if (parity.size() != 1 || !QStringLiteral("neoms").contains(parity)) return std::nullopt;
    s.parity = parity[0].toLatin1();
    s.dataBits = f[2].trimmed().toInt(&ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8) return std::nullopt;
    const QString stop = f[3].trimmed();
    // Stop bits are compared as text after trimming, so " 2 " passes but "1.0" is refused.
    if (stop == QLatin1String("1"))
        s.stopBits = 1;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = 1.5;
    else if (stop == QLatin1String("2"))
        s.stopBits = 2;
    else
        return std::nullopt;
    return s;
}

namespace {
bool applySettings(QSerialPort* port, const CommSettings& s) {
    // Any other letter falls back to no parity; ParseCommSettings yields only the five letters it
    // checks.
    const QSerialPort::Parity parity = s.parity == 'e'   ? QSerialPort::EvenParity
                                       : s.parity == 'o' ? QSerialPort::OddParity
                                       : s.parity == 'm' ? QSerialPort::MarkParity
                                       : s.parity == 's' ? QSerialPort::SpaceParity
                                                         : QSerialPort::NoParity;
    const QSerialPort::StopBits stop = s.stopBits == 2     ? QSerialPort::TwoStop
                                       : s.stopBits == 1.5 ? QSerialPort::OneAndHalfStop
                                                           : QSerialPort::OneStop;
    // Every setter runs even after an earlier one fails, and ok ends false if any of them failed.
    bool ok = port->setBaudRate(s.baud);
    ok = port->setDataBits(QSerialPort::DataBits(s.dataBits)) && ok;
    ok = port->setParity(parity) && ok;
    ok = port->setStopBits(stop) && ok;
    return ok;
}
} // namespace

// The QSerialPort is a child of this object and is deleted with it.
SerialPort::SerialPort(QObject* parent) : QObject(parent), port_(new QSerialPort(this)) {
    // A device that never stops sending is held back by the line, not stored here.
    port_->setReadBufferSize(ReadBufferBytes);
    // While held, a readyRead is dropped, not queued; ReleaseReceiveEvents checks bytesAvailable
    // to raise the missed event.
    connect(port_, &QSerialPort::readyRead, this, [this] {
        if (!held_) emit OnComm();
    });
    // A line whose device went away (a converter pulled out, the far end of a pseudo-terminal
    // closed) stays readable with an error that no read clears: watched on, it would keep the
    // event loop busy for good. The port is closed; the next command opens it again.
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // The close is deferred to a queued call outside the signal. Repeated errors queue
        // repeated closes, which the isOpen test turns into nothing.
        if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (port_->isOpen()) port_->close();
                },
                Qt::QueuedConnection);
    });
}

SerialPort::~SerialPort() = default;

void SerialPort::setCommPort(int n) {
    // An open port cannot be renumbered; it must be closed first.
    if (port_->isOpen()) throw SerialPortError("port is open");
    commPort_ = n;
}

void SerialPort::setSettings(const QString& text) {
    const std::optional<CommSettings> parsed = ParseCommSettings(text);
    if (!parsed) throw SerialPortError("invalid settings: " + text.toStdString());
    // On a closed port the settings are only stored. On an open port a refusal reapplies the
    // previous settings after clearing the error, and settings_ stays as it was.
    if (port_->isOpen() && !applySettings(port_, *parsed)) {
        const std::string why = port_->errorString().toStdString();
        port_->clearError();
        applySettings(port_, settings_);
        throw SerialPortError("settings refused: " + why);
    }
    settings_ = *parsed;
}

bool SerialPort::PortOpen() const {
    return port_->isOpen();
}

void SerialPort::setPortOpen(bool open) {
    // Opening an open port or closing a closed one does nothing.
    if (open == port_->isOpen()) return;
    if (!open) {
        port_->close();
        return;
    }
    if (commPort_ < 1) throw SerialPortError("invalid port number");
    // The name is resolved at every open, so a COMn link changed in the meantime takes effect on
    // the next open.
    port_->setPortName(ResolveComPort(commPort_));
    applySettings(port_, settings_);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    // The message starts with the COM number, as in "COM3: " followed by the port's error text.
    if (!port_->open(QIODevice::ReadWrite))
        throw SerialPortError(
            QStringLiteral("COM%1: %2").arg(commPort_).arg(port_->errorString()).toStdString());
}

// Does nothing on a closed port; a refusal is cleared so the error does not stay on the port.
void SerialPort::setRTSEnable(bool on) {
    // A pseudo-terminal has no modem lines; the line works without them.
    if (port_->isOpen() && !port_->setRequestToSend(on)) port_->clearError();
}

void SerialPort::Output(const QString& text) {
    if (!port_->isOpen()) throw SerialPortError("port is not open");
    // Characters the code page lacks go out as '?'.
    const QByteArray bytes = ToLine(text);
    if (port_->write(bytes) != bytes.size()) throw SerialPortError(port_->errorString().toStdString());
    // Out on the line now: the pieces of a long output are timed by their caller.
    port_->flush();
}

QString SerialPort::Input() {
    // Drains everything buffered; bytes still on the line raise a later OnComm.
    return FromLine(port_->readAll());
}

void SerialPort::HoldReceiveEvents() {
    held_ = true;
}

void SerialPort::ReleaseReceiveEvents() {
    if (!held_) return;
    held_ = false;
    // The event is queued rather than emitted here. The lambda checks again in case the port was
    // held again or drained before it runs.
    if (port_->bytesAvailable() > 0)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!held_ && port_->bytesAvailable() > 0) emit OnComm();
            },
            Qt::QueuedConnection);
}

void SerialPort::OpenWithRts(int n) {
    // setCommPort throws on an open port, so this fails before RTS is touched.
    setCommPort(n);
    setPortOpen(true);
    setRTSEnable(true);
}
