#pragma once
// What a technician does with the sensor line, the online monitor and the message list, in
// either program. Run offscreen by the classic tests and under a real X server with a window
// manager by the desktop tests.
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
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "TavrinApp.h"
#include "TestSupport.h"
#include "link/Download.h"
#include "platform/Clock.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineSeries>
#include <QMap>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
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

    TempProgramFolder folder;
    BoxRecorder boxes;
    int yy = 0;

  private:
    Build kind_;
    MonitorLink savedLink_;
};

} // namespace scenario
