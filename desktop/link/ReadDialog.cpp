/*
 * Reads a chosen range of months of one device from the device table into files under a name
 * prefix, or in erase mode clears the device's memory, always through a DownloadLink. The
 * constructor builds the device and month choosers and installs default hooks for DeviceItems,
 * RunSaveDialog and SendToLogger, which a caller may replace. Each show refills the device list
 * with nothing chosen. readClick works on a copy of the table entry with each sensor's window set
 * to the chosen months, runs GetDeviceData on it and closes the dialog. eraseClick asks for
 * confirmation and sends the erase command. Both end by dropping any LAN connection.
 */
#include "ReadDialog.h"

#include "Forms.h"

#include "CommWindow.h"
#include "CommWindowDownload.h"
#include "Convert.h"
#include "Dialogs.h"
#include "Download.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ReadDialog* readDialog = nullptr;

namespace {
const QString NoDeviceChosen = QStringLiteral("لطفا دستگاه را انتخاب کنید");
const QString EraseNotAnswered = QStringLiteral("دستگاه به فرمان پاک کردن حافظه پاسخ نداد");
} // namespace

// The reply is passed to ShowDeviceMessage together with the device's ID, and that call's result
// is what the caller gets.
QString SendShowingDeviceMessage(DownloadLink& link, const QString& command, const LoggerDevice& device) {
    return ShowDeviceMessage(link.SendCommand(command, device), device.ID);
}

// Sensors are tried in table order: one that was read but whose file no longer exists is passed
// over, so a later sensor's file may be returned.
QString ReadFileToOpen(const LoggerDevice& read) {
    for (const SensorSlot& s : read.Sensor)
        if (s.downloaded && !s.dataFile.isEmpty() && QFileInfo::exists(s.dataFile)) return s.dataFile;
    return QString();
}

QStringList ReadDialog::MonthItems() {
    return SolarMonthItems();
}

ReadDialog::ReadDialog(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("Form_read"));
    deviceChooser = Named(new QComboBox(this), "ComboBox1");
    monthsGroup = Named(new QGroupBox(QStringLiteral("انتخاب ماهها برای  داده برداری "), this), "GroupBox1");
    fromCaption = Named(new QLabel(QStringLiteral("از ماه"), monthsGroup), "Label_From");
    toCaption = Named(new QLabel(QStringLiteral("تا ماه"), monthsGroup), "Label_To");
    fromMonthChooser = Named(new QComboBox(monthsGroup), "From_ComboBox");
    toMonthChooser = Named(new QComboBox(monthsGroup), "To_ComboBox");
    for (QComboBox* months : {fromMonthChooser, toMonthChooser}) {
        months->addItems(MonthItems());
        months->setPlaceholderText(QStringLiteral("انتخاب ماه "));
        months->setCurrentIndex(-1);
    }
    readButton = Named(new QPushButton(QStringLiteral("ذخیره"), this), "Btn_read");
    eraseButton = Named(new QPushButton(QStringLiteral("پاک کردن"), this), "Button1");

    auto* range = new QGridLayout(monthsGroup);
    range->addWidget(fromCaption, 0, 0);
    range->addWidget(fromMonthChooser, 0, 1);
    range->addWidget(toCaption, 1, 0);
    range->addWidget(toMonthChooser, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(readButton);
    buttons->addWidget(eraseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(deviceChooser);
    layout->addWidget(monthsGroup);
    layout->addLayout(buttons);

    DeviceItems = DeviceChooserItems;
    RunSaveDialog = []() -> QString {
        QString chosen;
        // A cancelled dialog gives an empty name, which readClick takes as no prefix and reads
        // nothing.
        return RunFileDialog({FileDialogKind::Save, QString(), QString()}, &chosen) ? chosen : QString();
    };
    SendToLogger = [this](const QString& command, const LoggerDevice& device) -> QString {
        DownloadLink* l = link();
        // Without a link the answer is "Time Out", which eraseClick reports as an unanswered
        // erase.
        return l ? SendShowingDeviceMessage(*l, command, device) : QStringLiteral("Time Out");
    };

    connect(readButton, &QPushButton::clicked, this, [this] { Guard([this] { readClick(); }); });
    connect(eraseButton, &QPushButton::clicked, this, [this] { Guard([this] { eraseClick(); }); });
    // Enter presses the button that has the focus; elsewhere it reads, never erases.
    AnswerDialogKeys(this, [this]() -> QAbstractButton* {
        for (QPushButton* b : {readButton, eraseButton})
            if (b->hasFocus()) return b;
        return readButton;
    });
    SetReadMode();
    KeepTitleShown(this);
}

ReadDialog::~ReadDialog() = default;

void ReadDialog::SetReadMode() {
    setWindowTitle(QStringLiteral("داده برداری از دستگاه"));
    monthsGroup->setVisible(true);
    eraseButton->setVisible(false);
}

void ReadDialog::SetEraseMode() {
    setWindowTitle(QStringLiteral("پاک کردن حافظه دستگاه"));
    monthsGroup->setVisible(false);
    eraseButton->setVisible(true);
}

void ReadDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    CentreOn(this, parentWidget());
    refreshOnShow();
}

void ReadDialog::refreshOnShow() {
    deviceChooser->clear();
    deviceChooser->addItems(DeviceItems ? DeviceItems() : QStringList());
    deviceChooser->setPlaceholderText(QStringLiteral("دستگاه مورد نظر را انتخاب کنید"));
    // Index -1 shows the placeholder, so chosenDevice gives -1 until the user picks an item.
    deviceChooser->setCurrentIndex(-1);
}

// A set Link always wins. Otherwise one link is made for the current commWindow and kept, and it
// is replaced only when commWindow points to another window.
DownloadLink* ReadDialog::link() {
    if (Link) return Link;
    if (!commWindow) return nullptr;
    if (!commLink_ || commLinkFor_ != commWindow) {
        commLink_ = MakeCommDownloadLink(*commWindow);
        commLinkFor_ = commWindow;
    }
    return commLink_.get();
}

int ReadDialog::chosenDevice() const {
    const int i = deviceChooser->currentIndex();
    // Items stand for deviceTable entries in order; one past the table is no device.
    return (i >= 0 && i <= lastDeviceIndex) ? i : -1;
}

void ReadDialog::disconnectLan() {
    if (DownloadLink* l = link(); l && l->LanConnected()) l->DisconnectLan();
}

void ReadDialog::readClick() {
    const int device = chosenDevice();
    // This runs before the device check: with no device chosen, the total bar gets a maximum of 0.
    if (CurrentEdition().readPresetsProgress()) {
        if (DownloadLink* l = link()) {
            l->SetAllPosition(0);
            int named = 0;
            if (device >= 0)
                for (const SensorSlot& s : deviceTable[device].Sensor)
                    if (!s.Name.isEmpty()) ++named;
            l->SetAllMaximum(named);
        }
    }
    if (device < 0) {
        ShowMessage(NoDeviceChosen);
        deviceChooser->setFocus();
    } else if (const QString prefix = RunSaveDialog ? RunSaveDialog() : QString(); !prefix.isEmpty()) {
        // Cleared before the read so that a StopFlag left set by an earlier Cancel does not make
        // this read's commands end at once.
        StopFlag = 0;
        // Month items are 0-based and an unchosen list has index -1, so a value of 0 here means
        // that list was left empty.
        const int first = fromMonthChooser->currentIndex() + 1;
        const int last = toMonthChooser->currentIndex() + 1;
        if (first < 1 || last < 1) {
            ShowMessage(QStringLiteral("لطفا ماه را انتخاب کنید "));
        } else {
            LoggerDevice copy = deviceTable[device];
            // A logger has nothing yet for the days after today: asked for them it fails the
            // day, and a failed day stores nothing of the sensor.
            const SolarDateTime today = SolarToday();
            const int todayOfYear = SolarDayOfYear(today.month, today.day);
            // Months 1 to 6 get 31 days and later months get 30.
            const int lastDayOfMonth = last < 7 ? 31 : 30;
            // With today in month 3 and months 2 to 5 chosen, today lies inside the range, so
            // every sensor reads up to today. With months 5 to 2 chosen, first is greater than
            // last, so the range ends at month 2, day 31.
            const bool endsAfterToday = first <= last && SolarDayOfYear(first, 1) <= todayOfYear &&
                                        todayOfYear < SolarDayOfYear(last, lastDayOfMonth);
            // Only the copy is changed: the device table entry keeps its own download state.
            for (SensorSlot& s : copy.Sensor) {
                s.downloaded = false;
                s.lastDownload.month = uint16_t(first);
                s.lastDownload.day = 1;
                s.downloadUntil.month = endsAfterToday ? today.month : uint16_t(last);
                s.downloadUntil.day = endsAfterToday ? today.day : uint16_t(lastDayOfMonth);
            }
            if (DownloadLink* l = link()) {
                const LoggerDevice read = WhileBusy([&] { return GetDeviceData(*l, copy, prefix); });
                if (CurrentEdition().readOpensReadFile()) {
                    // Only sensors 0 and 3 decide whether the read reached the device. If either
                    // was downloaded, OpenReadFile is called even when ReadFileToOpen finds no
                    // file and returns an empty name.
                    if (read.Sensor[0].downloaded || read.Sensor[3].downloaded) {
                        if (OpenReadFile) OpenReadFile(ReadFileToOpen(read));
                    } else {
                        ShowMessage(QStringLiteral("نتوانستم با این دستگاه ارتباط برقرار کنم"));
                    }
                }
                // CloseProgress writes the held progress values into the dialog before closing it.
                l->CloseProgress();
            }
            // The dialog closes even when no link was found.
            close();
        }
    }
    // Reached on every path, including when no device was chosen or the save dialog was cancelled.
    disconnectLan();
}

void ReadDialog::eraseClick() {
    const int device = chosenDevice();
    if (device < 0) {
        ShowMessage(NoDeviceChosen);
        deviceChooser->setFocus();
    } else if (MessageDlg(QStringLiteral(" آیا مطمئن هستید که می خواهید همه اطلاعات قبلی را پاک کنید"),
                          BoxKind::Warning, btnOK | btnCancel, btnCancel) == mrOK) {
        StopFlag = 0;
        const LoggerDevice copy = deviceTable[device];
        // Only an address containing a dot is connected over LAN first. Other addresses go through
        // the link as it is.
        if (DownloadLink* l = link(); l && copy.address.contains(QLatin1Char('.')))
            l->ConnectLan(copy.address);
        // The command destroys the logger's data: silence must not pass for done.
        if (SendToLogger &&
            SendToLogger(QStringLiteral("AEraseall(9)"), copy).contains(QLatin1String("Time Out")))
            ShowMessage(EraseNotAnswered);
    }
    disconnectLan();
}
