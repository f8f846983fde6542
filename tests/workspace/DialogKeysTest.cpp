// The keyboard in the dialogs, as the window system delivers keys: Enter presses the default
// button, Escape closes, Tab in the header editor moves on to its OK button.
#include "DeviceTable.h"
#include "HeaderEditor.h"
#include "MessageList.h"
#include "ProgressDialog.h"
#include "ReadDialog.h"
#include "TestSupport.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
void key(QWidget* window, Qt::Key k) {
    window->activateWindow();
    QTest::keyClick(window->windowHandle(), k);
}

void showAndFocus(QWidget* window) {
    window->show();
    window->activateWindow();
    WaitUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 3000);
}
} // namespace

TEST(DialogKeys, MessageListClosesOnEnterAndOnEscape) {
    MessageList form;
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        showAndFocus(&form);
        form.linesMemo->setFocus();
        key(&form, k);
        EXPECT_FALSE(form.isVisible()) << k;
    }
}

TEST(DialogKeys, ReadDialogEnterReadsOrErasesEscapeCloses) {
    ReadDialog form;
    int reads = 0, erases = 0;
    // The buttons' own work needs a device; counting the presses is enough here.
    QObject::connect(form.readButton, &QPushButton::clicked, [&] { ++reads; });
    QObject::connect(form.eraseButton, &QPushButton::clicked, [&] { ++erases; });
    BoxRecorder boxes;
    form.SetReadMode();
    showAndFocus(&form);
    key(&form, Qt::Key_Return);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(erases, 0);
    form.SetEraseMode();
    showAndFocus(&form);
    key(&form, Qt::Key_Enter);
    EXPECT_EQ(erases, 1);
    EXPECT_EQ(reads, 1);
    showAndFocus(&form);
    key(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST(DialogKeys, ProgressReportClosesOnEnterOnlyWhenTheTransferIsOver) {
    ResetDeviceTable();
    ProgressDialog form;
    // During a transfer (shown without being modal) Enter does not cancel it.
    showAndFocus(&form);
    key(&form, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(StopFlag, 0);
    key(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());

    // The report shown modally from the menu afterwards: Enter presses its button, Escape
    // closes it.
    form.setWindowModality(Qt::ApplicationModal);
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Escape}) {
        showAndFocus(&form);
        key(&form, k);
        EXPECT_FALSE(form.isVisible()) << k;
    }
    EXPECT_EQ(StopFlag, 1); // its button is Cancel
    StopFlag = 0;
}

TEST(DialogKeys, HeaderEditorTabMovesOnEnterConfirmsEscapeCancels) {
    ResetDeviceTable();
    TempProgramFolder folder;
    Settings.RootDir = folder.path();
    folder.writeLines(DeviceStatusFileName, {"device  =Store,COM3,Temp,,,,a,T,x,"});
    HeaderEditor form;
    for (const bool confirm : {true, false}) {
        int result = -1;
        QTimer::singleShot(0, [&] {
            WaitUntil([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }, 3000);
            form.headerMemo->setPlainText(confirm ? "Lab" : "Other");
            form.headerMemo->moveCursor(QTextCursor::End);
            form.headerMemo->setFocus();
            key(&form, Qt::Key_Tab);
            EXPECT_TRUE(form.OK->hasFocus());
            key(&form, confirm ? Qt::Key_Return : Qt::Key_Escape);
            if (form.isVisible()) form.reject();
        });
        result = form.exec();
        EXPECT_EQ(result, confirm ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(form.headerMemo->toPlainText(), confirm ? "Lab" : "Other"); // no tab typed into it
    }
    const QStringList comments = folder.readLines(DeviceStatusFileName).filter("Comment");
    ASSERT_FALSE(comments.isEmpty());
    EXPECT_EQ(comments.first(), "Comment0 = Lab");
    EXPECT_FALSE(comments.join('|').contains('\t'));
    EXPECT_FALSE(comments.join('|').contains("Other"));
}
