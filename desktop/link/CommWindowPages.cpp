// The communication window's two pages: the device list editor and the connection page for
// talking to a logger by hand.
#include "CommWindow.h"
#include "DeviceList.h"
#include "Frame.h"
#include "platform/Clock.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"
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
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// Set only by setUp and deviceGridSelectCell. The buttons that use it check it against the current
// row count, because the grid can shrink or grow after the choice.
int selectedRow = 0;
// When it is unset, saveDevicesClick reloads the devices itself through LoadDevices.
std::function<void()> RestartMainWindowHook;

namespace {
// A memo holding more lines than this is emptied.
constexpr int MemoClearLines = 10000;

// These three helpers create a widget with its parent and give it its object name in one call.
QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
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

// Used both when saving the device list refuses a name and when names read from a logger are
// refused.
const QString UnsafeNameText =
    QStringLiteral("نویسه های / \\ و .. و نویسه های نامرئی جهت نوشتار در نام سنسورها و آی دی مجاز نیستند");
const QString LongNameText = QStringLiteral("نام سنسور برای نام فایل داده بیش از اندازه بلند است");

// Two rows whose sensors would be read into one data file.
QString SharedFileText(const QString& fileName, int firstRow, int secondRow) {
    return QStringLiteral("دو سنسور نمی توانند یک فایل داده داشته باشند: %1\nسطر %2 و سطر %3")
        .arg(fileName)
        .arg(firstRow)
        .arg(secondRow);
}

// The line carries Windows-1256 only: a character it lacks would reach the logger as "?" and
// become part of a sensor's name there.
bool refusedOffTheLine(const QString& text) {
    // An empty result means every character can be sent. Otherwise the box lists the missing
    // characters, and the caller drops the command and disconnects.
    const QString missing = UncarriedChars(text);
    if (missing.isEmpty()) return false;
    ShowMessage(QStringLiteral("این نویسه ها را نمی توان به دستگاه فرستاد: ") + missing);
    return true;
}
} // namespace

// Called from the constructor once the memos exist, because it moves them into the connection
// page. The handlers are connected last, so setting the chooser's index to -1 above does not run
// deviceChooserChange.
void CommWindow::buildPages() {
    setWindowTitle(QStringLiteral("Communication"));
    pageTabs = new QTabWidget(this);
    pageTabs->setObjectName(QStringLiteral("PageControl1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageTabs);

    // --- device names
    devicesTab = new QWidget();
    devicesTab->setObjectName(QStringLiteral("TabDevices"));
    // Starts with a single row for the headings. Device rows are added by refreshOnShow and
    // addDeviceClick.
    deviceGrid = new QTableWidget(1, DeviceGridColumns, devicesTab);
    deviceGrid->setObjectName(QStringLiteral("StringGrid1"));
    // The list reads left to right like the device lines it stands for.
    deviceGrid->setLayoutDirection(Qt::LeftToRight);
    deviceGrid->horizontalHeader()->hide();
    deviceGrid->verticalHeader()->hide();
    deviceGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    SetGridRow(0, DeviceGridHeadings());
    addDeviceButton = makeButton("Button4", QStringLiteral("افزودن دستگاه جدید"), devicesTab);
    saveDevicesButton = makeButton("Button5", QStringLiteral("ذخیره در نرم افزار"), devicesTab);
    removeDeviceButton = makeButton("Button6", QStringLiteral("حذف  دستگاه انتخاب شده"), devicesTab);
    writeSensorNamesButton = makeButton("Button2", QStringLiteral("ذخیره نام سنسورها در دستگاه"), devicesTab);
    readSensorNamesButton =
        makeButton("Button7", QStringLiteral("دریافت نام سنسور ها از دستگاه"), devicesTab);
    listPortsButton = makeButton("Button8", QStringLiteral("پورت های سریال را نشان بده"), devicesTab);
    // Two rows of three: one row of six is wider than a small screen.
    auto* deviceButtons = new QGridLayout();
    int placed = 0;
    for (QPushButton* b : {addDeviceButton, saveDevicesButton, removeDeviceButton, writeSensorNamesButton,
                           readSensorNamesButton, listPortsButton}) {
        // The counter 0 to 5 gives the cells (0,0), (0,1), (0,2), (1,0), (1,1) and (1,2).
        deviceButtons->addWidget(b, placed / 3, placed % 3);
        ++placed;
    }
    auto* devicesLayout = new QVBoxLayout(devicesTab);
    devicesLayout->addWidget(deviceGrid, 1);
    devicesLayout->addLayout(deviceButtons);
    pageTabs->addTab(devicesTab, QStringLiteral("نام  دستگاهها "));

    // --- connection and configuration
    connectionTab = new QWidget();
    connectionTab->setObjectName(QStringLiteral("TabConnection"));
    for (QPlainTextEdit* memo : {sentLog, receivedLog}) {
        // The memos were created as children of the window. Moving them here puts them in the
        // connection page's layout.
        memo->setParent(connectionTab);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    lanGroup = makeGroup("GroupBox4", QStringLiteral("Lan"), connectionTab);
    addressEdit = makeEdit("ediAddress", QStringLiteral("192.168.1.10"), lanGroup);
    addressEdit->setMinimumWidth(130);
    connectButton = makeButton("Btn_Connect", QStringLiteral("Connect"), lanGroup);
    auto* lanLayout = new QHBoxLayout(lanGroup);
    lanLayout->addWidget(addressEdit);
    lanLayout->addWidget(connectButton);

    serialGroup = makeGroup("GroupBox1", QStringLiteral("Serial "), connectionTab);
    portNumberEdit = makeEdit("Edit_ComNumber", QStringLiteral("1"), serialGroup);
    openPortButton = makeButton("BTN_Open", QStringLiteral("Open port"), serialGroup);
    auto* serialLayout = new QHBoxLayout(serialGroup);
    serialLayout->addWidget(portNumberEdit);
    serialLayout->addWidget(openPortButton);

    // An edition may fill the chooser as it drops down.
    deviceChooser = new DropDownComboBox(connectionTab);
    deviceChooser->setObjectName(QStringLiteral("CB_DevName2"));
    deviceChooser->addItems(DeviceLetterItems());
    deviceChooser->setPlaceholderText(QStringLiteral("Select Device"));
    // With no item chosen, sendClick and setNamesClick refuse to send until the user picks a
    // device.
    deviceChooser->setCurrentIndex(-1);
    commandBox = new QComboBox(connectionTab);
    commandBox->setObjectName(QStringLiteral("CB_Send"));
    commandBox->setEditable(true);
    commandBox->addItems(HandCommandItems());
    commandBox->setCurrentIndex(-1);
    // An empty edit text makes the box start blank instead of showing the first hand command.
    commandBox->setEditText(QString());
    commandBox->setMinimumWidth(240);
    sendButton = makeButton("Btn_Send", QStringLiteral("Send"), connectionTab);
    pcDateButton = makeButton("Button1", QStringLiteral("Get PC date"), connectionTab);
    sendPcDateButton =
        makeButton("Button9", QStringLiteral("ساعت و تاریخ کامپیوتر را به دستگاه بفرست"), connectionTab);

    renameGroup = makeGroup("GroupBox2", QStringLiteral("تغییر نام در دستگاه 4 سنسوره"), connectionTab);
    firstSensorEdit = makeEdit("Edit1", QStringLiteral("Sensor1"), renameGroup);
    secondSensorEdit = makeEdit("Edit2", QStringLiteral("Sensor2"), renameGroup);
    thirdSensorEdit = makeEdit("Edit3", QStringLiteral("Sensor3"), renameGroup);
    fourthSensorEdit = makeEdit("Edit4", QStringLiteral("Sensor4"), renameGroup);
    deviceIdEdit = makeEdit("Edit5", QStringLiteral("b"), renameGroup);
    // When the box is hidden, setNamesClick takes the ID from currentDevice instead.
    if (!CurrentEdition().renameTakesTypedId()) deviceIdEdit->hide();
    setNamesButton = makeButton("Button3", QStringLiteral("Set Name"), renameGroup);
    auto* renameLayout = new QGridLayout(renameGroup);
    renameLayout->addWidget(firstSensorEdit, 0, 0);
    renameLayout->addWidget(secondSensorEdit, 0, 1);
    renameLayout->addWidget(thirdSensorEdit, 1, 0);
    renameLayout->addWidget(fourthSensorEdit, 1, 1);
    renameLayout->addWidget(deviceIdEdit, 2, 0);
    renameLayout->addWidget(setNamesButton, 2, 1);

    getAllButton = makeButton("BtnGetAll", QStringLiteral("Get all"), connectionTab);
    // The button is hidden but still bound below, so showing it is enough to make it work.
    getAllButton->setVisible(false);

    auto* sendRow = new QHBoxLayout();
    sendRow->addWidget(deviceChooser);
    sendRow->addWidget(commandBox, 1);
    sendRow->addWidget(sendButton);
    // The clock buttons under the command line, which alone fills a small screen's width.
    auto* clockRow = new QHBoxLayout();
    clockRow->addWidget(pcDateButton);
    clockRow->addWidget(sendPcDateButton);
    clockRow->addWidget(getAllButton);
    clockRow->addStretch();
    auto* controls = new QVBoxLayout();
    controls->addWidget(lanGroup);
    controls->addWidget(serialGroup);
    controls->addWidget(renameGroup);
    controls->addStretch();
    auto* memos = new QVBoxLayout();
    memos->addWidget(sentLog);
    memos->addWidget(receivedLog);
    memos->addLayout(sendRow);
    memos->addLayout(clockRow);
    auto* connectionLayout = new QHBoxLayout(connectionTab);
    connectionLayout->addLayout(memos, 1);
    connectionLayout->addLayout(controls);
    pageTabs->addTab(connectionTab, QStringLiteral("ارتباط  و پیکر بندی"));
    // The device list page is the one shown first.
    pageTabs->setCurrentWidget(devicesTab);
    resize(980, 520);

    const auto bind = [this](QPushButton* b, void (CommWindow::*handler)()) {
        BindGuarded(b, this, handler);
    };
    bind(addDeviceButton, &CommWindow::addDeviceClick);
    bind(saveDevicesButton, &CommWindow::saveDevicesClick);
    bind(removeDeviceButton, &CommWindow::removeDeviceClick);
    bind(writeSensorNamesButton, &CommWindow::writeSensorNamesClick);
    bind(readSensorNamesButton, &CommWindow::readSensorNamesClick);
    bind(listPortsButton, &CommWindow::listPortsClick);
    bind(connectButton, &CommWindow::connectClick);
    bind(openPortButton, &CommWindow::openPortClick);
    bind(sendButton, &CommWindow::sendClick);
    bind(pcDateButton, &CommWindow::pcDateClick);
    bind(sendPcDateButton, &CommWindow::sendPcDateClick);
    bind(setNamesButton, &CommWindow::setNamesClick);
    bind(getAllButton, &CommWindow::getAllClick);
    // currentCellChanged gives the row before the column, and deviceGridSelectCell takes them the
    // other way round.
    connect(deviceGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { deviceGridSelectCell(column, row); });
    connect(deviceChooser, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A change to -1 (no item) is ignored, so currentDevice.ID keeps its last value.
        if (index >= 0) deviceChooserChange();
    });
    connect(receivedLog, &QPlainTextEdit::textChanged, this, &CommWindow::receivedLogChange);
    connect(sentLog, &QPlainTextEdit::textChanged, this, &CommWindow::sentLogChange);
}

void CommWindow::setUp() {
    // No row is chosen until a cell in the ID column is clicked.
    selectedRow = 0;
}

void CommWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitOnScreen(this);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a show the program asks for reloads the grid, so edits not yet saved survive
    // the other kind.
    if (!event->spontaneous()) Guard([this] { refreshOnShow(); });
}

// ---------------------------------------------------------------- the device list

QStringList CommWindow::GridRow(int r) const {
    QStringList cells;
    // Missing items read as empty strings, so the list always holds DeviceGridColumns entries and
    // callers can index any column.
    for (int c = 0; c < DeviceGridColumns; ++c) {
        const QTableWidgetItem* item = deviceGrid->item(r, c);
        cells << (item ? item->text() : QString());
    }
    return cells;
}

void CommWindow::SetGridRow(int r, const QStringList& cells) {
    for (int c = 0; c < DeviceGridColumns; ++c) {
        QTableWidgetItem* item = deviceGrid->item(r, c);
        // An item is created only once. Later calls change only its text, so the flags set on the
        // fixed row and column stay in place.
        if (!item) {
            item = new QTableWidgetItem();
            // The heading row and the name column are fixed: the name comes only from the table,
            // a new row or a copied one.
            if (r == 0 || c == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().brush(QPalette::Button));
            }
            deviceGrid->setItem(r, c, item);
        }
        // Columns past the end of cells are emptied, so an empty list blanks the whole row, as
        // removeDeviceClick relies on.
        item->setText(c < cells.size() ? cells[c] : QString());
    }
}

void CommWindow::refreshOnShow() {
    // Entries above lastDeviceIndex mean nothing.
    const int last = qMin(Settings.lastPolledDevice, lastDeviceIndex);
    // The address box takes the first device's address only when there is at least one device and
    // the address contains a '.'.
    if (last >= 0 && deviceTable[0].address.contains(QLatin1Char('.')))
        addressEdit->setText(deviceTable[0].address);
    SetGridRow(0, DeviceGridHeadings());
    // For example, with lastPolledDevice 3 and lastDeviceIndex 5, last is 3: the grid gets 5 rows,
    // and rows 1 to 4 show devices 0 to 3. With last at -1, only the heading row remains.
    deviceGrid->setRowCount(last + 2);
    for (int i = 0; i <= last; ++i)
        SetGridRow(i + 1, DeviceGridCells(deviceTable[i]));
}

void CommWindow::deviceGridSelectCell(int column, int row) {
    // The fixed row and column cannot be chosen.
    if (row < 1 || column < 1) return;
    // Choosing any other column clears the choice, so removing a device and the name buttons need
    // a fresh click on an ID cell.
    selectedRow = column == GridIdColumn ? row : 0;
}

void CommWindow::addDeviceClick() {
    // r is the index of the new row. For example, with two device rows, r is 3, the row above is
    // row 2, and ids holds the IDs of rows 1 and 2. NewDeviceRowCells builds the new row from
    // these.
    const int r = deviceGrid->rowCount();
    std::optional<QStringList> above;
    if (r - 1 >= 1) above = GridRow(r - 1);
    QStringList ids;
    for (int i = 1; i < r; ++i)
        ids << GridRow(i).at(GridIdColumn);
    deviceGrid->setRowCount(r + 1);
    SetGridRow(r, NewDeviceRowCells(above, ids));
}

void CommWindow::removeDeviceClick() {
    // selectedRow may point past the grid after refreshOnShow has rebuilt it with fewer rows.
    if (selectedRow < 1 || selectedRow >= deviceGrid->rowCount()) {
        ShowMessage(QStringLiteral("ابتدا آی دی دستگاه را برای حذف شدن انتخاب کنید "));
        return;
    }
    // The row is blanked, not removed. Saving then passes the blank row to SaveDeviceRows along
    // with the others.
    SetGridRow(selectedRow, QStringList());
}

void CommWindow::saveDevicesClick() {
    // Closing the port or reloading the table under a waiting exchange would pull them away
    // from it.
    if (line->ExchangeInProgress()) return;
    QList<QStringList> rows;
    // Starts at row 1 so the headings are never saved.
    for (int r = 1; r < deviceGrid->rowCount(); ++r)
        rows << GridRow(r);
    const DeviceListSaveResult saved =
        SaveDeviceRows(Settings.RootDir + QLatin1String(DeviceStatusFileName), rows);
    switch (saved.outcome) {
    // Each refusal returns before the port or the loaded table is touched, so nothing changes
    // until the whole list is accepted.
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
        ShowMessage(
            UnsafeNameText +
            QStringLiteral("\nسطر %1، ستون %2").arg(saved.row).arg(DeviceGridHeadings().at(saved.column)));
        return;
    case DeviceListSave::LongName:
        ShowMessage(
            LongNameText +
            QStringLiteral("\nسطر %1، ستون %2").arg(saved.row).arg(DeviceGridHeadings().at(saved.column)));
        return;
    case DeviceListSave::SharedDataFile:
        ShowMessage(SharedFileText(saved.fileName, saved.otherRow, saved.row));
        return;
    case DeviceListSave::ReadFailed:
    case DeviceListSave::WriteFailed:
        ShowMessage(QStringLiteral("تغییرات ذخیره نشد \n") + saved.error);
        return;
    case DeviceListSave::Saved:
        break;
    }
    // The port is closed before the table is reloaded. When the restart hook is set, it does the
    // reload in place of LoadDevices.
    if (line->serialPort->PortOpen()) line->serialPort->setPortOpen(false);
    if (RestartMainWindowHook)
        RestartMainWindowHook();
    else
        LoadDevices();
    ShowMessage(QStringLiteral("تغییرات ذخیره شد "));
}

// Called after each name and send exchange, so a TCP connection opened for one command is not left
// open.
void CommWindow::disconnectLan() {
    if (line->tcpClient->Connected()) line->tcpClient->Disconnect();
}

void CommWindow::writeSensorNamesClick() {
    // A second exchange is refused by the send routine; the disconnect below would still cut
    // the line of the one under way.
    if (RefusedWhileSending()) return;
    // The row must be a device row, not the heading row and not one past the grid's end.
    if (selectedRow <= 0 || selectedRow >= deviceGrid->rowCount()) {
        ShowMessage(QStringLiteral("ابتدا آی دی دستگاه را برای ذخیره شدن انتخاب کنید "));
        disconnectLan();
        return;
    }
    const QStringList cells = GridRow(selectedRow);
    // Every cell from the first sensor column through the ID column is checked before any command
    // is built.
    for (int c = GridFirstSensorColumn; c <= GridIdColumn; ++c)
        if (BreaksCommand(cells[c])) {
            ShowMessage(QStringLiteral("نویسه های , ( ) : ; $ # در نام سنسورها و آی دی مجاز نیستند"));
            disconnectLan();
            return;
        }
    const QString command = Set4NameCommand(cells);
    // The whole command is checked, so one character the line lacks in any name stops the send.
    if (refusedOffTheLine(command)) {
        disconnectLan();
        return;
    }
    // currentDevice.ID stays set to this row's ID after the exchange.
    currentDevice.ID = cells[GridIdColumn];
    const QString reply = line->SendCommand(command, currentDevice);
    // The success box needs both the absence of "Time Out" and the presence of "Rename OK". Any
    // other reply shows nothing.
    if (!reply.contains(QLatin1String("Time Out")) && reply.contains(QLatin1String("Rename OK")))
        ShowMessage(QStringLiteral("نام ها با موفقیت در دستگاه ثبت شد "));
    disconnectLan();
}

void CommWindow::readSensorNamesClick() {
    if (RefusedWhileSending()) return;
    if (selectedRow <= 0 || selectedRow >= deviceGrid->rowCount()) {
        ShowMessage(QStringLiteral("ابتدا آی دی دستگاه را انتخاب کنید"));
        disconnectLan();
        return;
    }
    // The row is copied because selectedRow can change while the reply is awaited.
    const int row = selectedRow;
    currentDevice.ID = GridRow(row).at(GridIdColumn);
    const QString reply = line->SendCommand(QStringLiteral("AGetName()"), currentDevice);
    // A reply is used only when it contains no "Time Out" and PacketCRC returns 0 for it.
    if (!reply.contains(QLatin1String("Time Out")) && PacketCRC(reply) == 0) {
        // The row may have gone while the reply was awaited.
        if (const auto names = ParseMyName(reply); names && row < deviceGrid->rowCount()) {
            QStringList cells = GridRow(row);
            cells[GridIdColumn] = names->id;
            for (int s = 0; s < 4; ++s)
                cells[GridFirstSensorColumn + s] = names->sensor[s];
            // The names become data file names: a logger must not name one out of the folder,
            // nor one that no write can make or that another sensor's days are stored in.
            const QString refused = QStringLiteral("نام های دریافتی از دستگاه پذیرفته نشد: ");
            QString why;
            if (BreaksFileName(cells)) {
                why = UnsafeNameText + QStringLiteral("\nسطر %1").arg(row);
            } else if (const int c = LongNameColumn(cells)) {
                why = LongNameText +
                      QStringLiteral("\nسطر %1، ستون %2").arg(row).arg(DeviceGridHeadings().at(c));
            } else {
                QList<QStringList> rows;
                // The check runs on the grid as it would be with the new names, with this row
                // replaced by cells.
                for (int r = 1; r < deviceGrid->rowCount(); ++r)
                    rows << (r == row ? cells : GridRow(r));
                for (const SharedDataFile& shared : FindSharedDataFiles(rows))
                    if (shared.firstRow == row || shared.secondRow == row) {
                        why = SharedFileText(shared.fileName, shared.firstRow, shared.secondRow);
                        break;
                    }
            }
            if (!why.isEmpty()) {
                ShowMessage(refused + why);
                disconnectLan();
                return;
            }
            // The grid changes only after every check above has passed.
            SetGridRow(row, cells);
            ShowMessage(QStringLiteral("دریافت نام ها با موفقیت انجام شد"));
        }
    }
    disconnectLan();
}

void CommWindow::listPortsClick() {
    ShowMessage(CurrentEdition().serialPortListMessage(PortLabels(ListSerialPortMap())));
}

// ---------------------------------------------------------------- the connection page

void CommWindow::deviceChooserChange() {
    // The chosen device letter becomes the ID that commands by hand are addressed to.
    currentDevice.ID = deviceChooser->currentText();
    if (CurrentEdition().renameTakesTypedId()) deviceIdEdit->setText(currentDevice.ID);
}

void CommWindow::connectClick() {
    // The address stays in currentDevice.address until OpenPortByHand clears it.
    currentDevice.address = addressEdit->text();
    line->ConnectLan(currentDevice.address);
}

void CommWindow::openPortClick() {
    // When an edition supplies its own port box, that box opens the port and the typed number is
    // not read.
    if (portChooser) return portChooser->openChosenPort();
    OpenPortByHand(StrToInt(portNumberEdit->text()));
}

void CommWindow::OpenPortByHand(int number) {
    try {
        line->serialPort->OpenWithRts(number);
    } catch (const SerialPortError& e) {
        ShowErrorBox(QString::fromStdString(e.what()));
        return;
    }
    // Commands by hand now go to the serial line.
    currentDevice.address.clear();
}

void CommWindow::sendClick() {
    if (RefusedWhileSending()) return;
    if (deviceChooser->currentIndex() < 0) {
        ShowMessage(QStringLiteral("Please select device."));
        deviceChooser->setFocus();
        return;
    }
    const QString reply = line->SendCommand(commandBox->currentText(), currentDevice);
    // A timed-out reply is not split into packets. line->receivedText is still searched for an
    // alarm either way.
    if (!reply.contains(QLatin1String("Time Out"))) ShowLanPackets(reply);
    if (line->receivedText.contains(QLatin1String("ATalarm"))) ShowMessage(line->receivedText);
    disconnectLan();
}

void CommWindow::pcDateClick() {
    SolarDateTime today;
    // today is filled with the PC's date in the solar calendar. The command is only placed in the
    // box and is sent later, by Send or by sendPcDateClick.
    GetSolarDate(today, Now().date());
    commandBox->setEditText(SetDateCommand(today));
}

void CommWindow::sendPcDateClick() {
    if (RefusedWhileSending()) return;
    pcDateClick();
    // sendClick then sends whatever the box holds, with the same device check as a press of Send.
    Pump(100);
    sendClick();
}

void CommWindow::setNamesClick() {
    if (RefusedWhileSending()) return;
    if (deviceChooser->currentIndex() < 0) {
        ShowMessage(QStringLiteral("Please select device."));
        deviceChooser->setFocus();
        return;
    }
    const QString list = SetNameList(firstSensorEdit->text(), secondSensorEdit->text(),
                                     thirdSensorEdit->text(), fourthSensorEdit->text());
    const QString command =
        QStringLiteral("ASetName(") +
        (CurrentEdition().renameTakesTypedId() ? deviceIdEdit->text() : currentDevice.ID) + list;
    // Only the built list is searched, and only for a capital 'A'. The ID is not checked.
    if (list.contains(QLatin1Char('A'))) {
        ShowMessage(QStringLiteral("Surry!please do not Use 'A' or 'a'"));
    } else if (!refusedOffTheLine(command)) {
        const QString reply = line->SendCommand(command, currentDevice);
        if (!reply.contains(QLatin1String("Time Out"))) ShowLanPackets(reply);
    }
    disconnectLan();
}

void CommWindow::receivedLogChange() {
    if (receivedLog->blockCount() > MemoClearLines) receivedLog->clear();
}

void CommWindow::sentLogChange() {
    if (sentLog->blockCount() > MemoClearLines) sentLog->clear();
}
