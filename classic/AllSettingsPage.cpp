/*
 * Reads all of a logger's settings over the serial port into a 7-by-5 sensor grid, six edit fields
 * and a traffic memo, sends them back to the logger, or loads them from a text file, as a tab
 * added to the comm window. Each reply or file line is parsed through FillSettingRow: the shown
 * values go out as AllSettingsValues, FillSettingLine changes them, and SetValues shows them
 * again. readAll asks for the phone numbers on a held line, then sends every read command, keeps
 * the accepted replies in the memo and writes the memo to a dated file. saveAll turns the current
 * values into steps and sends them. The running_ flag and LoggerLine::UserAction keep a second
 * read, save or file from starting inside another one's waits.
 */
#include "AllSettingsPage.h"

#include "ClassicApp.h"
#include "ClassicCommPieces.h"
#include "CommWindow.h"
#include "PortDiscovery.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialPort.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// A QPointer, so it turns null by itself when the page is destroyed with its window.
QPointer<AllSettingsPage> allSettingsPage;

void InstallAllSettingsPage() {
    // Does nothing without a comm window, and the findChild check keeps a second call from adding
    // a second settings tab.
    if (commWindow && !commWindow->findChild<AllSettingsPage*>())
        allSettingsPage = new AllSettingsPage(commWindow);
}

namespace {
// The logger's SIM module answers the telephone-number request within this time.
constexpr int PhoneAnswerWait = 2000;
// Each try waits PhoneAnswerWait, so a silent logger costs at most 3 × 2000 = 6000 ms before
// readPhoneNumbers gives up.
constexpr int PhoneTries = 3;
// After the port opens, before the first request.
constexpr int PortSettleWait = 200;

QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Puts the caption in column 0 and the edit in column 1 of the given grid row; the buddy link
// gives the label's mnemonic to the edit.
QLineEdit* makeLabelledEdit(const char* name, const QString& caption, QWidget* parent, QGridLayout* grid,
                            int row) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    auto* l = new QLabel(caption, parent);
    l->setBuddy(e);
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1);
    return e;
}

// Indexed by grid row; entry 0 stays empty because row 0 is the header row and FillLabels fills
// only rows 1 to 6.
const QString RowLabels[7] = {
    QString(),
    QStringLiteral("نام سنسور"),
    QStringLiteral("میزان اصلاح"),
    QStringLiteral("حداقل مجاز"),
    QStringLiteral("حد اکثر مجاز"),
    QStringLiteral("حداقل مجاز تلفن"),
    QStringLiteral("حداکثر مجاز تلفن"),
};
// Indexed by grid column; entry 0 is the corner cell, which FillLabels leaves blank.
const QString ColumnHeaders[5] = {
    QString(),
    QStringLiteral("سنسور اول "),
    QStringLiteral("سنسور دوم "),
    QStringLiteral("سنسور سوم "),
    QStringLiteral("سنسور چهارم "),
};

} // namespace

// line_ is copied from comm->line here, so the comm window's line must exist before the page is
// built; addTab below reparents the page into the tab widget.
AllSettingsPage::AllSettingsPage(CommWindow* comm) : QWidget(), comm_(comm), line_(comm->line) {
    setObjectName(QStringLiteral("Tab_AllSetting"));

    readAllButton = makeButton("Button17", QStringLiteral("دریافت تمام تنظیمات از دستگاه"), this);
    saveAllButton = makeButton("Button18", QStringLiteral("ذخیره همه تنظیمات در دستگاه"), this);
    cancelButton = makeButton("Button20", QStringLiteral("انصراف از فرمان"), this);
    openFileButton = makeButton("Read_SFile", QStringLiteral("باز کردن تنظیمات از فایل"), this);
    deviceChooser = new DropDownComboBox(this);
    deviceChooser->setObjectName(QStringLiteral("ComboBox2"));
    deviceChooser->setEditable(true);
    deviceChooser->setEditText(QStringLiteral("Select Port"));

    settingsGrid = new QTableWidget(7, 5, this);
    settingsGrid->setObjectName(QStringLiteral("SG_Setting"));
    settingsGrid->horizontalHeader()->hide();
    settingsGrid->verticalHeader()->hide();
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col) {
            // Every cell gets an item now because Values, SetValues and FillLabels call item(row,
            // col)->text() without a null check.
            auto* item = new QTableWidgetItem();
            if (row == 0 || col == 0) {
                // The fixed row and column carry the labels.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            }
            settingsGrid->setItem(row, col, item);
        }
    // All seven rows show, whole titles in the first column and the sensors sharing the rest;
    // the grid is as tall as its rows, no taller.
    settingsGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Set after the stretch mode for all sections, so it overrides only column 0, which then takes
    // the width of its longest title.
    settingsGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    settingsGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    settingsGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    settingsGrid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    settingsGrid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* edits = new QGridLayout();
    deviceNameEdit = makeLabelledEdit("le_name_S", QStringLiteral("نام دستگاه"), this, edits, 0);
    smsIdsEdit = makeLabelledEdit("le_IDS", QStringLiteral("آی دی های مرتبط"), this, edits, 1);
    uidEdit = makeLabelledEdit("le_Uid", QStringLiteral("یونیک آی دی"), this, edits, 2);
    buzzerEdit = makeLabelledEdit("le_Buzer", QStringLiteral("فعالیت بوق"), this, edits, 3);
    alarmWaitEdit = makeLabelledEdit("le_Waitforalarm", QStringLiteral("انتظار هشدار"), this, edits, 4);
    phonesEdit = makeLabelledEdit("le_phone", QStringLiteral("شماره تلفن ها"), this, edits, 5);

    trafficMemo = new QPlainTextEdit(this);
    trafficMemo->setObjectName(QStringLiteral("Memo1"));
    trafficMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    trafficMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    trafficMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    commandLabel = new QLabel(QStringLiteral("Command"), this);
    commandLabel->setObjectName(QStringLiteral("Label3"));
    responseLabel = new QLabel(QStringLiteral("Response"), this);
    responseLabel->setObjectName(QStringLiteral("Label4"));

    auto* buttons = new QHBoxLayout();
    for (QWidget* w : {static_cast<QWidget*>(deviceChooser), static_cast<QWidget*>(readAllButton),
                       static_cast<QWidget*>(openFileButton), static_cast<QWidget*>(saveAllButton),
                       static_cast<QWidget*>(cancelButton)})
        buttons->addWidget(w);
    auto* middle = new QHBoxLayout();
    middle->addWidget(settingsGrid, 3);
    middle->addLayout(edits, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(middle);
    layout->addWidget(commandLabel);
    layout->addWidget(responseLabel);
    layout->addWidget(trafficMemo);

    // The bar lies below the window's tabs; the server list uses it too.
    serverProgress = comm_->findChild<QProgressBar*>(QStringLiteral("ProgressBar_Server"));
    // The bar is found by object name, so the page and the server list share one; it is made only
    // when absent, and is placed right below the tabs only when the window's layout is a box
    // layout.
    if (!serverProgress) {
        serverProgress = new QProgressBar(comm_);
        serverProgress->setObjectName(QStringLiteral("ProgressBar_Server"));
        serverProgress->setValue(0);
        if (auto* box = qobject_cast<QBoxLayout*>(comm_->layout()))
            box->insertWidget(box->indexOf(comm_->pageTabs) + 1, serverProgress);
    }

    comm_->pageTabs->addTab(this, QStringLiteral("تنظیمات"));

    connect(readAllButton, &QPushButton::clicked, this, &AllSettingsPage::readAllClick);
    connect(saveAllButton, &QPushButton::clicked, this, &AllSettingsPage::saveAllClick);
    connect(cancelButton, &QPushButton::clicked, this, &AllSettingsPage::cancelClick);
    connect(openFileButton, &QPushButton::clicked, this, &AllSettingsPage::openFileClick);
    connect(deviceChooser, &DropDownComboBox::DropDown, this, &AllSettingsPage::deviceChooserDropDown);
}

// The port list is rebuilt on every drop-down, so ports that appeared after the page was shown are
// offered too.
void AllSettingsPage::deviceChooserDropDown() {
    FillPortDropDown(deviceChooser);
}

// Cells is indexed [column][row], the other way round from the grid's (row, column).
AllSettingsValues AllSettingsPage::Values() const {
    AllSettingsValues v;
    for (int col = 0; col < 5; ++col)
        for (int row = 0; row < 7; ++row)
            v.Cells[col][row] = settingsGrid->item(row, col)->text();
    v.DeviceName = deviceNameEdit->text();
    v.SmsIds = smsIdsEdit->text();
    v.Uid = uidEdit->text();
    v.Buzzer = buzzerEdit->text();
    v.WaitForAlarm = alarmWaitEdit->text();
    v.Phones = phonesEdit->text();
    return v;
}

void AllSettingsPage::SetValues(const AllSettingsValues& v) {
    for (int col = 0; col < 5; ++col)
        for (int row = 0; row < 7; ++row)
            settingsGrid->item(row, col)->setText(v.Cells[col][row]);
    deviceNameEdit->setText(v.DeviceName);
    smsIdsEdit->setText(v.SmsIds);
    uidEdit->setText(v.Uid);
    buzzerEdit->setText(v.Buzzer);
    alarmWaitEdit->setText(v.WaitForAlarm);
    phonesEdit->setText(v.Phones);
}

QStringList AllSettingsPage::MemoLines() const {
    const QString text = trafficMemo->toPlainText();
    // An empty memo gives an empty list; splitting an empty text would give one empty line, which
    // addMemoText would then keep as a blank first line.
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char('\n'));
}

// Turns CR LF, lone CR and LF into separate lines and rewrites the whole memo; memo "A" plus text
// "B\r\nC" gives the three lines A, B, C.
void AllSettingsPage::addMemoText(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = MemoLines();
    lines += text.split(lineBreak);
    trafficMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

// Empties the memo and writes the titles, but leaves the data cells and edit fields as they were.
void AllSettingsPage::FillLabels() {
    trafficMemo->clear();
    for (int row = 1; row < 7; ++row)
        settingsGrid->item(row, 0)->setText(RowLabels[row]);
    for (int col = 1; col < 5; ++col)
        settingsGrid->item(0, col)->setText(ColumnHeaders[col]);
}

void AllSettingsPage::FillSettingRow(const QString& line) {
    AllSettingsValues v = Values();
    // When FillSettingLine does not accept the line, the shown values stay untouched.
    if (FillSettingLine(line, v)) SetValues(v);
}

namespace {
// Marks a read or save as running for as long as it lasts, errors included.
struct RunningScope {
    // The destructor clears the flag even when an exception leaves the scope.
    bool& flag;
    explicit RunningScope(bool& f) : flag(f) { flag = true; }
    ~RunningScope() { flag = false; }
};
} // namespace

void AllSettingsPage::readAllClick() {
    // A read, save or file opened inside this one's waits would empty the memo (and reopen the
    // port) under it.
    if (running_) return;
    // Another exchange's reply would be taken as this read's.
    const LoggerLine::UserAction action(line_);
    // A refused action returns before RunningScope is made, so running_ is not set for a read that
    // never starts.
    if (action.Refused()) return;
    RunningScope running(running_);
    Guard([this] {
        // The port can be closed under the read by another action on the window.
        try {
            readAll();
        } catch (const SerialPortError& e) {
            ShowErrorBox(QString::fromStdString(e.what()));
        }
    });
}

void AllSettingsPage::saveAllClick() {
    if (running_) return;
    const LoggerLine::UserAction action(line_);
    if (action.Refused()) return;
    RunningScope running(running_);
    Guard([this] { saveAll(); });
}

// No running_ check, so cancel still works while a read or save is waiting.
void AllSettingsPage::cancelClick() {
    line_->CancelExchange();
}

// Uses no port, so it takes no UserAction, and it does not set running_ either.
void AllSettingsPage::openFileClick() {
    if (running_) return;
    Guard([this] { openFile(); });
}

namespace {
QString askDeviceId() {
    return InputBox(QStringLiteral("Enter Device ID"), QStringLiteral("ای دی دستگاه را وارد کنید"),
                    QString());
}
} // namespace

bool AllSettingsPage::readPhoneNumbers(const QString& id) {
    SerialPort* port = line_->serialPort;
    // The request bypasses the send routine; while it waits no other command may go out, or
    // that command's reply would be taken for the numbers.
    const LoggerLine::LineHold hold(line_);
    for (int attempt = 0; attempt < PhoneTries; ++attempt) {
        // Cleared before each try so an earlier try's partial answer is not parsed as this one's.
        line_->receivedText.clear();
        port->Output(PhoneRequestText(id));
        PauseWithoutInput(PhoneAnswerWait);
        // Lets pending events run after the pause so the bytes that arrived are added to
        // receivedText before it is parsed.
        QCoreApplication::processEvents();
        if (const QString answer = PhoneAnswer(line_->receivedText); !answer.isEmpty()) {
            addMemoText(answer);
            FillSettingRow(answer);
            return true;
        }
    }
    return false;
}

void AllSettingsPage::readAll() {
    QString report;
    int step = 1;
    const QString id = askDeviceId();
    // The ID must be exactly one character; an empty answer from the input box ends the read
    // before the memo or port is touched.
    if (id.size() != 1) return;
    currentDevice.ID = id;
    const QString path = ProgramFolder() + DeviceSettingsFileName(SolarToday());
    FillLabels();

    SerialPort* port = line_->serialPort;
    if (port->PortOpen()) port->setPortOpen(false);
    const int number = PortNumberOfText(deviceChooser->currentText());
    // Text that names no port, such as "Select Port", gives a negative number: nothing is sent,
    // but the memo, emptied by FillLabels, is still written to the file.
    if (number >= 0) {
        try {
            port->OpenWithRts(number);
        } catch (const SerialPortError& e) {
            ShowErrorBox(QString::fromStdString(e.what()));
            return;
        }
        BusyCursor waiting;
        PauseWithoutInput(PortSettleWait);
        QCoreApplication::processEvents();

        // Step 1 is the phone numbers; the read commands take steps 2 onward, one each.
        serverProgress->setMaximum(10);
        serverProgress->setValue(1);
        step = 2;
        report += QStringLiteral("\r\nGet phone numbers ");
        if (readPhoneNumbers(id)) report += QStringLiteral("OK");

        for (const QString& command : ReadAllCommands()) {
            commandLabel->setText(command);
            serverProgress->setValue(step++);
            report += QStringLiteral("\r\n") + command;
            const QString reply = line_->SendCommand(command, currentDevice);
            responseLabel->setText(reply);
            // Only replies that answer their own command are parsed and logged; the others show in
            // the report without "OK".
            if (AnswersReadCommand(reply, command)) {
                report += QStringLiteral("OK");
                FillSettingRow(reply);
                addMemoText(reply);
            }
        }
    }

    QString error;
    // The file is built from the memo, so it holds the phone answer and the accepted replies in
    // the order they came.
    if (!WriteDeviceSettingsFile(path, MemoLines(), &error)) {
        ShowErrorBox(path + QStringLiteral(": ") + error);
        return;
    }
    // lastFile_ is set and the bar reset only when the file was written.
    lastFile_ = path;
    serverProgress->setValue(0);
    ShowMessage(report);
}

void AllSettingsPage::saveAll() {
    serverProgress->setMaximum(10);
    int step = 1;
    QString report;
    const QString id = askDeviceId();
    if (id.size() != 1) return;
    currentDevice.ID = id;

    // Boxes at the end lift it while they wait.
    BusyCursor waiting;
    // The steps are built from the values now shown, so manual edits in the grid and fields are
    // what gets sent.
    for (const SaveStep& s : SaveAllSteps(Values(), id)) {
        // A step can move the bar without sending anything, since the empty-command check comes
        // after this.
        if (s.progress) serverProgress->setValue(step++);
        if (s.command.isEmpty()) continue;
        QString reply;
        // A refused step sends nothing and leaves reply empty; SaveStepOk decides how that reads
        // in the report.
        if (!s.refused) reply = line_->SendCommand(s.command, currentDevice);
        // Steps without report text are still sent, just not listed.
        if (s.reportText.isEmpty()) continue;
        report += QStringLiteral("\r\n") + s.reportText + QStringLiteral("...") +
                  (SaveStepOk(s, reply) ? QStringLiteral("OK") : QStringLiteral("Error"));
    }
    serverProgress->setValue(0);
    ShowMessage(report);
}

void AllSettingsPage::openFile() {
    QString chosen;
    if (!RunFileDialog({FileDialogKind::Open, QString(), QStringLiteral("Text file(*.txt)")}, &chosen))
        return;
    // The memo is emptied before the file is read, so a file that cannot be read leaves only the
    // titles and the old data cells.
    FillLabels();
    QStringList lines;
    if (!ReadDeviceSettingsFile(chosen, lines)) {
        ShowErrorBox(QStringLiteral("Cannot open file ") + chosen);
        return;
    }
    trafficMemo->setPlainText(lines.join(QLatin1Char('\n')));
    // Every line of the file is tried; lines that FillSettingLine rejects change nothing in the
    // grid.
    for (const QString& line : lines)
        FillSettingRow(line);
}
