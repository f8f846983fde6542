// The communication window's two pages: the device list editor and the connection page for
// talking to a logger by hand.
#include "DeviceList.h"
#include "Frame.h"
#include "PortDiscovery.h"
#include "platform/DropDownComboBox.h"
#include "CommWindow.h"
#include "platform/Clock.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"
#include "platform/LineText.h"
#include "platform/Ports.h"
#include "platform/SerialPort.h"
#include "platform/TcpClient.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// SelRow is the device-list row picked through its ID column, and 0 means none.
// StringGrid1SelectCell sets it and FormCreate resets it. The delete, store-names and fetch-names
// buttons read it.
int SelRow = 0;
// When this hook is set, a successful save calls it in place of LoadDevices.
std::function<void()> RestartMainWindowHook;

namespace {
// A memo holding more lines than this is emptied.
constexpr int MemoClearLines = 10000;

QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    // Each widget gets an object name, so it can be found by that name.
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit* makeEdit(const char* name, const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QGroupBox* makeGroup(const char* name, const QString& caption, QWidget* parent) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

// The line carries Windows-1256 only: a character it lacks would reach the logger as "?" and
// become part of a sensor's name there.
bool refusedOffTheLine(const QString& text) {
    // An empty result means every character can go over the line.
    const QString missing = UncarriedChars(text);
    if (missing.isEmpty()) return false;
    ShowMessage(QStringLiteral("این نویسه ها را نمی توان به دستگاه فرستاد: ") + missing);
    // true tells the caller not to send.
    return true;
}
} // namespace

// Builds both pages and then wires every handler. Memo_Send and Memo_Rx are not created here, only
// reparented, so they must exist before this runs.
void CommWindow::buildPages() {
    setWindowTitle(QStringLiteral("Communication"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    // The status bar is only built when the edition has one.
    if (CurrentEdition().hasSendStatusBar()) {
        StatusBar1 = new QStatusBar(this);
        StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
        StatusBar1->setSizeGripEnabled(false);
        StatusBar1->showMessage(QStringLiteral("Ready"));
        layout->addWidget(StatusBar1);
    }

    // --- device names
    TabDevices = new QWidget();
    TabDevices->setObjectName(QStringLiteral("TabDevices"));
    // The grid starts with one row, the heading row 0. FormShow adds the device rows.
    StringGrid1 = new QTableWidget(1, DeviceGridColumns, TabDevices);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // The list reads left to right like the device lines it stands for.
    StringGrid1->setLayoutDirection(Qt::LeftToRight);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SetGridRow(0, DeviceGridHeadings());
    Button4 = makeButton("Button4", QStringLiteral("افزودن دستگاه جدید"), TabDevices);
    Button5 = makeButton("Button5", QStringLiteral("ذخیره در نرم افزار"), TabDevices);
    Button6 = makeButton("Button6", QStringLiteral("حذف  دستگاه انتخاب شده"), TabDevices);
    Button2 = makeButton("Button2", QStringLiteral("ذخیره نام سنسورها در دستگاه"), TabDevices);
    Button7 = makeButton("Button7", QStringLiteral("دریافت نام سنسور ها از دستگاه"), TabDevices);
    Button8 = makeButton("Button8", QStringLiteral("پورت های سریال را نشان بده"), TabDevices);
    // Two rows of three: one row of six is wider than a small screen.
    auto* deviceButtons = new QGridLayout();
    int placed = 0;
    for (QPushButton* b : {Button4, Button5, Button6, Button2, Button7, Button8}) {
        // placed / 3 and placed % 3 put Button4, Button5 and Button6 in row 0, and Button2,
        // Button7 and Button8 in row 1.
        deviceButtons->addWidget(b, placed / 3, placed % 3);
        ++placed;
    }
    auto* devicesLayout = new QVBoxLayout(TabDevices);
    devicesLayout->addWidget(StringGrid1, 1);
    devicesLayout->addLayout(deviceButtons);
    PageControl1->addTab(TabDevices, QStringLiteral("نام  دستگاهها "));

    // --- connection and configuration
    TabConnection = new QWidget();
    TabConnection->setObjectName(QStringLiteral("TabConnection"));
    for (QPlainTextEdit* memo : {Memo_Send, Memo_Rx}) {
        memo->setParent(TabConnection);
        // No wrapping: each memo line stays one line, so long replies scroll sideways.
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    GroupBox4 = makeGroup("GroupBox4", QStringLiteral("Lan"), TabConnection);
    ediAddress = makeEdit("ediAddress", QStringLiteral("192.168.1.10"), GroupBox4);
    ediAddress->setMinimumWidth(130);
    Btn_Connect = makeButton("Btn_Connect", QStringLiteral("Connect"), GroupBox4);
    auto* lanLayout = new QHBoxLayout(GroupBox4);
    lanLayout->addWidget(ediAddress);
    lanLayout->addWidget(Btn_Connect);

    GroupBox1 = makeGroup("GroupBox1", QStringLiteral("Serial "), TabConnection);
    Edit_ComNumber = makeEdit("Edit_ComNumber", QStringLiteral("1"), GroupBox1);
    BTN_Open = makeButton("BTN_Open", QStringLiteral("Open port"), GroupBox1);
    auto* serialLayout = new QHBoxLayout(GroupBox1);
    serialLayout->addWidget(Edit_ComNumber);
    // When the edition offers a port list, an editable combo replaces the typed number.
    // Edit_ComNumber is still built but hidden, and BTN_OpenClick then reads the combo.
    if (CurrentEdition().offersPortList()) {
        // The earlier build offers the PC's ports in place of a typed number.
        auto* comNumber = new DropDownComboBox(GroupBox1);
        comNumber->setObjectName(QStringLiteral("CB_ComNumber"));
        comNumber->setEditable(true);
        comNumber->setEditText(QStringLiteral("1"));
        // Opening the combo's list runs CB_ComNumberDropDown, guarded like the buttons.
        connect(comNumber, &DropDownComboBox::DropDown, this,
                [this] { Guard([this] { CB_ComNumberDropDown(); }); });
        CB_ComNumber = comNumber;
        serialLayout->addWidget(CB_ComNumber);
        Edit_ComNumber->hide();
    }
    serialLayout->addWidget(BTN_Open);

    // The DropDownComboBox pointer is kept so its DropDown signal can be connected further down.
    auto* devName2 = new DropDownComboBox(TabConnection);
    CB_DevName2 = devName2;
    CB_DevName2->setObjectName(QStringLiteral("CB_DevName2"));
    CB_DevName2->addItems(DeviceLetterItems());
    CB_DevName2->setPlaceholderText(QStringLiteral("Select Device"));
    // Index -1 shows the placeholder. Btn_SendClick and Button3Click refuse to send while the
    // index is below 0.
    CB_DevName2->setCurrentIndex(-1);
    CB_Send = new QComboBox(TabConnection);
    CB_Send->setObjectName(QStringLiteral("CB_Send"));
    CB_Send->setEditable(true);
    CB_Send->addItems(HandCommandItems());
    CB_Send->setCurrentIndex(-1);
    // The command line starts empty, with no item chosen.
    CB_Send->setEditText(QString());
    CB_Send->setMinimumWidth(240);
    Btn_Send = makeButton("Btn_Send", QStringLiteral("Send"), TabConnection);
    Button1 = makeButton("Button1", QStringLiteral("Get PC date"), TabConnection);
    Button9 =
        makeButton("Button9", QStringLiteral("ساعت و تاریخ کامپیوتر را به دستگاه بفرست"), TabConnection);

    GroupBox2 = makeGroup("GroupBox2", QStringLiteral("تغییر نام در دستگاه 4 سنسوره"), TabConnection);
    Edit1 = makeEdit("Edit1", QStringLiteral("Sensor1"), GroupBox2);
    Edit2 = makeEdit("Edit2", QStringLiteral("Sensor2"), GroupBox2);
    Edit3 = makeEdit("Edit3", QStringLiteral("Sensor3"), GroupBox2);
    Edit4 = makeEdit("Edit4", QStringLiteral("Sensor4"), GroupBox2);
    Edit5 = makeEdit("Edit5", QStringLiteral("b"), GroupBox2);
    // Edit5 shows only when the rename takes a typed ID. Button3Click reads it only in that case.
    if (!CurrentEdition().renameTakesTypedId()) Edit5->hide();
    Button3 = makeButton("Button3", QStringLiteral("Set Name"), GroupBox2);
    auto* renameLayout = new QGridLayout(GroupBox2);
    renameLayout->addWidget(Edit1, 0, 0);
    renameLayout->addWidget(Edit2, 0, 1);
    renameLayout->addWidget(Edit3, 1, 0);
    renameLayout->addWidget(Edit4, 1, 1);
    renameLayout->addWidget(Edit5, 2, 0);
    renameLayout->addWidget(Button3, 2, 1);

    BtnGetAll = makeButton("BtnGetAll", QStringLiteral("Get all"), TabConnection);
    // The button is hidden but is still bound below.
    BtnGetAll->setVisible(false);

    auto* sendRow = new QHBoxLayout();
    sendRow->addWidget(CB_DevName2);
    sendRow->addWidget(CB_Send, 1);
    sendRow->addWidget(Btn_Send);
    // The clock buttons under the command line, which alone fills a small screen's width.
    auto* clockRow = new QHBoxLayout();
    clockRow->addWidget(Button1);
    clockRow->addWidget(Button9);
    clockRow->addWidget(BtnGetAll);
    clockRow->addStretch();
    auto* controls = new QVBoxLayout();
    controls->addWidget(GroupBox4);
    controls->addWidget(GroupBox1);
    controls->addWidget(GroupBox2);
    controls->addStretch();
    auto* memos = new QVBoxLayout();
    memos->addWidget(Memo_Send);
    memos->addWidget(Memo_Rx);
    memos->addLayout(sendRow);
    memos->addLayout(clockRow);
    auto* connectionLayout = new QHBoxLayout(TabConnection);
    connectionLayout->addLayout(memos, 1);
    connectionLayout->addLayout(controls);
    PageControl1->addTab(TabConnection, QStringLiteral("ارتباط  و پیکر بندی"));
    // The device page is shown first.
    PageControl1->setCurrentWidget(TabDevices);
    resize(980, 520);

    // Every handler runs guarded, as the original's application object ran them.
    auto bind = [this](QPushButton* button, void (CommWindow::*handler)()) {
        // The member pointer is captured by value, so each button calls its own handler through
        // Guard.
        connect(button, &QPushButton::clicked, this, [this, handler] { Guard([&] { (this->*handler)(); }); });
    };
    bind(Button4, &CommWindow::Button4Click);
    bind(Button5, &CommWindow::Button5Click);
    bind(Button6, &CommWindow::Button6Click);
    bind(Button2, &CommWindow::Button2Click);
    bind(Button7, &CommWindow::Button7Click);
    bind(Button8, &CommWindow::Button8Click);
    bind(Btn_Connect, &CommWindow::Btn_ConnectClick);
    bind(BTN_Open, &CommWindow::BTN_OpenClick);
    bind(Btn_Send, &CommWindow::Btn_SendClick);
    bind(Button1, &CommWindow::Button1Click);
    bind(Button9, &CommWindow::Button9Click);
    bind(Button3, &CommWindow::Button3Click);
    bind(BtnGetAll, &CommWindow::BtnGetAllClick);
    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { StringGrid1SelectCell(column, row); });
    connect(devName2, &DropDownComboBox::DropDown, this, [this] {
        // The device IDs are listed on drop-down only when the edition asks for it.
        if (CurrentEdition().listsDeviceIdsOnDropDown()) CB_DevName2DropDown();
    });
    connect(CB_DevName2, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1, the starting state, does not count as a choice of device.
        if (index >= 0) CB_DevName2Change();
    });
    // Each text change checks the memo's size against MemoClearLines.
    connect(Memo_Rx, &QPlainTextEdit::textChanged, this, &CommWindow::Memo_RxChange);
    connect(Memo_Send, &QPlainTextEdit::textChanged, this, &CommWindow::Memo_SendChange);
}

void CommWindow::FormCreate() {
    // No device row is chosen when the form is created.
    SelRow = 0;
}

void CommWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window is fitted to the screen on every show. FormShow runs only for shows the program
    // makes, not spontaneous ones from the window system.
    FitOnScreen(this);
    if (!event->spontaneous()) Guard([this] { FormShow(); });
}

// ---------------------------------------------------------------- the device list

QStringList CommWindow::GridRow(int r) const {
    // This always returns DeviceGridColumns entries, with empty strings for missing items, so
    // callers can index GridIdColumn without a bounds check.
    QStringList cells;
    for (int c = 0; c < DeviceGridColumns; ++c) {
        const QTableWidgetItem* item = StringGrid1->item(r, c);
        cells << (item ? item->text() : QString());
    }
    return cells;
}

void CommWindow::SetGridRow(int r, const QStringList& cells) {
    for (int c = 0; c < DeviceGridColumns; ++c) {
        QTableWidgetItem* item = StringGrid1->item(r, c);
        if (!item) {
            // Items are created on first use. The fixed-cell flags and background are set only
            // then, so later rewrites keep them.
            item = new QTableWidgetItem();
            // The heading row and the name column are fixed: the name comes only from the table,
            // a new row or a copied one.
            if (r == 0 || c == 0) {
                // Enabled only: the cell can be neither edited nor selected.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().brush(QPalette::Button));
            }
            StringGrid1->setItem(r, c, item);
        }
        // Cells past the end of the list are cleared, so SetGridRow(r, {}) blanks the whole row,
        // its name included.
        item->setText(c < cells.size() ? cells[c] : QString());
    }
}

void CommWindow::FormShow() {
    // Entries above DevLast mean nothing.
    const int last = qMin(Settings.TotalDev, DevLast);
    // The LAN address is filled in from the first device, and only when that address contains a
    // dot.
    if (last >= 0 && DevTable[0].address.contains(QLatin1Char('.'))) ediAddress->setText(DevTable[0].address);
    SetGridRow(0, DeviceGridHeadings());
    StringGrid1->setRowCount(last + 2);
    for (int i = 0; i <= last; ++i)
        SetGridRow(i + 1, DeviceGridCells(DevTable[i]));
}

void CommWindow::StringGrid1SelectCell(int ACol, int ARow) {
    // The fixed row and column cannot be chosen.
    if (ARow < 1 || ACol < 1) return;
    // Only a click in the ID column picks a row. A click in any other data cell sets SelRow back
    // to 0. For example, column GridIdColumn in row 2 gives SelRow 2.
    SelRow = ACol == GridIdColumn ? ARow : 0;
}

void CommWindow::Button4Click() {
    // r counts the heading row too, so it is also the index of the row being added.
    const int r = StringGrid1->rowCount();
    std::optional<QStringList> above;
    // The new row's cells are built from the last data row, if there is one, and from every
    // existing ID.
    if (r - 1 >= 1) above = GridRow(r - 1);
    QStringList ids;
    for (int i = 1; i < r; ++i)
        ids << GridRow(i).at(GridIdColumn);
    StringGrid1->setRowCount(r + 1);
    SetGridRow(r, NewDeviceRowCells(above, ids));
}

void CommWindow::Button6Click() {
    // SelRow is checked against the current row count, since rows may have changed since it was
    // set.
    if (SelRow < 1 || SelRow >= StringGrid1->rowCount()) {
        ShowMessage(QStringLiteral("ابتدا آی دی دستگاه را برای حذف شدن انتخاب کنید "));
        return;
    }
    // Deleting only blanks the row's cells. The row itself stays in the grid.
    SetGridRow(SelRow, QStringList());
}

void CommWindow::Button5Click() {
    // Closing the port or reloading the table under a waiting exchange would pull them away
    // from it.
    if (ExchangeInProgress()) return;
    QList<QStringList> rows;
    // The rows start at 1, so the heading row is not saved.
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        rows << GridRow(r);
    const DeviceListSaveResult saved =
        SaveDeviceRows(Settings.RootDir + QLatin1String(DeviceStatusFileName), rows);
    // Each failure shows its message and returns before the port is closed or the table reloaded.
    // The open port and the loaded devices then stay as they were.
    switch (saved.outcome) {
    case DeviceListSave::LongId:
        ShowMessage(QStringLiteral("آی دی دستگاه باید تنها یک نویسه باشد\nسطر %1").arg(saved.row));
        return;
    case DeviceListSave::DuplicateId:
        ShowMessage(QStringLiteral("دو دستگاه نمی توانند یک آی دی داشته باشند "));
        return;
    case DeviceListSave::UnsafeCell:
        ShowMessage(QStringLiteral("نویسه های = : , ( ) و سطر جدید در جدول دستگاهها مجاز نیستند\n"
                                   "سطر %1، ستون %2")
                        .arg(saved.row)
                        .arg(DeviceGridHeadings().at(saved.column)));
        return;
    case DeviceListSave::UnsafeName:
        ShowMessage(QStringLiteral("نویسه های / \\ و .. در نام سنسورها و آی دی مجاز نیستند\n"
                                   "سطر %1، ستون %2")
                        .arg(saved.row)
                        .arg(DeviceGridHeadings().at(saved.column)));
        return;
    case DeviceListSave::ReadFailed:
    case DeviceListSave::WriteFailed:
        ShowMessage(QStringLiteral("تغییرات ذخیره نشد \n") + saved.error);
        return;
    case DeviceListSave::Saved:
        break;
    }
    // The serial port is closed before the devices are reloaded, either through the hook or
    // LoadDevices.
    if (line->serialPort->PortOpen()) line->serialPort->setPortOpen(false);
    if (RestartMainWindowHook)
        RestartMainWindowHook();
    else
        LoadDevices();
    ShowMessage(QStringLiteral("تغییرات ذخیره شد "));
}

void CommWindow::disconnectLan() {
    // Each exchange button ends here. The LAN link is cut only if it is connected.
    if (line->tcpClient->Connected()) line->tcpClient->Disconnect();
}

void CommWindow::Button2Click() {
    // A second exchange is refused by the send routine; the disconnect below would still cut
    // the line of the one under way.
    if (RefusedWhileSending()) return;
    if (SelRow <= 0 || SelRow >= StringGrid1->rowCount()) {
        ShowMessage(QStringLiteral("ابتدا آی دی دستگاه را برای ذخیره شدن انتخاب کنید "));
        disconnectLan();
        return;
    }
    const QStringList cells = GridRow(SelRow);
    // Every column from the first sensor through the ID column is checked before a command is
    // built.
    for (int c = GridFirstSensorColumn; c <= GridIdColumn; ++c)
        if (BreaksCommand(cells[c])) {
            ShowMessage(QStringLiteral("نویسه های , ( ) : ; $ # در نام سنسورها و آی دی مجاز نیستند"));
            disconnectLan();
            return;
        }
    // The built command is checked as a whole for characters the line cannot carry before anything
    // is sent.
    const QString command = Set4NameCommand(cells);
    if (refusedOffTheLine(command)) {
        disconnectLan();
        return;
    }
    // The row's ID becomes the current device, so the command goes to that logger.
    CurDevice.ID = cells[GridIdColumn];
    const QString reply = SendCommand(command, CurDevice);
    // Success needs a reply that has no "Time Out" and contains "Rename OK". Otherwise nothing is
    // shown, and the link is cut either way.
    if (!reply.contains(QLatin1String("Time Out")) && reply.contains(QLatin1String("Rename OK")))
        ShowMessage(QStringLiteral("نام ها با موفقیت در دستگاه ثبت شد "));
    disconnectLan();
}

void CommWindow::Button7Click() {
    if (RefusedWhileSending()) return;
    if (SelRow <= 0 || SelRow >= StringGrid1->rowCount()) {
        ShowMessage(QStringLiteral("ابتدا آی دی دستگاه را انتخاب کنید"));
        disconnectLan();
        return;
    }
    // The row is copied because SelRow can change while the reply is awaited.
    const int row = SelRow;
    CurDevice.ID = GridRow(row).at(GridIdColumn);
    const QString reply = SendCommand(QStringLiteral("AGetName()"), CurDevice);
    // A reply is used only when it has not timed out and its PacketCRC is 0.
    if (!reply.contains(QLatin1String("Time Out")) && PacketCRC(reply) == 0) {
        // The row may have gone while the reply was awaited.
        if (const auto names = ParseMyName(reply); names && row < StringGrid1->rowCount()) {
            QStringList cells = GridRow(row);
            // The reply's ID and four sensor names replace those cells. The row's other cells are
            // kept.
            cells[GridIdColumn] = names->id;
            for (int s = 0; s < 4; ++s)
                cells[GridFirstSensorColumn + s] = names->sensor[s];
            // The names become data file names: a logger must not name one out of the folder.
            if (BreaksFileName(cells)) {
                ShowMessage(QStringLiteral("نام های دریافتی از دستگاه پذیرفته نشد: نویسه های / \\ و .. "
                                           "در نام سنسورها و آی دی مجاز نیستند\nسطر %1")
                                .arg(row));
                disconnectLan();
                return;
            }
            // Only the grid changes. The file is written when Button5 saves the list.
            SetGridRow(row, cells);
            ShowMessage(QStringLiteral("دریافت نام ها با موفقیت انجام شد"));
        }
    }
    disconnectLan();
}

void CommWindow::Button8Click() {
    // The ports found on the PC are put into the edition's message text.
    ShowMessage(CurrentEdition().serialPortListMessage(PortLabels(ListSerialPortMap())));
}

// ---------------------------------------------------------------- the connection page

void CommWindow::CB_DevName2Change() {
    CurDevice.ID = CB_DevName2->currentText();
    // The chosen letter becomes the current device's ID. When the rename takes a typed ID, it is
    // also copied into Edit5.
    if (CurrentEdition().renameTakesTypedId()) Edit5->setText(CurDevice.ID);
}

void CommWindow::Btn_ConnectClick() {
    // The address is kept in CurDevice before the connection is made.
    CurDevice.address = ediAddress->text();
    ConnectLan(CurDevice.address);
}

void CommWindow::BTN_OpenClick() {
    if (CurrentEdition().offersPortList()) {
        // Closing the port would take it from the exchange that waits on it.
        if (RefusedWhileSending()) return;
        if (line->serialPort->PortOpen()) line->serialPort->setPortOpen(false);
        // A FindNumber result of 0 means no number was found in the text, so FindComPort0 is asked
        // for one. A port is opened only for a positive number.
        int number = FindNumber(CB_ComNumber->currentText());
        if (number == 0) number = FindComPort0();
        if (number > 0) OpenPortByHand(number);
        return;
    }
    // Other editions open the typed number as it stands.
    OpenPortByHand(StrToInt(Edit_ComNumber->text()));
}

void CommWindow::Btn_SendClick() {
    if (RefusedWhileSending()) return;
    if (CB_DevName2->currentIndex() < 0) {
        ShowMessage(QStringLiteral("Please select device."));
        CB_DevName2->setFocus();
        return;
    }
    // The command is sent as typed. ProcessLan sees the reply only when it has not timed out, but
    // an "ATalarm" in the receive buffer is shown either way.
    const QString reply = SendCommand(CB_Send->currentText(), CurDevice);
    if (!reply.contains(QLatin1String("Time Out"))) ProcessLan(reply);
    if (line->rxBuffer.contains(QLatin1String("ATalarm"))) ShowMessage(line->rxBuffer);
    disconnectLan();
}

void CommWindow::Button1Click() {
    DateTimeRec today;
    GetShamsiDate(today, Now().date());
    // This only fills in the command line with today's Shamsi date. Nothing is sent.
    CB_Send->setEditText(SetDateCommand(today));
}

void CommWindow::Button9Click() {
    if (RefusedWhileSending()) return;
    Button1Click();
    // Pump lets pending events run before Btn_SendClick sends the filled-in command. That send
    // checks the device choice and the running exchange again.
    Pump(100);
    Btn_SendClick();
}

void CommWindow::Button3Click() {
    if (RefusedWhileSending()) return;
    if (CB_DevName2->currentIndex() < 0) {
        ShowMessage(QStringLiteral("Please select device."));
        CB_DevName2->setFocus();
        return;
    }
    const QString list = SetNameList(Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text());
    // The ID is taken from Edit5 or from the current device, by edition. The name list follows it.
    const QString command = QStringLiteral("ASetName(") + (CurrentEdition().renameTakesTypedId() ? Edit5->text() : CurDevice.ID) + list;
    // A list containing 'A' is not sent, and the link is still cut below.
    if (list.contains(QLatin1Char('A'))) {
        ShowMessage(QStringLiteral("Surry!please do not Use 'A' or 'a'"));
    } else if (!refusedOffTheLine(command)) {
        const QString reply = SendCommand(command, CurDevice);
        if (!reply.contains(QLatin1String("Time Out"))) ProcessLan(reply);
    }
    disconnectLan();
}

void CommWindow::Memo_RxChange() {
    // Past MemoClearLines lines, the memo is emptied completely rather than trimmed.
    if (Memo_Rx->blockCount() > MemoClearLines) Memo_Rx->clear();
}

void CommWindow::Memo_SendChange() {
    if (Memo_Send->blockCount() > MemoClearLines) Memo_Send->clear();
}
