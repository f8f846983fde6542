// Tavrin's start: the windows, the main window's creation and show steps, dropped files and the
// items that start other programs.
#include "MainWindow.h"
#include "CommWindow.h"
#include "DeviceTable.h"
#include "MessageList.h"
#include "Printing.h"
#include "ProgressDialog.h"
#include "QlxSim.h"
#include "ReadDialog.h"
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "SerialPort.h"
#include "Shell.h"
#include "TavrinApp.h"
#include "TavrinTest.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Fixture for the main window tests. Each test builds the windows through start. TearDown destroys
// them and clears the shell hook, because several hooks capture a test's local vectors by
// reference and must not outlive that test.
class MainWindowTest : public TavrinTest {
  protected:
    // The windows go first and the base TearDown runs last, so nothing built on the base fixture's
    // state is still alive when the base tears down.
    void TearDown() override {
        DestroyTavrinWindows();
        SetShellHook({});
        TavrinTest::TearDown();
    }
    // Creates the windows and shows the main window; the show steps run right after.
    void start(const QStringList& arguments = {}) {
        CreateTavrinWindows(arguments);
        mainWindow->show();
        // The short wait spins the event loop, so work queued by show has run before a test checks
        // anything. Examples are the first device's port opening and the command-line open dialog.
        QTest::qWait(20);
    }
    // The lookup by object name gives nullptr for a name that is not in MenuItems. Tests that call
    // trigger on the result therefore depend on the name being right.
    QAction* item(const char* name) const { return mainWindow->MenuItems.value(QLatin1String(name)); }

    // Records every file dialog the program opens. With no queued answer the dialog counts as
    // cancelled, and CommandLineFileIsOfferedInTheOpenDialog relies on that.
    FileDialogRecorder dialogs;
};
} // namespace

TEST_F(MainWindowTest, StartsRightToLeftWithTheChartTabAndNoDevices) {
    start();
    // The title is compared exactly, including its spaces.
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("سیستم  مانیتورینگ دماو رطوبت "));
    EXPECT_EQ(mainWindow->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(mainWindow->pageTabs->count(), 3);
    EXPECT_EQ(mainWindow->pageTabs->tabText(0), QStringLiteral("تنظیمات"));
    EXPECT_EQ(mainWindow->pageTabs->currentWidget(), mainWindow->chartTab);
    EXPECT_EQ(mainWindow->deviceChooser->count(), 0);
    // With no device file in the folder, no device is chosen, so the index stays at -1.
    EXPECT_EQ(lastDeviceIndex, -1);
    // folder.path() ends with a separator; every path below is built as folder.path() plus a bare
    // file name.
    EXPECT_EQ(Settings.RootDir, folder.path());
    EXPECT_EQ(CurrentChart.meanHours, 3);
    EXPECT_TRUE(item("Avrage3Hour1")->isChecked());
    EXPECT_FALSE(item("ShowMinMax1")->isChecked());
    EXPECT_TRUE(item("ShowMeanSD1")->isChecked());
    EXPECT_FALSE(mainWindow->pictureLabel->pixmap().isNull()); // the settings picture is built in
    EXPECT_TRUE(boxes.boxes.empty());

    // The whole menu is there, with its shortcuts.
    const struct {
        const char* name;
        const char* caption;
        const char* shortcut;
    } items[] = {
        {"Open1", "باز کردن فایل ", "Ctrl+O"},
        {"Print1", "چاپ", "Ctrl+P"},
        {"Exit1", "خروج", "Ctrl+X"},
        {"LastMonth1", "ماه قبل", "F2"},
        {"NextSen", "سنسور بعدی", "F5"},
        {"About1", "درباره ما", "F1"},
        {"sms1", "پیکربندی سیستم سیم کارت", ""},
        {"Avrage1day", "یک روز", ""},
    };
    for (const auto& i : items) {
        SCOPED_TRACE(i.name);
        // ASSERT ends the test here, so a missing item cannot be dereferenced on the next two
        // lines.
        ASSERT_NE(item(i.name), nullptr);
        EXPECT_EQ(item(i.name)->text(), QString::fromUtf8(i.caption));
        EXPECT_EQ(item(i.name)->shortcut(), QKeySequence(QLatin1String(i.shortcut)));
    }
    // Counts only the top-level menus, not their items.
    EXPECT_EQ(mainWindow->menuBar()->actions().size(), 5);
}

TEST_F(MainWindowTest, DevicesFillTheChooserAndSettingsReachTheWindow) {
    folder.writeLines(DeviceStatusFileName,
                      {"device  =Store,192.168.1.5,Temp,Humid,,,b,T,lan,",
                       "device  =Cold,192.168.1.6,,,,Box,c,T,lan,", "label = L1,L2,L3,L4,L5",
                       "Comment0 = Central lab", "Comment1 = Room 2"});
    start();
    ASSERT_EQ(mainWindow->deviceChooser->count(), 2);
    EXPECT_EQ(mainWindow->deviceChooser->itemText(0), "b,Temp,Humid,,");
    EXPECT_EQ(mainWindow->deviceChooser->itemText(1), "c,,,,Box");
    EXPECT_EQ(mainWindow->correctionCaption->text(), " L1"); // the value after " = " is not trimmed
    // The fifth label value becomes the config caption.
    EXPECT_EQ(mainWindow->configCaption->text(), "L5");
    // Comment0 and Comment1 become the chart's title lines in that order.
    EXPECT_EQ(mainWindow->reportChart->titleLines(), (QStringList{"Central lab", "Room 2"}));
}

TEST_F(MainWindowTest, OneDroppedFileOpensTwoAreRefused) {
    start();
    const QString path = folder.path() + "Temp_b0.rep";
    // A minimal report file, just enough for the open to succeed.
    folder.writeLines("Temp_b0.rep",
                      {"Para(1,1,-1,0,0,0,0,0,96,8,T,T,0,0,0,0):52,b#", "8,1," + QString(48, '0') + ","});
    // Two entries are refused even when both are the same file, so the count of entries is what
    // matters, not whether they differ.
    mainWindow->AcceptFiles({path, path});
    ASSERT_EQ(boxes.texts(), QStringList{" please select just 1 file"});
    // After the refusal, nothing has been opened.
    EXPECT_TRUE(CurrentChart.FileName.isEmpty());

    // A real drop event with one file.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // The enter event must be accepted, or the window system would deliver no drop; sendEvent runs
    // the handler synchronously.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(mainWindow, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(mainWindow, &drop);
    EXPECT_EQ(CurrentChart.FileName, path);
    // The drop also sets the data file choice, not only the chart.
    EXPECT_EQ(mainWindow->dataFileChoice.FileName, path);
}

// A file dragged from a file manager onto the chart: enter, move and drop arrive where the
// pointer is, as the window system delivers them, and the file opens.
TEST_F(MainWindowTest, FileDraggedOntoTheChartOpens) {
    start();
    const QString path = folder.path() + "Temp_b0.rep";
    folder.writeLines("Temp_b0.rep",
                      {"Para(1,1,-1,0,0,0,0,0,96,8,T,T,0,0,0,0):52,b#", "8,1," + QString(48, '0') + ","});
    // Viewport coordinates only mean something once the chart is shown and laid out.
    ASSERT_TRUE(mainWindow->reportChart->isVisible());
    QWidget* viewport = mainWindow->reportChart->viewport();
    const QPoint inChart = viewport->rect().center();

    struct Route {
        const char* name;
        QObject* receiver;
        QPoint at;
    } routes[] = {
        // the main window's native window, which finds the widget under the pointer itself
        {"through the window", mainWindow->windowHandle(), viewport->mapTo(mainWindow, inChart)},
        {"to the chart's viewport", viewport, inChart},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        // windowHandle is null until a native window exists, so the route is checked before any
        // event is sent.
        ASSERT_NE(r.receiver, nullptr);
        // Cleared so that each route has to open the file itself; the first route's success cannot
        // carry over.
        CurrentChart.FileName.clear();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        mime.setText(path); // file managers offer the path as text too
        QDragEnterEvent enter(r.at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(r.receiver, &enter);
        EXPECT_TRUE(enter.isAccepted());
        // The move and the drop land 3,2 pixels from the entry point, which is still inside the
        // chart.
        QDragMoveEvent move(r.at + QPoint(3, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(r.receiver, &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent drop(r.at + QPoint(3, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(r.receiver, &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(CurrentChart.FileName, path);
    }
}

TEST_F(MainWindowTest, CommandLineFileIsOfferedInTheOpenDialog) {
    const QString path = folder.path() + "Temp_b0.rep";
    folder.writeLines("Temp_b0.rep",
                      {"Para(1,1,-1,0,0,0,0,0,96,8,T,T,0,0,0,0):52,b#", "8,1," + QString(48, '0') + ","});

    // Cancelled: nothing opens.
    start({path});
    // Without a queued answer the single dialog is cancelled. It was still offered the
    // command-line path as its file name and the data file filter.
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].fileName, path);
    EXPECT_EQ(dialogs.calls[0].filter, mainWindow->dataFileChoice.Filter);
    EXPECT_TRUE(CurrentChart.FileName.isEmpty());
    // The windows are destroyed before the second start, because start creates them anew.
    DestroyTavrinWindows();

    // Confirmed: the file opens.
    dialogs.answers.push_back(path);
    start({path});
    EXPECT_EQ(CurrentChart.FileName, path);
}

TEST_F(MainWindowTest, CarvexStartsOnlyFromTheProgramFolderAndThenTavrinCloses) {
    std::vector<QString> started;
    // The hook reports success only for programs; every start goes through it, so nothing real is
    // launched.
    SetShellHook([&](ShellKind kind, const QString& target) {
        started.push_back(target);
        return kind == ShellKind::Program;
    });
    // With no Carvex in the program folder, the item shows a box, starts nothing and leaves the
    // main window up.
    start();
    item("sms1")->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("برنامهCarvex را پیدا نمی کنم ")});
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(mainWindow->isVisible());

    // Once the file exists, the item starts it by its full path, hides the main window and sets
    // StopFlag to 1.
    folder.write("Carvex", "#!/bin/sh\n");
    item("sms1")->trigger();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], folder.path() + "Carvex");
    EXPECT_FALSE(mainWindow->isVisible());
    EXPECT_EQ(StopFlag, 1);
}

TEST_F(MainWindowTest, HelpItemsOpenFromTheProgramFolder) {
    std::vector<std::pair<ShellKind, QString>> opened;
    SetShellHook([&](ShellKind kind, const QString& target) {
        opened.emplace_back(kind, target);
        // Every open reports failure here, yet the check at the end shows that only the mail item
        // reports it with a box.
        return false;
    });
    start();
    item("pdfHelp")->trigger();
    item("openfolder1")->trigger();
    item("mailto1")->trigger();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], std::make_pair(ShellKind::Document, folder.path() + "Software Help.pdf"));
    EXPECT_EQ(opened[1], std::make_pair(ShellKind::Folder, folder.path()));
    EXPECT_EQ(opened[2], std::make_pair(ShellKind::Program, folder.path() + "Quillet"));
    // Only the missing mail program is reported.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("برنامه ارسال ایمیل را پیدا نمی کنم")});
}

TEST_F(MainWindowTest, MenuWindowsOpenAndCloseWithTheMainWindow) {
    start();
    item("N6")->trigger();
    EXPECT_TRUE(messageList->isVisible());

    item("N2")->trigger();
    EXPECT_EQ(mainWindow->pageTabs->currentWidget(), mainWindow->settingsTab);
    // isVisibleTo checks the alarm group against the settings tab, whatever the tab's own state.
    EXPECT_TRUE(mainWindow->alarmGroup->isVisibleTo(mainWindow->settingsTab));

    // Printing is built: the item reaches the printer set-up, which is cancelled here.
    int printerSetups = 0;
    // The hook counts the printer set-up and answers false, which cancels it. The previous hook is
    // restored right after, so later code sees the original hook.
    const PrinterSetupHook previous = SetPrinterSetupHook([&](QPrinter&) {
        ++printerSetups;
        return false;
    });
    item("Print1")->trigger();
    SetPrinterSetupHook(previous);
    EXPECT_EQ(printerSetups, 1);
    EXPECT_TRUE(boxes.boxes.empty());

    // The transfer report is shown modally; closing it returns.
    QTimer::singleShot(50, [] { progressDialog->close(); });
    item("Showreadingreport1")->trigger();
    EXPECT_FALSE(progressDialog->isVisible());

    // Closing the main window takes the other windows with it.
    commWindow->show();
    ASSERT_TRUE(messageList->isVisible());
    mainWindow->close();
    EXPECT_EQ(StopFlag, 1);
    EXPECT_FALSE(messageList->isVisible());
    EXPECT_FALSE(commWindow->isVisible());
}

TEST_F(MainWindowTest, FirstDevicesSerialPortOpensAtShow) {
    QlxSimulator sim;
    QlxSimulator::Options options;
    options.tcp = false;
    options.ptyLink = folder.path() + "ports/COM5";
    // The ports folder must exist before the simulator can place its pseudo-terminal link COM5
    // there.
    QDir().mkpath(folder.path() + "ports");
    ASSERT_TRUE(sim.start(options)) << sim.errorString().toStdString();

    folder.writeLines(DeviceStatusFileName, {"device  =Store,com5,Temp,,,,a,T,x,", "Comment0 = Lab"});
    start();
    ASSERT_NE(commWindow, nullptr);
    EXPECT_TRUE(commWindow->line->serialPort->PortOpen());
    EXPECT_EQ(commWindow->line->serialPort->CommPort(), 5);
    // The port number is read from "com5" case-insensitively as 5, while the label keeps the text
    // as it was written.
    EXPECT_EQ(progressDialog->portLabel->text(), "com5"); // as written
    EXPECT_EQ(mainWindow->reportChart->titleLines(), QStringList{"Lab"});
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MainWindowTest, PortsThatCannotOpenOrAreNotPortsAtShow) {
    struct Case {
        const char* device;
        bool message;      // the port message
        // These two flags decide how many boxes are expected: one when either is set, none
        // otherwise.
        bool error;        // the conversion error box; the title is then not set
        const char* label; // the progress dialog's port label afterwards
    } cases[] = {
        {"device  =S,COM77,Temp,,,,a,T,x,", true, false, "COM77"},
        {"device  =S,COM5x,Temp,,,,a,T,x,", false, true, "Port"},
        {"device  =S,COM5,,Temp,,,a,T,x,", false, false, "Port"}, // first sensor unnamed
        {"device  =S,10.0.0.7,Temp,,,,a,T,x,", false, false, "Port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // Boxes from the previous case are cleared, so the count below covers only this case.
        boxes.boxes.clear();
        folder.writeLines(DeviceStatusFileName, {c.device, "Comment0 = Lab"});
        start();
        EXPECT_FALSE(commWindow->line->serialPort->PortOpen());
        EXPECT_EQ(progressDialog->portLabel->text(), QString::fromUtf8(c.label));
        ASSERT_EQ(boxes.boxes.size(), size_t(c.message || c.error));
        if (c.message) {
            // The port message starts with its fixed text, the port name and two carriage returns;
            // anything after that is not checked.
            EXPECT_TRUE(boxes.boxes[0].text.startsWith(
                QStringLiteral("امکان باز شدن این پورت وجود ندارد COM77\r\r")));
        }
        if (c.error) {
            EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
            EXPECT_TRUE(mainWindow->reportChart->titleLines().isEmpty());
        } else {
            EXPECT_EQ(mainWindow->reportChart->titleLines(), QStringList{"Lab"});
        }
        // The windows are destroyed so that each case's start builds fresh windows from its own
        // device file.
        DestroyTavrinWindows();
    }
}

// The menu opens the communication window on the device table; a saved list runs the start-up
// steps again: chooser refilled, device 0's port reopened.
TEST_F(MainWindowTest, DeviceListSavedInTheCommunicationWindowReloadsTheProgram) {
    QlxSimulator sim;
    QlxSimulator::Options options;
    options.tcp = false;
    options.ptyLink = folder.path() + "ports/COM5";
    ASSERT_TRUE(sim.start(options)) << sim.errorString().toStdString();
    folder.writeLines(DeviceStatusFileName, {"device  =Store,COM5,Temp,,,,a,T,x,"});
    start();
    ASSERT_TRUE(commWindow->line->serialPort->PortOpen());

    // StopFlag is set to 1 first, so the next check shows that opening the communication window
    // clears it.
    StopFlag = 1;
    item("ExtendedConfig1")->trigger();
    EXPECT_EQ(StopFlag, 0);
    EXPECT_TRUE(commWindow->isVisible());
    // The stored line's trailing comma adds no cell, so the row has nine cells.
    EXPECT_EQ(commWindow->GridRow(1).join('|'), "Store|COM5|Temp||||a|T|x");

    // The added device takes id b and sensors Sensor1 and Sensor2, as the refilled chooser shows.
    // Saving then reloads, and COM5 is open again after it.
    commWindow->addDeviceButton->click();
    commWindow->saveDevicesButton->click();
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("تغییرات ذخیره شد "));
    ASSERT_EQ(mainWindow->deviceChooser->count(), 2);
    EXPECT_EQ(mainWindow->deviceChooser->itemText(1), "b,Sensor1,Sensor2,,");
    EXPECT_TRUE(commWindow->line->serialPort->PortOpen());
    EXPECT_EQ(commWindow->line->serialPort->CommPort(), 5);
}

TEST_F(MainWindowTest, ReadAndEraseItemsOpenTheReadDialogInTheirModes) {
    folder.writeLines(DeviceStatusFileName, {"device  =Store,10.0.0.7,Temp,,,,a,T,x,"});
    start();
    // The table tab is made current so the last check can show that each item switches back to the
    // chart tab.
    mainWindow->pageTabs->setCurrentWidget(mainWindow->tableTab);
    struct Case {
        const char* item;
        const char* caption;
        bool months;
        bool eraseButton;
    } cases[] = {{"AllData1", "داده برداری از دستگاه", true, false},
                 {"Erasealldata1", "پاک کردن حافظه دستگاه", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        bool wasModal = false;
        QStringList devices;
        // The dialog is modal, so this runs inside its loop. The timer records the dialog's state
        // and devices before closing it, which lets trigger return.
        QTimer::singleShot(50, [&] {
            wasModal = readDialog->isVisible() && readDialog->isModal();
            devices.clear();
            for (int i = 0; i < readDialog->deviceChooser->count(); ++i)
                devices << readDialog->deviceChooser->itemText(i);
            readDialog->close();
        });
        item(c.item)->trigger();
        EXPECT_TRUE(wasModal);
        EXPECT_EQ(readDialog->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(readDialog->monthsGroup->isVisibleTo(readDialog), c.months);
        EXPECT_EQ(readDialog->eraseButton->isVisibleTo(readDialog), c.eraseButton);
        // The read dialog lists the same id-and-sensors text as the main chooser.
        EXPECT_EQ(devices, QStringList{"a,Temp,,,"});
        EXPECT_EQ(mainWindow->pageTabs->currentWidget(), mainWindow->chartTab);
    }
}
