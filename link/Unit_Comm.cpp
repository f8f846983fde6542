#include "Unit_Comm.h"

#include "MemoAppender.h"

#include "Frame.h"
#include "Unattended.h"
#include "Unit_wait2.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"
#include "platform/LineText.h"
#include "platform/SerialPort.h"
#include "platform/TcpClient.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <optional>

TForm_Comm* Form_Comm = nullptr;
QString RxBuffer;
int RxDone = 0;
int OnlineDone = 0;
int SendBusy = 0;
std::function<void(const QString&)> OnlineReplyHook;

namespace {
int loggerPort = 54321;

// The memos log every exchange of a session that may run for months.
constexpr int MemoLines = 2000;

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

// The earlier build's mark of a send under way, with its status bar text.
class SendBusyScope {
  public:
    explicit SendBusyScope(QStatusBar* bar) : bar_(bar) {
        SendBusy = 1;
        if (bar_) bar_->showMessage(QStringLiteral("Sending..."));
    }
    ~SendBusyScope() {
        if (bar_) bar_->showMessage(QStringLiteral("Ready"));
        SendBusy = 0;
    }

  private:
    QPointer<QStatusBar> bar_;
};

class BusyScope {
  public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }

  private:
    bool& flag_;
};
} // namespace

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

namespace {
void ShowLinkPort(const QString& text) {
    if (Form_wait2) Form_wait2->Label_port->setText(text);
}
void ShowLinkStatus(const QString& text) {
    if (Form_wait2) Form_wait2->Label_Status->setText(text);
}
} // namespace

TForm_Comm::TForm_Comm(QWidget* parent)
    : QWidget(parent), MSComm1(new SerialPort(this)), IdTCPClient1(new TcpClient(this)),
      Memo_Send(new QPlainTextEdit(this)), Memo_Rx(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("Form_Comm"));
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    IdTCPClient1->setObjectName(QStringLiteral("IdTCPClient1"));
    Memo_Send->setObjectName(QStringLiteral("Memo_Send"));
    SendLines = new MemoAppender(Memo_Send);
    RxLines = new MemoAppender(Memo_Rx);
    Memo_Rx->setObjectName(QStringLiteral("Memo_Rx"));
    for (QPlainTextEdit* memo : {Memo_Send, Memo_Rx}) {
        memo->setMaximumBlockCount(MemoLines);
        memo->setReadOnly(false);
    }
    buildPages();

    // The designed client: no host, the loggers' port, 2 ms reads.
    IdTCPClient1->Port = LoggerTcpPort();
    IdTCPClient1->ReadTimeout = 2;
    IdTCPClient1->ConnectTimeout = 0;
    connect(IdTCPClient1, &TcpClient::OnConnected, this, &TForm_Comm::IdTCPClient1Connected);
    connect(IdTCPClient1, &TcpClient::OnDisconnected, this, &TForm_Comm::IdTCPClient1Disconnected);
    connect(MSComm1, &SerialPort::OnComm, this, &TForm_Comm::MSComm1Comm);
    FormCreate();
}

TForm_Comm::~TForm_Comm() {
    if (Form_Comm == this) Form_Comm = nullptr;
}

namespace {
const QString SendBusyMessage = QStringLiteral("دستور قبلی شما در حال اجرا است.  لطفا صبور باشید. ");
const QString UncarriedMessage =
    QStringLiteral("The command was not sent: the line to the logger cannot carry these characters: ");
}

bool TForm_Comm::RefusedWhileSending() {
    if (!busy_) return false;
    if (CurrentEdition().showsBusyMessage()) ShowMessage(SendBusyMessage);
    return true;
}

TForm_Comm::UserAction::UserAction(TForm_Comm* comm) {
    if (!comm) return;
    if (comm->busy_ || comm->actions_ > 0 || SendBusy != 0) {
        if (CurrentEdition().showsBusyMessage()) ShowMessage(SendBusyMessage);
        return;
    }
    comm_ = comm;
    ++comm_->actions_;
    // A stop asked for earlier stopped what ran then, not this.
    StopFlag = 0;
    comm_->cancelled_ = false;
}

TForm_Comm::UserAction::~UserAction() {
    if (!comm_) return;
    if (--comm_->actions_ == 0 && comm_->cancelled_) {
        comm_->cancelled_ = false;
        StopFlag = 0;
    }
}

TForm_Comm::LineHold::LineHold(TForm_Comm* comm) : comm_(comm), held_(comm && !comm->busy_) {
    if (held_) comm_->busy_ = true;
}

TForm_Comm::LineHold::~LineHold() {
    if (held_) comm_->busy_ = false;
}

void TForm_Comm::CancelExchange() {
    if (!busy_ && actions_ == 0 && SendBusy == 0) return;
    StopFlag = 1;
    cancelled_ = actions_ > 0;
}

QString TForm_Comm::Write2Dev(QString str1, Device_Rec Device1) {
    // One byte per character on the line: a character without a byte would go out as "?" and
    // the logger would reject the frame without a word.
    if (const QString uncarried = UncarriedChars(str1 + Device1.ID); !uncarried.isEmpty()) {
        ShowMessage(UncarriedMessage + uncarried);
        return QStringLiteral("Time Out");
    }
    // A command from a click or timer handled inside another exchange's waits would take over
    // its receive state; it is turned away unsent.
    if (CurrentEdition().showsBusyMessage() && (SendBusy != 0 || busy_)) {
        ShowMessage(SendBusyMessage);
        return QStringLiteral("Time Out");
    }
    if (busy_) return QStringLiteral("Time Out");
    BusyScope busy(busy_);
    BusyCursor waiting;
    std::optional<SendBusyScope> sending;
    if (CurrentEdition().hasSendStatusBar()) sending.emplace(StatusBar1);

    const bool brace = ProgramRec.Header == QLatin1String("{");
    if (brace) str1 = BraceCommand(str1);
    const int copies = Device1.Connection.contains(QLatin1String("wireless")) ? 5 : 1;
    QString result = QStringLiteral("Time Out 2");

    for (int attempt = 0; attempt < ProgramRec.tryCnt; ++attempt) {
        if (StopFlag == 1) break;
        QString reply;
        bool failed = false;
        bool accepted = false;
        try {
            const QString frame = CommandFrame(str1, Device1.ID, brace);
            SendLines->append(frame);
            if (!Device1.IP.contains(QLatin1Char('.')))
                reply = serialAttempt(frame, Device1, copies);
            else
                reply = tcpAttempt(frame, accepted);
        } catch (const std::exception&) {
            failed = true;
        }
        if (failed) {
            result = QStringLiteral("Time Out");
            Pump(ProgramRec.TimeOut3);
            continue;
        }
        // A TCP reply that ended its wait was cleaned and judged there already.
        if (!accepted) reply = CleanStr(reply);
        if (StopFlag == 1) break;
        if (const int wait = WaitBeforeJudging(Device1.ID); wait > 0) Pump(wait);
        if (!accepted && !IsAcceptable(reply)) {
            result = QStringLiteral("Time Out CRC");
            Pump(WaitAfterBadReply());
            continue;
        }
        result = reply;
        if (IsCrcReport(reply, str1)) continue;
        ++ProgramRec.CntRecive;
        break;
    }
    if (StopFlag == 1) result = QStringLiteral("Time Out");
    return result;
}

int TForm_Comm::OwnPortNumber(const QString& IP) {
    if (CurrentEdition().discoversPorts()) {
        const int number = FindNumber(IP.toUpper());
        return number == 0 ? FindComPort0() : number;
    }
    try {
        return ComPortNumber(IP);
    } catch (const std::exception&) {
        return -1;
    }
}

QString TForm_Comm::serialAttempt(const QString& frame, const Device_Rec& Device1, int copies) {
    if (Device1.IP.toUpper().contains(QLatin1String("COM"))) {
        const int own = OwnPortNumber(Device1.IP);
        // A logger is only ever asked on its own port: asked on another, a logger of the same
        // ID there would answer and its days would be stored as this one's.
        if (MSComm1->PortOpen() && own > 0 && own != MSComm1->CommPort()) MSComm1->setPortOpen(false);
        if (!MSComm1->PortOpen()) {
            if (CurrentEdition().discoversPorts()) {
                openClassicPort(own, Device1.IP);
            } else {
                MSComm1->OpenWithRts(ComPortNumber(Device1.IP));
                ShowLinkPort(Device1.IP);
            }
        }
    }
    Pump(50);
    // The reply belongs to the wait below, which starts with an empty buffer.
    MSComm1->HoldReceiveEvents();
    const QString out = SerialOutput(frame, copies);
    if (out.size() > SerialFirstPiece) {
        MSComm1->Output(out.left(SerialFirstPiece));
        PauseWithoutInput(100);
        MSComm1->Output(out.mid(SerialFirstPiece));
    } else {
        MSComm1->Output(out);
    }
    ++ProgramRec.CntSent;
    return readComport(SerialReplyWait);
}

void TForm_Comm::openClassicPort(int number, const QString& IP) {
    // A text without digits opens nothing; the output below then fails the attempt.
    if (number <= 0) return;
    try {
        MSComm1->OpenWithRts(number);
    } catch (const SerialPortError&) {
        ShowMessage(PortOpenFailed);
    }
    ShowLinkPort(IP);
}

QString TForm_Comm::tcpAttempt(const QString& frame, bool& accepted) {
    TcpClient* client = IdTCPClient1;
    if (!client->Connected()) client->Connect();
    if (ProgramRec.TimeOut1 > 0) Pump(ProgramRec.TimeOut1);
    // What is on the line now answers an earlier command that was given up on; taken for this
    // one's reply it would put another command's data in its place.
    client->TakeReceived();
    client->WriteLn(frame);
    ++ProgramRec.CntSent;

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
                if (more.contains(QLatin1Char('#'))) {
                    packet = CleanStr(received);
                    accepted = IsAcceptable(packet);
                }
            }
            return accepted || StopFlag == 1 || !client->Connected();
        },
        tcpReplyWait(client->ReadTimeout));
    if (accepted) return packet;
    received += client->TakeReceived();
    LimitReceived(received);
    return received;
}

QString TForm_Comm::readComport(int t_Out) {
    RxBuffer.clear();
    RxDone = 0;
    QString result = QStringLiteral("Time Out");
    MSComm1->ReleaseReceiveEvents();
    WaitUntil([] { return RxDone != 0 || StopFlag == 1; }, (t_Out / 100 + 1) * 100);
    if (RxDone != 0) result = RxBuffer;
    return result;
}

void TForm_Comm::MSComm1Comm() {
    const QString chunk = MSComm1->Input();
    if (chunk.isEmpty()) return;
    if (StopFlag == 1) RxDone = 1;
    RxBuffer += chunk;
    LimitReceived(RxBuffer);
    if (!chunk.contains(QLatin1Char('#'))) return;
    if (PacketCRC(CleanStr(RxBuffer)) == 0) RxDone = 1;
    if (RxBuffer.contains(QLatin1String("Message"))) RxDone = 1;
    if (RxBuffer.contains(QLatin1String("Online")) && OnlineDone == 0) {
        RxBuffer = CleanStr(RxBuffer);
        if (PacketCRC(RxBuffer) == 0) {
            OnlineDone = 1;
            if (OnlineReplyHook) OnlineReplyHook(RxBuffer);
        }
    }
}

bool TForm_Comm::Connect2Lan(const QString& IP) {
    // Replacing the client under a waiting exchange would pull its line away.
    if (busy_) return false;
    if (CurrentEdition().keepsLanLine() && IdTCPClient1->Connected()) {
        // The earlier build keeps a line that is open to the same host.
        if (IdTCPClient1->Host == IP) return true;
        Mydisconnect();
        Pump(200);
    }
    BusyScope busy(busy_);
    TcpClient* client = nullptr;
    try {
        if (IdTCPClient1->Connected()) IdTCPClient1->Disconnect();
        delete IdTCPClient1;
        IdTCPClient1 = nullptr;
        client = new TcpClient(this);
        client->setObjectName(QStringLiteral("IdTCPClient1"));
        IdTCPClient1 = client;
        client->Port = LoggerTcpPort();
        client->ReadTimeout = 10;
        client->Host = IP;
        client->ConnectTimeout = 1000;
        QCoreApplication::processEvents();
    } catch (const std::exception&) {
        return false;
    }
    try {
        WhileBusy([client] { client->Connect(); });
    } catch (const std::exception&) {
        Notice(CurrentEdition().cannotConnectText() + IP);
        ShowLinkStatus(QStringLiteral("Status:Disconnected"));
        ShowLinkPort(QStringLiteral("IP:") + IP);
        return false;
    }
    setWindowTitle(QStringLiteral("Connected"));
    ShowLinkStatus(QStringLiteral("Status:Connected"));
    ShowLinkPort(QStringLiteral("IP:") + IP);
    return true;
}

QString TForm_Comm::ReadBuffer(TcpClient* IdTCPClient2) {
    return IdTCPClient2->ReadUntilQuiet(ReceiveLimit);
}

QString TForm_Comm::CleanStr(const QString& s1) {
    return CleanPacket(s1);
}

void TForm_Comm::ProcessLan(const QString& strLan) {
    for (const QString& packet : SplitLanPackets(strLan))
        get_Rx_Packet(packet);
}

int TForm_Comm::get_Rx_Packet(const QString& str1) {
    RxLines->append(str1);
    RxLines->flush();
    if (str1.contains(QLatin1String("Message"))) MessageDlg(str1, BoxKind::Information, btnOK | btnCancel);
    return 0;
}

void ResetUnitComm() {
    RxBuffer.clear();
    RxDone = 0;
    OnlineDone = 0;
    SendBusy = 0;
    OnlineReplyHook = nullptr;
}

QString ShowDeviceMessage(const QString& reply) {
    if (reply.contains(QLatin1String("Message"))) ShowMessage(reply);
    return reply;
}

void TForm_Comm::IdTCPClient1Connected() {
    setWindowTitle(QStringLiteral("Connect"));
}

void TForm_Comm::IdTCPClient1Disconnected() {
    if (CurrentEdition().showsLanDisconnect()) ShowMessage(QStringLiteral("dc"));
}
