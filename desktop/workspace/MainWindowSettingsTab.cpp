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

// A copy of a deviceTable entry, made when the chooser takes a device; later changes to the table
// do not reach it until the next choice.
LoggerDevice SettingsDevice;

namespace {
const QString NoDeviceChosen = QStringLiteral("لطفا ابتدا دستگاه را انتخاب کنید");
const QString InvalidValues = QStringLiteral("مقادیر معتبر نیستند");
const QString NoConnection = QStringLiteral("نمیتوانم با دستگاه ارتباط برقرار کنم");

// Makes the narrow, centred editors used for every sensor value; each object name marks the field
// and the slot.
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
    // Does nothing when there is no line object. It drops the link only while the TCP client is
    // connected.
    if (!loggerLine || loggerLine->ExchangeInProgress()) return;
    if (loggerLine->tcpClient && loggerLine->tcpClient->Connected()) loggerLine->tcpClient->Disconnect();
}
} // namespace

// Lays out the tab's grid: captions in column 0, the four sensor groups in columns 1 to 4, and the
// alarm group across all five columns in row 2. The stretch on row 3 keeps everything at the top.
void MainWindow::buildSettingsContent(QGridLayout* devLayout) {
    sensorRowsGroup = new QGroupBox(QStringLiteral("-"), deviceGroup);
    sensorRowsGroup->setObjectName(QStringLiteral("GroupBox1"));
    auto* rows = new QGridLayout(sensorRowsGroup);
    const QString captions[5] = {QStringLiteral("میزان اصلاح"), QStringLiteral("محدوده مجاز"),
                                 QStringLiteral("محدوده مجاز تلفن"), QStringLiteral("Period "),
                                 QStringLiteral("Config")};
    // Pointers to the members let one loop create, name (Label_1..Label_5) and store all five
    // captions.
    QLabel** labels[] = {&correctionCaption, &bandCaption, &phoneBandCaption, &periodCaption, &configCaption};
    for (int i = 0; i < 5; ++i) {
        *labels[i] = new QLabel(captions[i], sensorRowsGroup);
        (*labels[i])->setObjectName(QStringLiteral("Label_%1").arg(i + 1));
        rows->addWidget(*labels[i], i, 0);
    }
    // The Period and Config captions are hidden, as are the period and setpoint editors they
    // label.
    periodCaption->setVisible(false);
    configCaption->setVisible(false);
    // The empty label fills row 5 so the caption column has as many rows as each sensor group.
    rows->addWidget(new QLabel(sensorRowsGroup), 5, 0); // beside the Save buttons
    devLayout->addWidget(sensorRowsGroup, 1, 0);

    QGroupBox** boxes[] = {&firstSensorGroup, &secondSensorGroup, &thirdSensorGroup, &fourthSensorGroup};
    const char* periodNames[] = {"Edit_period1", "Edit_Period2", "Edit_Period3", "Edit_Period4"};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        auto* box = new QGroupBox(QStringLiteral("Sensor") + n, deviceGroup);
        box->setObjectName(QStringLiteral("GB_Sensor") + n);
        // Each group stays hidden until a reply for its slot arrives in ShowSensorSettings.
        box->setVisible(false);
        *boxes[i] = box;
        SensorGroup& g = SensorGroups[i];
        g.box = box;
        g.drift = makeEdit(box, QStringLiteral("Edit_drift") + n);
        g.low = makeEdit(box, QStringLiteral("Edit_HisDown") + n);
        g.high = makeEdit(box, QStringLiteral("Edit_HisUp") + n);
        g.phoneLow = makeEdit(box, QStringLiteral("Edit_HisDown%1P").arg(n));
        g.phoneHigh = makeEdit(box, QStringLiteral("Edit_HisUp%1P").arg(n));
        g.setpoint = makeEdit(box, QStringLiteral("Edit_setpoint") + n);
        // The setpoint can be neither seen nor edited; its text is only read back into the Save
        // command.
        g.setpoint->setEnabled(false);
        g.setpoint->setVisible(false);
        g.period = makeEdit(box, QLatin1String(periodNames[i]));
        g.period->setVisible(false);
        g.save = new QPushButton(i % 2 == 0 ? QStringLiteral("ذخیره ") : QStringLiteral("ذخیره"), box);
        g.save->setObjectName(QStringLiteral("BtnSetS") + n);
        // The lambda captures the button, so the one shared handler can find the slot by comparing
        // pointers.
        connect(g.save, &QPushButton::clicked, this,
                [this, b = g.save] { Guard([&] { saveSensorClick(b); }); });

        auto* grid = new QGridLayout(box);
        grid->addWidget(g.drift, 0, 0, 1, 2);
        grid->addWidget(g.low, 1, 0);
        grid->addWidget(g.high, 1, 1);
        grid->addWidget(g.phoneLow, 2, 0);
        grid->addWidget(g.phoneHigh, 2, 1);
        grid->addWidget(g.period, 3, 0, 1, 2);
        grid->addWidget(g.setpoint, 4, 0, 1, 2);
        grid->addWidget(g.save, 5, 0, 1, 2);
        devLayout->addWidget(box, 1, 1 + i);
    }

    alarmGroup = new QGroupBox(QStringLiteral("تنظیمات هشدار"), deviceGroup);
    alarmGroup->setObjectName(QStringLiteral("GB_Ext"));
    alarmGroup->setVisible(false);
    auto* ext = new QGridLayout(alarmGroup);
    alarmWaitCaption = new QLabel(QStringLiteral("انتظار برای هشدار"), alarmGroup);
    alarmWaitCaption->setObjectName(QStringLiteral("Label1"));
    alarmWaitChooser = new QComboBox(alarmGroup);
    alarmWaitChooser->setObjectName(QStringLiteral("cb_per"));
    alarmWaitChooser->addItems(
        {QStringLiteral("1 دقیقه "), QStringLiteral("2 دقیقه "), QStringLiteral("5 دقیقه"),
         QStringLiteral("10 دقیقه"), QStringLiteral(" 15 دقیقه"), QStringLiteral("30 دقیقه"),
         QStringLiteral("1 ساعت "), QStringLiteral("3 ساعت"), QStringLiteral("6 ساعت "),
         QStringLiteral("12 ساعت "), QStringLiteral("1 روز")});
    // There is no selection at start. writeAlarmClick sends nothing until both choosers have one,
    // from a read or from the user.
    alarmWaitChooser->setCurrentIndex(-1);
    callLengthCaption = new QLabel(QStringLiteral("مدت تماس تلفنی"), alarmGroup);
    callLengthCaption->setObjectName(QStringLiteral("Label3"));
    callMinutesBox = new QSpinBox(alarmGroup);
    callMinutesBox->setObjectName(QStringLiteral("SEdit_dur"));
    // Minutes run from 1 to 20, with 3 as the default. A read value outside that range is clamped
    // by QSpinBox::setValue.
    callMinutesBox->setRange(1, 20);
    callMinutesBox->setValue(3);
    minutesCaption = new QLabel(QStringLiteral("دقیقه "), alarmGroup);
    minutesCaption->setObjectName(QStringLiteral("Label4"));
    beepCaption = new QLabel(QStringLiteral("صدای بوق"), alarmGroup);
    beepCaption->setObjectName(QStringLiteral("Label2"));
    buzzerChooser = new QComboBox(alarmGroup);
    buzzerChooser->setObjectName(QStringLiteral("Cb_Act"));
    buzzerChooser->addItems({QStringLiteral("غیر فعال "), QStringLiteral("فعال ")});
    buzzerChooser->setCurrentIndex(-1);
    readAlarmButton = new QPushButton(QStringLiteral("دریافت از دستگاه"), alarmGroup);
    readAlarmButton->setObjectName(QStringLiteral("Btn_Read_Ext"));
    writeAlarmButton = new QPushButton(QStringLiteral("ذخیره در دستگاه"), alarmGroup);
    writeAlarmButton->setObjectName(QStringLiteral("BTN_Write_Ext"));
    ext->addWidget(alarmWaitCaption, 0, 0);
    ext->addWidget(alarmWaitChooser, 0, 1, 1, 2);
    ext->addWidget(callLengthCaption, 1, 0);
    ext->addWidget(callMinutesBox, 1, 1);
    ext->addWidget(minutesCaption, 1, 2);
    ext->addWidget(beepCaption, 2, 0);
    ext->addWidget(buzzerChooser, 2, 1, 1, 2);
    ext->addWidget(readAlarmButton, 3, 0);
    ext->addWidget(writeAlarmButton, 3, 1, 1, 2);
    devLayout->addWidget(alarmGroup, 2, 0, 1, 5);
    // Row 3 takes the spare height, keeping the groups together at the top.
    devLayout->setRowStretch(3, 1);

    // Only the user's choice reads a device; refilling the list at start must not.
    connect(deviceChooser, &QComboBox::activated, this, [this] { Guard([this] { deviceChooserChange(); }); });
    connect(clearAlarmButton, &QPushButton::clicked, this, [this] { Guard([this] { clearAlarmClick(); }); });
    connect(readAlarmButton, &QPushButton::clicked, this, [this] { Guard([this] { readAlarmClick(); }); });
    connect(writeAlarmButton, &QPushButton::clicked, this, [this] { Guard([this] { writeAlarmClick(); }); });
}

// Both statics outlive the call. reading holds the index being read now (−1 when idle), and taken
// holds the last choice accepted.
void MainWindow::deviceChooserChange() {
    // A choice made while the last one is still reading would rename the groups under that
    // device's replies, and Save would send its values to the newly chosen logger.
    static int reading = -1;
    // The choice the tab's groups and Save stand for.
    static int taken = -1;
    // A choice made during this function's own waits (PauseWithoutInput, Pump) only puts the
    // chooser back on the device being read.
    if (reading >= 0) {
        deviceChooser->setCurrentIndex(reading);
        return;
    }
    // Another exchange holds the line (a click handled inside its waits): the choice can neither
    // connect nor ask, and says so, as the other buttons do.
    if (loggerLine && loggerLine->ExchangeInProgress()) {
        ShowMessage(LineBusyMessage());
        // Puts back the last accepted choice. If that index no longer exists, or none was ever
        // taken, the selection is cleared.
        deviceChooser->setCurrentIndex(taken < deviceChooser->count() ? taken : -1);
        return;
    }
    StopFlag = 0;
    const int chosen = deviceChooser->currentIndex();
    // An index past lastDeviceIndex is ignored and reading stays −1.
    if (chosen < 0 || chosen > lastDeviceIndex) return;
    reading = chosen;
    taken = chosen;
    // The destructor resets reading on every way out of the function, including an exception that
    // Guard catches.
    struct Done {
        ~Done() { reading = -1; }
    } done;
    // The reading takes a second and more; boxes lift the busy cursor while they wait.
    BusyCursor waiting;
    SettingsDevice = deviceTable[chosen];
    // An address containing a dot is connected over the network before the pause; any other
    // address is left to SendToLogger.
    if (SettingsDevice.address.contains(QLatin1Char('.')) && loggerLine)
        loggerLine->ConnectLan(SettingsDevice.address);
    PauseWithoutInput(1000);
    // All four groups are retitled with this device's sensor names and hidden before any request,
    // so no group of the previous device stays in view.
    for (int slot = 0; slot < 4; ++slot)
        ClearSensorSettings(SensorGroups[slot].box, slot);
    for (int slot = 0; slot < 4; ++slot) {
        // Unnamed slots are never asked and stay hidden.
        if (SettingsDevice.Sensor[slot].Name.isEmpty()) continue;
        const QString reply = SendToLogger(QStringLiteral("AGetPara(%1)").arg(slot), SettingsDevice);
        Pump(500);
        // The first time-out ends the loop, so one message is shown and not up to four.
        if (reply.contains(QLatin1String("Time Out"))) {
            ShowMessage(NoConnection);
            break;
        }
        ShowSensorSettings(reply);
    }
    // Runs after a time-out too, so the link is dropped whatever the outcome.
    DisconnectLan();
}

void MainWindow::ShowSensorSettings(const QString& reply) {
    SensorSettings v;
    // The slot comes from the reply, not from the loop. A reply that does not parse, or names a
    // slot outside 0..3, is dropped.
    if (!ParseSensorSettingsReply(reply, v) || v.slot < 0 || v.slot > 3) return;
    SensorGroup& g = SensorGroups[v.slot];
    g.setpoint->setText(v.setpoint);
    g.drift->setText(v.correction);
    g.low->setText(v.low);
    g.high->setText(v.high);
    g.phoneLow->setText(v.phoneLow);
    g.phoneHigh->setText(v.phoneHigh);
    g.period->setText(v.period);
    // The group is shown only after every field has been filled.
    g.box->setVisible(true);
}

void MainWindow::ClearSensorSettings(QGroupBox* group, int slot) {
    group->setTitle(SettingsDevice.Sensor[slot].Name);
    group->setVisible(false);
}

void MainWindow::saveSensorClick(QObject* Sender) {
    int slot = -1;
    // Finds which Save button was pressed; a sender that matches none does nothing.
    for (int i = 0; i < 4; ++i)
        if (SensorGroups[i].save == Sender) slot = i;
    if (slot < 0) return;
    const SensorGroup& g = SensorGroups[slot];
    // The check and the command read the same field texts. The command is built even when the
    // check fails, but it is only sent when the check passes.
    const bool ok = CheckLimitOrder(g.low->text(), g.high->text(), g.phoneLow->text(), g.phoneHigh->text());
    const QString command =
        SetSensorSettingsCommand(slot, g.setpoint->text(), g.drift->text(), g.low->text(), g.high->text(),
                                 g.phoneLow->text(), g.phoneHigh->text(), g.period->text());
    if (!ok) {
        ShowMessage(QStringLiteral("حد اقل دمای مجاز باید از حد اکثر آن کمتر باشد!"));
        return;
    }
    // Another device may be chosen while the logger is answering; the header to rewrite is the
    // one of the device the band went to.
    const LoggerDevice device = SettingsDevice;
    const QString reply = SendToLogger(command, device);
    // The data file's band must be the one the logger holds: a save it never took leaves both.
    if (reply.isEmpty() || reply.contains(QLatin1String("Time Out")) || IsCrcReport(reply, command)) {
        ShowMessage(NoConnection);
        return;
    }
    // The header is rewritten only after the logger accepted the command, using the device copied
    // before the send.
    RewriteBandInDataFile(command, device);
}

void MainWindow::RewriteBandInDataFile(const QString& command, const LoggerDevice& device) {
    QString error;
    // Only a band the logger took is written here: the user must know the two now differ.
    if (!::RewriteBandInDataFile(command, device, &error) && !error.isEmpty())
        ShowErrorBox(error + QStringLiteral("\nThe logger already has the new values; the data file's "
                                            "header still holds the old band."));
}

void MainWindow::clearAlarmClick() {
    StopFlag = 0;
    // With no device chosen only the message is shown, but DisconnectLan still runs.
    if (deviceChooser->currentIndex() < 0)
        ShowMessage(NoDeviceChosen);
    else
        SendToLogger(QStringLiteral("AClearal(9)"), SettingsDevice);
    DisconnectLan();
}

void MainWindow::readAlarmClick() {
    if (deviceChooser->currentIndex() < 0) {
        ShowMessage(NoDeviceChosen);
    } else {
        const QString reply = SendToLogger(QStringLiteral("AGetExPa(9)"), SettingsDevice);
        if (reply.contains(QLatin1String("Time Out"))) {
            ShowMessage(QStringLiteral("نمی توانم  با دستگاه ارتباط برقرار کنم!!!"));
        } else {
            AlarmOptions v;
            // Controls change only for a reply that parses. An out-of-range index clears that
            // chooser rather than selecting a wrong item, and minutes that are not a number (" 5 "
            // trims to 5) leave the box as it was.
            if (ParseAlarmOptionsReply(reply, v)) {
                alarmWaitChooser->setCurrentIndex(
                    v.waitIndex >= 0 && v.waitIndex < alarmWaitChooser->count() ? v.waitIndex : -1);
                bool isNumber = false;
                const int minutes = v.minutes.trimmed().toInt(&isNumber);
                if (isNumber) callMinutesBox->setValue(minutes);
                buzzerChooser->setCurrentIndex(
                    v.buzzerIndex >= 0 && v.buzzerIndex < buzzerChooser->count() ? v.buzzerIndex : -1);
            }
        }
    }
    DisconnectLan();
}

void MainWindow::writeAlarmClick() {
    if (deviceChooser->currentIndex() < 0) {
        ShowMessage(NoDeviceChosen);
    } else {
        // Nothing is sent while either chooser is unselected, as it is at start before any read.
        if (alarmWaitChooser->currentIndex() < 0 || buzzerChooser->currentIndex() < 0) {
            ShowMessage(InvalidValues);
            return;
        }
        // The choosers' indices and the spin box's minutes go straight into the command.
        SendToLogger(SetAlarmOptionsCommand(alarmWaitChooser->currentIndex(), callMinutesBox->value(),
                                            buzzerChooser->currentIndex()),
                     SettingsDevice);
    }
    DisconnectLan();
}
