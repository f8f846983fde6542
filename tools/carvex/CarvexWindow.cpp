/*
 * Runs Carvex's main window. It builds the widgets, reads DeviceStatus.txt to fill the device-id
 * and port boxes, and sends SIM-module commands over the serial port or over TCP, chosen by the
 * text in the port box. Command buttons read their typed values through Typed and readDeviceId,
 * build the text with the CarvexRules functions and pass it to sendToModule. On TCP, sendToModule
 * waits for the answer in place, logs it and fills the settings boxes through fillFromAnswer.
 * Serial answers arrive in serialPortReceived through SerialLines. A one-second readTimer picks up
 * late TCP text and serial text that no line end has closed. appliedText_ holds the port-box text
 * last acted on, so later handlers can tell whether the box has changed.
 */
#include "CarvexWindow.h"

#include "CommWindow.h"
#include "DeviceTable.h"
#include "Frame.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"
#include "platform/MemoAppender.h"
#include "platform/PortDevicesBox.h"
#include "platform/Ports.h"
#include "platform/SerialPort.h"
#include "platform/Shell.h"
#include "platform/TcpClient.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace carvex {

namespace {
const QString NotConnected = QStringLiteral("اتصال بر قرار نشده است");
const QString OpenPortFirst = QStringLiteral("ابتدا باید پور ت متصل به دستگاه را باز کنید ");

// The caption is shown on the button, and the name goes to Named.
QPushButton* button(const char* name, const QString& caption) {
    return Named(new QPushButton(caption), name);
}

// The hint becomes the tooltip. A placeholder also widens the box to its text width plus 16
// pixels.
QLineEdit* edit(const char* name, const QString& hint = {}, const QString& placeholder = {}) {
    auto* e = Named(new QLineEdit, name);
    e->setToolTip(hint);
    e->setPlaceholderText(placeholder);
    // The prompt is the box's only label: it must not be cut.
    if (!placeholder.isEmpty()) e->setMinimumWidth(e->fontMetrics().horizontalAdvance(placeholder) + 16);
    return e;
}

QComboBox* list(const char* name, const QStringList& items) {
    auto* box = Named(new QComboBox, name);
    box->addItems(items);
    // Nothing is chosen until the user or an answer chooses.
    box->setCurrentIndex(-1);
    return box;
}

// Switches the timer on again however the exchange ends.
struct TimerBack {
    QTimer* timer;
    ~TimerBack() { timer->start(); }
};
} // namespace

CarvexWindow::CarvexWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    buildWindow();
    // The device file is read only after buildWindow, because it fills deviceIdChooser and
    // portChooser and may open the serial port.
    Guard([this] { loadDeviceFile(); });
}

CarvexWindow::~CarvexWindow() {
    // The timer is stopped first so that no tick runs readTimerTimeout while the window is being
    // taken down.
    readTimer->stop();
}

QString CarvexWindow::OpenDialogFilter() {
    return QStringLiteral("text file(*.txt)");
}

void CarvexWindow::buildWindow() {
    setWindowTitle(QStringLiteral("Carvex ") + QLatin1String(VersionText));
    setLayoutDirection(Qt::RightToLeft);
    auto* central = new QWidget;
    setCentralWidget(central);
    auto* top = new QVBoxLayout(central);
    auto* grid = new QGridLayout;
    top->addLayout(grid);

    // Connection
    connectionGroup = Named(new QGroupBox(QStringLiteral("تنظیمات اتصال")), "GroupBox2");
    deviceIdCaption = Named(new QLabel(QStringLiteral("آی دی دستگاه")), "Label1");
    deviceIdChooser = Named(new QComboBox, "cb_ID");
    deviceIdChooser->setEditable(true);
    deviceIdChooser->setInsertPolicy(QComboBox::NoInsert);
    portChooser = Named(new DropDownComboBox, "ComboBox1");
    portChooser->setEditable(true);
    portChooser->setInsertPolicy(QComboBox::NoInsert);
    // This prompt is set as real edit text, not as a placeholder. Storing it as appliedText_ means
    // that leaving the box untouched does not count as a choice.
    portChooser->setEditText(QStringLiteral("شماره پورت"));
    appliedText_ = portChooser->currentText();
    {
        auto* l = new QGridLayout(connectionGroup);
        l->addWidget(deviceIdCaption, 0, 0);
        l->addWidget(deviceIdChooser, 0, 1);
        l->addWidget(portChooser, 1, 0, 1, 2);
    }

    // Telephone numbers
    phoneNumbersGroup = Named(new QGroupBox(QStringLiteral("شماره تلفن ها ")), "GroupBox1");
    showNumbersButton = button("Button4", QStringLiteral("مشاهده شماره ها"));
    addNumberButton = button("Button2", QStringLiteral("افزودن شماره "));
    newNumberEdit = edit("E_ADD_Num", QStringLiteral("شماره جدید را وارد کنید"),
                         QStringLiteral("شماره جدید را وارد کنید"));
    removeNumberButton = button("Button3", QStringLiteral("حذف شماره "));
    numberToDeleteEdit = edit("E_Clear_num", QStringLiteral("شماره حذفی را وارد کنید"),
                              QStringLiteral("شماره حذفی را وارد کنید"));
    {
        auto* l = new QGridLayout(phoneNumbersGroup);
        l->addWidget(showNumbersButton, 0, 0, 1, 2);
        l->addWidget(addNumberButton, 1, 0);
        l->addWidget(newNumberEdit, 1, 1);
        l->addWidget(removeNumberButton, 2, 0);
        l->addWidget(numberToDeleteEdit, 2, 1);
    }

    // Credit
    creditGroup = Named(new QGroupBox(QStringLiteral("اعتبار ریالی")), "GroupBox3");
    showCreditButton = button("Button11", QStringLiteral("مشاهده اعتبار"));
    addCreditButton = button("Button12", QStringLiteral("افزایش اعتبار "));
    creditCodeEdit =
        edit("Edit_etabar", QStringLiteral("رمز کارت را وارد کنید"), QStringLiteral("رمز شارژ را وارد کنید"));
    {
        auto* l = new QGridLayout(creditGroup);
        l->addWidget(showCreditButton, 0, 0, 1, 2);
        l->addWidget(addCreditButton, 1, 0);
        l->addWidget(creditCodeEdit, 1, 1);
    }

    // Tests
    testGroup = Named(new QGroupBox(QStringLiteral("تست")), "GroupBox4");
    connectSiteButton = button("Button9", QStringLiteral("اتصال به سایت"));
    siteEdit = edit("e_site", QStringLiteral("id,month1,day1,month2,day2"), QStringLiteral("id,m1,d1,m2,d2"));
    sendCommandButton = button("Button7", QStringLiteral("ارسال فرمان"));
    atCommandChooser = Named(new QComboBox, "CB_ATCMD");
    atCommandChooser->setEditable(true);
    atCommandChooser->setInsertPolicy(QComboBox::NoInsert);
    atCommandChooser->setEditText(QStringLiteral("AT Command"));
    loadAtCommandsButton = button("Open_AT", QStringLiteral("باز کردن گروهی"));
    {
        auto* l = new QGridLayout(testGroup);
        l->addWidget(connectSiteButton, 0, 0);
        l->addWidget(siteEdit, 0, 1);
        l->addWidget(sendCommandButton, 1, 0);
        l->addWidget(atCommandChooser, 1, 1);
        l->addWidget(loadAtCommandsButton, 2, 0, 1, 2);
    }

    // Internet settings and identity
    internetGroup = Named(new QGroupBox(QStringLiteral("تنظیمات اینترنتی دستگاه")), "GroupBox5");
    uniqueIdEdit = edit("E_uid");
    internetIdEdit = edit("E_id2");
    connectPeriodCaption = Named(new QLabel(QStringLiteral("دوره اتصال")), "Label2");
    // The chosen row's index is the value that is sent, so the fourth row is sent as 3.
    connectPeriodChooser = list(
        "cb_wait2con", {QStringLiteral("هرگز"), QStringLiteral("1 دقیقه "), QStringLiteral("2 دقیقه "),
                        QStringLiteral("5 دقیقه"), QStringLiteral("10 دقیقه"), QStringLiteral(" 15 دقیقه"),
                        QStringLiteral("30 دقیقه"), QStringLiteral("1 ساعت "), QStringLiteral("3 ساعت"),
                        QStringLiteral("6 ساعت "), QStringLiteral("12 ساعت "), QStringLiteral("1 روز"),
                        QStringLiteral("1هفته"), QStringLiteral("1 ماه ")});
    connectDelayCaption = Named(new QLabel(QStringLiteral("تاخیر اتصال")), "Label4");
    connectDelayEdit = edit("E_Delay", {}, QStringLiteral("Delay(Minute)"));
    // The delay starts at "0" so that saving does not stop on an empty delay box.
    connectDelayEdit->setText(QStringLiteral("0"));
    alarmTypeCaption = Named(new QLabel(QStringLiteral("نوع هشدار ")), "Label5");
    alarmTypeChooser = list("cb_alType", {QStringLiteral("هیچکدام"), QStringLiteral("پیامک"),
                                          QStringLiteral("زنگ"), QStringLiteral("زنگ و پیامک")});
    calendarCaption = Named(new QLabel(QStringLiteral("نوع تقویم")), "Label3");
    calendarChooser = list("cb_calender", {QStringLiteral("شمسی "), QStringLiteral("میلادی")});
    showSettingsButton = button("Button13", QStringLiteral("مشاهده "));
    saveSettingsButton = button("Button10", QStringLiteral("ثبت"));
    saveInternetSettingsButton = button("BtnSaveNet", QStringLiteral("ثبت"));
    showSerialNumberButton = button("Button14", QStringLiteral("مشاهده شماره  سریال"));
    activeRxButton = button("Button8", QStringLiteral("ActiveRX"));
    versionButton = button("Button5", QStringLiteral("نسخه نرم افزار "));
    {
        auto* l = new QGridLayout(internetGroup);
        l->addWidget(showSerialNumberButton, 0, 0);
        l->addWidget(uniqueIdEdit, 0, 1);
        l->addWidget(internetIdEdit, 0, 2);
        l->addWidget(connectPeriodCaption, 1, 0);
        l->addWidget(connectPeriodChooser, 1, 1, 1, 2);
        l->addWidget(connectDelayCaption, 2, 0);
        l->addWidget(connectDelayEdit, 2, 1, 1, 2);
        l->addWidget(alarmTypeCaption, 3, 0);
        l->addWidget(alarmTypeChooser, 3, 1, 1, 2);
        l->addWidget(calendarCaption, 4, 0);
        l->addWidget(calendarChooser, 4, 1, 1, 2);
        l->addWidget(showSettingsButton, 5, 0);
        l->addWidget(saveSettingsButton, 5, 1);
        l->addWidget(saveInternetSettingsButton, 5, 2);
        l->addWidget(activeRxButton, 6, 0);
        l->addWidget(versionButton, 6, 1, 1, 2);
    }

    grid->addWidget(connectionGroup, 0, 0);
    grid->addWidget(phoneNumbersGroup, 1, 0);
    grid->addWidget(creditGroup, 2, 0);
    grid->addWidget(testGroup, 0, 1, 2, 1);
    grid->addWidget(internetGroup, 0, 2, 3, 1);

    openFolderButton = button("Button1", QStringLiteral("Open folder"));
    clearListButton = button("Button6", QStringLiteral("پاک کردن لیست"));
    {
        auto* row = new QHBoxLayout;
        row->addWidget(openFolderButton);
        row->addWidget(clearListButton);
        row->addStretch();
        top->addLayout(row);
    }
    logMemo = Named(new QPlainTextEdit, "Memo1");
    logMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    logMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    top->addWidget(logMemo, 1);

    serialPort = Named(new SerialPort(this), "MSComm1");
    // Never connected: the first connection replaces it.
    tcpClient = Named(new TcpClient(this), "IdTCPClient1");
    tcpClient->Port = LoggerTcpPort();
    tcpClient->ReadTimeout = 2;
    readTimer = Named(new QTimer(this), "Timer1");
    // One tick per second drives readTimerTimeout.
    readTimer->setInterval(1000);

    const auto click = [this](QPushButton* b, void (CarvexWindow::*handler)()) {
        BindGuarded(b, this, handler);
    };
    click(showNumbersButton, &CarvexWindow::showNumbersClick);
    click(addNumberButton, &CarvexWindow::addNumberClick);
    click(removeNumberButton, &CarvexWindow::removeNumberClick);
    click(showCreditButton, &CarvexWindow::showCreditClick);
    click(addCreditButton, &CarvexWindow::addCreditClick);
    click(connectSiteButton, &CarvexWindow::connectSiteClick);
    click(sendCommandButton, &CarvexWindow::sendCommandClick);
    click(showSettingsButton, &CarvexWindow::showSettingsClick);
    // Both save buttons run the same handler.
    click(saveSettingsButton, &CarvexWindow::saveInternetSettingsClick);
    click(saveInternetSettingsButton, &CarvexWindow::saveInternetSettingsClick);
    click(showSerialNumberButton, &CarvexWindow::showSerialNumberClick);
    click(activeRxButton, &CarvexWindow::activeRxClick);
    click(versionButton, &CarvexWindow::versionClick);
    click(loadAtCommandsButton, &CarvexWindow::loadAtCommandsClick);
    click(clearListButton, &CarvexWindow::clearListClick);
    click(openFolderButton, &CarvexWindow::openFolderClick);
    // Only a finished address is used (a half-typed one may be another device's): Enter or
    // choosing it from the list, or leaving the box after a change, which takes the focus away.
    connect(portChooser->lineEdit(), &QLineEdit::returnPressed, this, [this] { AddressFinished(true); });
    // editingFinished also fires on Enter while the box has focus, and that counts as a choice. It
    // fires when focus leaves too, and then only a changed text is acted on.
    connect(portChooser->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { AddressFinished(portChooser->lineEdit()->hasFocus()); });
    connect(portChooser, &QComboBox::activated, this, [this] { AddressFinished(true); });
    // The port list is built again each time it drops down, so newly attached ports and the hosts
    // from the device file show up.
    connect(portChooser, &DropDownComboBox::DropDown, this,
            [this] { Guard([this] { portChooserDropDown(); }); });
    connect(serialPort, &SerialPort::OnComm, this, [this] { Guard([this] { serialPortReceived(); }); });
    connect(readTimer, &QTimer::timeout, this, &CarvexWindow::readTimerTimeout);
    // The timer runs from construction on, before any connection exists.
    readTimer->start();

    resize(900, 640);
    CentreOnScreen(this);
}

void CarvexWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only a show made by the program connects to the host in the box. A show from the window
    // system, such as a restore, does not reconnect.
    if (!event->spontaneous()) Guard([this] { connectShownHost(); });
}

// ---------------------------------------------------------------- start

void CarvexWindow::loadDeviceFile() {
    // Only the host list is cleared here. The id list keeps whatever it already holds.
    deviceHosts.clear();
    const QString path = QDir::currentPath() + QStringLiteral("/DeviceStatus.txt");
    if (!QFileInfo::exists(path)) return;
    QStringList lines;
    if (!ReadLines(path, lines)) return;
    QStringList skipped;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        const QString lower = line.toLower();
        // Lines without "device" are skipped before splitting. Lines without "sms" are skipped
        // after splitting.
        if (!lower.contains(QLatin1String("device"))) continue;
        const QStringList tokens = SplitDeviceFields(line);
        if (!lower.contains(QLatin1String("sms"))) continue;
        if (!UsableDeviceLine(tokens)) {
            // One bad line must not hide the devices after it.
            skipped << QStringLiteral("خط %1: %2").arg(n + 1).arg(line);
            continue;
        }
        // The id is the eighth field and the port the third.
        const QString& id = tokens[7];
        const QString& port = tokens[2];
        deviceIdChooser->addItem(id);
        // Each usable line overwrites the shown id and port, so the boxes end up showing the last
        // usable line. Each serial line opens its port and closes a different one that was open,
        // so the last serial port named stays open.
        deviceIdChooser->setEditText(id);
        portChooser->setEditText(port);
        if (IsSerialText(port)) openSerialPort(port);
        if (IsHostText(port)) deviceHosts.append(port);
    }
    // The last port text counts as applied, so leaving the box unchanged does nothing. A host is
    // connected later, in showEvent.
    appliedText_ = portChooser->currentText();
    if (!skipped.isEmpty())
        ShowMessage(QStringLiteral("این خط ها از DeviceStatus.txt خوانده نشدند:\n") +
                    skipped.join(QLatin1Char('\n')));
}

void CarvexWindow::connectShownHost() {
    if (IsHostText(portChooser->currentText())) portChooserChange();
}

// ---------------------------------------------------------------- port and host

void CarvexWindow::openSerialPort(const QString& portText) {
    // A text with no readable port number is taken as port 0.
    const int number = SerialPortNumber(portText).value_or(0);
    // The port that is open is always the one the box shows.
    if (serialPort->PortOpen()) {
        if (serialPort->CommPort() == number) return;
        serialPort->setPortOpen(false);
    }
    try {
        serialPort->setCommPort(number);
        serialPort->setPortOpen(true);
    } catch (const SerialPortError&) {
        ShowMessage(QStringLiteral("امکان باز شدن این پورت وجود ندارد ") + portText + QLatin1Char('\n') +
                    QStringLiteral("نرم افزار دیگری از این پورت استفاده میکند؟") + QLatin1Char('\n') +
                    QStringLiteral("یا شماره پورت سریال تغییر پیدا کرده است؟"));
    }
}

void CarvexWindow::AddressFinished(bool chosen) {
    // Leaving the box unchanged is not a new choice; Enter or the list is, even of the same text.
    if (!chosen && portChooser->currentText() == appliedText_) return;
    // Enter can both finish the text and choose a list item: one key, one connection.
    if (finishQueued_) return;
    finishQueued_ = true;
    // The call is queued so that it runs after the current key or click has been handled. The flag
    // is cleared as the queued call starts, so the next key queues a new one.
    QMetaObject::invokeMethod(
        this,
        [this] {
            finishQueued_ = false;
            Guard([this] { portChooserChange(); });
        },
        Qt::QueuedConnection);
}

void CarvexWindow::portChooserChange() {
    const QString text = portChooser->currentText();
    // The text is recorded before anything is tried, so a failed port or host is not tried again
    // just by leaving the box. Enter or the list tries it again.
    appliedText_ = text;
    if (IsSerialText(text)) {
        // The old port is closed even when the new number cannot be read, so no earlier port stays
        // open behind the new text.
        serialPort->setPortOpen(false);
        const auto number = SerialPortNumber(text);
        if (!number) {
            ShowMessage(BadPortNumberMessage(text));
            return;
        }
        try {
            serialPort->OpenWithRts(*number);
        } catch (const SerialPortError&) {
            ShowMessage(
                QStringLiteral("نمی توانم این پورت را باز کنم ؟ایا برنامه دیگری از پورت استفاده نمی کند"));
        }
    } else if (IsHostText(text)) {
        // "Connected" is logged only when connectToHost returns true.
        if (connectToHost(PortOrHost(text))) AddLog(QStringLiteral("Connected"));
    } else {
        ShowMessage(NeitherPortNorHostMessage(text));
    }
}

void CarvexWindow::portChooserDropDown() {
    refreshPortList();
}

void CarvexWindow::refreshPortList() {
    const QString text = portChooser->currentText();
    // clear empties the edit text as well, so the typed text is saved first and put back
    // afterwards. Device hosts come first in the list, then the serial ports.
    portChooser->clear();
    portChooser->addItems(deviceHosts + ListComPorts());
    ShowPortDevices(portChooser);
    portChooser->setEditText(text);
}

// ---------------------------------------------------------------- commands

bool CarvexWindow::Typed(TypedBox box, const QString& text, QString& value) {
    const TypedValue typed = TakeTyped(box, text);
    if (!typed.ok()) {
        ShowMessage(typed.refusal);
        return false;
    }
    value = typed.value;
    return true;
}

bool CarvexWindow::readDeviceId(QString& id) {
    return Typed(TypedBox::DeviceId, deviceIdChooser->currentText(), id);
}

void CarvexWindow::sendFixed(const char* name) {
    QString id;
    // Commands that take no value carry "9": with id "12", RepNum becomes "A{RepNum(9),12}".
    if (readDeviceId(id)) sendToModule(ModuleCommand(QLatin1String(name), QStringLiteral("9"), id));
}

void CarvexWindow::sendTyped(const char* name, TypedBox box, const QString& text) {
    QString value, id;
    // The typed value is checked before the id, so a refused value shows its message and the id is
    // not read.
    if (Typed(box, text, value) && readDeviceId(id))
        sendToModule(ModuleCommand(QLatin1String(name), value, id));
}

void CarvexWindow::showNumbersClick() {
    sendFixed("RepNum");
}

void CarvexWindow::addNumberClick() {
    sendTyped("SaveNum", TypedBox::NewNumber, newNumberEdit->text());
}

void CarvexWindow::removeNumberClick() {
    sendTyped("EraseNum", TypedBox::NumberToDelete, numberToDeleteEdit->text());
}

void CarvexWindow::showCreditClick() {
    QString id;
    if (readDeviceId(id)) sendToModule(CreditQueryCommand(id));
}

void CarvexWindow::addCreditClick() {
    QString code, id;
    if (!Typed(TypedBox::CreditCode, creditCodeEdit->text(), code)) return;
    // The code must have exactly CreditCodeLength characters after TakeTyped has passed it.
    if (!IsCreditCode(code)) {
        ShowMessage(QStringLiteral("ابتدا کد 16 رقمی را وارد کنید"));
        return;
    }
    if (readDeviceId(id)) sendToModule(CreditTopUpCommand(code, id));
}

void CarvexWindow::connectSiteClick() {
    sendTyped("datatosite", TypedBox::Site, siteEdit->text());
}

void CarvexWindow::sendCommandClick() {
    sendTyped("GSM", TypedBox::AtCommand, atCommandChooser->currentText());
}

void CarvexWindow::showSettingsClick() {
    sendFixed("GetSitePara");
}

void CarvexWindow::saveInternetSettingsClick() {
    // Index -1 means nothing has been chosen. Each list starts at -1 and stays there until the
    // user or an answer picks a row.
    if (connectPeriodChooser->currentIndex() < 0 || connectDelayEdit->text().isEmpty() ||
        alarmTypeChooser->currentIndex() < 0 || calendarChooser->currentIndex() < 0) {
        ShowMessage(QStringLiteral("پارامتر ها را وارد کنید و در صورت عدم اطمینان آنها را تغییر ندهید"));
        return;
    }
    QString delay, id;
    // The delay goes into the command as typed, after TakeTyped has checked it.
    if (!Typed(TypedBox::Delay, connectDelayEdit->text(), delay) || !readDeviceId(id)) return;
    sendToModule(SiteSettingsCommand(connectPeriodChooser->currentIndex(), delay,
                                     alarmTypeChooser->currentIndex(), calendarChooser->currentIndex(), id));
}

void CarvexWindow::showSerialNumberClick() {
    sendFixed("GetUID");
}

void CarvexWindow::activeRxClick() {
    sendFixed("activeTX");
}

void CarvexWindow::versionClick() {
    sendFixed("Version");
}

// ---------------------------------------------------------------- other buttons

void CarvexWindow::loadAtCommandsClick() {
    QString chosen;
    if (!RunFileDialog({FileDialogKind::Open, QString(), OpenDialogFilter()}, &chosen)) return;
    QStringList lines;
    if (!ReadLines(chosen, lines)) {
        ShowErrorBox(QStringLiteral("Cannot open file \"%1\".").arg(QDir::toNativeSeparators(chosen)));
        return;
    }
    const QString text = atCommandChooser->currentText();
    atCommandChooser->clear();
    atCommandChooser->addItems(lines);
    atCommandChooser->setEditText(text);
}

void CarvexWindow::clearListClick() {
    logMemo->clear();
}

void CarvexWindow::openFolderClick() {
    OpenFolder(QDir::currentPath());
}

// ---------------------------------------------------------------- transport

void CarvexWindow::AddLog(const QString& text) {
    QString entry = text;
    // CRLF is replaced first, so "a\r\nb" gives one line break, not two. A lone CR then also
    // becomes a line break.
    entry.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    entry.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Every entry ends its line, so that an empty entry is an empty line of its own.
    QTextCursor end(logMemo->document());
    end.movePosition(QTextCursor::End);
    end.insertText(entry + QLatin1Char('\n'));
    // KeepMemoWithin limits the log to LogMemoChars.
    KeepMemoWithin(logMemo, LogMemoChars);
    logMemo->moveCursor(QTextCursor::End);
}

void CarvexWindow::sendToModule(const QString& command) {
    const QString box = portChooser->currentText();
    if (IsSerialText(box)) {
        // A port typed but not yet finished is still the one the command is meant for, and
        // the port that is open must be the one the box shows.
        const auto number = SerialPortNumber(box);
        // The port is opened again when the box text has not been applied yet, or when the open
        // port's number differs from the box.
        if (box != appliedText_ || (serialPort->PortOpen() && number && serialPort->CommPort() != *number))
            portChooserChange();
        try {
            // A port that is not open makes Output throw, and the user is told to open the port
            // first.
            serialPort->Output(command);
        } catch (const SerialPortError&) {
            ShowMessage(OpenPortFirst);
        }
        return;
    }
    // A text that names no connection sends nothing, whatever connection an earlier text
    // left open: that one leads to a logger the box no longer shows.
    if (!IsHostText(box)) {
        if (box != appliedText_)
            portChooserChange();
        else
            ShowMessage(NotConnected);
        return;
    }
    // A new connection is made for every command sent over TCP.
    connectToHost(PortOrHost(box));
    if (!tcpClient->Connected()) {
        ShowMessage(NotConnected);
        return;
    }
    // With the timer stopped, processEvents during the wait cannot run readTimerTimeout, which
    // would take the answer away before readUntilQuiet reads it.
    readTimer->stop();
    TimerBack back{readTimer};
    QString answer;
    // The busy cursor stays until this function returns, on every path.
    BusyCursor waiting;
    try {
        tcpClient->WriteLn(command);
        PauseWithoutInput(AnswerWaitMs);
        QCoreApplication::processEvents();
        // What ran just now may have replaced the client: the answer is read from the current one.
        answer = readUntilQuiet(tcpClient);
    } catch (const TcpError&) {
        ShowMessage(NotConnected);
        return;
    }
    AddLog(answer);
    // Line by line as on the serial line, each answer that cannot be read with its error box.
    for (const QString& line : AnswerLines(answer))
        Guard([&] { fillFromAnswer(line); });
}

bool CarvexWindow::connectToHost(const QString& host) {
    BusyCursor waiting;
    if (tcpClient->Connected()) tcpClient->Disconnect();
    // A wait further up may still be reading from the old client: it goes when control is back
    // in the event loop.
    tcpClient->deleteLater();
    auto* client = Named(new TcpClient(this), "IdTCPClient1");
    client->Port = LoggerTcpPort();
    client->ReadTimeout = 10;
    client->Host = host;
    client->ConnectTimeout = 1000;
    // The new client becomes current before Connect, so after a failure it is still current, and
    // Connected() on it is false.
    tcpClient = client;
    QCoreApplication::processEvents();
    try {
        client->Connect();
        return true;
    } catch (const std::exception&) {
        const QString text = QStringLiteral("Cannot connect to this  IP: ") + host;
        ShowMessage(text);
        AddLog(text);
        return false;
    }
}

QString CarvexWindow::readUntilQuiet(TcpClient* client) {
    // At most ReceiveLimit is read, until the line goes quiet.
    return client->ReadUntilQuiet(ReceiveLimit);
}

void CarvexWindow::selectIndex(QComboBox* box, int index) {
    // An out-of-range index clears the choice. A calendar value of 5, against two rows, gives -1.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

QStringList CarvexWindow::fillFromAnswer(const QString& answer) {
    const AnswerFill fill = ReadAnswer(answer);
    if (fill.period) selectIndex(connectPeriodChooser, *fill.period);
    if (fill.delay) connectDelayEdit->setText(*fill.delay);
    if (fill.alarmType) selectIndex(alarmTypeChooser, *fill.alarmType);
    if (fill.calendar) selectIndex(calendarChooser, *fill.calendar);
    if (fill.uniqueId) uniqueIdEdit->setText(*fill.uniqueId);
    if (fill.internetId) internetIdEdit->setText(*fill.internetId);
    // Fields read before the failure have already been written to the boxes. The throw comes
    // afterwards so that the caller's Guard reports it.
    if (fill.failure) throw EConvertError(*fill.failure);
    return SplitAnswerTokens(answer);
}

void CarvexWindow::serialPortReceived() {
    // Input returns what the port has buffered since the last call.
    const QString chunk = serialPort->Input();
    // Every answer of the chunk is shown and read, also after one that cannot be read.
    for (const QString& line : serialLines.Receive(chunk)) {
        AddLog(line);
        Guard([&] { fillFromAnswer(line); });
    }
}

// Each tick shows late TCP text first, then serial text that no line end has closed.
void CarvexWindow::readTimerTimeout() {
    try {
        // Also when the module has closed: what it sent before is still waiting.
        if (tcpClient->Connected() || tcpClient->HasReceived()) {
            const QString text = readUntilQuiet(tcpClient);
            if (!text.isEmpty()) AddLog(text);
        }
        // Text from an unclosed serial line is shown at most once per tick, and only after new
        // input.
        if (const auto shown = serialLines.Tick()) AddLog(*shown);
    } catch (...) {
    }
}

} // namespace carvex
