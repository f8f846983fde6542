// The core's tests run without any window: a QCoreApplication, no QApplication.
#include "platform/EventWait.h"
#include "platform/Ports.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    UseQtEventLoop();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The machine's own serial ports stay out of the tests.
    QTemporaryDir noDevices;
    SetDeviceFolder(noDevices.path());
    return RUN_ALL_TESTS();
}
