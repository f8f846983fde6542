/*
 * Keeps one high-resolution printer for the whole program and a replaceable set-up step.
 * RunPrinterSetup asks the installed hook first and refuses without a widget application. When no
 * printer is installed it falls back to letting the user choose a PDF file; otherwise it runs the
 * print dialog on that printer. Both the printer and the hook live in function-local statics, so
 * each is made on first use and shared by every caller.
 */
#include "Printing.h"

#include "Dialogs.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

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
    // The old hook is moved out before the new one goes in, so a caller can put it back later with
    // a second call.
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
    if (!RunFileDialog({FileDialogKind::Save, preset, QStringLiteral("PDF (*.pdf)")}, &chosen)) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(chosen);
    return true;
}
} // namespace

bool RunPrinterSetup(QPrinter& printer) {
    if (printerHookSlot()) return printerHookSlot()(printer);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    if (QPrinterInfo::availablePrinters().isEmpty()) return setUpPdfInstead(printer);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
