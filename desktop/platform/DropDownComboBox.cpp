/*
 * Emits DropDown before the base class opens the list, so a directly connected slot can fill it
 * first.
 */
#include "DropDownComboBox.h"

void DropDownComboBox::showPopup() {
    emit DropDown();
    QComboBox::showPopup();
}
