#include "Ports.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(Ports, ComNumbersResolveThroughThePortsFolder) {
    TempProgramFolder folder;
    QDir().mkpath(folder.path() + "ports");
    ASSERT_TRUE(QFile::link("/dev/null", folder.path() + "ports/COM5"));
    EXPECT_EQ(ResolveComPort(5), "/dev/null");
    EXPECT_EQ(ResolveComPort(1), "/dev/ttyS0");
    EXPECT_EQ(ResolveComPort(12), "/dev/ttyS11");
}
