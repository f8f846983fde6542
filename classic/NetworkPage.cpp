/*
 * Builds the communication window's network tab and runs its commands to a logger's network module
 * over the serial line. The page opens and closes the serial port itself, and sends address and
 * free-text module commands through CheckAndSend. It reads and writes the server table, and reads
 * the event log into a text file. The commands the page sends go through the window's LoggerLine
 * to currentDevice, whose ID follows the device chooser. The clicks that send hold a
 * LoggerLine::UserAction, and the progress bar on the window's lower edge is shared with other
 * pages.
 */
#include "NetworkPage.h"

#include "Forms.h"

#include "ClassicApp.h"
#include "ClassicCommPieces.h"
#include "CommWindow.h"
#include "DeviceList.h"
#include "NetworkRules.h"
#include "PortDiscovery.h"
#include "ReportPrint.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"
#include "platform/EventWait.h"
#include "platform/SerialPort.h"
#include "platform/TextFile.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>

namespace {
// This box is shown whenever a reply holds "Time Out".
const QString NoLink = QStringLiteral("نتوانستم با دستگاه ارتباط برقرار کنم");

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    return Named(new QPushButton(caption, parent), name);
}

// Wide enough for its first text: addresses are read whole, not their last digits.
QLineEdit* fitted(QLineEdit* e) {
    // The minimum is 16 pixels over the width of the text the edit was created with; later text
    // does not change it.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(e->text()) + 16);
    return e;
}

QLineEdit* edit(const char* name, const QString& text, QWidget* parent) {
    return fitted(Named(new QLineEdit(text, parent), name));
}

// qBound keeps the value within the bar's range. A value outside the range would otherwise be
// ignored by QProgressBar, so a step past the maximum now shows a full bar.
void setClamped(QProgressBar* bar, int value) {
    bar->setValue(qBound(bar->minimum(), value, bar->maximum()));
}
} // namespace

// The page is created without a parent; adding it as a tab at the end of the constructor hands it
// to the window's tab widget. line is copied from the window once, here.
NetworkPage::NetworkPage(CommWindow* comm) : QWidget(nullptr), comm_(comm), line(comm->line) {
    setObjectName(QStringLiteral("TabSheet_Net"));
    openPortButton = button("Button16", QStringLiteral("Open COM port"), this);
    auto* ports = Named(new DropDownComboBox(this), "Cb_Com_net");
    ports->setEditable(true);
    ports->setInsertPolicy(QComboBox::NoInsert);
    ports->setMinimumContentsLength(10);
    ports->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(ports, &DropDownComboBox::DropDown, this, [this] { Guard([this] { portChooserDropDown(); }); });
    portChooser = ports;
    auto* devices = Named(new DropDownComboBox(this), "ComboBox1");
    devices->setEditable(true);
    // Typed text names a device but never becomes an item to choose.
    devices->setInsertPolicy(QComboBox::NoInsert);
    // "Select Device" has 13 characters, so the box is sized for 14.
    devices->setMinimumContentsLength(QStringLiteral("Select Device").size() + 1);
    devices->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    devices->addItems(DeviceLetterItems());
    // No item is chosen at first, and the prompt is only edit text, so CheckAndSend refuses every
    // command while the index stays -1.
    devices->setCurrentIndex(-1);
    devices->setEditText(QStringLiteral("Select Device"));
    connect(devices, &DropDownComboBox::DropDown, this,
            [this] { Guard([this] { deviceChooserDropDown(); }); });
    deviceChooser = devices;
    closePortButton = button("Button15", QStringLiteral("Close"), this);
    networkPages = Named(new QTabWidget(this), "PageControl2");
    clientTab = Named(new QWidget(), "TabSheet3");
    serversTab = Named(new QWidget(), "TabSheet4");
    networkPages->addTab(clientTab, QStringLiteral("Client"));
    networkPages->addTab(serversTab, QStringLiteral("Servers"));
    networkPages->setCurrentWidget(clientTab);

    auto* top = new QHBoxLayout();
    top->addWidget(openPortButton);
    top->addWidget(portChooser);
    top->addWidget(deviceChooser);
    top->addWidget(closePortButton);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(networkPages, 1);

    // The bar stands on the window's lower edge; whichever page comes first puts it there.
    serverProgress = comm->findChild<QProgressBar*>(QStringLiteral("ProgressBar_Server"));
    if (!serverProgress) {
        serverProgress = Named(new QProgressBar(comm), "ProgressBar_Server");
        // With the classic pieces the bar sits at the right of the status bar; without them it
        // goes to the bottom of the window's box layout, if the window has one.
        if (ClassicCommPieces* pieces = ClassicCommPiecesOf(comm))
            pieces->sendStatusBar->addPermanentWidget(serverProgress);
        else if (auto* box = qobject_cast<QBoxLayout*>(comm->layout()))
            box->addWidget(serverProgress);
    }
    // One step per server slot, the same maximum writeServersClick sets again.
    serverProgress->setRange(0, ServerSlots);
    serverProgress->setValue(0);

    buildClient();
    buildServers();

    // BindGuarded ties each button's click to its handler on this page.
    const auto bind = [this](QPushButton* b, void (NetworkPage::*handler)()) {
        BindGuarded(b, this, handler);
    };
    bind(openPortButton, &NetworkPage::openPortClick);
    bind(closePortButton, &NetworkPage::closePortClick);
    bind(setIpButton, &NetworkPage::setIpClick);
    bind(setMaskButton, &NetworkPage::setMaskClick);
    bind(setGatewayButton, &NetworkPage::setGatewayClick);
    bind(setMacButton, &NetworkPage::setMacClick);
    bind(sendModuleCommandButton, &NetworkPage::sendModuleCommandClick);
    bind(pcDateButton, &NetworkPage::pcDateClick);
    bind(addDeviceRowButton, &NetworkPage::addDeviceRowClick);
    bind(readServersButton, &NetworkPage::readServersClick);
    bind(writeServersButton, &NetworkPage::writeServersClick);
    bind(eventLogButton, &NetworkPage::eventLogClick);
    // What the user picks or types names the device, whatever it is.
    connect(deviceChooser, &QComboBox::textActivated, this, [this] { deviceChooserChange(); });
    connect(deviceChooser->lineEdit(), &QLineEdit::textEdited, this, [this] { deviceChooserChange(); });

    // From here on the tab widget owns the page.
    comm->pageTabs->addTab(this, QStringLiteral("تنظیمات شبکه"));
}

void NetworkPage::buildClient() {
    serialGroup = Named(new QGroupBox(QStringLiteral("Serial Port"), clientTab), "GB_Com");
    serialLog = Named(new QPlainTextEdit(serialGroup), "Memo_Com");
    serialLog->setPlainText(QStringLiteral("Serial"));
    setIpButton = button("Btn_SetIP", QStringLiteral("Set IP"), serialGroup);
    ipEdit = edit("E_IP_Com", QStringLiteral("192.168.1.10"), serialGroup);
    setMaskButton = button("BTN_MASK_Com", QStringLiteral("Set Mask"), serialGroup);
    maskEdit = edit("E_Mask_com", QStringLiteral("255.255.255.0"), serialGroup);
    setGatewayButton = button("BTN_GateWay_Com", QStringLiteral("GateWay"), serialGroup);
    gatewayEdit = edit("E_GateWay_com", QStringLiteral("192.168.1.1"), serialGroup);
    setMacButton = button("Btn_Mac_com", QStringLiteral("Set MAC"), serialGroup);
    macEdit = edit("E_Mac_Com", QStringLiteral("0.22.33.44.55.66"), serialGroup);
    sendModuleCommandButton = button("Btn_Send_Com", QStringLiteral("Send"), serialGroup);
    moduleCommandEdit = edit("E_Send_Com", QStringLiteral("setting()"), serialGroup);
    setPortButton = button("Btn_Port_Com", QStringLiteral("Set Port"), serialGroup);
    portEdit = edit("E_port_Com", QStringLiteral("54321"), serialGroup);
    // The port row is built but hidden, and its button gets no handler.
    setPortButton->setVisible(false);
    portEdit->setVisible(false);
    pcDateButton = button("Button10", QStringLiteral("پاک کن"), serialGroup);
    // An address is digits and dots; the Persian keyboard's digits count as digits.
    const QRegularExpression addressText(QStringLiteral("[0-9\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669}.]*"));
    // The command and port boxes get no validator, so any text can be typed there.
    for (QLineEdit* box : {ipEdit, maskEdit, gatewayEdit, macEdit})
        box->setValidator(new QRegularExpressionValidator(addressText, box));
    auto* com = new QGridLayout(serialGroup);
    const QList<QPair<QPushButton*, QLineEdit*>> rows{{setIpButton, ipEdit},
                                                      {setMaskButton, maskEdit},
                                                      {setGatewayButton, gatewayEdit},
                                                      {setMacButton, macEdit},
                                                      {sendModuleCommandButton, moduleCommandEdit},
                                                      {setPortButton, portEdit}};
    // Each row puts the edit in column 0 and its button in column 1. The log fills column 2 across
    // all six rows, with pcDateButton below it in row 6.
    for (int r = 0; r < rows.size(); ++r) {
        com->addWidget(rows[r].second, r, 0);
        com->addWidget(rows[r].first, r, 1);
    }
    com->addWidget(serialLog, 0, 2, rows.size(), 1);
    com->addWidget(pcDateButton, rows.size(), 2);

    // A direct connection to the module: never enabled, so none of it can be used.
    lanGroup = Named(new QGroupBox(QStringLiteral("Lan"), clientTab), "GB_Lan");
    auto* lan = new QGridLayout(lanGroup);
    lan->addWidget(fitted(new QLineEdit(QStringLiteral("192.168.1.10"), lanGroup)), 0, 0);
    lan->addWidget(new QPushButton(QStringLiteral("Connect"), lanGroup), 0, 1);
    lan->addWidget(new QPushButton(QStringLiteral("Disconnect"), lanGroup), 0, 2);
    lan->addWidget(new QLineEdit(QStringLiteral("test"), lanGroup), 1, 0);
    lan->addWidget(new QPushButton(QStringLiteral("Send"), lanGroup), 1, 1);
    const QStringList defaults{QStringLiteral("192.168.1.10"), QStringLiteral("0.22.33.44.55.66"),
                               QStringLiteral("255.255.255.0"), QStringLiteral("192.168.1.1")};
    const QStringList captions{QStringLiteral("Set IP"), QStringLiteral("Set MAC"),
                               QStringLiteral("Set Mask"), QStringLiteral("GateWay")};
    // Rows 2 to 5 hold the address edits, and row 6 holds the hidden port pair and the Clear
    // button. The memo spans rows 0 to 5 in column 3, and none of these buttons is connected.
    for (int i = 0; i < defaults.size(); ++i) {
        lan->addWidget(fitted(new QLineEdit(defaults[i], lanGroup)), 2 + i, 0);
        lan->addWidget(new QPushButton(captions[i], lanGroup), 2 + i, 1);
    }
    auto* lanPort = new QLineEdit(QStringLiteral("54321"), lanGroup);
    auto* lanPortButton = new QPushButton(QStringLiteral("Set Port"), lanGroup);
    lanPort->setVisible(false);
    lanPortButton->setVisible(false);
    lan->addWidget(lanPort, 6, 0);
    lan->addWidget(lanPortButton, 6, 1);
    auto* lanMemo = new QPlainTextEdit(QStringLiteral("Lan\n"), lanGroup);
    lan->addWidget(lanMemo, 0, 3, 6, 1);
    lan->addWidget(new QPushButton(QStringLiteral("Clear"), lanGroup), 6, 3);
    lanGroup->setEnabled(false);

    // Its click goes to the window's addDeviceClick.
    addDeviceRowButton = button("Button14", QStringLiteral("read lan"), clientTab);
    auto* client = new QHBoxLayout(clientTab);
    client->addWidget(serialGroup, 1);
    auto* right = new QVBoxLayout();
    right->addWidget(lanGroup, 1);
    right->addWidget(addDeviceRowButton);
    client->addLayout(right, 1);
}

void NetworkPage::buildServers() {
    // Row 0 and column 0 are headings, so the grid has ServerSlots + 1 rows, and data row r holds
    // server slot r - 1.
    serverGrid = Named(new QTableWidget(ServerSlots + 1, 3, serversTab), "StringGrid2");
    serverGrid->setLayoutDirection(Qt::LeftToRight);
    serverGrid->horizontalHeader()->hide();
    serverGrid->verticalHeader()->hide();
    serverGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    serverGrid->setTabKeyNavigation(true);
    for (int r = 0; r <= ServerSlots; ++r)
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem();
            // The heading cells are enabled but can be neither selected nor edited, and they take
            // the button colour.
            if (r == 0 || c == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().brush(QPalette::Button));
            }
            serverGrid->setItem(r, c, item);
        }
    // SetServerCell takes the column first, so these three calls fill the heading row across
    // columns 0 to 2.
    SetServerCell(0, 0, QStringLiteral("ردیف"));
    SetServerCell(1, 0, QStringLiteral("آی پی سرور"));
    SetServerCell(2, 0, QStringLiteral("آی دی های زیر مجموعه"));
    serverGrid->setColumnWidth(1, 160);
    serverGrid->setColumnWidth(2, 200);

    readServersButton = button("ReadMaster", QStringLiteral("دریافت از دستگاه"), serversTab);
    writeServersButton = button("WriteMaster", QStringLiteral("ارسال به دستگاه "), serversTab);
    eventLogButton = button("Button11", QStringLiteral("مشاهده رخداد ها "), serversTab);
    auto* buttons = new QVBoxLayout();
    buttons->addWidget(readServersButton);
    buttons->addWidget(writeServersButton);
    buttons->addWidget(eventLogButton);
    buttons->addStretch();
    auto* servers = new QHBoxLayout(serversTab);
    servers->addWidget(serverGrid, 1);
    servers->addLayout(buttons);
}

QString NetworkPage::ServerCell(int col, int row) const {
    // QTableWidget takes the row first, the reverse of this method's order; a cell without an item
    // reads as empty.
    const QTableWidgetItem* item = serverGrid->item(row, col);
    return item ? item->text() : QString();
}

void NetworkPage::SetServerCell(int col, int row, const QString& text) {
    if (QTableWidgetItem* item = serverGrid->item(row, col)) item->setText(text);
}

// ---------------------------------------------------------------- Client

QString NetworkPage::CheckAndSend(QString command) {
    // The checks run in this order: port open, device chosen, the command wrapped by LanCommand,
    // then the busy refusal. Each early return gives an empty reply, and the busy case shows no
    // message of its own.
    QString reply;
    if (!line->serialPort->PortOpen()) {
        ShowMessage(QStringLiteral("پورت سریال باز نشده است "));
        return reply;
    }
    if (deviceChooser->currentIndex() < 0) {
        ShowMessage(QStringLiteral("لطفا آی دی دستگاه را انتخاب کنید "));
        deviceChooser->setFocus();
        return reply;
    }
    command = LanCommand(command);
    // Turned away while another exchange runs: the busy box is the whole answer, the reply
    // stays empty and no failed link is reported.
    if (line->RefusedWhileSending()) return reply;
    reply = line->SendCommand(command, currentDevice);
    // A reply holding "Message" is shown in a box as well as returned; the button pressed in that
    // box is not read.
    if (reply.contains(QLatin1String("Message"))) MessageDlg(reply, BoxKind::Information, btnOK | btnCancel);
    return reply;
}

void NetworkPage::sendAddress(const QString& command, const QLineEdit* box, const QPushButton* button,
                              int numbers) {
    // The UserAction is held until the method returns, so it also covers the send inside
    // CheckAndSend.
    const LoggerLine::UserAction action(line);
    if (action.Refused()) return;
    // A text holding other characters gives no address, and the box names the button.
    const std::optional<QString> address = LanAddress(box->text());
    if (!address) {
        ShowMessage(QStringLiteral("در کادر %1 فقط رقم و نقطه مجاز است").arg(button->text()));
        return;
    }
    if (!WholeAddress(*address, numbers)) {
        // The example fits the box: the MAC one for six numbers, the mask one for the mask box,
        // and the IP one for the rest.
        const QString example = numbers == 6      ? QStringLiteral("0.22.33.44.55.66")
                                : box == maskEdit ? QStringLiteral("255.255.255.0")
                                                  : QStringLiteral("192.168.1.10");
        ShowMessage(
            QStringLiteral("در کادر %1 باید %2 عدد از 0 تا 255 باشد که با نقطه از هم جدا شده اند، مانند %3")
                .arg(button->text(), numbers == 6 ? QStringLiteral("شش") : QStringLiteral("چهار"), example));
        return;
    }
    CheckAndSend(command + *address + QLatin1Char(')'));
}

void NetworkPage::setIpClick() {
    sendAddress(QStringLiteral("ALan_myip("), ipEdit, setIpButton, 4);
}

void NetworkPage::setMaskClick() {
    sendAddress(QStringLiteral("ALan_myMask("), maskEdit, setMaskButton, 4);
}

void NetworkPage::setGatewayClick() {
    sendAddress(QStringLiteral("ALan_myGateWay("), gatewayEdit, setGatewayButton, 4);
}

void NetworkPage::setMacClick() {
    sendAddress(QStringLiteral("ALan_mymac("), macEdit, setMacButton, 6);
}

void NetworkPage::sendModuleCommandClick() {
    const LoggerLine::UserAction action(line);
    // A refused action, or any failed check in CheckAndSend, appends an empty line to the log. The
    // typed command gets only the ALan_ prefix here.
    serialLog->appendPlainText(
        action.Refused() ? QString() : CheckAndSend(QStringLiteral("ALan_") + moduleCommandEdit->text()));
}

void NetworkPage::pcDateClick() {
    comm_->pcDateClick();
}

void NetworkPage::addDeviceRowClick() {
    comm_->addDeviceClick();
}

void NetworkPage::deviceChooserChange() {
    // Whatever the box shows becomes the ID, typed text included, even when it matches no item.
    currentDevice.ID = deviceChooser->currentText();
}

void NetworkPage::deviceChooserDropDown() {
    // The box keeps showing its text until a choice is made.
    const QString text = deviceChooser->currentText();
    FillDeviceIdDropDown(deviceChooser, *comm_, NetworkPageIdSeparator);
    // Refilling clears the box with its signals blocked, so when no item is chosen afterwards the
    // typed text or the prompt is put back.
    if (deviceChooser->currentIndex() < 0) deviceChooser->setEditText(text);
}

void NetworkPage::portChooserDropDown() {
    FillPortDropDown(portChooser);
}

void NetworkPage::openPortClick() {
    // Switching the port under a reading would take its later replies from another logger.
    if (line->RefusedWhileBusy()) return;
    if (line->serialPort->PortOpen()) line->serialPort->setPortOpen(false);
    // A negative result means no number was found and the port stays closed; 0 is passed on as it
    // stands.
    const int n = PortNumberOfText(portChooser->currentText());
    if (n < 0) return;
    // Any SerialPortError from choosing, opening or setting RTS shows its text and leaves
    // currentDevice.address as it was.
    try {
        line->serialPort->setCommPort(n);
        line->serialPort->setPortOpen(true);
        line->serialPort->setRTSEnable(true);
    } catch (const SerialPortError& e) {
        ShowErrorBox(QString::fromStdString(e.what()));
        return;
    }
    // The address is emptied only after a successful open.
    currentDevice.address.clear();
}

void NetworkPage::closePortClick() {
    if (line->RefusedWhileBusy()) return;
    line->serialPort->setPortOpen(false);
}

// ---------------------------------------------------------------- Servers

void NetworkPage::readServersClick() {
    const LoggerLine::UserAction action(line);
    if (action.Refused()) return;
    const QString reply = CheckAndSend(QStringLiteral("ALan_SendIPs()"));
    // A timed-out reply changes no cell; any other reply, an empty one included, is parsed.
    if (reply.contains(QLatin1String("Time Out"))) {
        ShowMessage(NoLink);
        return;
    }
    ForEachServerGroup(reply, [this](const ServerGroup& g) {
        // Row 0 holds the headings; a slot the list has no row for is left out.
        if (g.slot < 0 || g.slot >= ServerSlots) return;
        // Slot 0 lands in row 1, whose column 0 then reads "1".
        const int row = g.slot + 1;
        SetServerCell(0, row, QString::number(row));
        SetServerCell(1, row, g.ip);
        SetServerCell(2, row, g.ids);
    });
}

void NetworkPage::writeServersClick() {
    // Row 1's number cell is filled only by readServersClick, so an empty cell means nothing was
    // read yet.
    if (ServerCell(0, 1).isEmpty()) {
        ShowMessage(QStringLiteral("لطفا ابتدا پارامترها را از دستگاه دریافت نمایید"));
        return;
    }
    // A cell that would reshape the command (from the logger's reply or typed) stops the
    // writing before anything goes out.
    for (int r = 1; r <= ServerSlots; ++r)
        for (int c = 1; c <= 2; ++c)
            if (BreaksServerCell(ServerCell(c, r), c == 2)) {
                ShowMessage(
                    QStringLiteral("نویسه های , ( ) : ; $ # در جدول سرورها مجاز نیستند\nسطر %1").arg(r));
                return;
            }
    const LoggerLine::UserAction action(line);
    if (action.Refused()) return;
    serverProgress->setMaximum(ServerSlots);
    bool allAnswered = true;
    // Every row is sent even after a timeout, and each timeout shows its own box. Rows count from
    // 1 but slots from 0, so row 1 sends slot 0.
    for (int r = 1; r <= ServerSlots; ++r) {
        setClamped(serverProgress, r);
        const QString reply = CheckAndSend(ServerIpCommand(r - 1, ServerCell(1, r), ServerCell(2, r)));
        if (reply.contains(QLatin1String("Time Out"))) ShowMessage(NoLink);
        // An empty reply, from a refusal or a failed check in CheckAndSend, also withholds the
        // success message.
        if (reply.isEmpty() || reply.contains(QLatin1String("Time Out"))) allAnswered = false;
    }
    serverProgress->setValue(0);
    if (allAnswered) ShowMessage(QStringLiteral("پارامتر ها با موفقیت ذخیره شد"));
}

void NetworkPage::eventLogClick() {
    // Its waits between entries let a second click in; one reading at a time.
    if (eventLogRunning_) return;
    const LoggerLine::UserAction action(line);
    if (action.Refused()) return;
    eventLogRunning_ = true;
    // Its destructor clears the flag on every return below, the early ones included.
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{eventLogRunning_};

    currentDevice.ID = deviceChooser->currentText();
    bool refused = false;
    // Boxes and the save dialog after the reading lift it while they wait.
    BusyCursor waiting;
    // Each command of the reading goes through the first callback, and each finished entry through
    // the second.
    const EventLogReading reading = ReadEventLog(
        [this, &refused](const QString& command) {
            // The maximum is set again before each command, so the bar counts entries even if
            // another page changed its range.
            serverProgress->setMaximum(EventLastEntry);
            // A request turned away because another exchange is under way ends the reading;
            // asking again would only repeat the refusal.
            if (line->ExchangeInProgress()) refused = true;
            const QString reply = line->SendCommand(command, currentDevice);
            return refused ? QStringLiteral("Time Out") : reply;
        },
        [this](int n) {
            setClamped(serverProgress, n);
            // Pump(0) lets the bar repaint between entries, and it is also how a second click
            // reaches the page during the reading.
            Pump(0);
        });
    // The busy box already said why.
    if (refused) return;
    if (reading.failed) {
        ShowMessage(QStringLiteral("وجود اشکال در ارتباط"));
        return;
    }
    QString chosen;
    // A cancelled dialog ends the click with nothing written.
    if (!RunFileDialog({FileDialogKind::Save, QString(), QString()}, &chosen)) return;
    // The extension is always appended: "log" becomes "log.txt".
    const QString path = chosen + QStringLiteral(".txt");
    if (!MayReplaceExport(path)) return;
    QString error;
    // On a write error the box gives the path and the error text.
    if (!WriteLines(path, reading.entries, &error)) {
        ShowErrorBox(QStringLiteral("Cannot write %1: %2").arg(path, error));
        return;
    }
    serverProgress->setValue(0);
}

// ---------------------------------------------------------------- installation

NetworkPage* NetworkPageOf(CommWindow* comm) {
    // All descendants are searched by object name, because the page sits inside the tab widget
    // rather than directly under the window.
    return comm ? comm->findChild<NetworkPage*>(QStringLiteral("TabSheet_Net")) : nullptr;
}

void InstallNetworkPage() {
    // Nothing is built without a window, and a window that already has the page never gets a
    // second one.
    if (commWindow && !NetworkPageOf(commWindow)) new NetworkPage(commWindow);
}
