// The read dialog in read and erase mode, against a scripted logger behind the link seam.
#include "ReadDialog.h"
#include "Clock.h"
#include "DownloadFake.h"
#include "TavrinTest.h"
#include "platform/EventWait.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Texts of the boxes the dialog shows, compared verbatim, so their spaces, including the trailing
// and leading ones, must match the dialog's strings exactly.
const QString NoDevice = QStringLiteral("لطفا دستگاه را انتخاب کنید");
const QString NoMonth = QStringLiteral("لطفا ماه را انتخاب کنید ");
const QString EraseWarning = QStringLiteral(" آیا مطمئن هستید که می خواهید همه اطلاعات قبلی را پاک کنید");

// Each test gets a fresh FakeLink and a ReadDialog that talks to it. Because link is declared
// before form, the form is built after the link and destroyed before it.
class ReadDialogTest : public TavrinTest {
  protected:
    FakeLink link;
    ReadDialog form;
    // saveDialogRuns counts calls to the save dialog's replacement. chosenFile is what that
    // replacement returns; an empty QString plays the cancelled dialog.
    int saveDialogRuns = 0;
    QString chosenFile;

    void SetUp() override {
        TavrinTest::SetUp();
        SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(10, 30))); // 96/1/5
        // Device 0 is reached at a serial port and device 1 at a LAN address. Only sensors 0 and 2
        // get names, which is why the chooser's first entry reads "a,Temp,,Hum,". Every slot's
        // last download is today at 9 o'clock.
        for (int i = 0; i < 2; ++i) {
            LoggerDevice& d = deviceTable[i];
            d.Name = QStringLiteral("Dev%1").arg(i);
            d.ID = i == 0 ? QStringLiteral("a") : QStringLiteral("b");
            d.address = i == 0 ? QStringLiteral("COM3") : QStringLiteral("192.168.0.9");
            d.Sensor[0].Name = QStringLiteral("Temp");
            d.Sensor[2].Name = QStringLiteral("Hum");
            for (SensorSlot& s : d.Sensor) {
                s.lastDownload = SolarToday();
                s.lastDownload.hour = 9;
                s.downloadUntil = SolarToday();
            }
        }
        // With the last index at 1, the chooser holds exactly the two devices filled in above.
        lastDeviceIndex = 1;
        form.Link = &link;
        // The file dialog is swapped for a lambda, so a read needs no user.
        form.RunSaveDialog = [this] {
            ++saveDialogRuns;
            return chosenFile;
        };
        // Shown here because showing the dialog clears the device choice, and later checks expect
        // a visible form.
        form.show();
    }
    // from and to are month numbers 1 to 12, turned into combo indices. Month 0 becomes index -1
    // and device -1 stays -1; both leave that combo unchosen, as the refusal cases use.
    void choose(int device, int from, int to) {
        form.deviceChooser->setCurrentIndex(device);
        form.fromMonthChooser->setCurrentIndex(from - 1);
        form.toMonthChooser->setCurrentIndex(to - 1);
    }
};

} // namespace

TEST_F(ReadDialogTest, ModesMonthsAndDeviceList) {
    EXPECT_EQ(form.objectName(), QStringLiteral("Form_read"));
    const QStringList months{"1-فروردین", "2- اردیبهشت", "3- خرداد ", "4- تیر",  "5- مرداد ", "6- شهریور",
                             "7- مهر ",   "8- آبان ",    "9- آذر ",   "10- دی ", "11- بهمن ", "12- اسفند"};
    // Both month combos start with nothing chosen, showing the placeholder instead.
    for (QComboBox* combo : {form.fromMonthChooser, form.toMonthChooser}) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, months);
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->placeholderText(), QStringLiteral("انتخاب ماه "));
    }
    EXPECT_EQ(form.deviceChooser->count(), 2);
    EXPECT_EQ(form.deviceChooser->itemText(0), QStringLiteral("a,Temp,,Hum,"));
    EXPECT_EQ(form.deviceChooser->currentIndex(), -1);
    EXPECT_EQ(form.deviceChooser->placeholderText(), QStringLiteral("دستگاه مورد نظر را انتخاب کنید"));
    EXPECT_EQ(form.monthsGroup->title(), QStringLiteral("انتخاب ماهها برای  داده برداری "));

    // Erase mode hides the month group and shows the erase button; SetReadMode undoes both.
    form.SetEraseMode();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("پاک کردن حافظه دستگاه"));
    EXPECT_FALSE(form.monthsGroup->isVisible());
    EXPECT_TRUE(form.eraseButton->isVisible());
    form.SetReadMode();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("داده برداری از دستگاه"));
    EXPECT_TRUE(form.monthsGroup->isVisible());
    EXPECT_FALSE(form.eraseButton->isVisible());

    // Choosing a device and showing the dialog again leaves no device chosen.
    form.deviceChooser->setCurrentIndex(1);
    form.hide();
    form.show();
    EXPECT_EQ(form.deviceChooser->currentIndex(), -1);
}

// Each case leaves one input out, and the read must stop before sending anything. dialogRuns shows
// the order of checks: the device is checked before the save dialog runs (0 runs), the months
// after it (1 run).
TEST_F(ReadDialogTest, ReadRefusesWhatIsMissing) {
    struct Case {
        const char* what;
        int device, from, to;
        QString file;
        int dialogRuns;
        QStringList boxes;
    };
    const Case cases[] = {
        {"no device", -1, 1, 2, "x", 0, {NoDevice}},
        {"save dialog cancelled", 0, 1, 2, "", 1, {}},
        {"no first month", 0, 0, 2, "x", 1, {NoMonth}},
        {"no last month", 0, 1, 0, "x", 1, {NoMonth}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        saveDialogRuns = 0;
        // The chosen name is a path prefix inside the test folder; an empty entry stands for a
        // cancelled dialog.
        chosenFile = c.file.isEmpty() ? QString() : folder.path() + c.file;
        choose(c.device, c.from, c.to);
        // Set beforehand so the check below can see whether the read cleared it.
        StopFlag = 1;
        QTest::mouseClick(form.readButton, Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), c.boxes);
        EXPECT_EQ(saveDialogRuns, c.dialogRuns);
        EXPECT_TRUE(link.sent.isEmpty());
        EXPECT_TRUE(form.isVisible());
        // The flag is cleared once the file name is chosen.
        EXPECT_EQ(StopFlag, (c.dialogRuns == 1 && !c.file.isEmpty()) ? 0 : 1);
    }
}

// Months 11 to 2 cross the solar year's end.
TEST_F(ReadDialogTest, ReadAcrossTheYearEndWritesPrefixedFilesAndLeavesTheTableAlone) {
    const LoggerDevice before = deviceTable[1];
    chosenFile = folder.path() + QStringLiteral("march");
    choose(1, 11, 2);
    QTest::mouseClick(form.readButton, Qt::LeftButton);

    QList<int> expected;
    // Asked days run from the first day of month 11 up to day 366. The link is asked for this
    // whole list twice in a row (expected + expected).
    for (int d = SolarDayOfYear(11, 1); d <= 366; ++d)
        expected << d;
    EXPECT_EQ(link.daysAsked("b"), expected + expected);
    // File name = prefix + sensor name + "_" + ID + slot + ".rep", e.g. "march" + "Temp" + "_b" +
    // "0"; the header comes first, then one line per day.
    EXPECT_EQ(
        folder.readLines(QStringLiteral("marchTemp_b0.rep")), QStringList{HeaderReply("b", 0)} + [&] {
            QStringList l;
            for (int d : expected)
                l << DayLine("b", 0, d);
            return l;
        }());
    EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("marchHum_b2.rep")));
    // A read into a chosen file leaves the table's download marks and data file unchanged and
    // writes no Last_refresh.txt.
    EXPECT_EQ(deviceTable[1].Sensor[0].lastDownload, before.Sensor[0].lastDownload);
    EXPECT_TRUE(deviceTable[1].Sensor[0].dataFile.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("Last_refresh.txt")));
    // Device 1 has a LAN address, so the read connects there first, disconnects last and closes
    // the link once.
    EXPECT_EQ(link.events.first(), QStringLiteral("connect 192.168.0.9"));
    EXPECT_EQ(link.events.last(), QStringLiteral("disconnect"));
    EXPECT_EQ(link.closes, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(boxes.boxes.empty());
}

// The existing file's header and days 30 and 31 stay as they are.
TEST_F(ReadDialogTest, ReadIntoAnExistingPrefixMergesLikeAnyDataFile) {
    folder.writeLines(QStringLiteral("marchTemp_a0.rep"), {"old header", "1,30,x,", "1,31,part,"});
    chosenFile = folder.path() + QStringLiteral("march");
    choose(0, 2, 2);
    QTest::mouseClick(form.readButton, Qt::LeftButton);
    // The file's own days before the read stay, its partial last day included.
    QStringList expected{"old header", "1,30,x,", "1,31,part,"};
    // Month 2 follows month 1's 31 days, so it runs from day 32 to day 62, and those days are
    // appended.
    for (int d = 32; d <= 62; ++d)
        expected << DayLine("a", 0, d);
    EXPECT_EQ(folder.readLines(QStringLiteral("marchTemp_a0.rep")), expected);
}

// The erase must warn with OK and Cancel first, and send only on OK.
TEST_F(ReadDialogTest, EraseAsksFirstAndSendsOnlyOnOk) {
    struct Case {
        const char* what;
        int device;
        int answer;
        QStringList sent;
        QStringList events;
        QStringList boxes;
    };
    const QString message = QStringLiteral("Message(Memory erased):12,b#");
    const Case cases[] = {
        {"no device", -1, mrOK, {}, {}, {NoDevice}},
        {"cancel", 1, mrCancel, {}, {}, {EraseWarning}},
        {"ok, serial", 0, mrOK, {"a AEraseall(9)"}, {}, {EraseWarning}},
        {"ok, lan",
         1,
         mrOK,
         {"b AEraseall(9)"},
         {"connect 192.168.0.9", "disconnect"},
         {EraseWarning, message}},
    };
    form.SetEraseMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLink fake;
        // Whatever its arguments, the fault hook yields the "Memory erased" message; in the LAN
        // case that text reaches a second box.
        fake.fault = [&](const QString&, const QString&, int) { return message; };
        // A new FakeLink for each case makes sent and events start empty.
        form.Link = &fake;
        boxes.boxes.clear();
        boxes.answers = {c.answer};
        form.deviceChooser->setCurrentIndex(c.device);
        StopFlag = 1;
        QTest::mouseClick(form.eraseButton, Qt::LeftButton);
        EXPECT_EQ(fake.sent, c.sent);
        EXPECT_EQ(fake.events, c.events);
        // The stop flag is cleared only when a command was actually sent.
        EXPECT_EQ(StopFlag, c.sent.isEmpty() ? 1 : 0);
        // Any chosen device brings up the warning as its first box.
        if (c.device >= 0) {
            ASSERT_FALSE(boxes.boxes.empty());
            EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Warning);
            EXPECT_EQ(boxes.boxes[0].buttons, btnOK | btnCancel);
        }
        // The serial case's boxes after the warning are not compared.
        if (c.sent.isEmpty() || c.device == 1) {
            EXPECT_EQ(boxes.texts(), c.boxes);
        }
        EXPECT_TRUE(form.isVisible());
    }
    // fake dies at the end of each loop pass, so the fixture's link is put back and form.Link does
    // not point at a destroyed object.
    form.Link = &link;
}

// Two presses of Enter in the erase dialog never erase: Enter presses the button that has the
// focus, with the focus elsewhere the read, and the warning's Enter is its Cancel. Only the
// erase button's own press and the warning's OK send "AEraseall".
TEST_F(ReadDialogTest, EnterNeverErasesUnlessTheEraseButtonIsPressedAndConfirmed) {
    form.SetEraseMode();
    form.deviceChooser->setCurrentIndex(0);
    // Key clicks go to the window handle, so the window must be exposed before the first one.
    ASSERT_TRUE(WaitUntil([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }, 3000));
    // Activating the window and focusing the widget decide which button Return presses.
    auto enter = [&](QWidget* focus) {
        form.activateWindow();
        focus->setFocus();
        QTest::keyClick(form.windowHandle(), Qt::Key_Return);
    };
    struct Case {
        QWidget* focus;
        int reads;    // save dialogs run by the read
        int warnings; // erase warnings
    } cases[] = {
        {form.deviceChooser, 2, 0},
        {form.readButton, 2, 0},
        {form.eraseButton, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus->objectName().toStdString());
        saveDialogRuns = 0;
        boxes.boxes.clear();
        // One Enter answer for each possible warning; the warning's default button is Cancel, so
        // Enter there cancels.
        boxes.answers = {BoxRecorder::PressEnter, BoxRecorder::PressEnter};
        enter(c.focus);
        enter(c.focus);
        EXPECT_EQ(saveDialogRuns, c.reads);
        ASSERT_EQ(boxes.boxes.size(), size_t(c.warnings));
        for (const BoxCall& box : boxes.boxes) {
            EXPECT_EQ(box.text, EraseWarning);
            EXPECT_EQ(box.defaultButton, btnCancel);
        }
        EXPECT_TRUE(link.sent.isEmpty()) << link.sent.join(" | ").toStdString();
    }
    // Only this real click on the erase button, answered OK, sends the erase to device a.
    boxes.answers = {mrOK};
    QTest::mouseClick(form.eraseButton, Qt::LeftButton);
    EXPECT_EQ(link.sent, QStringList{"a AEraseall(9)"});
}
