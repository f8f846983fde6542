#include "CarvexWindow.h"

#include "Frame.h"
#include "CommWindow.h"
#include "DeviceTable.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"
#include "platform/MemoAppender.h"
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

QPushButton* button(const char* name, const QString& caption) {
    return Named(new QPushButton(caption), name);
}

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
    Guard([this] { FormCreate(); });
}

CarvexWindow::~CarvexWindow() {
    Timer1->stop();
}

QString CarvexWindow::OpenDialog1Filter() {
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
    GroupBox2 = Named(new QGroupBox(QStringLiteral("تنظیمات اتصال")), "GroupBox2");
    Label1 = Named(new QLabel(QStringLiteral("آی دی دستگاه")), "Label1");
    cb_ID = Named(new QComboBox, "cb_ID");
    cb_ID->setEditable(true);
    cb_ID->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1 = Named(new DropDownComboBox, "ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setEditText(QStringLiteral("شماره پورت"));
    appliedText_ = ComboBox1->currentText();
    {
        auto* l = new QGridLayout(GroupBox2);
        l->addWidget(Label1, 0, 0);
        l->addWidget(cb_ID, 0, 1);
        l->addWidget(ComboBox1, 1, 0, 1, 2);
    }

    // Telephone numbers
    GroupBox1 = Named(new QGroupBox(QStringLiteral("شماره تلفن ها ")), "GroupBox1");
    Button4 = button("Button4", QStringLiteral("مشاهده شماره ها"));
    Button2 = button("Button2", QStringLiteral("افزودن شماره "));
    E_ADD_Num = edit("E_ADD_Num", QStringLiteral("شماره جدید را وارد کنید"),
                     QStringLiteral("شماره جدید را وارد کنید"));
    Button3 = button("Button3", QStringLiteral("حذف شماره "));
    E_Clear_num = edit("E_Clear_num", QStringLiteral("شماره حذفی را وارد کنید"),
                       QStringLiteral("شماره حذفی را وارد کنید"));
    {
        auto* l = new QGridLayout(GroupBox1);
        l->addWidget(Button4, 0, 0, 1, 2);
        l->addWidget(Button2, 1, 0);
        l->addWidget(E_ADD_Num, 1, 1);
        l->addWidget(Button3, 2, 0);
        l->addWidget(E_Clear_num, 2, 1);
    }

    // Credit
    GroupBox3 = Named(new QGroupBox(QStringLiteral("اعتبار ریالی")), "GroupBox3");
    Button11 = button("Button11", QStringLiteral("مشاهده اعتبار"));
    Button12 = button("Button12", QStringLiteral("افزایش اعتبار "));
    Edit_etabar =
        edit("Edit_etabar", QStringLiteral("رمز کارت را وارد کنید"), QStringLiteral("رمز شارژ را وارد کنید"));
    {
        auto* l = new QGridLayout(GroupBox3);
        l->addWidget(Button11, 0, 0, 1, 2);
        l->addWidget(Button12, 1, 0);
        l->addWidget(Edit_etabar, 1, 1);
    }

    // Tests
    GroupBox4 = Named(new QGroupBox(QStringLiteral("تست")), "GroupBox4");
    Button9 = button("Button9", QStringLiteral("اتصال به سایت"));
    e_site = edit("e_site", QStringLiteral("id,month1,day1,month2,day2"), QStringLiteral("id,m1,d1,m2,d2"));
    Button7 = button("Button7", QStringLiteral("ارسال فرمان"));
    CB_ATCMD = Named(new QComboBox, "CB_ATCMD");
    CB_ATCMD->setEditable(true);
    CB_ATCMD->setInsertPolicy(QComboBox::NoInsert);
    CB_ATCMD->setEditText(QStringLiteral("AT Command"));
    Open_AT = button("Open_AT", QStringLiteral("باز کردن گروهی"));
    {
        auto* l = new QGridLayout(GroupBox4);
        l->addWidget(Button9, 0, 0);
        l->addWidget(e_site, 0, 1);
        l->addWidget(Button7, 1, 0);
        l->addWidget(CB_ATCMD, 1, 1);
        l->addWidget(Open_AT, 2, 0, 1, 2);
    }

    // Internet settings and identity
    GroupBox5 = Named(new QGroupBox(QStringLiteral("تنظیمات اینترنتی دستگاه")), "GroupBox5");
    E_uid = edit("E_uid");
    E_id2 = edit("E_id2");
    Label2 = Named(new QLabel(QStringLiteral("دوره اتصال")), "Label2");
    cb_wait2con = list("cb_wait2con",
                       {QStringLiteral("هرگز"), QStringLiteral("1 دقیقه "), QStringLiteral("2 دقیقه "),
                        QStringLiteral("5 دقیقه"), QStringLiteral("10 دقیقه"), QStringLiteral(" 15 دقیقه"),
                        QStringLiteral("30 دقیقه"), QStringLiteral("1 ساعت "), QStringLiteral("3 ساعت"),
                        QStringLiteral("6 ساعت "), QStringLiteral("12 ساعت "), QStringLiteral("1 روز"),
                        QStringLiteral("1هفته"), QStringLiteral("1 ماه ")});
    Label4 = Named(new QLabel(QStringLiteral("تاخیر اتصال")), "Label4");
    E_Delay = edit("E_Delay", {}, QStringLiteral("Delay(Minute)"));
    E_Delay->setText(QStringLiteral("0"));
    Label5 = Named(new QLabel(QStringLiteral("نوع هشدار ")), "Label5");
    cb_alType = list("cb_alType", {QStringLiteral("هیچکدام"), QStringLiteral("پیامک"), QStringLiteral("زنگ"),
                                   QStringLiteral("زنگ و پیامک")});
    Label3 = Named(new QLabel(QStringLiteral("نوع تقویم")), "Label3");
    cb_calender = list("cb_calender", {QStringLiteral("شمسی "), QStringLiteral("میلادی")});
    Button13 = button("Button13", QStringLiteral("مشاهده "));
    Button10 = button("Button10", QStringLiteral("ثبت"));
    BtnSaveNet = button("BtnSaveNet", QStringLiteral("ثبت"));
    Button14 = button("Button14", QStringLiteral("مشاهده شماره  سریال"));
    Button8 = button("Button8", QStringLiteral("ActiveRX"));
    Button5 = button("Button5", QStringLiteral("نسخه نرم افزار "));
    {
        auto* l = new QGridLayout(GroupBox5);
        l->addWidget(Button14, 0, 0);
        l->addWidget(E_uid, 0, 1);
        l->addWidget(E_id2, 0, 2);
        l->addWidget(Label2, 1, 0);
        l->addWidget(cb_wait2con, 1, 1, 1, 2);
        l->addWidget(Label4, 2, 0);
        l->addWidget(E_Delay, 2, 1, 1, 2);
        l->addWidget(Label5, 3, 0);
        l->addWidget(cb_alType, 3, 1, 1, 2);
        l->addWidget(Label3, 4, 0);
        l->addWidget(cb_calender, 4, 1, 1, 2);
        l->addWidget(Button13, 5, 0);
        l->addWidget(Button10, 5, 1);
        l->addWidget(BtnSaveNet, 5, 2);
        l->addWidget(Button8, 6, 0);
        l->addWidget(Button5, 6, 1, 1, 2);
    }

    grid->addWidget(GroupBox2, 0, 0);
    grid->addWidget(GroupBox1, 1, 0);
    grid->addWidget(GroupBox3, 2, 0);
    grid->addWidget(GroupBox4, 0, 1, 2, 1);
    grid->addWidget(GroupBox5, 0, 2, 3, 1);

    Button1 = button("Button1", QStringLiteral("Open folder"));
    Button6 = button("Button6", QStringLiteral("پاک کردن لیست"));
    {
        auto* row = new QHBoxLayout;
        row->addWidget(Button1);
        row->addWidget(Button6);
        row->addStretch();
        top->addLayout(row);
    }
    Memo1 = Named(new QPlainTextEdit, "Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    top->addWidget(Memo1, 1);

    serialPort = Named(new SerialPort(this), "MSComm1");
    // Never connected: the first connection replaces it.
    tcpClient = Named(new TcpClient(this), "IdTCPClient1");
    tcpClient->Port = LoggerTcpPort();
    tcpClient->ReadTimeout = 2;
    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);

    const auto click = [this](QPushButton* b, void (CarvexWindow::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guard([&] { (this->*handler)(); }); });
    };
    click(Button4, &CarvexWindow::Button4Click);
    click(Button2, &CarvexWindow::Button2Click);
    click(Button3, &CarvexWindow::Button3Click);
    click(Button11, &CarvexWindow::Button11Click);
    click(Button12, &CarvexWindow::Button12Click);
    click(Button9, &CarvexWindow::Button9Click);
    click(Button7, &CarvexWindow::Button7Click);
    click(Button13, &CarvexWindow::Button13Click);
    click(Button10, &CarvexWindow::BtnSaveNetClick);
    click(BtnSaveNet, &CarvexWindow::BtnSaveNetClick);
    click(Button14, &CarvexWindow::Button14Click);
    click(Button8, &CarvexWindow::Button8Click);
    click(Button5, &CarvexWindow::Button5Click);
    click(Open_AT, &CarvexWindow::Open_ATClick);
    click(Button6, &CarvexWindow::Button6Click);
    click(Button1, &CarvexWindow::Button1Click);
    // Only a finished address is used (a half-typed one may be another device's): Enter or
    // choosing it from the list, or leaving the box after a change, which takes the focus away.
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, [this] { AddressFinished(true); });
    connect(ComboBox1->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { AddressFinished(ComboBox1->lineEdit()->hasFocus()); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { AddressFinished(true); });
    connect(ComboBox1, &DropDownComboBox::DropDown, this, [this] { Guard([this] { ComboBox1DropDown(); }); });
    connect(serialPort, &SerialPort::OnComm, this, [this] { Guard([this] { serialPortReceived(); }); });
    connect(Timer1, &QTimer::timeout, this, &CarvexWindow::Timer1Timer);
    Timer1->start();

    resize(900, 640);
    CentreOnScreen(this);
}

void CarvexWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) Guard([this] { FormShow(); });
}

// ---------------------------------------------------------------- start

void CarvexWindow::FormCreate() {
    LanList.clear();
    const QString path = QDir::currentPath() + QStringLiteral("/DeviceStatus.txt");
    if (!QFileInfo::exists(path)) return;
    QStringList lines;
    if (!ReadLines(path, lines)) return;
    QStringList skipped;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        const QString lower = line.toLower();
        if (!lower.contains(QLatin1String("device"))) continue;
        const QStringList tokens = SplitDeviceFields(line);
        if (!lower.contains(QLatin1String("sms"))) continue;
        if (!UsableDeviceLine(tokens)) {
            // One bad line must not hide the devices after it.
            skipped << QStringLiteral("خط %1: %2").arg(n + 1).arg(line);
            continue;
        }
        const QString& id = tokens[7];
        const QString& port = tokens[2];
        cb_ID->addItem(id);
        cb_ID->setEditText(id);
        ComboBox1->setEditText(port);
        if (IsSerialText(port)) OpenPortNum(port);
        if (IsHostText(port)) LanList.append(port);
    }
    appliedText_ = ComboBox1->currentText();
    if (!skipped.isEmpty())
        ShowMessage(QStringLiteral("این خط ها از DeviceStatus.txt خوانده نشدند:\n") +
                    skipped.join(QLatin1Char('\n')));
}

void CarvexWindow::FormShow() {
    if (IsHostText(ComboBox1->currentText())) ComboBox1Change();
}

// ---------------------------------------------------------------- port and host

void CarvexWindow::OpenPortNum(const QString& s1) {
    const int number = SerialPortNumber(s1).value_or(0);
    // The port that is open is always the one the box shows.
    if (serialPort->PortOpen()) {
        if (serialPort->CommPort() == number) return;
        serialPort->setPortOpen(false);
    }
    try {
        serialPort->setCommPort(number);
        serialPort->setPortOpen(true);
    } catch (const SerialPortError&) {
        ShowMessage(QStringLiteral("امکان باز شدن این پورت وجود ندارد ") + s1 + QLatin1Char('\n') +
                    QStringLiteral("نرم افزار دیگری از این پورت استفاده میکند؟") + QLatin1Char('\n') +
                    QStringLiteral("یا شماره پورت سریال تغییر پیدا کرده است؟"));
    }
}

void CarvexWindow::AddressFinished(bool chosen) {
    // Leaving the box unchanged is not a new choice; Enter or the list is, even of the same text.
    if (!chosen && ComboBox1->currentText() == appliedText_) return;
    // Enter can both finish the text and choose a list item: one key, one connection.
    if (finishQueued_) return;
    finishQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            finishQueued_ = false;
            Guard([this] { ComboBox1Change(); });
        },
        Qt::QueuedConnection);
}

void CarvexWindow::ComboBox1Change() {
    const QString text = ComboBox1->currentText();
    appliedText_ = text;
    if (IsSerialText(text)) {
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
        if (ConnectLan(PortOrHost(text))) AddLog(QStringLiteral("Connected"));
    } else {
        ShowMessage(NeitherPortNorHostMessage(text));
    }
}

void CarvexWindow::ComboBox1DropDown() {
    Button10Click();
}

void CarvexWindow::Button10Click() {
    const QString text = ComboBox1->currentText();
    ComboBox1->clear();
    ComboBox1->addItems(LanList + ListComPorts());
    ShowPortDevices(ComboBox1);
    ComboBox1->setEditText(text);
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

bool CarvexWindow::ID(QString& id) {
    return Typed(TypedBox::DeviceId, cb_ID->currentText(), id);
}

void CarvexWindow::sendFixed(const char* name) {
    QString id;
    if (ID(id)) send2Serial(ModuleCommand(QLatin1String(name), QStringLiteral("9"), id));
}

void CarvexWindow::sendTyped(const char* name, TypedBox box, const QString& text) {
    QString value, id;
    if (Typed(box, text, value) && ID(id)) send2Serial(ModuleCommand(QLatin1String(name), value, id));
}

void CarvexWindow::Button4Click() {
    sendFixed("RepNum");
}

void CarvexWindow::Button2Click() {
    sendTyped("SaveNum", TypedBox::NewNumber, E_ADD_Num->text());
}

void CarvexWindow::Button3Click() {
    sendTyped("EraseNum", TypedBox::NumberToDelete, E_Clear_num->text());
}

void CarvexWindow::Button11Click() {
    QString id;
    if (ID(id)) send2Serial(CreditQueryCommand(id));
}

void CarvexWindow::Button12Click() {
    QString code, id;
    if (!Typed(TypedBox::CreditCode, Edit_etabar->text(), code)) return;
    if (!IsCreditCode(code)) {
        ShowMessage(QStringLiteral("ابتدا کد 16 رقمی را وارد کنید"));
        return;
    }
    if (ID(id)) send2Serial(CreditTopUpCommand(code, id));
}

void CarvexWindow::Button9Click() {
    sendTyped("datatosite", TypedBox::Site, e_site->text());
}

void CarvexWindow::Button7Click() {
    sendTyped("GSM", TypedBox::AtCommand, CB_ATCMD->currentText());
}

void CarvexWindow::Button13Click() {
    sendFixed("GetSitePara");
}

void CarvexWindow::BtnSaveNetClick() {
    if (cb_wait2con->currentIndex() < 0 || E_Delay->text().isEmpty() || cb_alType->currentIndex() < 0 ||
        cb_calender->currentIndex() < 0) {
        ShowMessage(QStringLiteral("پارامتر ها را وارد کنید و در صورت عدم اطمینان آنها را تغییر ندهید"));
        return;
    }
    QString delay, id;
    if (!Typed(TypedBox::Delay, E_Delay->text(), delay) || !ID(id)) return;
    send2Serial(SetSiteParaCommand(cb_wait2con->currentIndex(), delay, cb_alType->currentIndex(),
                                   cb_calender->currentIndex(), id));
}

void CarvexWindow::Button14Click() {
    sendFixed("GetUID");
}

void CarvexWindow::Button8Click() {
    sendFixed("activeTX");
}

void CarvexWindow::Button5Click() {
    sendFixed("Version");
}

// ---------------------------------------------------------------- other buttons

void CarvexWindow::Open_ATClick() {
    QString chosen;
    if (!RunFileDialog({FileDialogKind::Open, QString(), OpenDialog1Filter()}, &chosen)) return;
    QStringList lines;
    if (!ReadLines(chosen, lines)) {
        ShowErrorBox(QStringLiteral("Cannot open file \"%1\".").arg(QDir::toNativeSeparators(chosen)));
        return;
    }
    const QString text = CB_ATCMD->currentText();
    CB_ATCMD->clear();
    CB_ATCMD->addItems(lines);
    CB_ATCMD->setEditText(text);
}

void CarvexWindow::Button6Click() {
    Memo1->clear();
}

void CarvexWindow::Button1Click() {
    OpenFolder(QDir::currentPath());
}

// ---------------------------------------------------------------- transport

void CarvexWindow::AddLog(const QString& text) {
    QString entry = text;
    entry.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    entry.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Every entry ends its line, so that an empty entry is an empty line of its own.
    QTextCursor end(Memo1->document());
    end.movePosition(QTextCursor::End);
    end.insertText(entry + QLatin1Char('\n'));
    KeepMemoWithin(Memo1, LogMemoChars);
    Memo1->moveCursor(QTextCursor::End);
}

void CarvexWindow::send2Serial(const QString& s1) {
    const QString box = ComboBox1->currentText();
    if (IsSerialText(box)) {
        // A port typed but not yet finished is still the one the command is meant for, and
        // the port that is open must be the one the box shows.
        const auto number = SerialPortNumber(box);
        if (box != appliedText_ || (serialPort->PortOpen() && number && serialPort->CommPort() != *number))
            ComboBox1Change();
        try {
            serialPort->Output(s1);
        } catch (const SerialPortError&) {
            ShowMessage(OpenPortFirst);
        }
        return;
    }
    // A text that names no connection sends nothing, whatever connection an earlier text
    // left open: that one leads to a logger the box no longer shows.
    if (!IsHostText(box)) {
        if (box != appliedText_)
            ComboBox1Change();
        else
            ShowMessage(NotConnected);
        return;
    }
    ConnectLan(PortOrHost(box));
    if (!tcpClient->Connected()) {
        ShowMessage(NotConnected);
        return;
    }
    Timer1->stop();
    TimerBack back{Timer1};
    QString answer;
    BusyCursor waiting;
    try {
        tcpClient->WriteLn(s1);
        PauseWithoutInput(AnswerWaitMs);
        QCoreApplication::processEvents();
        // What ran just now may have replaced the client: the answer is read from the current one.
        answer = ReadBuffer(tcpClient);
    } catch (const TcpError&) {
        ShowMessage(NotConnected);
        return;
    }
    AddLog(answer);
    // Line by line as on the serial line, each answer that cannot be read with its error box.
    for (const QString& line : AnswerLines(answer))
        Guard([&] { split_Para(line); });
}

bool CarvexWindow::ConnectLan(const QString& IP) {
    BusyCursor waiting;
    if (tcpClient->Connected()) tcpClient->Disconnect();
    // A wait further up may still be reading from the old client: it goes when control is back
    // in the event loop.
    tcpClient->deleteLater();
    auto* client = Named(new TcpClient(this), "IdTCPClient1");
    client->Port = LoggerTcpPort();
    client->ReadTimeout = 10;
    client->Host = IP;
    client->ConnectTimeout = 1000;
    tcpClient = client;
    QCoreApplication::processEvents();
    try {
        client->Connect();
        return true;
    } catch (const std::exception&) {
        const QString text = QStringLiteral("Cannot connect to this  IP: ") + IP;
        ShowMessage(text);
        AddLog(text);
        return false;
    }
}

QString CarvexWindow::ReadBuffer(TcpClient* IdTCPClient2) {
    return IdTCPClient2->ReadUntilQuiet(ReceiveLimit);
}

void CarvexWindow::selectIndex(QComboBox* box, int index) {
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

QStringList CarvexWindow::split_Para(const QString& str1) {
    const AnswerFill fill = ReadAnswer(str1);
    if (fill.period) selectIndex(cb_wait2con, *fill.period);
    if (fill.delay) E_Delay->setText(*fill.delay);
    if (fill.alarmType) selectIndex(cb_alType, *fill.alarmType);
    if (fill.calendar) selectIndex(cb_calender, *fill.calendar);
    if (fill.uid) E_uid->setText(*fill.uid);
    if (fill.id2) E_id2->setText(*fill.id2);
    if (fill.failure) throw EConvertError(*fill.failure);
    return SplitAnswerTokens(str1);
}

void CarvexWindow::serialPortReceived() {
    const QString chunk = serialPort->Input();
    // Every answer of the chunk is shown and read, also after one that cannot be read.
    for (const QString& line : Rx.Receive(chunk)) {
        AddLog(line);
        Guard([&] { split_Para(line); });
    }
}

void CarvexWindow::Timer1Timer() {
    try {
        // Also when the module has closed: what it sent before is still waiting.
        if (tcpClient->Connected() || tcpClient->HasReceived()) {
            const QString text = ReadBuffer(tcpClient);
            if (!text.isEmpty()) AddLog(text);
        }
        if (const auto shown = Rx.Tick()) AddLog(*shown);
    } catch (...) {
    }
}

} // namespace carvex
