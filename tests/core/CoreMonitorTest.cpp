// The monitor's polls with the core alone: the program's logger line and the poll rules against
// the simulator over TCP and over a pseudo-terminal; no window, what they show recorded.
#include "CoreTest.h"
#include "Frame.h"
#include "LoggerLine.h"
#include "ProgramLine.h"
#include "QlxSim.h"
#include "SolarDate.h"
#include "monitor/OnlineMonitor.h"
#include "platform/ProgramFolder.h"
#include "platform/TcpClient.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RecordedView : public MonitorView {
  public:
    void ShowSeriesTitle(int series, const QString& title) override { titles[series] = title; }
    void AddMessageLines(const QStringList& lines, bool) override { messages << lines; }
    void ShowWaitingMessages() override {}
    void StopPolls() override { polling = false; }
    void StartPolls() override { polling = true; }
    bool Shown() const override { return true; }
    void ShowAgain() override {}

    QMap<int, QString> titles;
    QStringList messages;
    bool polling = false;
};

class CoreMonitorTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        loggerLine = &line;
        // As the monitor's window does: a serial reply comes through the line's receive event.
        OnlineReplyHook = [this](const QString& reply) { polls.ShowOnlineReply(reply); };
        FirstScan = true;
        LastDownloadTime = Now();
    }
    void TearDown() override {
        OnlineReplyHook = nullptr;
        loggerLine = nullptr;
        CoreTest::TearDown();
    }

    // Logger a with two sensors (series 0 and 1) on the transport of the test.
    void oneLogger() {
        ASSERT_NO_FATAL_FAILURE(startSimulator());
        SimLogger logger;
        logger.ID = "a";
        logger.Sensor[0].Name = "Room1";
        logger.Sensor[1].Name = "Room2";
        sim.addLogger(logger);
        const QString address = tcp() ? QStringLiteral("127.0.0.1,") : QStringLiteral("COM3,");
        const QString kind = tcp() ? QStringLiteral("lan,") : QStringLiteral("wired,");
        QFile f(dir.path() + QStringLiteral("/DeviceStatus.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("device  =Lab," + address + "Room1,Room2,,,a,T," + kind +
                 "\r\ntimeout = 0,0,0\r\ntrycnt = 1\r\n")
                    .toLatin1());
        f.close();
        LoadDevices();
        Settings.clockCheck = 1;
        NameMonitorSeries();
    }

    // The live value the simulator reports for a slot now.
    static QString reading(int slot) {
        const SolarDateTime now = SolarToday();
        return QString::number(QlxSimulator::Reading(slot, now.month, now.day, now.hour), 'f', 1);
    }

    LoggerLine line;
    RecordedView view;
    MonitorPolls polls{view};
};

TEST_P(CoreMonitorTest, OnePollShowsTheLiveValuesOfAnAnsweringLogger) {
    oneLogger();
    ASSERT_TRUE(polls.Tick());
    polls.EndTick();
    EXPECT_EQ(sim.received(),
              QStringList({CommandFrame("AOnline()", "a", false), CommandFrame("AGetDate()", "a", false)}));
    EXPECT_EQ(view.titles.value(0), LiveTitle("Room1", "a", 0, reading(0)));
    EXPECT_EQ(view.titles.value(1), LiveTitle("Room2", "a", 1, reading(1)));
    EXPECT_EQ(LastOnlineTime, Now());
    EXPECT_FALSE(FirstScan);
    EXPECT_TRUE(view.polling);
    // The clocks agree; the LAN connection does not outlive the tick.
    EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join('|').toStdString();
    EXPECT_FALSE(line.tcpClient && line.tcpClient->Connected());
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

TEST_P(CoreMonitorTest, ASilentLoggerShowsNoSignal) {
    oneLogger();
    sim.setFault(Fault::Silent);
    ASSERT_TRUE(polls.Tick());
    polls.EndTick();
    EXPECT_EQ(view.titles.value(0), LiveTitle("Room1", "a", 0, MonitorNoSignalText().trimmed()));
    EXPECT_EQ(view.titles.value(1), LiveTitle("Room2", "a", 1, MonitorNoSignalText().trimmed()));
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Transports, CoreMonitorTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Tcp" : "Serial"; });

} // namespace
