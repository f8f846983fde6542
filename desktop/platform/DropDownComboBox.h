#pragma once
#include <QComboBox>

// A combo box that tells when its list is about to drop down, so the list can be filled first.
class DropDownComboBox : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;
    void showPopup() override;
  signals:
    void DropDown();
};
