/*
 * Adds the classic program's pieces to a communication window and works its port and device
 * drop-downs. The constructor puts a status bar under the pages that mirrors the line's send
 * status. It swaps the typed port number for a combo box placed where the number stood, and
 * registers itself as the window's port chooser so that "Open port" lands in openChosenPort. The
 * port methods close any open port before opening another, and each refuses while the line is
 * busy. The free functions refill a drop-down in place with its signals blocked.
 */
#include "ClassicCommPieces.h"

#include "DeviceList.h"
#include "PortDiscovery.h"
#include "platform/DropDownComboBox.h"
#include "platform/Forms.h"
#include "platform/PortDevicesBox.h"
#include "platform/Ports.h"
#include "platform/SerialPort.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

// The window is the QObject parent, so the pieces are deleted with it, and ClassicCommPiecesOf
// finds them again as its direct child.
ClassicCommPieces::ClassicCommPieces(CommWindow* comm) : QObject(comm), comm_(comm) {
    sendStatusBar = new QStatusBar(comm);
    sendStatusBar->setObjectName(QStringLiteral("StatusBar1"));
    sendStatusBar->setSizeGripEnabled(false);
    sendStatusBar->showMessage(QStringLiteral("Ready"));
    // Under the pages, on the window's lower edge.
    if (auto* layout = qobject_cast<QBoxLayout*>(comm->layout())) layout->addWidget(sendStatusBar);
    // Every send status text the line reports replaces the bar's message.
    connect(comm->line, &LoggerLine::sendStatusShown, sendStatusBar,
            [this](const QString& text) { sendStatusBar->showMessage(text); });

    auto* box = new DropDownComboBox(comm->serialGroup);
    box->setObjectName(QStringLiteral("CB_ComNumber"));
    box->setEditable(true);
    box->setEditText(QStringLiteral("1"));
    connect(box, &DropDownComboBox::DropDown, this, [this] { Guard([this] { portBoxDropDown(); }); });
    portBox = box;
    // Where the typed number stood, before "Open port", and next after it in the focus chain.
    if (auto* layout = qobject_cast<QBoxLayout*>(comm->serialGroup->layout()))
        layout->insertWidget(layout->indexOf(comm->openPortButton), portBox);
    QWidget::setTabOrder(comm->openPortButton, portBox);
    // The typed edit stays in the window, hidden. Pointing portChooser at this object sends the
    // window's "Open port" to openChosenPort.
    comm->portNumberEdit->hide();
    comm->portChooser = this;

    // The grid IDs are added only when the window's chooser is a DropDownComboBox; a plain combo
    // box is left alone.
    if (auto* chooser = qobject_cast<DropDownComboBox*>(comm->deviceChooser))
        connect(chooser, &DropDownComboBox::DropDown, this, &ClassicCommPieces::deviceChooserDropDown);
}

void ClassicCommPieces::openChosenPort() {
    LoggerLine* line = comm_->line;
    // Closing the port would take it from the exchange that waits on it, or from an action
    // between its exchanges.
    if (line->RefusedWhileBusy()) return;
    // The port is closed first, so a text without digits leaves no port open.
    if (line->serialPort->PortOpen()) line->serialPort->setPortOpen(false);
    int number = PortNumberOfText(portBox->currentText());
    // Here 0 stands for the automatic port; nothing opens unless the final number is above 0.
    if (number == 0) number = AutomaticComPort();
    if (number > 0) comm_->OpenPortByHand(number);
}

void ClassicCommPieces::portBoxDropDown() {
    FillPortDropDown(portBox);
}

void ClassicCommPieces::deviceChooserDropDown() {
    FillDeviceIdDropDown(comm_->deviceChooser, *comm_, ManualPageIdSeparator);
}

void ClassicCommPieces::OpenPortOfText(const QString& text) {
    LoggerLine* line = comm_->line;
    if (line->RefusedWhileBusy()) return;
    if (line->serialPort->PortOpen()) line->serialPort->setPortOpen(false);
    const int n = PortNumberOfText(text);
    // Unlike openChosenPort, 0 is opened as it stands; only a negative result leaves the port
    // closed.
    if (n >= 0) comm_->OpenPortByHand(n);
}

void ClassicCommPieces::ClosePort() {
    if (comm_->line->RefusedWhileBusy()) return;
    comm_->line->serialPort->setPortOpen(false);
}

ClassicCommPieces* ClassicCommPiecesOf(const CommWindow* comm) {
    // Only direct children are searched, so a deeper object of the same class is never returned.
    return comm ? comm->findChild<ClassicCommPieces*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QStringList PcPortNames() {
    return PortNamesOf(ListSerialPortMap());
}

void FillPortDropDown(QComboBox* box) {
    if (!box) return;
    const QString text = box->currentText();
    // The box's signals are blocked while it is cleared and refilled, so listeners see no index
    // changes from the rebuild.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(PcPortNames());
    ShowPortDevices(box);
    // An editable box gets its old text back even when no port matches it. A fixed box selects the
    // matching item, or none (-1) when that port is gone.
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}

void FillDeviceIdDropDown(QComboBox* box, const CommWindow& comm, const QString& separator) {
    if (!box) return;
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // Once the ID list is built the box is left as it is, so only the first drop-down rebuilds it.
    if (DeviceIdListBuilt(items)) return;
    QStringList ids;
    // One ID is read from GridIdColumn for each grid row.
    for (int r = 0; r < comm.deviceGrid->rowCount(); ++r)
        ids << comm.GridRow(r).at(GridIdColumn);
    const QStringList built = DeviceIdListItems(ids, separator, items);
    // The choice made before stays chosen.
    const int chosen = box->currentIndex();
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(built);
    // The old index is shifted by the number of items the build added: 3 items before and 8 after
    // moves choice 1 to 6, and no choice stays -1.
    box->setCurrentIndex(chosen < 0 ? -1 : chosen + int(built.size() - items.size()));
}
