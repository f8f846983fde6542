#pragma once
// The program's printer and its set-up dialog. Where no printer is installed the print goes to
// a PDF file that the user chooses. Tests answer the dialog through a hook.
#include <functional>

class QPrinter;

// The one printer object of the program, kept from one print to the next.
QPrinter& Printer();

// Shows the printer set-up dialog for printer; false when the user cancels.
bool RunPrinterSetup(QPrinter& printer);

// A hook stands for the dialog: it may change the printer (e.g. send it to a PDF file) and
// returns whether the user confirmed. An empty hook restores the real dialog.
using PrinterSetupHook = std::function<bool(QPrinter&)>;
PrinterSetupHook SetPrinterSetupHook(PrinterSetupHook hook);
