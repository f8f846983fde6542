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

// The PC's port list: live links by number, no dangling link, no file of another name.
TEST(Ports, PortListHoldsTheLinksThatReachADevice) {
    TempProgramFolder folder;
    QDir().mkpath(folder.path() + "ports");
    ASSERT_TRUE(QFile::link("/dev/null", folder.path() + "ports/COM12"));
    ASSERT_TRUE(QFile::link("/dev/null", folder.path() + "ports/COM3"));
    ASSERT_TRUE(QFile::link(folder.path() + "gone", folder.path() + "ports/COM7"));
    ASSERT_TRUE(QFile::link("/dev/null", folder.path() + "ports/notes"));
    const QStringList ports = ListComPorts();
    EXPECT_TRUE(ports.contains("COM3"));
    EXPECT_TRUE(ports.contains("COM12"));
    EXPECT_LT(ports.indexOf("COM3"), ports.indexOf("COM12"));
    EXPECT_FALSE(ports.contains("COM7"));
    EXPECT_FALSE(ports.contains("notes"));
}
