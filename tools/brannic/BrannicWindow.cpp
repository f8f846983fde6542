/*
 * Configures a network module over a serial port on one side of the window and a TCP connection on
 * the other, sending address, mask, gateway, MAC, port or free-text commands. Every button and the
 * serial port's receive signal run through Handle, so a conversion, serial or TCP error ends in an
 * error box. Serial input builds up in the shared pendingSerialText through CollectSerial and is
 * flushed to the serial log after 600 ms of quiet. TCP input is polled every 500 ms and split into
 * entries by LanEntries. Both logs are kept within LogMemoChars.
 */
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

// Serial text received but not yet shown. It lives at namespace level, so it outlives any one
// window.
QString pendingSerialText;
BrannicWindow* brannicWindow = nullptr;

namespace {

// A failed port, connection or number ends the handler in the error box; nothing was sent.
template <class F> void Handle(F&& handler) {
    // Only these three exception types are caught. Any other exception leaves the handler.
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
    // Pairs are replaced first, so "\r\n" becomes one line break and not two.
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
    // The scroll bar is always on and lines do not wrap, so a long reply stays on one line.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

} // namespace

BrannicWindow::BrannicWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    // The constructor clears this text so that input left over from an earlier window is not shown
    // in this one.
    pendingSerialText.clear();
    buildWindow();

    serialPort = Named(new SerialPort(this), "MSComm1");
    // Each serial receive runs inside Handle, so a port error raises the error box instead of
    // escaping the signal.
    connect(serialPort, &SerialPort::OnComm, this, [this] { Handle([this] { serialPortReceived(); }); });

    tcpClient = Named(new TcpClient(this), "IdTCPClient1");
    // The port stays 0 until connectToHost sets it. Reads and connects share the TcpTimeout limit.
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
    // Both timers start at once. The serial timer's restarts in serialPortReceived are what hold
    // back the flush.
    lanReadTimer->start();
    serialShowTimer->start();

    // This call needs lanReadTimer, so it must come after the timer is made and started. Since the
    // timer is running at this point, the read button ends up hidden.
    updateReadButton();
}

BrannicWindow::~BrannicWindow() {
    // The global is cleared only when it points to this window, so destroying some other window
    // leaves it set.
    if (brannicWindow == this) brannicWindow = nullptr;
}

void BrannicWindow::buildWindow() {
    setWindowTitle(QStringLiteral("QLX_LAN Setting"));
    setLayoutDirection(Qt::LeftToRight);

    serialGroup = Named(new QGroupBox(QStringLiteral("Serial Port")), "GB_Com");
    portEdit = Edit("Edit_commport", "1");
    portSettingsEdit = Edit("Edit_Setting", "9600,n,8,1");
    openPortButton = Button("Btn_Open_Com", "Open");
    closePortButton = Button("Button3", "Close");
    setSerialAddressButton = Button("Btn_SetIP", "Set IP");
    serialAddressEdit = Edit("E_IP_Com", "192.168.1.10");
    setSerialMaskButton = Button("BTN_MASK_Com", "Set Mask");
    serialMaskEdit = Edit("E_Mask_com", "255.255.255.0");
    setSerialGatewayButton = Button("BTN_GateWay_Com", "GateWay");
    serialGatewayEdit = Edit("E_GateWay_com", "192.168.1.1");
    setSerialMacButton = Button("Btn_Mac_com", "Set MAC");
    serialMacEdit = Edit("E_Mac_Com", "0.22.33.44.55.66");
    sendSerialButton = Button("Btn_Send_Com", "Send");
    serialCommandEdit = Edit("E_Send_Com", "!setting();");
    setSerialModulePortButton = Button("Btn_Port_Com", "Set Port");
    serialModulePortEdit = Edit("E_port_Com", "54321");
    serialLog = Memo("Memo_Com", "Serial");
    clearSerialButton = Button("Button1", "Clear");

    auto* com = new QGridLayout(serialGroup);
    com->addWidget(portEdit, 0, 0);
    com->addWidget(portSettingsEdit, 0, 1);
    com->addWidget(openPortButton, 0, 2);
    com->addWidget(closePortButton, 0, 3);
    // Each button goes in column 0 with its edit spanning columns 1 to 3, starting below the port
    // row. The log spans all four columns under them.
    const std::pair<QPushButton*, QLineEdit*> comRows[] = {
        {setSerialAddressButton, serialAddressEdit},       {setSerialMaskButton, serialMaskEdit},
        {setSerialGatewayButton, serialGatewayEdit},       {setSerialMacButton, serialMacEdit},
        {setSerialModulePortButton, serialModulePortEdit}, {sendSerialButton, serialCommandEdit},
    };
    int row = 1;
    for (const auto& [button, edit] : comRows) {
        com->addWidget(button, row, 0);
        com->addWidget(edit, row++, 1, 1, 3);
    }
    com->addWidget(serialLog, row++, 0, 1, 4);
    com->addWidget(clearSerialButton, row, 0);

    lanGroup = Named(new QGroupBox(QStringLiteral("Lan")), "GB_Lan");
    connectButton = Button("Btn_Connect_Lan", "Connect");
    hostEdit = Edit("E_Host_IP_Lan", "192.168.1.10");
    disconnectButton = Button("Button5", "Disconnect");
    setLanAddressButton = Button("Btn_IP_Lan", "Set IP");
    lanAddressEdit = Edit("E_IP_Lan", "192.168.1.10");
    setLanMaskButton = Button("BTN_MASK_LAN", "Set Mask");
    lanMaskEdit = Edit("E_Mask_lan", "255.255.255.0");
    setLanGatewayButton = Button("BtnGateWay_lan", "Gateway");
    lanGatewayEdit = Edit("E_Gateway_lan", "192.168.1.1");
    setLanMacButton = Button("Btn_Mac_Lan", "Set MAC");
    lanMacEdit = Edit("E_Mac_Lan", "0.22.33.44.55.66");
    sendLanButton = Button("Btn_Send_Lan", "Send");
    lanCommandEdit = Edit("E_Send_Lan", "test");
    setLanModulePortButton = Button("Btn_Port_Lan", "Set Port");
    lanModulePortEdit = Edit("E_Port_Lan", "54321");
    lanLog = Memo("Memo_lan", "Lan\n");
    clearLanButton = Button("Button2", "Clear");
    readLanButton = Button("Button4", "read lan");

    auto* lan = new QGridLayout(lanGroup);
    lan->addWidget(connectButton, 0, 0);
    lan->addWidget(hostEdit, 0, 1, 1, 2);
    lan->addWidget(disconnectButton, 0, 3);
    const std::pair<QPushButton*, QLineEdit*> lanRows[] = {
        {setLanAddressButton, lanAddressEdit},       {setLanMaskButton, lanMaskEdit},
        {setLanGatewayButton, lanGatewayEdit},       {setLanMacButton, lanMacEdit},
        {setLanModulePortButton, lanModulePortEdit}, {sendLanButton, lanCommandEdit},
    };
    row = 1;
    for (const auto& [button, edit] : lanRows) {
        lan->addWidget(button, row, 0);
        lan->addWidget(edit, row++, 1, 1, 3);
    }
    lan->addWidget(lanLog, row++, 0, 1, 4);
    lan->addWidget(clearLanButton, row, 0);
    lan->addWidget(readLanButton, row, 3);

    // The port commands exist on the module but are kept out of reach.
    for (QWidget* w : std::initializer_list<QWidget*>{setSerialModulePortButton, serialModulePortEdit,
                                                      setLanModulePortButton, lanModulePortEdit})
        w->hide();

    auto* central = new QWidget(this);
    auto* halves = new QHBoxLayout(central);
    halves->addWidget(serialGroup);
    halves->addWidget(lanGroup);
    setCentralWidget(central);

    portStatusBar = Named(new QStatusBar(this), "StatusBar1");
    portStatusBar->addWidget(new QLabel(QStringLiteral("Ver:91/12/8")), 1);
    setStatusBar(portStatusBar);
    resize(760, 480);

    const std::pair<QPushButton*, void (BrannicWindow::*)()> handlers[] = {
        {openPortButton, &BrannicWindow::openPort},
        {closePortButton, &BrannicWindow::closePortClick},
        {setSerialAddressButton, &BrannicWindow::setSerialAddress},
        {setSerialMaskButton, &BrannicWindow::setSerialMask},
        {setSerialGatewayButton, &BrannicWindow::setSerialGateway},
        {setSerialMacButton, &BrannicWindow::setSerialMac},
        {setSerialModulePortButton, &BrannicWindow::setSerialModulePort},
        {sendSerialButton, &BrannicWindow::sendSerialCommand},
        {clearSerialButton, &BrannicWindow::clearSerialClick},
        {connectButton, &BrannicWindow::connectToHost},
        {disconnectButton, &BrannicWindow::disconnectClick},
        {setLanAddressButton, &BrannicWindow::setLanAddress},
        {setLanMaskButton, &BrannicWindow::setLanMask},
        {setLanGatewayButton, &BrannicWindow::setLanGateway},
        {setLanMacButton, &BrannicWindow::setLanMac},
        {setLanModulePortButton, &BrannicWindow::setLanModulePort},
        {sendLanButton, &BrannicWindow::sendLanCommand},
        {clearLanButton, &BrannicWindow::clearLanClick},
        {readLanButton, &BrannicWindow::readLanClick},
    };
    // The member pointer is copied into the lambda, so each click runs its own handler inside
    // Handle.
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this,
                [this, h = handler] { Handle([this, h] { (this->*h)(); }); });
}

void BrannicWindow::updateReadButton() {
    // Reading by hand is only needed when the timer does not read.
    if (lanReadTimer->isActive()) readLanButton->hide();
}

// ---- serial side

void BrannicWindow::openPort() {
    const QString text = AsciiDigits(portEdit->text()).trimmed();
    bool fits = false;
    text.toInt(&fits);
    // The message is shown only for non-empty, all-digit text too large for an int, such as
    // "99999999999". Any other bad text is left to StrToInt.
    if (!fits && !text.isEmpty() && RefusedChars(text, IsAsciiDigit).isEmpty()) {
        ShowMessage(QStringLiteral("%1 is too large to be a port number.").arg(text));
        return;
    }
    const int port = StrToInt(text);
    // The port number and settings are set before the port is opened.
    serialPort->setCommPort(port);
    serialPort->setSettings(portSettingsEdit->text());
    serialPort->setPortOpen(true);
}

void BrannicWindow::closePortClick() {
    if (serialPort->PortOpen()) serialPort->setPortOpen(false);
}

std::optional<QString> BrannicWindow::Value(const char* keyword, const QLineEdit* box) {
    const QString value = AsciiDigits(box->text());
    // When RefusedValue objects, its text is shown and nothing is returned, so the caller sends
    // nothing.
    if (const auto refused = RefusedValue(keyword, value)) {
        ShowMessage(*refused);
        return std::nullopt;
    }
    return value;
}

std::optional<QString> BrannicWindow::FreeText(const QLineEdit* box) {
    const QString text = AsciiDigits(box->text());
    const QString uncarried = UncarriedChars(text);
    // The message lists the characters that were refused.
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

void BrannicWindow::setSerialAddress() {
    if (const auto value = Value(AddressKeyword, serialAddressEdit))
        writeSerial(SerialCommand(AddressKeyword, *value));
}

void BrannicWindow::setSerialMask() {
    if (const auto value = Value(MaskKeyword, serialMaskEdit))
        writeSerial(SerialCommand(MaskKeyword, *value));
}

void BrannicWindow::setSerialGateway() {
    if (const auto value = Value(GatewayKeyword, serialGatewayEdit))
        writeSerial(SerialCommand(GatewayKeyword, *value));
}

void BrannicWindow::setSerialMac() {
    if (const auto value = Value(MacKeyword, serialMacEdit)) writeSerial(SerialCommand(MacKeyword, *value));
}

void BrannicWindow::setSerialModulePort() {
    if (const auto value = Value(PortKeyword, serialModulePortEdit))
        writeSerial(SerialCommand(PortKeyword, *value));
}

void BrannicWindow::sendSerialCommand() {
    if (const auto text = FreeText(serialCommandEdit)) writeSerial(*text);
}

void BrannicWindow::serialPortReceived() {
    const QString chunk = serialPort->Input();
    // Pending text is shown once the line has been quiet for the timer's whole interval.
    serialShowTimer->stop();
    serialShowTimer->start();
    // CollectSerial may hand back a finished entry now, while the rest stays in pendingSerialText.
    if (const std::optional<QString> entry = CollectSerial(pendingSerialText, chunk))
        AddEntry(serialLog, *entry);
}

void BrannicWindow::serialShowTimerTimeout() {
    // With nothing pending, the tick adds nothing to the log.
    if (pendingSerialText.isEmpty()) return;
    AddEntry(serialLog, pendingSerialText);
    pendingSerialText.clear();
}

void BrannicWindow::clearSerialClick() {
    serialLog->clear();
}

// ---- TCP side

void BrannicWindow::connectToHost() {
    // The port is read from the hidden module-port edit, so its default 54321 is used unless the
    // text has been changed.
    const int port = StrToInt(AsciiDigits(lanModulePortEdit->text()));
    const QString host = AsciiDigits(hostEdit->text());
    // Any open connection is dropped before the host and port are changed.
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

void BrannicWindow::setLanAddress() {
    if (const auto value = Value(AddressKeyword, lanAddressEdit))
        writeLan(LanCommand(AddressKeyword, *value));
}

void BrannicWindow::setLanMask() {
    if (const auto value = Value(MaskKeyword, lanMaskEdit)) writeLan(LanCommand(MaskKeyword, *value));
}

void BrannicWindow::setLanGateway() {
    if (const auto value = Value(GatewayKeyword, lanGatewayEdit))
        writeLan(LanCommand(GatewayKeyword, *value));
}

void BrannicWindow::setLanMac() {
    if (const auto value = Value(MacKeyword, lanMacEdit)) writeLan(LanCommand(MacKeyword, *value));
}

void BrannicWindow::setLanModulePort() {
    if (const auto value = Value(PortKeyword, lanModulePortEdit)) writeLan(LanCommand(PortKeyword, *value));
}

void BrannicWindow::sendLanCommand() {
    if (const auto text = FreeText(lanCommandEdit)) writeLan(*text);
}

void BrannicWindow::lanReadTimerTimeout() {
    // Also when the module has closed the connection: what it sent before is still waiting.
    if (!tcpClient->Connected() && !tcpClient->HasReceived()) return;
    try {
        QString data = tcpClient->ReadChar();
        // ReadChar's result comes first, followed by whatever else has already been received.
        data += tcpClient->TakeReceived();
        for (const QString& entry : LanEntries(data))
            AddEntry(lanLog, entry);
    } catch (const std::exception&) {
        // Nothing arrived in time, or the line went: the next tick tries again.
    }
}

// The manual button runs the same poll as the timer.
void BrannicWindow::readLanClick() {
    lanReadTimerTimeout();
}

void BrannicWindow::clearLanClick() {
    lanLog->clear();
}

} // namespace brannic
