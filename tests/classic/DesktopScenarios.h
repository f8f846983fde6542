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
#include "QlxSim.h"
#include "ReadDialog.h"
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "TableHeadings.h"
#include "TavrinApp.h"
#include "TestSupport.h"
#include "link/Download.h"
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

} // namespace scenario
