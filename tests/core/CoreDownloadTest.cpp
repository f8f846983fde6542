// A whole download with the core alone: the logger line, the download and the data files,
// against the simulator over TCP and over a pseudo-terminal; no window and no box.
#include "CoreTest.h"
#include "Download.h"
#include "LoggerLine.h"
#include "QlxSim.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each row after this header gives a logger ID, its type, a slot range and the solar date and time
// its slots were last read.
const QString LastRefreshHeader = QStringLiteral("Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute");

// The 48 hour characters the simulator holds for a day: distinct per slot and day.
QString Codes(const QString& id, int slot, int doy) {
    // For ID "a", slot 1, day 4 the unit is "a1004"; ten copies give 50 characters, cut to 48.
    const QString unit = id + QString::number(slot) + QStringLiteral("%1").arg(doy, 3, 10, QLatin1Char('0'));
    return unit.repeated(10).left(48);
}

QString HeaderPayload(int slot) {
    return QStringLiteral("SenPara(0,1,Q,%1,T,96,1)").arg(slot);
}

class CoreDownloadTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The second argument of the request picks the slot, so each sensor's data file gets its
        // own header line.
        sim.addCommand(QStringLiteral("ASenPara"),
                       [](SimLogger&, const QStringList& a) -> std::optional<QString> {
                           return HeaderPayload(a.value(1).toInt());
                       });
    }
    void write(const QString& name, const QStringList& lines) {
        QFile f(path() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Lines are joined by CRLF, with one after the last line too, and written as Latin-1.
        f.write((lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toLatin1());
    }
    QStringList read(const QString& name) const {
        QStringList lines;
        ReadLines(path() + name, lines);
        return lines;
    }
    static QStringList file(const QString& id, int slot, const QList<int>& doys) {
        // An expected data file is the header reply packet without its first character, then one
        // stored line per day.
        QStringList lines{QlxSimulator::ReplyPacket(HeaderPayload(slot), id).mid(1)};
        for (int doy : doys)
            lines << QlxSimulator::StoredDayLine(doy, Codes(id, slot, doy));
        return lines;
    }
};

TEST_P(CoreDownloadTest, TwoSensorsOfALoggerAreStoredDayByDay) {
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    SimLogger logger;
    logger.ID = "a";
    logger.Sensor[0].Name = "T1";
    logger.Sensor[1].Name = "H1";
    sim.addLogger(logger);
    for (int slot = 0; slot < 2; ++slot)
        for (int doy = 1; doy <= 5; ++doy) {
            int m = 0, d = 0;
            DayOfYearToSolar(doy, m, d);
            sim.setDay("a", slot, m, d, Codes("a", slot, doy));
        }
    const QString address = tcp() ? QStringLiteral("127.0.0.1,") : QStringLiteral("COM3,");
    const QString kind = tcp() ? QStringLiteral("lan,") : QStringLiteral("wired,");
    write("DeviceStatus.txt",
          {"device  =Lab," + address + "T1,H1,,,a,T," + kind, "timeout = 0,0,0", "trycnt = 1"});
    // Slot 0 was last read on day 2 and slot 1 on day 4; with the clock at day 5 the download
    // takes days 2 to 5 and 4 to 5, which is the 4 + 2 = 6 AExportDay requests checked below.
    write("Last_refresh.txt", {LastRefreshHeader, "a,T,0,0,96,1,2,8,15,", "a,T,1,0,96,1,4,23,0,"});
    LoadDevices();

    LoggerLine line;
    LineDownloadLink link(line);
    DownloadAllDevices(link);

    // The files sit in the year's folder, named by sensor, underscore, ID and slot digit.
    EXPECT_EQ(read("96/T1_a0.rep"), file("a", 0, {2, 3, 4, 5}));
    EXPECT_EQ(read("96/H1_a1.rep"), file("a", 1, {4, 5}));
    // Both rows move to the fixed clock, 96/1/5 at 10:30.
    EXPECT_EQ(read("Last_refresh.txt"),
              QStringList({LastRefreshHeader, "a,T,0,0,96,1,5,10,30,", "a,T,1,0,96,1,5,10,30,"}));
    EXPECT_EQ(sim.received().filter("AExportDay").size(), 6);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

// True runs against the simulator over TCP, false over the pseudo-terminal on COM3.
INSTANTIATE_TEST_SUITE_P(Transports, CoreDownloadTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Tcp" : "Serial"; });

} // namespace
