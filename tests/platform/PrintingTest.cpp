// The printer set-up: without printers the print goes to a PDF file chosen in a save dialog.
#include "Printing.h"
#include "TestSupport.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <gtest/gtest.h>

TEST(PrinterSetup, WithoutPrintersThePrintGoesToAChosenPdfFile) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
    BoxRecorder boxes;
    FileDialogRecorder dialogs;
    QPrinter printer;
    EXPECT_FALSE(RunPrinterSetup(printer)); // cancelled
    ASSERT_EQ(dialogs.calls.size(), 1u);
    // The user is told why a save dialog comes instead of the printer's.
    EXPECT_EQ(boxes.texts(), QStringList{"no printer found, saving as PDF"});
    {
        // ... before that dialog opens, not after.
        size_t boxesBeforeDialog = 0;
        const FileDialogHook recorder = SetFileDialogHook([&](const FileDialogCall&, QString*) {
            boxesBeforeDialog = boxes.boxes.size();
            return false;
        });
        EXPECT_FALSE(RunPrinterSetup(printer));
        EXPECT_EQ(boxesBeforeDialog, 2u);
        SetFileDialogHook(recorder);
    }
    EXPECT_EQ(dialogs.calls[0].kind, FileDialogKind::Save);
    EXPECT_TRUE(dialogs.calls[0].filter.contains("*.pdf"));

    dialogs.answers = {"/tmp/somewhere/report.pdf"};
    EXPECT_TRUE(RunPrinterSetup(printer));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), "/tmp/somewhere/report.pdf");
    // The next print offers the same file again.
    EXPECT_FALSE(RunPrinterSetup(printer));
    EXPECT_EQ(dialogs.calls.back().fileName, "/tmp/somewhere/report.pdf");
}
