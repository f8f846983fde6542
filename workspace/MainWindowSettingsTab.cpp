// The main window's device settings tab: a sensor's correction and bands, the logger's alarm
// options, clearing an alarm, and the band in the header of the sensor's data file.
#include "Convert.h"
#include "Dialogs.h"
#include "EventWait.h"
#include "Forms.h"
#include "Frame.h"
#include "MainWindow.h"
#include "ProgramLine.h"
#include "SettingsTab.h"
#include "TcpClient.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <array>

// The record of the device last chosen in deviceChooserChange, copied from DevTable; the box
// titles, the sensor reads, the alarm clearing and the alarm options all go to this copy.
Device_Rec SettingsDevice;

namespace {
// Shown by the alarm buttons when the chooser has no current index.
const QString NoDeviceChosen = QStringLiteral("لطفا ابتدا دستگاه را انتخاب کنید");
// Shown when either alarm option list has no choice, so nothing is written.
const QString InvalidValues = QStringLiteral("مقادیر معتبر نیستند");
// Shown when a sensor read times out or a sensor save gets no usable reply.
const QString NoConnection = QStringLiteral("نمیتوانم با دستگاه ارتباط برقرار کنم");

// A narrow, centred edit owned by parent; the object name is the only thing that tells the four
// slots' edits apart.
QLineEdit* makeEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaximumWidth(60);
    e->setAlignment(Qt::AlignCenter);
    return e;
}

// The tab's buttons end their exchange by closing the TCP link, but never under another
// exchange that is still waiting for its reply (a click handled inside its waits).
void DisconnectLan() {
    if (!loggerLine || loggerLine->ExchangeInProgress()) return;
    if (loggerLine->tcpClient && loggerLine->tcpClient->Connected()) loggerLine->tcpClient->Disconnect();
}
} // namespace

// Builds the settings tab. Row 1 holds the caption column in column 0 and the four sensor boxes in
// columns 1 to 4. Row 2 holds the alarm group across all five columns. Every handler is wrapped in
// Guard.
void MainWindow::buildSettingsContent(QGridLayout* devLayout) {
    sensorRowsGroup = new QGroupBox(QStringLiteral("-"), Gb_Dev);
    sensorRowsGroup->setObjectName(QStringLiteral("GroupBox1"));
    auto* rows = new QGridLayout(sensorRowsGroup);
    const QString captions[5] = {QStringLiteral("میزان اصلاح"), QStringLiteral("محدوده مجاز"),
                                 QStringLiteral("محدوده مجاز تلفن"), QStringLiteral("Period "),
                                 QStringLiteral("Config")};
    // Addresses of the caption members, so the loop can assign them; entry i takes captions[i] and
    // grid row i.
    QLabel** labels[] = {&correctionCaption, &bandCaption, &phoneBandCaption, &periodCaption, &configCaption};
    for (int i = 0; i < 5; ++i) {
        *labels[i] = new QLabel(captions[i], sensorRowsGroup);
        (*labels[i])->setObjectName(QStringLiteral("Label_%1").arg(i + 1));
        rows->addWidget(*labels[i], i, 0);
    }
    // Their rows hold the period and setpoint edits, which stay hidden as well.
    periodCaption->setVisible(false);
    configCaption->setVisible(false);
    rows->addWidget(new QLabel(sensorRowsGroup), 5, 0); // beside the Save buttons
    devLayout->addWidget(sensorRowsGroup, 1, 0);

    // Each box is reachable both through its own member and through SensorGroups[i].box; the loop
    // sets both.
    QGroupBox** boxes[] = {&firstSensorGroup, &secondSensorGroup, &thirdSensorGroup, &fourthSensorGroup};
    // Kept as a table because the names do not follow one pattern in n.
    const char* periodNames[] = {"Edit_period1", "Edit_Period2", "Edit_Period3", "Edit_Period4"};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        auto* box = new QGroupBox(QStringLiteral("Sensor") + n, Gb_Dev);
        box->setObjectName(QStringLiteral("GB_Sensor") + n);
        // A box stays hidden until UpdatePara fills it from a parsed reply for its slot.
        box->setVisible(false);
        *boxes[i] = box;
        SensorGroup& g = SensorGroups[i];
        g.box = box;
        g.drift = makeEdit(box, QStringLiteral("Edit_drift") + n);
        g.hisDown = makeEdit(box, QStringLiteral("Edit_HisDown") + n);
        g.hisUp = makeEdit(box, QStringLiteral("Edit_HisUp") + n);
        g.hisDownP = makeEdit(box, QStringLiteral("Edit_HisDown%1P").arg(n));
        g.hisUpP = makeEdit(box, QStringLiteral("Edit_HisUp%1P").arg(n));
        // The setpoint can be neither seen nor edited, yet Save still sends its text, so it
        // carries whatever the last reply put there.
        g.setpoint = makeEdit(box, QStringLiteral("Edit_setpoint") + n);
        g.setpoint->setEnabled(false);
        g.setpoint->setVisible(false);
        g.period = makeEdit(box, QLatin1String(periodNames[i]));
        g.period->setVisible(false);
        // Even and odd slots get captions that differ only in a trailing space.
        g.save = new QPushButton(i % 2 == 0 ? QStringLiteral("ذخیره ") : QStringLiteral("ذخیره"), box);
        g.save->setObjectName(QStringLiteral("BtnSetS") + n);
        // The button pointer is captured so that saveSensorClick can find the slot by comparing
        // against each SensorGroups[i].save.
        connect(g.save, &QPushButton::clicked, this,
                [this, b = g.save] { Guard([&] { saveSensorClick(b); }); });

        auto* grid = new QGridLayout(box);
        grid->addWidget(g.drift, 0, 0, 1, 2);
        grid->addWidget(g.hisDown, 1, 0);
        grid->addWidget(g.hisUp, 1, 1);
        grid->addWidget(g.hisDownP, 2, 0);
        grid->addWidget(g.hisUpP, 2, 1);
        grid->addWidget(g.period, 3, 0, 1, 2);
        grid->addWidget(g.setpoint, 4, 0, 1, 2);
        grid->addWidget(g.save, 5, 0, 1, 2);
        devLayout->addWidget(box, 1, 1 + i);
    }

    GB_Ext = new QGroupBox(QStringLiteral("تنظیمات هشدار"), Gb_Dev);
    GB_Ext->setObjectName(QStringLiteral("GB_Ext"));
    GB_Ext->setVisible(false);
    auto* ext = new QGridLayout(GB_Ext);
    alarmWaitCaption = new QLabel(QStringLiteral("انتظار برای هشدار"), GB_Ext);
    alarmWaitCaption->setObjectName(QStringLiteral("Label1"));
    cb_per = new QComboBox(GB_Ext);
    cb_per->setObjectName(QStringLiteral("cb_per"));
    cb_per->addItems({QStringLiteral("1 دقیقه "), QStringLiteral("2 دقیقه "), QStringLiteral("5 دقیقه"),
                      QStringLiteral("10 دقیقه"), QStringLiteral(" 15 دقیقه"), QStringLiteral("30 دقیقه"),
                      QStringLiteral("1 ساعت "), QStringLiteral("3 ساعت"), QStringLiteral("6 ساعت "),
                      QStringLiteral("12 ساعت "), QStringLiteral("1 روز")});
    // No choice at first; it is filled only by a successful read, and the write is refused while
    // it is -1.
    cb_per->setCurrentIndex(-1);
    callLengthCaption = new QLabel(QStringLiteral("مدت تماس تلفنی"), GB_Ext);
    callLengthCaption->setObjectName(QStringLiteral("Label3"));
    SEdit_dur = new QSpinBox(GB_Ext);
    SEdit_dur->setObjectName(QStringLiteral("SEdit_dur"));
    // The call length is limited to 1 to 20; it is 3 until a read replaces it.
    SEdit_dur->setRange(1, 20);
    SEdit_dur->setValue(3);
    minutesCaption = new QLabel(QStringLiteral("دقیقه "), GB_Ext);
    minutesCaption->setObjectName(QStringLiteral("Label4"));
    beepCaption = new QLabel(QStringLiteral("صدای بوق"), GB_Ext);
    beepCaption->setObjectName(QStringLiteral("Label2"));
    Cb_Act = new QComboBox(GB_Ext);
    Cb_Act->setObjectName(QStringLiteral("Cb_Act"));
    Cb_Act->addItems({QStringLiteral("غیر فعال "), QStringLiteral("فعال ")});
    Cb_Act->setCurrentIndex(-1);
    Btn_Read_Ext = new QPushButton(QStringLiteral("دریافت از دستگاه"), GB_Ext);
    Btn_Read_Ext->setObjectName(QStringLiteral("Btn_Read_Ext"));
    BTN_Write_Ext = new QPushButton(QStringLiteral("ذخیره در دستگاه"), GB_Ext);
    BTN_Write_Ext->setObjectName(QStringLiteral("BTN_Write_Ext"));
    ext->addWidget(alarmWaitCaption, 0, 0);
    ext->addWidget(cb_per, 0, 1, 1, 2);
    ext->addWidget(callLengthCaption, 1, 0);
    ext->addWidget(SEdit_dur, 1, 1);
    ext->addWidget(minutesCaption, 1, 2);
    ext->addWidget(beepCaption, 2, 0);
    ext->addWidget(Cb_Act, 2, 1, 1, 2);
    ext->addWidget(Btn_Read_Ext, 3, 0);
    ext->addWidget(BTN_Write_Ext, 3, 1, 1, 2);
    devLayout->addWidget(GB_Ext, 2, 0, 1, 5);
    // The empty row below takes the extra height, so the groups stay at the top.
    devLayout->setRowStretch(3, 1);

    // Only the user's choice reads a device; refilling the list at start must not.
    connect(deviceChooser, &QComboBox::activated, this, [this] { Guard([this] { deviceChooserChange(); }); });
    // Clearing an alarm and both alarm-option buttons act on SettingsDevice, that is, the last
    // device read, not the chooser's text.
    connect(Btn_ClearAlarm, &QPushButton::clicked, this,
            [this] { Guard([this] { Btn_ClearAlarmClick(); }); });
    connect(Btn_Read_Ext, &QPushButton::clicked, this, [this] { Guard([this] { Btn_Read_ExtClick(); }); });
    connect(BTN_Write_Ext, &QPushButton::clicked, this, [this] { Guard([this] { BTN_Write_ExtClick(); }); });
}

void MainWindow::deviceChooserChange() {
    // A choice made while the last one is still reading would rename the groups under that
    // device's replies, and Save would send its values to the newly chosen logger.
    static int reading = -1;
    // Re-entry during the waits below: the chooser is put back on the device being read and
    // nothing else happens.
    if (reading >= 0) {
        deviceChooser->setCurrentIndex(reading);
        return;
    }
    StopFlag = 0;
    const int chosen = deviceChooser->currentIndex();
    // Indexes outside 0..DevLast read nothing and leave the last device's record in place.
    if (chosen < 0 || chosen > DevLast) return;
    reading = chosen;
    // Its destructor frees the guard on every way out of this function, including the timeout
    // break and an exception.
    struct Done {
        ~Done() { reading = -1; }
    } done;
    // The reading takes a second and more; boxes lift the busy cursor while they wait.
    BusyCursor waiting;
    SettingsDevice = DevTable[chosen];
    // Only an address with a dot gets a LAN connect here; every other address is left to
    // SendToLogger.
    if (SettingsDevice.address.contains(QLatin1Char('.')) && loggerLine)
        loggerLine->ConnectLan(SettingsDevice.address);
    // Waits one second before the first command.
    PauseWithoutInput(1000);
    // Every box is retitled for the new device and hidden before any read, so a slot that gets no
    // parsed reply cannot keep the last device's values on screen.
    for (int slot = 0; slot < 4; ++slot)
        ClearSensorSeting(SensorGroups[slot].box, slot);
    for (int slot = 0; slot < 4; ++slot) {
        // A slot without a sensor name is never asked, so its box stays hidden.
        if (SettingsDevice.Sensor[slot].Name.isEmpty()) continue;
        const QString reply = SendToLogger(QStringLiteral("AGetPara(%1)").arg(slot), SettingsDevice);
        Pump(500);
        if (reply.contains(QLatin1String("Time Out"))) {
            ShowMessage(NoConnection);
            // One timeout ends the reading: later slots are not asked and stay hidden, with a
            // single message.
            break;
        }
        UpdatePara(reply);
    }
    DisconnectLan();
}

// Fills one slot's edits from an AGetPara reply and shows its box. A reply that does not parse, or
// whose slot is outside 0..3, changes nothing.
void MainWindow::UpdatePara(const QString& reply) {
    ParaValues v;
    if (!ParseParaReply(reply, v) || v.slot < 0 || v.slot > 3) return;
    SensorGroup& g = SensorGroups[v.slot];
    g.setpoint->setText(v.setpoint);
    g.drift->setText(v.correction);
    g.hisDown->setText(v.low);
    g.hisUp->setText(v.high);
    g.hisDownP->setText(v.phoneLow);
    g.hisUpP->setText(v.phoneHigh);
    g.period->setText(v.period);
    g.box->setVisible(true);
}

void MainWindow::ClearSensorSeting(QGroupBox* group, int slot) {
    // The title comes from SettingsDevice, which must already hold the new device.
    group->setTitle(SettingsDevice.Sensor[slot].Name);
    group->setVisible(false);
}

// Sends one slot's values to the logger and, only when the logger answers properly, writes the
// same command into the data file's header.
void MainWindow::saveSensorClick(QObject* Sender) {
    int slot = -1;
    for (int i = 0; i < 4; ++i)
        if (SensorGroups[i].save == Sender) slot = i;
    // A sender that is none of the four Save buttons is ignored.
    if (slot < 0) return;
    const SensorGroup& g = SensorGroups[slot];
    const bool ok = CheckLimitOrder(g.hisDown->text(), g.hisUp->text(), g.hisDownP->text(), g.hisUpP->text());
    const QString command =
        SetParaCommand(slot, g.setpoint->text(), g.drift->text(), g.hisDown->text(), g.hisUp->text(),
                       g.hisDownP->text(), g.hisUpP->text(), g.period->text());
    // When CheckLimitOrder rejects the four limits, nothing is sent and the file is left alone.
    if (!ok) {
        ShowMessage(QStringLiteral("حد اقل دمای مجاز باید از حد اکثر آن کمتر باشد!"));
        return;
    }
    // Another device may be chosen while the logger is answering; the header to rewrite is the
    // one of the device the band went to.
    const Device_Rec device = SettingsDevice;
    const QString reply = SendToLogger(command, device);
    // The data file's band must be the one the logger holds: a save it never took leaves both.
    if (reply.isEmpty() || reply.contains(QLatin1String("Time Out")) || IsCrcReport(reply, command)) {
        ShowMessage(NoConnection);
        return;
    }
    // The header gets the same command text that the logger accepted.
    EditDeviceLineInFile(command, device);
}

void MainWindow::EditDeviceLineInFile(const QString& command, const Device_Rec& device) {
    QString error;
    // A failure that comes with no error text is silent.
    if (!::EditDeviceLineInFile(command, device, &error) && !error.isEmpty()) ShowErrorBox(error);
}

// Sends AClearal(9) to the device last read; the reply is not checked. The link is closed whether
// or not a device was chosen.
void MainWindow::Btn_ClearAlarmClick() {
    StopFlag = 0;
    if (deviceChooser->currentIndex() < 0)
        ShowMessage(NoDeviceChosen);
    else
        SendToLogger(QStringLiteral("AClearal(9)"), SettingsDevice);
    DisconnectLan();
}

// Reads the alarm options with AGetExPa(9) and shows them. A timeout shows a message.
void MainWindow::Btn_Read_ExtClick() {
    if (deviceChooser->currentIndex() < 0) {
        ShowMessage(NoDeviceChosen);
    } else {
        const QString reply = SendToLogger(QStringLiteral("AGetExPa(9)"), SettingsDevice);
        if (reply.contains(QLatin1String("Time Out"))) {
            ShowMessage(QStringLiteral("نمی توانم  با دستگاه ارتباط برقرار کنم!!!"));
        } else {
            ExtParaValues v;
            // A reply that does not parse leaves all three controls as they were.
            if (ParseExParaReply(reply, v)) {
                // An index outside the list shows no choice, so a later write is refused until the
                // user picks one.
                cb_per->setCurrentIndex(v.waitIndex >= 0 && v.waitIndex < cb_per->count() ? v.waitIndex : -1);
                bool isNumber = false;
                const int minutes = v.minutes.trimmed().toInt(&isNumber);
                // The minutes are applied only when they read as an integer; QSpinBox clamps the
                // value into 1..20.
                if (isNumber) SEdit_dur->setValue(minutes);
                Cb_Act->setCurrentIndex(v.buzzerIndex >= 0 && v.buzzerIndex < Cb_Act->count() ? v.buzzerIndex
                                                                                              : -1);
            }
        }
    }
    DisconnectLan();
}

// Writes the three alarm options to the device last read; the reply is not checked.
void MainWindow::BTN_Write_ExtClick() {
    if (deviceChooser->currentIndex() < 0) {
        ShowMessage(NoDeviceChosen);
    } else {
        // Both lists need a choice, because their indexes go into the command as they are.
        if (cb_per->currentIndex() < 0 || Cb_Act->currentIndex() < 0) {
            ShowMessage(InvalidValues);
            return;
        }
        SendToLogger(SetExtParaCommand(cb_per->currentIndex(), SEdit_dur->value(), Cb_Act->currentIndex()),
                     SettingsDevice);
    }
    DisconnectLan();
}
