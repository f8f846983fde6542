// The earlier build opens the first device's serial port from every digit of its address, 0
// asking for the PC's first port; checked against the logger simulator on a pseudo-terminal.
#include "ClassicFixtures.h"
#include "CommWindow.h"
#include "MainWindow.h"
#include "PortDiscovery.h"
#include "ProgressDialog.h"
#include "QlxSim.h"
#include "SerialPort.h"
#include "TestSupport.h"

#include <QLabel>
#include <memory>

namespace {
class ClassicFirstPort : public ClassicTest {
  protected:
    void SetUp() override {
        ClassicTest::SetUp();
        comm = openCommWindow();
        wait = openWindow(progressDialog);
        QlxSimulator::Options o;
        o.tcpPort = 0;
        o.ptyLink = folder.path() + QStringLiteral("ports/COM3");
        ASSERT_TRUE(sim.start(o)) << sim.errorString().toStdString();
        SimLogger l;
        l.ID = "b";
        l.Sensor[0].Name = "Temp";
        sim.addLogger(l);
    }
    void TearDown() override {
        main.reset();
        sim.stop();
        closeWindows();
        ClassicTest::TearDown();
    }

    QlxSimulator sim;
    std::unique_ptr<MainWindow> main;
};
} // namespace

TEST_F(ClassicFirstPort, EveryDigitCountsAndZeroTakesTheFirstPort) {
    const QString portMessage = QStringLiteral("امکان باز شدن این پورت وجود ندارد ");
    struct Case {
        QString address;
        bool opens;
        int port; // 0: the PC's first port
    } cases[] = {
        // clang-format off
        {"COM0", true, 0},     // the automatic choice
        {"com3", true, 3},
        {"COM0 3", true, 3},   // every digit, in order
        {"CO3M03", false, 0},  // no "COM": left closed, no message
        {"COMX", false, 0},    // no digit: no valid port
        {"COM7", false, 0},    // no such port
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        if (comm->line->serialPort->PortOpen()) comm->line->serialPort->setPortOpen(false);
        boxes.boxes.clear();
        folder.writeLines("DeviceStatus.txt",
                          {QStringLiteral("device  =Store,%1,Temp,,,,b,T,,").arg(c.address),
                           "timeout = 300,300,300", "trycnt = 1"});
        main = std::make_unique<MainWindow>();
        main->refreshOnShow();
        EXPECT_EQ(comm->line->serialPort->PortOpen(), c.opens);
        if (c.opens) {
            const int port = c.port ? c.port : AutomaticComPort();
            EXPECT_EQ(comm->line->serialPort->CommPort(), port);
            EXPECT_TRUE(boxes.boxes.empty());
            // The logger answers on the port that was opened.
            if (port == 3) {
                EXPECT_TRUE(main->SendToLogger("AOnline()", deviceTable[0]).contains("Online"));
            }
        } else if (c.address.toUpper().contains("COM")) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_TRUE(boxes.boxes[0].text.startsWith(portMessage + c.address.toUpper()));
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
        }
        main.reset();
    }
}

// A USB serial converter needs no link: the automatic choice takes it over the built-in ports,
// and its COM number reaches the logger on it.
TEST_F(ClassicFirstPort, AutomaticChoiceTakesTheUsbConverter) {
    TempDeviceFolder dev;
    dev.add("ttyS0");
    dev.add("ttyS1");
    QlxSimulator converter;
    QlxSimulator::Options o;
    o.tcpPort = 0;
    o.ptyLink = dev.path() + "ttyUSB2";
    ASSERT_TRUE(converter.start(o)) << converter.errorString().toStdString();
    SimLogger l;
    l.ID = "c";
    l.Sensor[0].Name = "Cold";
    converter.addLogger(l);

    for (const char* address : {"COM0", "COM102"}) {
        SCOPED_TRACE(address);
        if (comm->line->serialPort->PortOpen()) comm->line->serialPort->setPortOpen(false);
        folder.writeLines("DeviceStatus.txt",
                          {QStringLiteral("device  =Cold room,%1,Cold,,,,c,T,,").arg(address),
                           "timeout = 300,300,300", "trycnt = 1"});
        main = std::make_unique<MainWindow>();
        main->refreshOnShow();
        ASSERT_TRUE(comm->line->serialPort->PortOpen()) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(comm->line->serialPort->CommPort(), 102);
        EXPECT_TRUE(main->SendToLogger("AOnline()", deviceTable[0]).contains("Online"));
        EXPECT_TRUE(boxes.boxes.empty());
        main.reset();
    }
    converter.stop();
}
