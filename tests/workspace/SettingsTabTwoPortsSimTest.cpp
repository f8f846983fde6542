// The settings tab with two loggers of one ID, each behind its own serial port: a device's
// settings are read from its own logger, whichever port is open.
#include "MainWindow.h"
#include "QlxSim.h"
#include "TavrinApp.h"
#include "TestSupport.h"
#include "link/CommWindow.h"
#include "platform/SerialPort.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A logger "a" with one sensor whose band tells the loggers apart.
std::unique_ptr<QlxSimulator> Logger(const QString& folder, const QString& port, int low) {
    auto sim = std::make_unique<QlxSimulator>();
    EXPECT_TRUE(sim->startForTest(false, folder, port)) << sim->errorString().toStdString();
    SimLogger l;
    l.ID = "a";
    l.Sensor[0].Name = "Temp";
    l.Sensor[0].Low = low;
    l.Sensor[0].High = low + 20;
    sim->addLogger(l);
    return sim;
}
} // namespace

TEST(SettingsTabTwoPorts, EachDeviceIsReadFromItsOwnLogger) {
    ResetDeviceTable();
    TempProgramFolder folder;
    BoxRecorder boxes;
    // Named apart: one name in one slot of one ID would be one data file for both.
    folder.writeLines("DeviceStatus.txt",
                      {"device  =Store,COM3,Temp,,,,a,T,,", "device  =Lab,COM4,Hum,,,,a,T,,",
                       "timeout = 0,0,0", "trycnt = 1"});
    auto com3 = Logger(folder.path(), "COM3", 10);
    auto com4 = Logger(folder.path(), "COM4", 40);
    CreateTavrinWindows({});
    ASSERT_EQ(mainWindow->deviceChooser->count(), 2);
    for (const int device : {1, 0, 1}) {
        SCOPED_TRACE(device);
        com3->clearReceived();
        com4->clearReceived();
        mainWindow->deviceChooser->setCurrentIndex(device);
        emit mainWindow->deviceChooser->activated(device);
        EXPECT_EQ((device == 0 ? com3 : com4)->received().filter("AGetPara").size(), 1);
        EXPECT_EQ((device == 0 ? com4 : com3)->receivedCount(), 0);
        EXPECT_EQ(mainWindow->SensorGroups[0].low->text(), device == 0 ? "10" : "40");
        EXPECT_EQ(commWindow->line->serialPort->CommPort(), device == 0 ? 3 : 4);
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join("|").toStdString();
    DestroyTavrinWindows();
    com3.reset();
    com4.reset();
    StopFlag = 0;
    SettingsDevice = LoggerDevice();
    ResetDeviceTable();
}
