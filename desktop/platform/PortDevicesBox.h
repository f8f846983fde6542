#pragma once
// The port drop-downs' device names: the window side of the port list (Ports.h).
class QComboBox;

// The drop-down list of box shows each port item's device beside its COM name; the item's text
// stays the COM name, which is what the box's callers read.
void ShowPortDevices(QComboBox* box);
