/*
 * Wraps a QSerialPort owned as a child and opens it on the device that ResolveComPort gives for
 * the stored port number, always at 9600 baud, 8N1, without flow control. Arriving data raises
 * OnComm unless receive events are held. Releasing a hold raises the event again through a queued
 * call when bytes waited meanwhile. Output and Input move text as Latin-1 bytes, and failures are
 * thrown as SerialPortError.
 */
#include "SerialPort.h"

#include "Ports.h"

#include <QSerialPort>

SerialPort::SerialPort(QObject* parent) : QObject(parent), port_(new QSerialPort(this)) {
    connect(port_, &QSerialPort::readyRead, this, [this] {
        // held_ only suppresses the event; the bytes stay in the port's buffer until Input reads
        // them.
        if (!held_) emit OnComm();
    });
}

SerialPort::~SerialPort() = default;

void SerialPort::setCommPort(int n) {
    if (port_->isOpen()) throw SerialPortError("port is open");
    commPort_ = n;
}

bool SerialPort::PortOpen() const {
    return port_->isOpen();
}

void SerialPort::setPortOpen(bool open) {
    if (open == port_->isOpen()) return;
    if (!open) {
        port_->close();
        return;
    }
    if (commPort_ < 1) throw SerialPortError("invalid port number");
    port_->setPortName(ResolveComPort(commPort_));
    port_->setBaudRate(QSerialPort::Baud9600);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite))
        throw SerialPortError(
            QStringLiteral("COM%1: %2").arg(commPort_).arg(port_->errorString()).toStdString());
}

void SerialPort::setRTSEnable(bool on) {
    // A pseudo-terminal has no modem lines; the line works without them.
    if (port_->isOpen() && !port_->setRequestToSend(on)) port_->clearError();
}

void SerialPort::Output(const QString& text) {
    if (!port_->isOpen()) throw SerialPortError("port is not open");
    const QByteArray bytes = text.toLatin1();
    if (port_->write(bytes) != bytes.size()) throw SerialPortError(port_->errorString().toStdString());
    // Out on the line now: the pieces of a long output are timed by their caller.
    port_->flush();
}

QString SerialPort::Input() {
    return QString::fromLatin1(port_->readAll());
}

void SerialPort::HoldReceiveEvents() {
    held_ = true;
}

void SerialPort::ReleaseReceiveEvents() {
    if (!held_) return;
    held_ = false;
    // The call is queued so the event reaches slots from the event loop rather than inside the
    // releasing call; the check is repeated there because a new hold or a read of the bytes may
    // come first.
    if (port_->bytesAvailable() > 0)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!held_ && port_->bytesAvailable() > 0) emit OnComm();
            },
            Qt::QueuedConnection);
}
