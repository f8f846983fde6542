/*
 * Tests how a serial port is chosen and how device-ID drop-down lists are built. A port number is
 * read from the digits of a port name, an automatic choice is made from a device-to-port map, and
 * Linux device locations become Windows-style device names. The fixtures open the communication
 * window: the manual page's device chooser fills only at its first drop-down, and links in the
 * program folder's "ports" directory fill the port box. The other program's window has no classic
 * pieces, and its chooser never grows.
 */
#include "PortDiscovery.h"
#include "ClassicCommPieces.h"
#include "ClassicFixtures.h"
#include "CommWindow.h"
#include "DeviceList.h"
#include "platform/Convert.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds port entries from (device, port) pairs and leaves the third field default-constructed.
QList<SerialPortEntry> map(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    QList<SerialPortEntry> m;
    for (const auto& [device, port] : pairs)
        m.append({QString::fromLatin1(device), QString::fromLatin1(port), {}});
    return m;
}

TEST(PortDiscovery, PortNumberIsEveryDigitOfTheText) {
    const struct {
        const char* text;
        int number;
    } cases[] = {{"COM12", 12}, {"A1B2", 12},        {"COM007", 7}, {"1", 1},   {"", -1},
                 {"COM", -1},   {"Select Port", -1}, {"COM0", 0},   {"com3", 3}};
    // Every digit is joined in order, so "A1B2" gives 12 and "COM007" gives 7. Text with no digits
    // gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(PortNumberOfText(QString::fromLatin1(c.text)), c.number) << c.text;
    // A run of digits too large for an int throws rather than wrapping.
    EXPECT_THROW(PortNumberOfText(QStringLiteral("COM99999999999")), EConvertError);
}

TEST(PortDiscovery, AutomaticChoicePrefersTheLastUsbConverter) {
    const struct {
        QList<SerialPortEntry> map;
        int number;
        bool noPorts;
    } cases[] = {
        {map({{"\\Device\\Serial0", "COM1"}, {"\\Device\\USBSER000", "COM7"}}), 7, false},
        {map({{"\\Device\\VCP0", "COM4"}, {"\\Device\\USBSER000", "COM9"}}), 9, false},
        {map({{"\\Device\\USBSER000", "COM9"}, {"\\Device\\VCP0", "COM4"}}), 4, false},
        {map({{"\\Device\\Serial1", "COM2"}}), 2, false},
        {map({}), 1, true},
        {map({{"\\Device\\Serial2", "COM3"}, {"\\Device\\USBSER000", "COM0"}}), 3, false},
        {map({{"\\Device\\Serial2", "COM0"}, {"\\Device\\USBSER000", "COM0"}}), 1, false},
        {map({{"\\Device\\Serial2", "COM3"}, {"\\Device\\VCP1", "COMX"}}), -1, false},
        // The match is case-sensitive.
        {map({{"\\Device\\Serial2", "COM3"}, {"\\Device\\usbser000", "COM8"}}), 3, false},
    };
    for (const auto& c : cases) {
        bool noPorts = false;
        EXPECT_EQ(AutomaticPortNumber(c.map, &noPorts), c.number)
            << PortNamesOf(c.map).join(',').toStdString();
        EXPECT_EQ(noPorts, c.noPorts);
    }
    EXPECT_EQ(PortNamesOf(map({{"\\Device\\Serial0", "COM1"}, {"\\Device\\USBSER000", "COM7"}})),
              QStringList({"COM1", "COM7"}));
}

TEST(PortDiscovery, UsbConvertersKeepANameThatSaysSo) {
    const struct {
        int n;
        const char* location;
        const char* device;
    } cases[] = {{3, "/dev/ttyACM0", "\\Device\\USBSER000"},
                 {4, "/dev/ttyACM12", "\\Device\\USBSER012"},
                 {5, "/dev/ttyUSB1", "\\Device\\VCP1"},
                 {1, "/dev/ttyS0", "\\Device\\Serial0"},
                 {6, "/dev/pts/4", "\\Device\\Serial5"}};
    for (const auto& c : cases) {
        // ttyACM12 becomes USBSER012, padded to three digits, and ttyUSB1 becomes VCP1. Any other
        // location becomes Serial(n-1), e.g. n=6 gives Serial5.
        const QString name = SerialDeviceName(c.n, QString::fromLatin1(c.location));
        EXPECT_EQ(name, QString::fromLatin1(c.device)) << c.location;
        EXPECT_EQ(IsUsbConverterName(name), QString::fromLatin1(c.location).contains("ttyUSB") ||
                                                QString::fromLatin1(c.location).contains("ttyACM"));
    }
}

TEST(PortDiscovery, DeviceIdListIsBuiltOnceFromTheFirstFifteenRows) {
    const QStringList letters{"b", "c", "z", "a"};
    // Row 0 is the "ID" header; rows 1 to 15 are read, and empty rows are skipped.
    QStringList ids{"ID", "b", "", "c"};
    for (int r = ids.size(); r <= 16; ++r)
        ids << QString();
    ids[16] = "q"; // beyond row 15
    const QStringList built = DeviceIdListItems(ids, NetworkPageIdSeparator, letters);
    // The list is a blank item, the IDs in row order, the separator, then the letters.
    EXPECT_EQ(built, QStringList({" ", "b", "c", "__________", "b", "c", "z", "a"}));
    EXPECT_TRUE(DeviceIdListBuilt(built));
    // A plain letter list or an empty list does not count as already built.
    EXPECT_FALSE(DeviceIdListBuilt(letters));
    EXPECT_FALSE(DeviceIdListBuilt({}));
    EXPECT_EQ(DeviceIdListItems({"ID"}, ManualPageIdSeparator, {}), QStringList({" ", "_________"}));
}

class ClassicComm : public ClassicTest {
  protected:
    void SetUp() override {
        ClassicTest::SetUp();
        comm = openCommWindow();
    }
};

TEST_F(ClassicComm, ManualPageDeviceListIsBuiltAtTheFirstDropDownOnly) {
    comm->deviceGrid->setRowCount(4);
    QStringList row(DeviceGridColumns);
    row[GridIdColumn] = "b";
    comm->SetGridRow(1, row);
    row[GridIdColumn] = "c";
    comm->SetGridRow(3, row);
    const int letters = comm->deviceChooser->count();
    comm->deviceChooser->showPopup();
    comm->deviceChooser->hidePopup();
    // The first drop-down adds the blank item, b, c and the separator in front of the letters, and
    // leaves nothing selected.
    ASSERT_EQ(comm->deviceChooser->count(), letters + 4);
    EXPECT_EQ(comm->deviceChooser->itemText(0), " ");
    EXPECT_EQ(comm->deviceChooser->itemText(2), "c");
    EXPECT_EQ(comm->deviceChooser->itemText(3), ManualPageIdSeparator);
    EXPECT_EQ(comm->deviceChooser->itemText(4), "b");
    EXPECT_EQ(comm->deviceChooser->currentIndex(), -1);

    row[GridIdColumn] = "d";
    comm->SetGridRow(2, row);
    // An ID added after the first build is not picked up by a later drop-down.
    ClassicCommPiecesOf(comm)->deviceChooserDropDown();
    EXPECT_EQ(comm->deviceChooser->count(), letters + 4);
}

TEST_F(ClassicComm, PortsOfThePcFillThePortBoxAndTheAutomaticChoice) {
    QDir().mkpath(folder.path() + "ports");
    // Links named COM1 and COM14 in the folder's "ports" directory are what PcPortNames reports.
    ASSERT_TRUE(QFile::link("/dev/null", folder.path() + "ports/COM1"));
    ASSERT_TRUE(QFile::link("/dev/null", folder.path() + "ports/COM14"));
    const QStringList ports = PcPortNames();
    EXPECT_TRUE(ports.contains("COM1"));
    EXPECT_TRUE(ports.contains("COM14"));
    EXPECT_EQ(AutomaticComPort(), 1);
    // The automatic choice picks port 1 without showing any message box.
    EXPECT_TRUE(boxes.boxes.empty());

    ClassicCommPieces* pieces = ClassicCommPiecesOf(comm);
    ASSERT_NE(pieces, nullptr);
    pieces->portBox->setEditText("COM0");
    pieces->portBoxDropDown();
    // Text typed in the port box survives the drop-down's refill, and the list gains the ports
    // found.
    EXPECT_EQ(pieces->portBox->currentText(), "COM0");
    EXPECT_NE(pieces->portBox->findText("COM14"), -1);
}

class TavrinComm : public TavrinTest {};

TEST_F(TavrinComm, KeepsItsTypedPortNumber) {
    comm = openCommWindow();
    // The second program's window has no classic pieces, so its device chooser stays as it is.
    EXPECT_EQ(ClassicCommPiecesOf(comm), nullptr);
    const int letters = comm->deviceChooser->count();
    comm->deviceChooser->showPopup();
    comm->deviceChooser->hidePopup();
    EXPECT_EQ(comm->deviceChooser->count(), letters);
}

} // namespace
