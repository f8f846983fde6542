/*
 * Checks how COM numbers and serial devices map onto each other. ResolveComPort first follows a
 * COMn link in the program folder's ports folder and otherwise derives a device path from the
 * number, while ComNumberOfDevice goes the other way. ListComPorts, ListSerialPortMap and
 * PortLabels enumerate what the port lists offer, where hand-made links can add, replace or hide
 * devices. ShowPortDevices puts each device path into a combo box tooltip. The fixture's folder is
 * the program folder, and a TempDeviceFolder gives the device folder that paths resolve into.
 */
#include "Ports.h"
#include "PortDevicesBox.h"
#include "ProgramTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
class Ports : public ProgramTest {};
} // namespace

TEST_F(Ports, ComNumbersResolveThroughThePortsFolder) {
    QDir().mkpath(folder.path() + "ports");
    // A COM5 link wins over the numbering, so 5 resolves to the link's target and not to ttyS4.
    ASSERT_TRUE(QFile::link("/dev/null", folder.path() + "ports/COM5"));
    EXPECT_EQ(ResolveComPort(5), "/dev/null");
    // Without a link, COM numbers below 100 map to ttyS(n-1): 1 gives ttyS0 and 12 gives ttyS11.
    EXPECT_EQ(ResolveComPort(1), EmptyDeviceFolder() + "ttyS0");
    EXPECT_EQ(ResolveComPort(12), EmptyDeviceFolder() + "ttyS11");
}

// Every device the machine lists has one COM number, and that number opens the same device.
TEST_F(Ports, DeviceNumbersAndPortNumbersAgree) {
    TempDeviceFolder dev;
    const struct {
        const char* name;
        int number; // 0: outside the numbering
    } cases[] = {
        {"ttyS0", 1},      {"ttyS98", 99},   {"ttyS99", 0},    {"ttyUSB0", 100},  {"ttyUSB7", 107},
        {"ttyUSB99", 199}, {"ttyUSB100", 0}, {"ttyACM0", 200}, {"ttyACM12", 212}, {"rfcomm1", 301},
        {"ttyAMA0", 400},  {"ttyUSB", 0},    {"console", 0},   {"ttyX3", 0},      {"ttyUSB00000000001", 0},
    };
    for (const auto& c : cases) {
        const QString location = dev.path() + c.name;
        // Each family has a block of 100 numbers, so names outside a block get 0. For example,
        // ttyS99 would need 100, which is ttyUSB0's number, and ttyUSB100 would collide with
        // ttyACM0 at 200. A bare family name, an unknown family and a number with leading zeros
        // also get 0.
        EXPECT_EQ(ComNumberOfDevice(location), c.number) << c.name;
        if (c.number) {
            EXPECT_EQ(ResolveComPort(c.number), location) << c.name;
        }
    }
}

// What the port lists offer, from a machine with two built-in ports, two USB converters and a
// terminal that is no serial port, and a program folder with links made by hand.
TEST_F(Ports, PortListOffersEveryDeviceUnderTheNumberThatOpensIt) {
    TempDeviceFolder dev;
    for (const char* name : {"ttyS0", "ttyS1", "ttyUSB0", "ttyACM1", "console"})
        dev.add(name);
    QDir().mkpath(folder.path() + "ports");
    // Because this link takes the number 2, ttyS1 is not listed under COM2.
    ASSERT_TRUE(QFile::link(dev.path() + "ttyUSB0", folder.path() + "ports/COM2")); // in ttyS1's place
    ASSERT_TRUE(QFile::link(dev.path() + "ttyUSB0", folder.path() + "ports/COM12"));
    ASSERT_TRUE(QFile::link(folder.path() + "gone", folder.path() + "ports/COM7"));
    ASSERT_TRUE(QFile::link(folder.path() + "gone", folder.path() + "ports/COM201")); // hides ttyACM1
    ASSERT_TRUE(QFile::link("/dev/null", folder.path() + "ports/notes"));

    // COM7 and COM201 point nowhere and are left out, and COM201 also keeps ttyACM1 out. "notes"
    // is no COM name, and console has no number. The rest come out in numeric order, with ttyUSB0
    // appearing under three numbers.
    EXPECT_EQ(ListComPorts(), QStringList({"COM1", "COM2", "COM12", "COM100"}));
    const QList<SerialPortEntry> map = ListSerialPortMap();
    QStringList devices;
    for (const SerialPortEntry& e : map)
        devices << e.device;
    // Each entry's device name follows the device it opens: the three entries opening ttyUSB0
    // share one name, even though COM2 and COM12 are links.
    EXPECT_EQ(devices,
              QStringList({"\\Device\\Serial0", "\\Device\\VCP0", "\\Device\\VCP0", "\\Device\\VCP0"}));
    EXPECT_EQ(PortLabels(map),
              QStringList({"COM1  ttyS0", "COM2  ttyUSB0", "COM12  ttyUSB0", "COM100  ttyUSB0"}));
    // Each listed port, resolved through its number after the "COM" prefix, must reach the same
    // file as the entry's location.
    for (const SerialPortEntry& e : map)
        EXPECT_EQ(QFileInfo(ResolveComPort(e.port.mid(3).toInt())).canonicalFilePath(),
                  QFileInfo(e.location).canonicalFilePath())
            << e.port.toStdString();

    QFile::remove(folder.path() + "ports/COM201");
    // Once the dangling link is gone, ttyACM1 shows again under its own number, 201.
    EXPECT_TRUE(ListComPorts().contains("COM201"));
}

// Only items that name a COM port with a device get a tooltip: COM103 gets ttyUSB3's path, while
// the address and COM9, which has no device here, get none.
TEST_F(Ports, PortBoxShowsEachDeviceBesideItsComName) {
    TempDeviceFolder dev;
    dev.add("ttyUSB3");
    QComboBox box;
    box.addItems({"192.168.1.20", "COM103", "COM9"});
    ShowPortDevices(&box);
    EXPECT_EQ(box.itemText(1), "COM103");
    EXPECT_EQ(box.itemData(1, Qt::ToolTipRole).toString(), dev.path() + "ttyUSB3");
    EXPECT_FALSE(box.itemData(0, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(box.itemData(2, Qt::ToolTipRole).isValid());
}
