#include "BrannicWindow.h"
#include "MemoAppender.h"

#include "Forms.h"

#include "Convert.h"
#include "Dialogs.h"
#include "LanCommands.h"
#include "LineText.h"
#include "TypedText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace brannic {

QString ComPending;
BrannicWindow* brannicWindow = nullptr;

namespace {

// A failed port, connection or number ends the handler in the error box; nothing was sent.
template <class F> void Handle(F&& handler) {
    try {
        handler();
    } catch (const EConvertError& e) {
        ShowErrorBox(e.message());
    } catch (const SerialPortError& e) {
        ShowErrorBox(QString::fromStdString(e.what()));
    } catch (const TcpError& e) {
        ShowErrorBox(QString::fromStdString(e.what()));
    }
}

// A log entry may hold the module's line ends; the log shows them as line breaks.
void AddEntry(QPlainTextEdit* memo, QString entry) {
    entry.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    entry.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    memo->appendPlainText(entry);
    KeepMemoWithin(memo, LogMemoChars);
}

QPushButton* Button(const char* name, const char* caption) {
    return Named(new QPushButton(QLatin1String(caption)), name);
}

QLineEdit* Edit(const char* name, const char* text) {
    return Named(new QLineEdit(QLatin1String(text)), name);
}

QPlainTextEdit* Memo(const char* name, const char* text) {
    auto* memo = Named(new QPlainTextEdit(QLatin1String(text)), name);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

} // namespace

BrannicWindow::BrannicWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    ComPending.clear();
    buildWindow();

    serialPort = Named(new SerialPort(this), "MSComm1");
    connect(serialPort, &SerialPort::OnComm, this, [this] { Handle([this] { serialPortReceived(); }); });

    tcpClient = Named(new TcpClient(this), "IdTCPClient1");
    tcpClient->Port = 0;
    tcpClient->ReadTimeout = TcpTimeout;
    tcpClient->ConnectTimeout = TcpTimeout;
    connect(tcpClient, &TcpClient::OnConnected, this, &BrannicWindow::tcpClientConnected);
    connect(tcpClient, &TcpClient::OnDisconnected, this, &BrannicWindow::tcpClientDisconnected);

    lanReadTimer = Named(new QTimer(this), "Timer1");
    lanReadTimer->setInterval(500);
    connect(lanReadTimer, &QTimer::timeout, this, &BrannicWindow::lanReadTimerTimeout);
    serialShowTimer = Named(new QTimer(this), "Timer2");
    serialShowTimer->setInterval(600);
    connect(serialShowTimer, &QTimer::timeout, this, &BrannicWindow::serialShowTimerTimeout);
    lanReadTimer->start();
    serialShowTimer->start();

    FormCreate();
}

BrannicWindow::~BrannicWindow() {
    if (brannicWindow == this) brannicWindow = nullptr;
}

void BrannicWindow::buildWindow() {
    setWindowTitle(QStringLiteral("QLX_LAN Setting"));
    setLayoutDirection(Qt::LeftToRight);

    GB_Com = Named(new QGroupBox(QStringLiteral("Serial Port")), "GB_Com");
    Edit_commport = Edit("Edit_commport", "1");
    Edit_Setting = Edit("Edit_Setting", "9600,n,8,1");
    Btn_Open_Com = Button("Btn_Open_Com", "Open");
    closePortButton = Button("Button3", "Close");
    Btn_SetIP = Button("Btn_SetIP", "Set IP");
    E_IP_Com = Edit("E_IP_Com", "192.168.1.10");
    BTN_MASK_Com = Button("BTN_MASK_Com", "Set Mask");
    E_Mask_com = Edit("E_Mask_com", "255.255.255.0");
    BTN_GateWay_Com = Button("BTN_GateWay_Com", "GateWay");
    E_GateWay_com = Edit("E_GateWay_com", "192.168.1.1");
    Btn_Mac_com = Button("Btn_Mac_com", "Set MAC");
    E_Mac_Com = Edit("E_Mac_Com", "0.22.33.44.55.66");
    Btn_Send_Com = Button("Btn_Send_Com", "Send");
    E_Send_Com = Edit("E_Send_Com", "!setting();");
    Btn_Port_Com = Button("Btn_Port_Com", "Set Port");
    E_port_Com = Edit("E_port_Com", "54321");
    Memo_Com = Memo("Memo_Com", "Serial");
    clearSerialButton = Button("Button1", "Clear");

    auto* com = new QGridLayout(GB_Com);
    com->addWidget(Edit_commport, 0, 0);
    com->addWidget(Edit_Setting, 0, 1);
    com->addWidget(Btn_Open_Com, 0, 2);
    com->addWidget(closePortButton, 0, 3);
    const std::pair<QPushButton*, QLineEdit*> comRows[] = {
        {Btn_SetIP, E_IP_Com},    {BTN_MASK_Com, E_Mask_com}, {BTN_GateWay_Com, E_GateWay_com},
        {Btn_Mac_com, E_Mac_Com}, {Btn_Port_Com, E_port_Com}, {Btn_Send_Com, E_Send_Com},
    };
    int row = 1;
    for (const auto& [button, edit] : comRows) {
        com->addWidget(button, row, 0);
        com->addWidget(edit, row++, 1, 1, 3);
    }
    com->addWidget(Memo_Com, row++, 0, 1, 4);
    com->addWidget(clearSerialButton, row, 0);

    GB_Lan = Named(new QGroupBox(QStringLiteral("Lan")), "GB_Lan");
    Btn_Connect_Lan = Button("Btn_Connect_Lan", "Connect");
    E_Host_IP_Lan = Edit("E_Host_IP_Lan", "192.168.1.10");
    disconnectButton = Button("Button5", "Disconnect");
    Btn_IP_Lan = Button("Btn_IP_Lan", "Set IP");
    E_IP_Lan = Edit("E_IP_Lan", "192.168.1.10");
    BTN_MASK_LAN = Button("BTN_MASK_LAN", "Set Mask");
    E_Mask_lan = Edit("E_Mask_lan", "255.255.255.0");
    BtnGateWay_lan = Button("BtnGateWay_lan", "Gateway");
    E_Gateway_lan = Edit("E_Gateway_lan", "192.168.1.1");
    Btn_Mac_Lan = Button("Btn_Mac_Lan", "Set MAC");
    E_Mac_Lan = Edit("E_Mac_Lan", "0.22.33.44.55.66");
    Btn_Send_Lan = Button("Btn_Send_Lan", "Send");
    E_Send_Lan = Edit("E_Send_Lan", "test");
    Btn_Port_Lan = Button("Btn_Port_Lan", "Set Port");
    E_Port_Lan = Edit("E_Port_Lan", "54321");
    Memo_lan = Memo("Memo_lan", "Lan\n");
    clearLanButton = Button("Button2", "Clear");
    readLanButton = Button("Button4", "read lan");

    auto* lan = new QGridLayout(GB_Lan);
    lan->addWidget(Btn_Connect_Lan, 0, 0);
    lan->addWidget(E_Host_IP_Lan, 0, 1, 1, 2);
    lan->addWidget(disconnectButton, 0, 3);
    const std::pair<QPushButton*, QLineEdit*> lanRows[] = {
        {Btn_IP_Lan, E_IP_Lan},   {BTN_MASK_LAN, E_Mask_lan}, {BtnGateWay_lan, E_Gateway_lan},
        {Btn_Mac_Lan, E_Mac_Lan}, {Btn_Port_Lan, E_Port_Lan}, {Btn_Send_Lan, E_Send_Lan},
    };
    row = 1;
    for (const auto& [button, edit] : lanRows) {
        lan->addWidget(button, row, 0);
        lan->addWidget(edit, row++, 1, 1, 3);
    }
    lan->addWidget(Memo_lan, row++, 0, 1, 4);
    lan->addWidget(clearLanButton, row, 0);
    lan->addWidget(readLanButton, row, 3);

    // The port commands exist on the module but are kept out of reach.
    for (QWidget* w : std::initializer_list<QWidget*>{Btn_Port_Com, E_port_Com, Btn_Port_Lan, E_Port_Lan})
        w->hide();

    auto* central = new QWidget(this);
    auto* halves = new QHBoxLayout(central);
    halves->addWidget(GB_Com);
    halves->addWidget(GB_Lan);
    setCentralWidget(central);

    portStatusBar = Named(new QStatusBar(this), "StatusBar1");
    portStatusBar->addWidget(new QLabel(QStringLiteral("Ver:91/12/8")), 1);
    setStatusBar(portStatusBar);
    resize(760, 480);

    const std::pair<QPushButton*, void (BrannicWindow::*)()> handlers[] = {
        {Btn_Open_Com, &BrannicWindow::Btn_Open_ComClick},
        {closePortButton, &BrannicWindow::closePortClick},
        {Btn_SetIP, &BrannicWindow::Btn_},
        {BTN_MASK_Com, &BrannicWindow::BTN_MASK_ComClick},
        {BTN_GateWay_Com, &BrannicWindow::BTN_GateWay_ComClick},
        {Btn_Mac_com, &BrannicWindow::Btn_Mac_comClick},
        {Btn_Port_Com, &BrannicWindow::Btn_Port_ComClick},
        {Btn_Send_Com, &BrannicWindow::Btn_Send_ComClick},
        {clearSerialButton, &BrannicWindow::clearSerialClick},
        {Btn_Connect_Lan, &BrannicWindow::Btn_Connect_LanClick},
        {disconnectButton, &BrannicWindow::disconnectClick},
        {Btn_IP_Lan, &BrannicWindow::Btn_IP_LanClick},
        {BTN_MASK_LAN, &BrannicWindow::BTN_MASK_LANClick},
        {BtnGateWay_lan, &BrannicWindow::BtnGateWay_lanClick},
        {Btn_Mac_Lan, &BrannicWindow::Btn_Mac_LanClick},
        {Btn_Port_Lan, &BrannicWindow::Btn_Port_LanClick},
        {Btn_Send_Lan, &BrannicWindow::Btn_Send_LanClick},
        {clearLanButton, &BrannicWindow::clearLanClick},
        {readLanButton, &BrannicWindow::readLanClick},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this,
                [this, h = handler] { Handle([this, h] { (this->*h)(); }); });
}

void BrannicWindow::FormCreate() {
    // Reading by hand is only needed when the timer does not read.
    if (lanReadTimer->isActive()) readLanButton->hide();
}

// ---- serial side

void BrannicWindow::Btn_Open_ComClick() {
    const QString text = AsciiDigits(Edit_commport->text()).trimmed();
    bool fits = false;
    text.toInt(&fits);
    if (!fits && !text.isEmpty() && RefusedChars(text, IsAsciiDigit).isEmpty()) {
        ShowMessage(QStringLiteral("%1 is too large to be a port number.").arg(text));
        return;
    }
    const int port = StrToInt(text);
    serialPort->setCommPort(port);
    serialPort->setSettings(Edit_Setting->text());
    serialPort->setPortOpen(true);
}

void BrannicWindow::closePortClick() {
    if (serialPort->PortOpen()) serialPort->setPortOpen(false);
}

std::optional<QString> BrannicWindow::Value(const char* keyword, const QLineEdit* box) {
    const QString value = AsciiDigits(box->text());
    if (const auto refused = RefusedValue(keyword, value)) {
        ShowMessage(*refused);
        return std::nullopt;
    }
    return value;
}

std::optional<QString> BrannicWindow::FreeText(const QLineEdit* box) {
    const QString text = AsciiDigits(box->text());
    const QString uncarried = UncarriedChars(text);
    if (!uncarried.isEmpty()) {
        ShowMessage(
            QStringLiteral("The line cannot carry these characters: %1\nNothing was sent.").arg(uncarried));
        return std::nullopt;
    }
    return text;
}

void BrannicWindow::writeSerial(const QString& text) {
    serialPort->Output(text);
}

void BrannicWindow::Btn_() {
    if (const auto value = Value(CmdIP, E_IP_Com)) writeSerial(SerialCommand(CmdIP, *value));
}

void BrannicWindow::BTN_MASK_ComClick() {
    if (const auto value = Value(CmdMask, E_Mask_com)) writeSerial(SerialCommand(CmdMask, *value));
}

void BrannicWindow::BTN_GateWay_ComClick() {
    if (const auto value = Value(CmdGateway, E_GateWay_com)) writeSerial(SerialCommand(CmdGateway, *value));
}

void BrannicWindow::Btn_Mac_comClick() {
    if (const auto value = Value(CmdMac, E_Mac_Com)) writeSerial(SerialCommand(CmdMac, *value));
}

void BrannicWindow::Btn_Port_ComClick() {
    if (const auto value = Value(CmdPort, E_port_Com)) writeSerial(SerialCommand(CmdPort, *value));
}

void BrannicWindow::Btn_Send_ComClick() {
    if (const auto text = FreeText(E_Send_Com)) writeSerial(*text);
}

void BrannicWindow::serialPortReceived() {
    const QString chunk = serialPort->Input();
    // Pending text is shown once the line has been quiet for the timer's whole interval.
    serialShowTimer->stop();
    serialShowTimer->start();
    if (const std::optional<QString> entry = CollectSerial(ComPending, chunk)) AddEntry(Memo_Com, *entry);
}

void BrannicWindow::serialShowTimerTimeout() {
    if (ComPending.isEmpty()) return;
    AddEntry(Memo_Com, ComPending);
    ComPending.clear();
}

void BrannicWindow::clearSerialClick() {
    Memo_Com->clear();
}

// ---- TCP side

void BrannicWindow::Btn_Connect_LanClick() {
    const int port = StrToInt(AsciiDigits(E_Port_Lan->text()));
    const QString host = AsciiDigits(E_Host_IP_Lan->text());
    if (tcpClient->Connected()) tcpClient->Disconnect();
    tcpClient->Host = host;
    tcpClient->Port = port;
    try {
        // A port number outside the TCP range would otherwise be cut down to some other port.
        if (port < 1 || port > 65535) throw TcpError("invalid port");
        BusyCursor waiting;
        tcpClient->Connect();
    } catch (const TcpError&) {
        ShowMessage(QStringLiteral("can not connect to this  IP: ") + host);
    }
}

void BrannicWindow::disconnectClick() {
    tcpClient->Disconnect();
}

void BrannicWindow::tcpClientConnected() {
    setWindowTitle(QStringLiteral("Connected"));
}

void BrannicWindow::tcpClientDisconnected() {
    setWindowTitle(QStringLiteral("dis Connected"));
}

void BrannicWindow::writeLan(const QString& line) {
    tcpClient->WriteLn(line);
}

void BrannicWindow::Btn_IP_LanClick() {
    if (const auto value = Value(CmdIP, E_IP_Lan)) writeLan(LanCommand(CmdIP, *value));
}

void BrannicWindow::BTN_MASK_LANClick() {
    if (const auto value = Value(CmdMask, E_Mask_lan)) writeLan(LanCommand(CmdMask, *value));
}

void BrannicWindow::BtnGateWay_lanClick() {
    if (const auto value = Value(CmdGateway, E_Gateway_lan)) writeLan(LanCommand(CmdGateway, *value));
}

void BrannicWindow::Btn_Mac_LanClick() {
    if (const auto value = Value(CmdMac, E_Mac_Lan)) writeLan(LanCommand(CmdMac, *value));
}

void BrannicWindow::Btn_Port_LanClick() {
    if (const auto value = Value(CmdPort, E_Port_Lan)) writeLan(LanCommand(CmdPort, *value));
}

void BrannicWindow::Btn_Send_LanClick() {
    if (const auto text = FreeText(E_Send_Lan)) writeLan(*text);
}

void BrannicWindow::lanReadTimerTimeout() {
    // Also when the module has closed the connection: what it sent before is still waiting.
    if (!tcpClient->Connected() && !tcpClient->HasReceived()) return;
    try {
        QString data = tcpClient->ReadChar();
        data += tcpClient->TakeReceived();
        for (const QString& entry : LanEntries(data))
            AddEntry(Memo_lan, entry);
    } catch (const std::exception&) {
        // Nothing arrived in time, or the line went: the next tick tries again.
    }
}

void BrannicWindow::readLanClick() {
    lanReadTimerTimeout();
}

void BrannicWindow::clearLanClick() {
    Memo_lan->clear();
}

} // namespace brannic
