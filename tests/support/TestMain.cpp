// Every test binary runs inside one QApplication (offscreen), with message boxes answered by
// the recorder instead of a person and an empty /dev instead of the machine's serial ports.
#include "Ports.h"
#include "TestSupport.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    UseQtEventLoop();
    QApplication app(argc, argv);
    InstallWindowHooks();
    ::testing::InitGoogleTest(&argc, argv);
    BoxRecorder::installDefault();
    SetDeviceFolder(EmptyDeviceFolder());
    return RUN_ALL_TESTS();
}
