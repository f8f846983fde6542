// The earlier build downloads from the logger simulator, which answers as a logger does, and
// its month report shows every day that was downloaded.
#include "ClassicFixtures.h"
#include "Clock.h"
#include "QlxSim.h"
#include "ReportEngine.h"

#include <QDir>
#include <QPlainTextEdit>

namespace {
// Each test drives a download through a live simulator. SetUp opens the link windows after the
// shared set-up, and TearDown stops the simulator before it closes them, the reverse order.
class ClassicDownloadSim : public ClassicTest {
  protected:
    void SetUp() override {
        ClassicTest::SetUp();
        openLinkWindows();
    }
    void TearDown() override {
        sim.stop();
        closeWindows();
        ClassicTest::TearDown();
    }
    QlxSimulator sim;
};
} // namespace

TEST_F(ClassicDownloadSim, TheReportShowsEveryDownloadedDay) {
    struct Case {
        const char* what;
        QString ip;
        QDateTime now;
    };
    const Case cases[] = {
        // 96/10/12: months 1 to 9 whole, and days 1 to 9 of every month.
        {"tcp", QStringLiteral("127.0.0.1"), QDateTime(QDate(2018, 1, 2), QTime(15, 20))},
        // 96/2/10 over the slower line.
        {"serial", QStringLiteral("COM3"), QDateTime(QDate(2017, 4, 30), QTime(15, 20))},
    };
    // One simulator, started before the loop, serves both cases: the LAN case reaches it by
    // address and the serial case by the name COM3 given here.
    ASSERT_TRUE(sim.startForTest(true, folder.path(), "COM3")) << sim.errorString().toStdString();
    SimLogger logger;
    logger.ID = "a";
    logger.Sensor[0].Name = "Temp";
    sim.addLogger(logger);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFixedClock(c.now);
        // The fixed clock sets today, and lastDay is today's day of the year, which is the number
        // of day lines the file must hold after its header.
        const SolarDateTime today = SolarToday();
        const int lastDay = SolarDayOfYear(today.month, today.day);
        ResetDeviceTable();
        ResetReportStore();
        Settings.RootDir = folder.path();
        // The year folder is removed so that the second case downloads into an empty folder
        // instead of merging with the first case's file.
        QDir(folder.path() + "96").removeRecursively();
        folder.writeLines("DeviceStatus.txt", {"device  =Store," + c.ip + ",Temp,,,,a,T,wired,",
                                               "timeout = 0,0,0", "trycnt = 1"});
        // A last refresh at the very start of the year makes the download cover every day up to
        // today.
        folder.writeLines("Last_refresh.txt",
                          {"Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute", "a,T,0,0,96,1,1,1,0,"});
        LoadDevices();
        comm->getAllClick();
        ASSERT_TRUE(messages->linesMemo->toPlainText().isEmpty())
            << messages->linesMemo->toPlainText().toStdString();

        const QStringList lines = folder.readLines("96/a1_Temp.rep");
        ASSERT_EQ(lines.size(), 1 + lastDay);
        QStringList comments[12];
        LoadReportData(lines, {}, comments);
        for (int doy = 1; doy <= lastDay; ++doy) {
            int month = 0, day = 0;
            DayOfYearToSolar(doy, month, day);
            // Today is checked only up to the current hour: at clock hour 15 that is hours 0 to
            // 15, which makes 16 values.
            const int hours = doy == lastDay ? today.hour + 1 : 24;
            for (int h = 0; h < hours; ++h) {
                ASSERT_EQ(HourValid[month - 1][day - 1][h], 1) << month << "/" << day << " " << h;
                ASSERT_NEAR(HourData[month - 1][day - 1][h], QlxSimulator::Reading(0, month, day, h), 1e-9)
                    << month << "/" << day << " " << h;
            }
        }
    }
}
