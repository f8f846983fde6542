// The earlier build's serial port discovery on the communication window.
#include "CommWindow.h"
#include "DeviceList.h"
#include "PortDiscovery.h"
#include "platform/Dialogs.h"
#include "platform/EventWait.h"
#include "platform/SerialPort.h"
#include "platform/TcpClient.h"

#include <QComboBox>
#include <QTableWidget>

// Lists the names of the serial ports found right now; these become the port drop-down's items.
QStringList CommWindow::FindComPort() {
    return PortNamesOf(ListSerialPortMap());
}

// A negative result means the text names no port, and OpenPortOfText then opens nothing.
int CommWindow::FindNumber(const QString& text) {
    return PortNumberOfText(text);
}

void CommWindow::FillPortDropDown(QComboBox* box) {
    if (!box) return;
    const QString text = box->currentText();
    // Blocking signals for the rest of the method stops clear, addItems and the reselection from
    // firing change handlers on an empty or half-filled list.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(FindComPort());
    ShowPortDevices(box);
    // An editable box gets its old text back even when that port is gone. A fixed box looks the
    // port up by name, and findText gives -1 for a vanished port, which leaves nothing selected.
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}

void CommWindow::FillDeviceIdDropDown(QComboBox* box, const QString& separator) {
    if (!box) return;
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // Once the list counts as built, the box is left exactly as it is.
    if (DeviceIdListBuilt(items)) return;
    QStringList ids;
    for (int r = 0; r < deviceGrid->rowCount(); ++r)
        ids << GridRow(r).at(GridIdColumn);
    const QStringList built = DeviceIdListItems(ids, separator, items);
    // The choice made before stays chosen.
    const int chosen = box->currentIndex();
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(built);
    // The old index moves by the number of items the build added. With 2 chosen, 5 old items and 8
    // built, index 5 is selected; no choice (-1) stays none.
    box->setCurrentIndex(chosen < 0 ? -1 : chosen + int(built.size() - items.size()));
}

void CommWindow::deviceChooserDropDown() {
    FillDeviceIdDropDown(deviceChooser, ManualPageIdSeparator);
}

void CommWindow::CB_ComNumberDropDown() {
    FillPortDropDown(CB_ComNumber);
}

void CommWindow::OpenPortOfText(const QString& text) {
    if (RefusedWhileSending()) return;
    // The open port is closed first, even when the text turns out to name no port.
    if (line->serialPort->PortOpen()) line->serialPort->setPortOpen(false);
    const int n = FindNumber(text);
    if (n >= 0) OpenPortByHand(n);
}

void CommWindow::OpenPortByHand(int number) {
    try {
        // On failure the error text is shown and the method returns before the address is cleared,
        // so hand commands keep their old target.
        line->serialPort->OpenWithRts(number);
    } catch (const SerialPortError& e) {
        ShowErrorBox(QString::fromStdString(e.what()));
        return;
    }
    // Commands by hand now go to the serial line.
    CurDevice.address.clear();
}

void CommWindow::ClosePort() {
    line->serialPort->setPortOpen(false);
}
