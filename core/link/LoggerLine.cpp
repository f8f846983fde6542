#include "LoggerLine.h"

#include "Edition.h"
#include "Frame.h"
#include "Unattended.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Convert.h"
#include "platform/EventWait.h"
#include "platform/LineText.h"
#include "platform/MessageBoxes.h"
#include "platform/Ports.h"
#include "platform/SerialPort.h"
#include "platform/TcpClient.h"

#include <QCoreApplication>
#include <optional>

std::function<void(const QString&)> OnlineReplyHook;

namespace {
int loggerPort = 54321;

// The serial wait of one attempt.
constexpr int SerialReplyWait = 2500;

// The original read a TCP reply in up to 4 reads, each ending after a silence of the read
// time-out, with 200 ms between them, after a first 100 ms: the wait may last as long.
int tcpReplyWait(int readTimeout) {
    return 100 + 3 * 200 + 4 * qMax(readTimeout, 1);
}

// The earlier build's port message when the send routine cannot open the serial port.
const QString PortOpenFailed = QStringLiteral("!نمی توانم پورت را باز کنم ") + QLatin1Char('\r') +
                               QStringLiteral("           :موارد زیر را بررسی نمایید ") + QLatin1Char('\r') +
                               QStringLiteral("   برنامه دیگری از پورت استفاده میکند؟ -") +
                               QLatin1Char('\r') +
                               QStringLiteral("           برنامه دو بار اجرا شده است؟ -") +
                               QLatin1Char('\r') + QStringLiteral(" تنظیمات پورت به درستی انجام نشده است؟ -");

class BusyScope {
  public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }

  private:
    bool& flag_;
};
} // namespace

// The earlier build's mark of a send under way, with its status bar text.
class SendBusyScope {
  public:
    explicit SendBusyScope(LoggerLine& line) : line_(line) {
        line_.sendBusy = 1;
        emit line_.sendStatusShown(QStringLiteral("Sending..."));
    }
    ~SendBusyScope() {
        emit line_.sendStatusShown(QStringLiteral("Ready"));
        line_.sendBusy = 0;
    }

  private:
    LoggerLine& line_;
};

int WaitBeforeJudging(const QString& id) {
    return CurrentEdition().pauseBeforeJudging(id);
}

int WaitAfterBadReply() {
    return CurrentEdition().pauseAfterBadReply();
}

int LoggerTcpPort() {
    return loggerPort;
}
void SetLoggerTcpPortForTests(int port) {
    loggerPort = port;
}

QString ReplyText(const Attempt& attempt) {
    switch (attempt.status) {
    case AttemptStatus::Ok:
    case AttemptStatus::CrcReport:
        return attempt.reply;
    case AttemptStatus::NoReply:
    case AttemptStatus::BadChecksum:
        return QStringLiteral("Time Out CRC");
    case AttemptStatus::SendFailed:
    case AttemptStatus::Stopped:
    case AttemptStatus::Refused:
        return QStringLiteral("Time Out");
    case AttemptStatus::NotTried:
        break;
    }
    return QStringLiteral("Time Out 2");
}

LoggerLine::LoggerLine(QObject* parent)
    : QObject(parent), serialPort(new SerialPort(this)), tcpClient(new TcpClient(this)) {
    setObjectName(QStringLiteral("LoggerLine"));
    serialPort->setObjectName(QStringLiteral("MSComm1"));
    tcpClient->setObjectName(QStringLiteral("IdTCPClient1"));
    // The designed client: no host, the loggers' port, 2 ms reads.
    tcpClient->Port = LoggerTcpPort();
    tcpClient->ReadTimeout = 2;
    tcpClient->ConnectTimeout = 0;
    connect(tcpClient, &TcpClient::OnConnected, this, &LoggerLine::tcpConnected);
    connect(tcpClient, &TcpClient::OnDisconnected, this, &LoggerLine::tcpDisconnected);
    connect(serialPort, &SerialPort::OnComm, this, &LoggerLine::serialReceived);
}

LoggerLine::~LoggerLine() = default;

namespace {
const QString SendBusyMessage = QStringLiteral("دستور قبلی شما در حال اجرا است.  لطفا صبور باشید. ");
const QString UncarriedMessage =
    QStringLiteral("The command was not sent: the line to the logger cannot carry these characters: ");
} // namespace

QString LineBusyMessage() {
    return SendBusyMessage;
}

bool LoggerLine::RefusedWhileSending() {
    if (!busy_) return false;
    if (CurrentEdition().showsBusyMessage()) ShowMessage(SendBusyMessage);
    return true;
}

bool LoggerLine::RefusedWhileBusy() {
    if (!busy_ && actions_ == 0 && sendBusy == 0) return false;
    if (CurrentEdition().showsBusyMessage()) ShowMessage(SendBusyMessage);
    return true;
}

LoggerLine::UserAction::UserAction(LoggerLine* line) {
    if (!line) return;
    if (line->busy_ || line->actions_ > 0 || line->sendBusy != 0) {
        if (CurrentEdition().showsBusyMessage()) ShowMessage(SendBusyMessage);
        return;
    }
    line_ = line;
    ++line_->actions_;
    // A stop asked for earlier stopped what ran then, not this.
    StopFlag = 0;
    line_->cancelled_ = false;
}

LoggerLine::UserAction::~UserAction() {
    if (!line_) return;
    if (--line_->actions_ == 0 && line_->cancelled_) {
        line_->cancelled_ = false;
        StopFlag = 0;
    }
}

LoggerLine::LineHold::LineHold(LoggerLine* line) : line_(line), held_(line && !line->busy_) {
    if (held_) line_->busy_ = true;
}

LoggerLine::LineHold::~LineHold() {
    if (held_) line_->busy_ = false;
}

void LoggerLine::CancelExchange() {
    if (!busy_ && actions_ == 0 && sendBusy == 0) return;
    StopFlag = 1;
    cancelled_ = actions_ > 0;
}

QString LoggerLine::SendCommand(QString command, const LineAddress& device) {
    return ReplyText(Transfer(std::move(command), device));
}

Attempt LoggerLine::Transfer(QString command, const LineAddress& device) {
    // One byte per character on the line: a character without a byte would go out as "?" and
    // the logger would reject the frame without a word.
    if (const QString uncarried = UncarriedChars(command + device.ID); !uncarried.isEmpty()) {
        ShowMessage(UncarriedMessage + uncarried);
        return {AttemptStatus::Refused, {}};
    }
    // A command from a click or timer handled inside another exchange's waits would take over
    // its receive state; it is turned away unsent.
    if (CurrentEdition().showsBusyMessage() && (sendBusy != 0 || busy_)) {
        ShowMessage(SendBusyMessage);
        return {AttemptStatus::Refused, {}};
    }
    if (busy_) return {AttemptStatus::Refused, {}};
    // Each attempt would wait out a connect to a host that drops the packets.
    if (device.address.contains(QLatin1Char('.')) && !tcpClient->Connected() && HostResting(tcpClient->Host))
        return {AttemptStatus::SendFailed, {}};
    BusyScope busy(busy_);
    BusyCursor waiting;
    std::optional<SendBusyScope> sending;
    if (CurrentEdition().hasSendStatusBar()) sending.emplace(*this);

    const bool brace = Settings.Header == QLatin1String("{");
    if (brace) command = BraceCommand(command);
    const int copies = device.Connection.contains(QLatin1String("wireless")) ? 5 : 1;
    Attempt result;

    for (int attempt = 0; attempt < Settings.retryCount; ++attempt) {
        if (StopFlag == 1) break;
        const Attempt last = Exchange(command, device, brace, copies);
        if (last.status == AttemptStatus::Stopped) break;
        result = last;
        if (last.status == AttemptStatus::SendFailed) {
            if (device.address.contains(QLatin1Char('.')) && HostResting(tcpClient->Host)) break;
            Pump(Settings.resendPause);
            continue;
        }
        if (last.status == AttemptStatus::NoReply || last.status == AttemptStatus::BadChecksum) {
            Pump(WaitAfterBadReply());
            continue;
        }
        if (last.status == AttemptStatus::CrcReport) continue;
        ++Settings.receivedCount;
        break;
    }
    if (StopFlag == 1) result = {AttemptStatus::Stopped, {}};
    return result;
}

Attempt LoggerLine::Exchange(const QString& command, const LineAddress& device, bool brace, int copies) {
    QString reply;
    bool failed = false;
    bool accepted = false;
    bool answered = false;
    try {
        const QString frame = CommandFrame(command, device.ID, brace);
        emit frameSent(frame);
        if (!device.address.contains(QLatin1Char('.'))) {
            reply = serialAttempt(frame, device, copies, answered);
        } else {
            reply = tcpAttempt(frame, accepted);
            answered = !reply.isEmpty();
        }
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) return {AttemptStatus::SendFailed, {}};
    // A TCP reply that ended its wait was cleaned and judged there already.
    if (!accepted) reply = CleanPacket(reply);
    if (StopFlag == 1) return {AttemptStatus::Stopped, reply};
    if (const int wait = WaitBeforeJudging(device.ID); wait > 0) Pump(wait);
    if (!accepted && !IsAcceptable(reply))
        return {answered ? AttemptStatus::BadChecksum : AttemptStatus::NoReply, reply};
    if (IsCrcReport(reply, command)) return {AttemptStatus::CrcReport, reply};
    return {AttemptStatus::Ok, reply};
}

int LoggerLine::OwnPortNumber(const QString& IP) {
    return CurrentEdition().serialPortNumber(IP);
}

QString LoggerLine::serialAttempt(const QString& frame, const LineAddress& device, int copies,
                                  bool& answered) {
    if (device.address.toUpper().contains(QLatin1String("COM"))) {
        const int own = OwnPortNumber(device.address);
        // A logger is only ever asked on its own port: asked on another, a logger of the same
        // ID there would answer and its days would be stored as this one's.
        if (serialPort->PortOpen() && own > 0 && own != serialPort->CommPort())
            serialPort->setPortOpen(false);
        if (!serialPort->PortOpen()) {
            if (CurrentEdition().discoversPorts()) {
                openDiscoveredPort(own, device.address);
            } else {
                serialPort->OpenWithRts(ComPortNumber(device.address));
                emit portShown(device.address);
            }
        }
    }
    Pump(50);
    // The reply belongs to the wait below, which starts with an empty buffer.
    serialPort->HoldReceiveEvents();
    const QString out = SerialOutput(frame, copies);
    if (out.size() > SerialFirstPiece) {
        serialPort->Output(out.left(SerialFirstPiece));
        PauseWithoutInput(100);
        serialPort->Output(out.mid(SerialFirstPiece));
    } else {
        serialPort->Output(out);
    }
    ++Settings.sentCount;
    const QString reply = ReadSerialReply(SerialReplyWait);
    // A serial wait ends early only on a valid packet: anything else waits out the time.
    answered = replyComplete != 0 || !receivedText.isEmpty();
    return reply;
}

void LoggerLine::openDiscoveredPort(int number, const QString& IP) {
    // A text without digits opens nothing; the output below then fails the attempt.
    if (number <= 0) return;
    try {
        serialPort->OpenWithRts(number);
    } catch (const SerialPortError&) {
        Notice(PortOpenFailed, PortOpenFailed + QLatin1Char('\n') + IP);
    }
    emit portShown(IP);
}

QString LoggerLine::tcpAttempt(const QString& frame, bool& accepted) {
    TcpClient* client = tcpClient;
    if (!client->Connected()) connectClient(client);
    if (Settings.tcpPause > 0) Pump(Settings.tcpPause);
    // What is on the line now answers an earlier command that was given up on; taken for this
    // one's reply it would put another command's data in its place.
    client->TakeReceived();
    client->WriteLn(frame);
    ++Settings.sentCount;

    // Everything this attempt receives is kept, so a reply in several parts is whole; the
    // wait ends as soon as it holds an acceptable packet, which is then the attempt's reply.
    QString received;
    QString packet;
    accepted = false;
    WaitUntil(
        [&] {
            // Looked at several times per exchange; most times nothing has come.
            const QString more = client->HasReceived() ? client->TakeReceived() : QString();
            if (!more.isEmpty()) {
                received += more;
                LimitReceived(received);
                if (more.contains(QLatin1Char('#'))) accepted = TakeAcceptablePacket(received, packet);
            }
            return accepted || StopFlag == 1 || !client->Connected();
        },
        tcpReplyWait(client->ReadTimeout));
    if (accepted) return packet;
    received += client->TakeReceived();
    LimitReceived(received);
    return received;
}

QString LoggerLine::ReadSerialReply(int timeoutMs) {
    receivedText.clear();
    replyComplete = 0;
    QString result = QStringLiteral("Time Out");
    serialPort->ReleaseReceiveEvents();
    WaitUntil([this] { return replyComplete != 0 || StopFlag == 1; }, (timeoutMs / 100 + 1) * 100);
    if (replyComplete != 0) result = receivedText;
    return result;
}

void LoggerLine::serialReceived() {
    const QString chunk = serialPort->Input();
    if (chunk.isEmpty()) return;
    if (StopFlag == 1) replyComplete = 1;
    receivedText += chunk;
    LimitReceived(receivedText);
    if (!chunk.contains(QLatin1Char('#'))) return;
    if (PacketCRC(CleanPacket(receivedText)) == 0) replyComplete = 1;
    if (receivedText.contains(QLatin1String("Message"))) replyComplete = 1;
    if (receivedText.contains(QLatin1String("Online")) && onlineDone == 0) {
        receivedText = CleanPacket(receivedText);
        if (PacketCRC(receivedText) == 0) {
            onlineDone = 1;
            if (OnlineReplyHook) OnlineReplyHook(receivedText);
        }
    }
}

bool LoggerLine::ConnectLan(const QString& IP) {
    // Replacing the client under a waiting exchange would pull its line away.
    if (busy_) return false;
    if (CurrentEdition().keepsLanLine() && tcpClient->Connected()) {
        // The earlier build keeps a line that is open to the same host.
        if (tcpClient->Host == IP) return true;
        DropTcpClient();
        Pump(200);
    }
    BusyScope busy(busy_);
    TcpClient* client = nullptr;
    try {
        if (tcpClient->Connected()) tcpClient->Disconnect();
        delete tcpClient;
        tcpClient = nullptr;
        client = new TcpClient(this);
        client->setObjectName(QStringLiteral("IdTCPClient1"));
        tcpClient = client;
        client->Port = LoggerTcpPort();
        client->ReadTimeout = 10;
        client->Host = IP;
        client->ConnectTimeout = 1000;
        Pump(0);
    } catch (const std::exception&) {
        return false;
    }
    if (HostResting(IP)) {
        // Told of when its connect timed out; the sends that follow give up at once.
        emit statusShown(QStringLiteral("Status:Disconnected"));
        emit portShown(QStringLiteral("IP:") + IP);
        return false;
    }
    try {
        WhileBusy([this, client] { connectClient(client); });
    } catch (const std::exception&) {
        Notice(CurrentEdition().cannotConnectText() + IP);
        emit statusShown(QStringLiteral("Status:Disconnected"));
        emit portShown(QStringLiteral("IP:") + IP);
        return false;
    }
    emit captionShown(QStringLiteral("Connected"));
    emit statusShown(QStringLiteral("Status:Connected"));
    emit portShown(QStringLiteral("IP:") + IP);
    return true;
}

bool LoggerLine::HostResting(const QString& host) const {
    if (!StartedByNobody()) return false;
    const auto silent = silentHosts_.constFind(host);
    return silent != silentHosts_.constEnd() && Now() < silent->addSecs(SilentHostRestMinutes * 60);
}

void LoggerLine::connectClient(TcpClient* client) {
    const QString host = client->Host;
    try {
        client->Connect();
    } catch (const TcpConnectTimeout&) {
        silentHosts_.insert(host, Now());
        throw;
    }
    silentHosts_.remove(host);
}

void LoggerLine::DropTcpClient() {
    if (tcpClient->Connected()) tcpClient->Disconnect();
    // A fresh client stands in for the freed one, so nothing ever holds a dangling client.
    TcpClient* old = tcpClient;
    tcpClient = new TcpClient(this);
    tcpClient->setObjectName(QStringLiteral("IdTCPClient1"));
    tcpClient->Port = LoggerTcpPort();
    delete old;
    Pump(200);
}

bool LineDownloadLink::LanConnected() {
    return line_.tcpClient && line_.tcpClient->Connected();
}

void LineDownloadLink::DisconnectLan() {
    // The line belongs to the exchange that is waiting on it.
    if (line_.ExchangeInProgress()) return;
    if (line_.tcpClient) line_.tcpClient->Disconnect();
}
