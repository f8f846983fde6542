// The main window's command entry and the progress dialog's Cancel, against the simulator.
#include "CommWindow.h"
#include "EventWait.h"
#include "MainWindow.h"
#include "ProgressDialog.h"
#include "QlxSim.h"
#include "TavrinApp.h"
#include "TavrinTest.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class CommandEntry : public TavrinTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        TavrinTest::SetUp();
        CreateTavrinWindows({});
        Settings.tcpPause = Settings.badReplyPause = Settings.resendPause = 0;
        Settings.retryCount = 3;
        SimLogger logger;
        logger.ID = "a";
        logger.Sensor[0].Name = "Temp";
        sim.addLogger(logger);
        ASSERT_TRUE(serial() ? sim.startForTest(false, folder.path(), "COM3") : sim.startForTest(true))
            << sim.errorString().toStdString();
        if (!serial()) {
            ASSERT_TRUE(commWindow->line->ConnectLan("127.0.0.1"));
        }
        device.ID = "a";
        device.address = serial() ? "COM3" : "127.0.0.1";
    }
    void TearDown() override {
        DestroyTavrinWindows();
        sim.stop();
        TavrinTest::TearDown();
    }
    bool serial() const { return GetParam(); }

    QlxSimulator sim;
    LoggerDevice device;
};
} // namespace

TEST_P(CommandEntry, ADeviceMessageIsShownOnceAndReturned) {
    sim.queueFaults({FaultSpec(Fault::Raw, "$Message(Set OK)#")});
    const QString reply = mainWindow->SendToLogger("ASetPara(0,1,2,3,4,5,6,7)", device);
    EXPECT_EQ(reply, "Message(Set OK)#");
    EXPECT_EQ(boxes.texts(), QStringList{"Message(Set OK)#"});

    // A valid reply without a message: no box.
    boxes.boxes.clear();
    EXPECT_TRUE(mainWindow->SendToLogger("AOnline()", device).startsWith("Online("));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_P(CommandEntry, CancelDuringAnExchangeStopsItAndNothingMoreIsSent) {
    sim.setFault(Fault::Silent);
    progressDialog->show();
    // Cancel is clicked while the first attempt waits for its reply.
    QTimer::singleShot(150, [] { QTest::mouseClick(progressDialog->okButton, Qt::LeftButton); });
    EXPECT_EQ(mainWindow->SendToLogger("AOnline()", device), "Time Out");
    EXPECT_EQ(StopFlag, 1);
    EXPECT_FALSE(progressDialog->isVisible());
    // The simulator's thread may record the frame a little later than it was sent.
    EXPECT_TRUE(WaitUntil([&] { return sim.receivedCount() >= 1; }, 5000));
    EXPECT_EQ(sim.receivedCount(), 1);

    // While the flag stays set, commands get "Time Out" without being sent.
    EXPECT_EQ(mainWindow->SendToLogger("AOnline()", device), "Time Out");
    QTest::qWait(50);
    EXPECT_EQ(sim.receivedCount(), 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Transports, CommandEntry, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Serial" : "Tcp"; });
