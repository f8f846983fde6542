// The port drop-downs' device names: the window side of the port list.
#include "PortDevicesBox.h"

#include "Ports.h"

#include <QComboBox>
#include <QStyledItemDelegate>

namespace {
// Item data role that holds a port's device label, kept apart from the item text.
constexpr int DeviceRole = Qt::UserRole + 1;

class PortItemDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString device = index.data(DeviceRole).toString();
        // Only the drawn text gets the device; the item's text is left unchanged.
        if (!device.isEmpty()) option->text += QStringLiteral("  ") + device;
    }
};

} // namespace

void ShowPortDevices(QComboBox* box) {
    if (!box) return;
    // Sets the delegate once, so repeated calls reuse it.
    if (!dynamic_cast<PortItemDelegate*>(box->itemDelegate()))
        box->setItemDelegate(new PortItemDelegate(box));
    const QList<SerialPortEntry> map = ListSerialPortMap();
    // Items are matched to map entries by exact text. Items with no entry are left unchanged, and
    // entries with no item are ignored.
    for (int i = 0; i < box->count(); ++i) {
        for (const SerialPortEntry& e : map) {
            if (box->itemText(i) != e.port) continue;
            box->setItemData(i, DeviceLabel(e.location), DeviceRole);
            box->setItemData(i, e.location, Qt::ToolTipRole);
        }
    }
}
