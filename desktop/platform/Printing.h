#pragma once
// The program's printer and its set-up dialog. Where no printer is installed the print goes to
// a PDF file that the user chooses. Tests answer the dialog through a hook.
#include <QString>

#include <functional>

class QPainter;
class QPrinter;

// The one printer object of the program, kept from one print to the next.
QPrinter& Printer();

// Shows the printer set-up dialog for printer; false when the user cancels.
bool RunPrinterSetup(QPrinter& printer);

// A hook stands for the dialog: it may change the printer (e.g. send it to a PDF file) and
// returns whether the user confirmed. An empty hook restores the real dialog.
using PrinterSetupHook = std::function<bool(QPrinter&)>;
PrinterSetupHook SetPrinterSetupHook(PrinterSetupHook hook);

// One print on printer. A print to a file (PDF) draws its pages in memory and writes the file
// whole when they are done, so a full disk leaves no cut file; a printer prints directly.
class PrintJob {
  public:
    explicit PrintJob(QPrinter& printer);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Starts painter on the printer; false when it cannot start.
    bool begin(QPainter& painter);
    // Ends the painting and writes the file; false with the reason in *error when the file
    // could not be written whole (an old file of that name is then left as it was).
    bool end(QPainter& painter, QString* error);
    // The file the print goes to; empty for a printer.
    QString fileName() const { return target_; }

  private:
    QPrinter& printer_;
    QString target_;
    int memory_ = -1;
};
