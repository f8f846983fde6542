/*
 * Keeps the one program printer and its set-up dialog, with a test hook taking the dialog's place.
 * When no printer is installed, set-up turns into a PDF save. PrintJob redirects a PDF print to an
 * anonymous memory file. end reads the finished pages back and writes them to the chosen file in
 * one go through WriteWhole, and the destructor restores the file name.
 */
#include "Printing.h"

#include "Dialogs.h"
#include "TextFile.h"

#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
PrinterSetupHook& printerHookSlot() {
    static PrinterSetupHook hook;
    return hook;
}
} // namespace

QPrinter& Printer() {
    // Never destroyed: it must outlive every window, and the program ends with it.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

PrinterSetupHook SetPrinterSetupHook(PrinterSetupHook hook) {
    // Returns the previous hook, so a test can restore it afterwards.
    PrinterSetupHook previous = std::move(printerHookSlot());
    printerHookSlot() = std::move(hook);
    return previous;
}

namespace {
bool setUpPdfInstead(QPrinter& printer) {
    // A save dialog alone would leave the user wondering where the printer went.
    ShowMessage(QStringLiteral("no printer found, saving as PDF"));
    QString chosen;
    const QString preset =
        printer.outputFileName().isEmpty() ? QStringLiteral("print.pdf") : printer.outputFileName();
    // Cancelling the save leaves the printer's format and file unchanged.
    if (!RunFileDialog({FileDialogKind::Save, preset, QStringLiteral("PDF (*.pdf)")}, &chosen)) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(chosen);
    return true;
}
} // namespace

bool RunPrinterSetup(QPrinter& printer) {
    // A set hook takes precedence; without a widget application no dialog can be shown.
    if (printerHookSlot()) return printerHookSlot()(printer);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    if (QPrinterInfo::availablePrinters().isEmpty()) return setUpPdfInstead(printer);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

PrintJob::PrintJob(QPrinter& printer) : printer_(printer) {
    // Only a PDF print with a named file goes through memory; other prints draw directly.
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return;
    target_ = printer.outputFileName();
    // The printer writes only to a named file: an anonymous file in memory, named through /proc,
    // takes the pages until they are complete.
    memory_ = ::memfd_create("print", MFD_CLOEXEC);
    // If memfd_create fails, memory_ stays negative and the printer writes the target file
    // directly.
    if (memory_ >= 0) printer.setOutputFileName(QStringLiteral("/proc/self/fd/") + QString::number(memory_));
}

PrintJob::~PrintJob() {
    if (memory_ < 0) return;
    // Restores the chosen name, so the shared printer offers it again next time.
    printer_.setOutputFileName(target_);
    ::close(memory_);
}

bool PrintJob::begin(QPainter& painter) {
    return painter.begin(&printer_);
}

bool PrintJob::end(QPainter& painter, QString* error) {
    // Ending the painter finishes the PDF in the memory file.
    if (painter.isActive()) painter.end();
    if (memory_ < 0) return true;
    struct stat st {};
    QByteArray pdf;
    if (::fstat(memory_, &st) == 0) {
        pdf.resize(qsizetype(st.st_size));
        // A short read clears the data, and it is reported as a failure below.
        if (::pread(memory_, pdf.data(), size_t(pdf.size()), 0) != ssize_t(pdf.size())) pdf.clear();
    }
    if (pdf.isEmpty()) {
        if (error) *error = QStringLiteral("the pages could not be made");
        return false;
    }
    return WriteWhole(target_, pdf, error);
}
