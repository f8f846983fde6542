#pragma once
// What a technician does with the sensor line, the online monitor and the message list, in
// either program. Run offscreen by the classic tests and under a real X server with a window
// manager by the desktop tests.
#include "ChartTexts.h"
#include "ClassicApp.h"
#include "ClassicFixtures.h"
#include "CommWindow.h"
#include "HeaderEditor.h"
#include "LinkWindows.h"
#include "MainWindow.h"
#include "MessageList.h"
#include "OnlineMonitor.h"
#include "OnlineMonitorWindow.h"
#include "OpenCounter.h"
#include "Printing.h"
#include "ProgressDialog.h"
#include "QlxSim.h"
#include "ReadDialog.h"
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "TableHeadings.h"
#include "TavrinApp.h"
#include "TestSupport.h"
#include "download/Download.h"
#include "platform/Clock.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineSeries>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <QWindow>
#include <atomic>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace scenario {

// Which program a scenario runs as.
enum class Build { Tavrin, Classic };

inline const char* ProgramName(Build kind) {
    return kind == Build::Classic ? "Classic" : "Tavrin";
}

inline void CreateWindows(Build kind, const QStringList& arguments) {
    if (kind == Build::Classic)
        CreateClassicWindows(arguments);
    else
        CreateTavrinWindows(arguments);
}

// Shows a top-level window and waits until the window system has put it on the screen.
inline void ShowAndWait(QWidget* window) {
    window->show();
    WaitUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 5000);
}

// A click as the window system delivers it, which a modal window elsewhere may block.
inline void ClickAsUser(QWidget* button) {
    QWidget* top = button->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
}

// A file opened from the command line, the header editor, a printed table and the restart that
// saving the device list runs: while a file is open the title ends with its sensor line.
class SensorLine {
  public:
    explicit SensorLine(Build kind) : kind_(kind) {
        ResetDeviceTable();
        ResetReportStore();
        folder.writeLines(DeviceStatusFileName,
                          {"device  =Store,127.0.0.9,Temp,,,,b,T,x,", "Comment0 = Lab A"});
        folder.writeLines("96/Temp_b0.rep",
                          QStringList{header()} + monthLines(7, 20.0) + monthLines(8, 22.0));
        previousSetup_ = SetPrinterSetupHook([this](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    }
    ~SensorLine() {
        SetPrinterSetupHook(previousSetup_);
        DestroyTavrinWindows();
        InstallEdition(TavrinEdition());
        ResetDeviceTable();
    }

    void run() {
        dialogs.answers.push_back(path);
        CreateWindows(kind_, {path});
        ShowAndWait(mainWindow);
        WaitUntil([] { return !CurrentChart.FileName.isEmpty(); }, 5000);
        ASSERT_EQ(CurrentChart.FileName, path);
        EXPECT_EQ(mainWindow->reportChart->titleLines(), (QStringList{"Lab A", sensor}));
        EXPECT_TRUE(printedTable().contains(sensor.trimmed()));

        editHeader("New head");
        EXPECT_EQ(mainWindow->reportChart->titleLines(), (QStringList{"New head", sensor}));
        const QString printed = printedTable();
        EXPECT_TRUE(printed.contains(sensor.trimmed())) << printed.toStdString();
        EXPECT_TRUE(printed.contains("Mean =")) << printed.toStdString();

        // The restart offers the command-line file again; cancelled, nothing describes the
        // month that it cleared.
        saveDeviceList();
        ASSERT_EQ(dialogs.calls.size(), 2u);
        EXPECT_EQ(graphPoints(), 0);
        EXPECT_EQ(mainWindow->reportChart->titleLines(), QStringList{"New head"});
        EXPECT_EQ(mainWindow->reportChart->footLines(), QStringList{"Date"});
        EXPECT_EQ(tab(mainWindow->chartTab), QStringLiteral("منحنی"));
        EXPECT_EQ(tab(mainWindow->tableTab), QStringLiteral("جدول"));
        const QString cleared = printedTable();
        EXPECT_FALSE(cleared.contains("Mean =")) << cleared.toStdString();
        EXPECT_FALSE(cleared.contains("Sensor Name")) << cleared.toStdString();
        // Nor do the limit lines, the scale or the table: the table is laid out as at start.
        expectAsAtStart();
        EXPECT_FALSE(cleared.contains("8/1")) << cleared.toStdString();
        // With no file open the statistics switch has no month to draw.
        const QStringList table = tableText();
        for (int k = 0; k < 2; ++k) {
            mainWindow->MenuItems.value("ShowMeanSD1")->trigger();
            EXPECT_EQ(tableText(), table);
            EXPECT_EQ(graphPoints(), 0);
            EXPECT_EQ(mainWindow->reportChart->footLines(), QStringList{"Date"});
            EXPECT_EQ(printedTable(), cleared);
        }
        // The month steps find no month to bring back.
        mainWindow->showPreviousMonth();
        EXPECT_EQ(graphPoints(), 0);
        EXPECT_EQ(tab(mainWindow->chartTab), QStringLiteral("منحنی"));

        // Confirmed, the file is open again with its sensor line.
        dialogs.answers.push_back(path);
        saveDeviceList();
        EXPECT_EQ(mainWindow->reportChart->titleLines(), (QStringList{"New head", sensor}));
        EXPECT_GT(graphPoints(), 0);
        for (const QString& text : boxes.texts())
            EXPECT_EQ(text, QStringLiteral("تغییرات ذخیره شد "));
    }

    TempProgramFolder folder;
    BoxRecorder boxes;
    FileDialogRecorder dialogs;
    const QString path = folder.path() + "96/Temp_b0.rep";
    const QString pdf = folder.path() + "table.pdf";
    const QString sensor = QStringLiteral("Sensor Name : Temp_b0 ");

    // The table printed to a PDF file, as text.
    QString printedTable() {
        QFile::remove(pdf);
        mainWindow->pageTabs->setCurrentWidget(mainWindow->tableTab);
        mainWindow->PrintReport();
        QProcess tool;
        tool.start("pdftotext", {"-layout", pdf, "-"});
        tool.waitForFinished();
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

  private:
    // No month is described: no line on the chart, the scale of an empty chart, the table's
    // start layout (30 days of month 0, three-hour periods) with nothing in it.
    void expectAsAtStart() {
        EXPECT_TRUE(mainWindow->lowerBandSeries->points().isEmpty());
        EXPECT_TRUE(mainWindow->upperBandSeries->points().isEmpty());
        EXPECT_TRUE(mainWindow->dailyMinSeries->points().isEmpty());
        EXPECT_TRUE(mainWindow->dailyMaxSeries->points().isEmpty());
        EXPECT_GE(mainWindow->LeftAxis->min(), -1.0);
        EXPECT_LE(mainWindow->LeftAxis->max(), 2.0);
        const QTableWidget* grid = mainWindow->reportTable;
        ASSERT_EQ(grid->rowCount(), 31);
        ASSERT_EQ(grid->columnCount(), 11);
        for (int r = 1; r < grid->rowCount(); ++r) {
            EXPECT_EQ(grid->item(r, 0)->text(), QStringLiteral("  0/%1").arg(r));
            for (int c = 1; c < grid->columnCount(); ++c)
                EXPECT_EQ(grid->item(r, c)->text(), QString()) << r << "," << c;
        }
    }
    QStringList tableText() const {
        QStringList text;
        const QTableWidget* grid = mainWindow->reportTable;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                text << grid->item(r, c)->text();
        return text;
    }
    // The device list saved unchanged in the communication window: the program's start-up
    // steps run again.
    void saveDeviceList() {
        mainWindow->MenuItems.value("ExtendedConfig1")->trigger();
        commWindow->saveDevicesButton->click();
        commWindow->close();
    }
    void editHeader(const QString& text) {
        QTimer::singleShot(0, [&] {
            headerEditor->headerMemo->setPlainText(text);
            headerEditor->OK->click();
        });
        mainWindow->MenuItems.value("EditComment1")->trigger();
    }
    QString tab(QWidget* page) const {
        return mainWindow->pageTabs->tabText(mainWindow->pageTabs->indexOf(page));
    }
    int graphPoints() const {
        int n = 0;
        for (const QLineSeries* run : mainWindow->graphRuns())
            n += int(run->count());
        return n;
    }

    Build kind_;
    PrinterSetupHook previousSetup_;
};

// A month's table opened from the command line: a click on a cell, Ctrl+End, End, Home and the
// arrows leave the hour headings along the top and the day labels down the left, and the
// printout as it was.
class MonthTable {
  public:
    explicit MonthTable(Build kind) : kind_(kind) {
        ResetDeviceTable();
        ResetReportStore();
        folder.writeLines(DeviceStatusFileName, {"device  =Store,127.0.0.9,Temp,,,,b,T,x,"});
        QStringList lines{header()};
        for (int d = 1; d <= 30; ++d) {
            QString codes;
            for (int h = 0; h < 24; ++h)
                codes +=
                    valueCode(std::round((20.0 + 2.0 * std::sin((h - 9) * M_PI / 12.0) + 0.1 * d) * 10) / 10);
            lines << QString::asprintf("%02d,%02d,", 7, d) + codes + QLatin1Char(',');
        }
        folder.writeLines("96/Temp_b0.rep", lines);
        previousSetup_ = SetPrinterSetupHook([this](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    }
    ~MonthTable() {
        SetPrinterSetupHook(previousSetup_);
        DestroyTavrinWindows();
        InstallEdition(TavrinEdition());
        ResetDeviceTable();
    }

    void run() {
        dialogs.answers.push_back(path);
        CreateWindows(kind_, {path});
        ShowAndWait(mainWindow);
        WaitUntil([] { return !CurrentChart.FileName.isEmpty(); }, 5000);
        ASSERT_EQ(CurrentChart.FileName, path);
        mainWindow->hourMeanAction->trigger(); // the widest table: 24 hours, minimum and maximum
        const QString printed = printedTable();
        ASSERT_TRUE(printed.contains("Day\\Hour")) << printed.toStdString();
        QTableWidget* grid = mainWindow->reportTable;
        Pump(200);
        auto expectHeadings = [&](const QString& after) {
            Pump(10);
            EXPECT_EQ(HeadingFaults(grid), QStringList()) << after.toStdString();
        };
        QWidget* top = grid->window();
        const QRect cell = grid->visualRect(grid->model()->index(6, 3));
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                          grid->viewport()->mapTo(top, cell.center()));
        expectHeadings("click");
        ASSERT_TRUE(grid->hasFocus());
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_End, Qt::ControlModifier},
                                                                  {Qt::Key_Up, {}},
                                                                  {Qt::Key_Up, {}},
                                                                  {Qt::Key_Left, {}},
                                                                  {Qt::Key_Home, {}},
                                                                  {Qt::Key_End, {}},
                                                                  {Qt::Key_Down, {}},
                                                                  {Qt::Key_Right, {}},
                                                                  {Qt::Key_Home, Qt::ControlModifier},
                                                                  {Qt::Key_Down, {}},
                                                                  {Qt::Key_Right, {}}};
        for (const auto& [key, modifiers] : keys) {
            QTest::keyClick(top->windowHandle(), key, modifiers);
            expectHeadings(QKeySequence(key | modifiers).toString());
        }
        QTest::keyClick(top->windowHandle(), Qt::Key_End, Qt::ControlModifier);
        for (int k = 0; k < 31; ++k) {
            QTest::keyClick(top->windowHandle(), Qt::Key_Up);
            expectHeadings("Up " + QString::number(k));
        }
        // Scrolled to the month's end, a click on a cell in the middle of what shows.
        QTest::keyClick(top->windowHandle(), Qt::Key_End, Qt::ControlModifier);
        Pump(10);
        const QPoint middle = grid->viewport()->rect().center();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, grid->viewport()->mapTo(top, middle));
        expectHeadings("click after Ctrl+End");
        EXPECT_EQ(grid->currentIndex(), grid->indexAt(middle));
        EXPECT_EQ(printedTable(), printed);
    }

    TempProgramFolder folder;
    BoxRecorder boxes;
    FileDialogRecorder dialogs;
    const QString path = folder.path() + "96/Temp_b0.rep";
    const QString pdf = folder.path() + "table.pdf";

  private:
    QString printedTable() {
        QFile::remove(pdf);
        mainWindow->pageTabs->setCurrentWidget(mainWindow->tableTab);
        mainWindow->PrintReport();
        QProcess tool;
        tool.start("pdftotext", {"-layout", pdf, "-"});
        tool.waitForFinished();
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

    Build kind_;
    PrinterSetupHook previousSetup_;
};

// Three loggers, a on the LAN, b and c on the serial line; one of them stops answering and
// comes back. Its sensors show the no-signal text in place of a value meanwhile.
class SilentLogger : protected LinkWindows {
  public:
    explicit SilentLogger(Build kind) {
        InstallEdition(kind == Build::Classic ? ClassicEditionInstance() : TavrinEdition());
        ResetDeviceTable();
        ResetCommWindow();
        SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(10, 30)));
        Settings.RootDir = folder.path();
        openLinkWindows();
        LastDownloadTime = QDateTime();
        FirstScan = true;
    }
    ~SilentLogger() {
        monitor.reset();
        onlineMonitorWindow = nullptr;
        OnlineReplyHook = nullptr;
        sim.stop();
        closeLinkWindows();
        SetClock({});
        StopFlag = 0;
        InstallEdition(TavrinEdition());
        ResetDeviceTable();
    }

    void run(char silentId) {
        ASSERT_TRUE(sim.startForTest(true, folder.path(), "COM3")) << sim.errorString().toStdString();
        const QStringList names[] = {{"Room1", "Room2"}, {"Temp"}, {"Cold"}};
        const char* ids[] = {"a", "b", "c"};
        for (int k = 0; k < 3; ++k) {
            SimLogger l;
            l.ID = QLatin1String(ids[k]);
            for (int s = 0; s < names[k].size(); ++s)
                l.Sensor[s].Name = names[k][s];
            sim.addLogger(l);
        }
        folder.writeLines("DeviceStatus.txt",
                          {"device  =Lab,127.0.0.1,Room1,Room2,,,a,T,lan,",
                           "device  =Store,COM3,Temp,,,,b,T,wired,", "device  =Cold,COM3,Cold,,,,c,T,wired,",
                           "refresh = 1", "timeout = 0,0,0", "trycnt = 1"});
        LoadDevices();
        std::atomic<bool> quiet{false};
        sim.addCommand(
            "AOnline", [&quiet, silentId](SimLogger& l, const QStringList&) -> std::optional<QString> {
                if (quiet && l.ID == QChar(silentId)) return std::nullopt;
                return QStringLiteral("Online(%1,0,0,%2,0)").arg(values().join(QLatin1Char(',')), l.ID);
            });
        struct Sensor {
            int series;
            const char* name;
            const char* id;
            int slot;
        };
        const Sensor sensors[] = {
            {0, "Room1", "a", 0}, {1, "Room2", "a", 1}, {2, "Temp", "b", 0}, {3, "Cold", "c", 0}};
        auto expectShown = [&](char silent) {
            for (const Sensor& s : sensors)
                EXPECT_EQ(monitor->SeriesTitle(s.series),
                          LiveTitle(s.name, s.id, s.slot,
                                    *s.id == silent ? OnlineMonitorWindow::NoSignalText().trimmed()
                                                    : values()[s.slot]))
                    << s.name;
        };
        monitor = std::make_unique<OnlineMonitorWindow>();
        onlineMonitorWindow = monitor.get();
        monitor->pollTimer->setInterval(3600 * 1000); // ticks come only from here
        ShowAndWait(monitor.get());
        monitor->pollTimerTimeout(); // the first scan, then one logger per tick
        expectShown(0);
        quiet = true;
        for (int t = 0; t < 3; ++t)
            monitor->pollTimerTimeout();
        expectShown(silentId);
        quiet = false;
        for (int t = 0; t < 3; ++t)
            monitor->pollTimerTimeout();
        expectShown(0);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
    }

    // The live values the simulator reports now, slots 0 to 3.
    static QStringList values() {
        const SolarDateTime now = SolarToday();
        QStringList v;
        for (int s = 0; s < 4; ++s)
            v << QString::number(QlxSimulator::Reading(s, now.month, now.day, now.hour), 'f', 1);
        return v;
    }

    TempProgramFolder folder;
    BoxRecorder boxes;
    QlxSimulator sim;
    std::unique_ptr<OnlineMonitorWindow> monitor;
};

// The erase dialog opened from the menu: Enter presses the focused button, else the read; the
// warning, the window's own box, takes Enter as its Cancel. Nothing is erased.
class EraseByEnter {
  public:
    explicit EraseByEnter(Build kind) {
        ResetDeviceTable();
        folder.writeLines(DeviceStatusFileName, {"device  =Store,127.0.0.9,Temp,,,,b,T,x,"});
        CreateWindows(kind, {});
        ShowAndWait(mainWindow);
        Pump(100);
    }
    ~EraseByEnter() {
        DestroyTavrinWindows();
        InstallEdition(TavrinEdition());
        ResetDeviceTable();
    }

    void run();

    TempProgramFolder folder;
    BoxRecorder boxes;
    FileDialogRecorder dialogs;
};

// Runs a call from the event loop once a window is on the screen.
class OnExposed : public QObject {
  public:
    OnExposed(QWidget* window, std::function<void()> call) : window_(window), call_(std::move(call)) {
        window->winId();
        window->windowHandle()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose && call_ && window_->windowHandle()->isExposed())
            QTimer::singleShot(0, this, std::exchange(call_, nullptr));
        return false;
    }

  private:
    QWidget* window_;
    std::function<void()> call_;
};

inline void EraseByEnter::run() {
    QStringList sent;
    readDialog->SendToLogger = [&](const QString& command, const LoggerDevice&) {
        sent << command;
        return QStringLiteral("Message(Memory erased):12,b#");
    };
    auto enter = [](QWidget* focus) {
        readDialog->activateWindow();
        focus->setFocus();
        QTest::keyClick(readDialog->windowHandle(), Qt::Key_Return);
        Pump(50);
    };
    bool ran = false;
    OnExposed watch(readDialog, [&] {
        Pump(200);
        EXPECT_EQ(readDialog->windowTitle(), QStringLiteral("پاک کردن حافظه دستگاه"));
        readDialog->deviceChooser->setCurrentIndex(0);
        for (QWidget* focus : {static_cast<QWidget*>(readDialog->deviceChooser),
                               static_cast<QWidget*>(readDialog->readButton)}) {
            enter(focus);
            enter(focus);
        }
        EXPECT_EQ(dialogs.calls.size(), 4u); // the read's save dialog, cancelled
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
        // The warning as the window shows it; Enter goes to the widget that has the focus there.
        const BoxHook recorder = SetBoxHook({});
        int warnings = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QMessageBox*>(w) && w->isVisible() && w->windowHandle()->isExposed() &&
                    w->focusWidget()) {
                    poll.stop();
                    ++warnings;
                    Pump(100);
                    // Whatever follows is answered by the recorder again.
                    SetBoxHook(recorder);
                    QTest::keyClick(w->focusWidget(), Qt::Key_Return);
                    return;
                }
        });
        poll.start(20);
        enter(readDialog->eraseButton);
        SetBoxHook(recorder);
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(sent.isEmpty()) << sent.join(" | ").toStdString();
        ran = true;
        readDialog->close();
    });
    mainWindow->MenuItems.value("Erasealldata1")->trigger();
    EXPECT_TRUE(ran);
}

// The monitor opened from the main window with no logger to reach: a show, its data files, its
// layout and its blink; and a message list opened before it.
class MonitorOverMain {
  public:
    explicit MonitorOverMain(Build kind) : kind_(kind) {
        ResetDeviceTable();
        ResetReportStore();
        savedLink_ = OnlineLink();
        OnlineLink() = MonitorLink(); // every poll times out at once; no download
        yy = SolarToday().year;
        folder.writeLines(DeviceStatusFileName, {"device  =Lab,127.0.0.9,Room1,Room2,,,a,T,lan,",
                                                 "device  =Store,127.0.0.9,Temp,,,,b,T,lan,"});
        CreateWindows(kind, {});
        const int month = SolarToday().month;
        for (const QString& name : files())
            folder.writeLines(QStringLiteral("%1/%2").arg(yy).arg(name),
                              QStringList{header()} + monthLines(month, 21.0));
        ShowAndWait(mainWindow);
    }
    // The sensors' data files of this year, named as the program names them.
    static QStringList files() {
        return {RepFileName("Room1", "a", 0), RepFileName("Room2", "a", 1), RepFileName("Temp", "b", 0)};
    }
    ~MonitorOverMain() {
        DestroyTavrinWindows();
        OnlineLink() = savedLink_;
        InstallEdition(TavrinEdition());
        StopFlag = 0;
        ResetDeviceTable();
    }

    // Opens the monitor; during runs inside it, once the monitor is on the screen.
    void withMonitor(const std::function<void()>& during) {
        bool ran = false;
        OnExposed watch(onlineMonitorWindow, [&] {
            // Whatever the window system does to the opening window has happened by now.
            Pump(300);
            during();
            ran = true;
            onlineMonitorWindow->closeClick();
        });
        mainWindow->showOnlineClick();
        EXPECT_TRUE(ran);
    }

    // Each data file is read twice by a show (the earlier build draws once); the chart fills the
    // window; the caption is set once a second.
    void show() {
        OpenCounter counter(folder.path() + QString::number(yy));
        int blinks = 0;
        QObject::connect(onlineMonitorWindow->BlinkTimer, &QTimer::timeout, onlineMonitorWindow,
                         [&] { ++blinks; });
        withMonitor([&] {
            const QMap<QString, int> opens = counter.take();
            QMap<QString, int> twice;
            for (const QString& name : files())
                twice[name] = kind_ == Build::Classic ? 1 : 2;
            EXPECT_EQ(opens, twice);
            EXPECT_EQ(onlineMonitorWindow->monitorChart->geometry(), onlineMonitorWindow->rect());
            if (QGuiApplication::platformName() == QLatin1String("xcb")) { // a window manager frames it
                EXPECT_GT(onlineMonitorWindow->windowHandle()->frameMargins().top(), 0);
            }
            // Two and a half seconds of the clock: the caption is set once in each second.
            blinks = 0;
            Pump(2500);
            EXPECT_GE(blinks, 1);
            EXPECT_LE(blinks, 3);
        });
    }

    // A message list opened before the monitor, then one opened while it runs: "clear" empties
    // it and close (its OK button, or the window manager's close box) closes it.
    void messageListCloses(const std::function<void(QWidget*)>& close) {
        messageList->AddLine(QStringLiteral("old line"));
        mainWindow->MenuItems.value("N6")->trigger();
        ASSERT_TRUE(messageList->isVisible());
        withMonitor([&] {
            ClickAsUser(messageList->clearButton);
            EXPECT_FALSE(messageList->HasLines());
            close(messageList);
            EXPECT_TRUE(WaitUntil([] { return !messageList->isVisible(); }, 3000)) << "opened before";
            messageList->AddLine(QStringLiteral("line"));
            ShowOverModal(messageList);
            WaitUntil([] { return messageList->windowHandle()->isExposed(); }, 3000);
            Pump(100);
            close(messageList);
            EXPECT_TRUE(WaitUntil([] { return !messageList->isVisible(); }, 3000)) << "opened during";
        });
    }

    static void clickOk(QWidget*) { ClickAsUser(messageList->okButton); }

    // No logger answers its first poll: every sensor shows the no-signal text, whole, and every
    // day of the month keeps its whole number under the chart.
    void silentLoggersKeepTheDaysLabelled() {
        withMonitor([&] {
            onlineMonitorWindow->pollTimerTimeout();
            Pump(200);
            ReportChartView* chart = onlineMonitorWindow->monitorChart;
            const QString silent = OnlineMonitorWindow::NoSignalText().trimmed();
            const QStringList drawn = ShownTexts(chart);
            int titles = 0;
            for (int i = 0; i < MonitorSeriesCount; ++i) {
                if (!onlineMonitorWindow->SeriesActive(i)) continue;
                const QString title = onlineMonitorWindow->SeriesTitle(i);
                EXPECT_TRUE(title.contains(silent)) << title.toStdString();
                EXPECT_TRUE(drawn.contains(title.simplified()))
                    << title.toStdString() << " in " << drawn.join(" | ").toStdString();
                ++titles;
            }
            EXPECT_EQ(titles, 3);
            EXPECT_EQ(CutLabels(chart), QStringList());
        });
    }

    TempProgramFolder folder;
    BoxRecorder boxes;
    int yy = 0;

  private:
    Build kind_;
    MonitorLink savedLink_;
};

// The lab's PC restarts after a power cut and is left alone, with the monitor set to open by
// itself ("online" = 1) and every fault at once: a converter unplugged (device 0's port, which
// comes back later), a LAN logger whose cable is out, one whose host drops packets, a full disk
// under one sensor's data file (room again later) and a logger that answers its polls with a
// text message. Over three clock hours no window waits for a click; the healthy loggers are
// downloaded every hour and polled between; the message list tells each cause once an hour; the
// legend marks every logger whose values are not live.
class LabLeftAlone {
  public:
    explicit LabLeftAlone(Build kind) : kind_(kind) {
        InstallEdition(kind == Build::Classic ? ClassicEditionInstance() : TavrinEdition());
        ResetDeviceTable();
        ResetReportStore();
        ResetCommWindow();
        SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(10, 30))); // 96/1/5
        qApp->installEventFilter(&windows_);
    }
    ~LabLeftAlone() {
        qApp->removeEventFilter(&windows_);
        DestroyTavrinWindows();
        usb.stop();
        sim.stop();
        SetClock({});
        StopFlag = 0;
        InstallEdition(TavrinEdition());
        ResetDeviceTable();
    }

    void run() {
        ASSERT_TRUE(sim.startForTest(true, folder.path(), "COM3")) << sim.errorString().toStdString();
        const DroppingHost dead(QStringLiteral("127.0.0.3"), sim.tcpPort());
        ASSERT_TRUE(dead.listening());
        for (const auto& [id, name] : {std::pair{"a", "Room1"}, {"b", "Temp"}, {"c", "Cold"}}) {
            SimLogger l;
            l.ID = QLatin1String(id);
            l.Sensor[0].Name = QLatin1String(name);
            if (l.ID == QLatin1String("b")) l.Sensor[1].Name = QStringLiteral("Hum");
            sim.addLogger(l);
        }
        sim.addCommand("AOnline", [](SimLogger& l, const QStringList&) -> std::optional<QString> {
            if (l.ID == QLatin1String("c")) return QStringLiteral("Message(Battery low)");
            return QStringLiteral("Online(%1,0,0,%2,0)").arg(values().join(QLatin1Char(',')), l.ID);
        });
        folder.writeLines(
            DeviceStatusFileName,
            {"device  =Usb,COM4,Usb,,,,f,T,wired,", "device  =Lab,127.0.0.1,Room1,,,,a,T,lan,",
             "device  =Far,127.0.0.2,Far,,,,d,T,lan,", "device  =Dead,127.0.0.3,Dead,,,,e,T,lan,",
             "device  =Store,COM3,Temp,Hum,,,b,T,wired,", "device  =Cold,COM3,Cold,,,,c,T,wired,",
             "online = 1", "refresh = 1", "timeout = 0,0,0", "trycnt = 1"});
        QStringList lastRefresh{"Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute"};
        for (const char* id : {"f", "a", "d", "e", "b", "c"})
            lastRefresh << QStringLiteral("%1,T,0,0,96,1,5,9,0,").arg(QLatin1String(id));
        lastRefresh << "b,T,1,1,96,1,5,9,0,";
        folder.writeLines("Last_refresh.txt", lastRefresh);
        // Temp's file has grown past what the full disk leaves room for; the others are new.
        temp = "96/" + RepFileName("Temp", "b", 0);
        QStringList grown{"SenPara(0,1,T,96,1,20,30):77,b#"};
        for (int day = 1; day <= 30; ++day)
            grown
                << QStringLiteral("12,%1,%2,").arg(day, 2, 10, QLatin1Char('0')).arg(QString(48, QChar('P')));
        folder.writeLines(temp, grown);
        auto full = std::make_unique<FileSizeLimit>(1000);
        ASSERT_TRUE(full->active());

        CreateWindows(kind_, {});
        onlineMonitorWindow->pollTimer->setInterval(3600 * 1000); // ticks come only from here
        bool ran = false;
        OnExposed watch(onlineMonitorWindow, [&] {
            ran = true;
            // Hour 10: the start-up download is done; the first scan and the polls.
            hour(10, 30);
            expectLegend(false, false);
            hour(11, 1);
            expectLegend(false, false);
            // The converter is back and the disk has room again.
            full.reset();
            QlxSimulator::Options o;
            o.tcpPort = 0;
            o.ptyLink = folder.path() + "ports/COM4";
            ASSERT_TRUE(usb.start(o)) << usb.errorString().toStdString();
            SimLogger f;
            f.ID = "f";
            f.Sensor[0].Name = "Usb";
            usb.addLogger(f);
            hour(12, 1);
            expectLegend(true, true);
            EXPECT_EQ(asked(usb, "AExportDay", 'f'), 1);
            EXPECT_GE(asked(usb, "AOnline", 'f'), 1);
            onlineMonitorWindow->closeClick();
        });
        ShowAndWait(mainWindow);
        ASSERT_TRUE(ran) << "the monitor did not open by itself";

        EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(files.calls.empty());
        EXPECT_TRUE(inputs.calls.empty());
        EXPECT_TRUE(windows_.unexpected.isEmpty()) << windows_.unexpected.join(" ").toStdString();
        // Each cause once in each clock hour.
        const QString list = messageList->linesMemo->toPlainText();
        const QString cannot = CurrentEdition().cannotConnectText();
        const QStringList lines = list.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.count(cannot + "127.0.0.2"), 3) << list.toStdString();
        EXPECT_EQ(lines.count(cannot + "127.0.0.3"), 3) << list.toStdString();
        EXPECT_EQ(list.count("Cannot write " + folder.path() + temp + ": "), 2) << list.toStdString();
        EXPECT_EQ(lines.count("Battery low Device ID =c"), 3) << list.toStdString();
        EXPECT_EQ(lines.count(QString::fromUtf16(DeviceFailedLine) + "f"), 2) << list.toStdString();
        EXPECT_EQ(lines.count(QString::fromUtf16(DeviceFailedLine) + "a"), 0) << list.toStdString();
        EXPECT_EQ(lines.count(QString::fromUtf16(DeviceFailedLine) + "b"), 0) << list.toStdString();
        // The unplugged converter at start, in device 0's port; the earlier build also tells of it
        // where its send routine cannot open the port, once in each hour it was missing.
        EXPECT_EQ(list.count(QStringLiteral("امکان باز شدن این پورت وجود ندارد COM4")), 1)
            << list.toStdString();
        EXPECT_EQ(list.count(QStringLiteral("نمی توانم پورت را باز کنم")), kind_ == Build::Classic ? 2 : 0)
            << list.toStdString();
        const QStringList stored = folder.readLines(temp);
        EXPECT_EQ(stored.mid(0, grown.size()), grown);
        EXPECT_TRUE(stored.last().startsWith("01,05,")) << stored.last().toStdString();
    }

  private:
    // A clock hour left alone from minute m: eight ticks a second apart (the hourly download at
    // minute 1, the first scan, a poll of the next logger at each tick).
    void hour(int h, int m) {
        SCOPED_TRACE(h);
        sim.clearReceived();
        for (int s = 0; s < 8; ++s) {
            SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(h, m, s)));
            onlineMonitorWindow->pollTimerTimeout();
        }
        if (h > 10) { // hour 10's download ran as the program started
            EXPECT_EQ(asked(sim, "AExportDay", 'a'), 1);
            EXPECT_EQ(asked(sim, "AExportDay", 'b'), 2);
        }
        EXPECT_GE(asked(sim, "AOnline", 'a'), 2);
        EXPECT_GE(asked(sim, "AOnline", 'b'), 2);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(onlineMonitorWindow->pollTimer->isActive());
    }

    static int asked(const QlxSimulator& on, const char* command, char id) {
        int n = 0;
        for (const QString& frame : on.received())
            if (frame.startsWith(QLatin1String(command)) &&
                frame.endsWith(QLatin1Char(id) + QStringLiteral(";")))
                ++n;
        return n;
    }

    // Every sensor's legend: the live value, or the mark of what keeps it from being live.
    void expectLegend(bool usbBack, bool saved) {
        const QString silent = OnlineMonitorWindow::NoSignalText().trimmed();
        const QString v = values()[0];
        struct Entry {
            const char* name;
            const char* id;
            int slot;
            QString shown;
        } entries[] = {
            {"Usb", "f", 0, usbBack ? v : silent},
            {"Room1", "a", 0, v},
            {"Far", "d", 0, silent},
            {"Dead", "e", 0, silent},
            {"Temp", "b", 0, saved ? v : v + MonitorNotStoredMark()},
            {"Hum", "b", 1, values()[1]},
            {"Cold", "c", 0, MonitorMessageMark()},
        };
        for (const Entry& e : entries) {
            const int d = FindDeviceById(QLatin1String(e.id));
            ASSERT_GE(d, 0) << e.id;
            const int series = deviceTable[d].Sensor[e.slot].ChartIndex;
            EXPECT_EQ(onlineMonitorWindow->SeriesTitle(series), LiveTitle(e.name, e.id, e.slot, e.shown))
                << e.name;
        }
    }

    static QStringList values() { return SilentLogger::values(); }

    // Windows the lab did not ask for: anything but the program's own four that show by themselves.
    class ShownWindows : public QObject {
      public:
        QStringList unexpected;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* w = qobject_cast<QWidget*>(watched);
            if (event->type() != QEvent::Show || !w || !w->isWindow()) return false;
            if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) return false;
            if (qobject_cast<MainWindow*>(w) || qobject_cast<OnlineMonitorWindow*>(w) ||
                qobject_cast<MessageList*>(w) || qobject_cast<ProgressDialog*>(w))
                return false;
            unexpected << QLatin1String(w->metaObject()->className());
            return false;
        }
    };

    Build kind_;
    ShownWindows windows_;
    QString temp;
    TempProgramFolder folder;
    BoxRecorder boxes;
    FileDialogRecorder files;
    InputBoxRecorder inputs;
    QlxSimulator sim;
    QlxSimulator usb;
};

} // namespace scenario
