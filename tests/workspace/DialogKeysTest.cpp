// The keyboard in the dialogs, as the window system delivers keys: Enter presses the default
// button (the read dialog's focused one), Escape closes, Tab in the header editor moves on to its
// OK button.
#include "DeviceTable.h"
#include "HeaderEditor.h"
#include "MessageList.h"
#include "ProgressDialog.h"
#include "ReadDialog.h"
#include "TestSupport.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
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

// Enter presses the button that has the focus; with the focus on no button it reads, in either
// mode: only a press of the erase button itself erases.
TEST(DialogKeys, ReadDialogEnterPressesTheFocusedButtonElseReadsEscapeCloses) {
    ReadDialog form;
    QStringList pressed;
    // The buttons' own work needs a device; recording the presses is enough here.
    QObject::connect(form.readButton, &QPushButton::clicked, [&] { pressed << "read"; });
    QObject::connect(form.eraseButton, &QPushButton::clicked, [&] { pressed << "erase"; });
    BoxRecorder boxes;
    struct Case {
        bool erase;
        QWidget* focus;
        Qt::Key key;
        const char* pressed;
    } cases[] = {
        {false, form.deviceChooser, Qt::Key_Return, "read"},
        {false, form.readButton, Qt::Key_Enter, "read"},
        {true, form.deviceChooser, Qt::Key_Return, "read"},
        {true, form.readButton, Qt::Key_Return, "read"},
        {true, form.readButton, Qt::Key_Enter, "read"},
        {true, form.eraseButton, Qt::Key_Return, "erase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.erase ? "erase mode, " : "read mode, ") +
                     c.focus->objectName().toStdString());
        if (c.erase)
            form.SetEraseMode();
        else
            form.SetReadMode();
        showAndFocus(&form);
        c.focus->setFocus();
        pressed.clear();
        key(&form, c.key);
        EXPECT_EQ(pressed, QStringList{c.pressed});
    }
    showAndFocus(&form);
    key(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// The window's own box, shown as the program shows it: Enter presses the default button that
// the program asked for, else OK or Yes, and a test's hook is told which one that is.
TEST(DialogKeys, MessageBoxEnterPressesItsDefaultButton) {
    struct Case {
        int buttons;
        int asked;
        int enter;
        int result;
    } cases[] = {
        {btnOK, 0, btnOK, mrOK},
        {btnOK | btnCancel, 0, btnOK, mrOK},
        {btnOK | btnCancel, btnCancel, btnCancel, mrCancel},
        {btnYes | btnNo, 0, btnYes, mrYes},
        {btnYes | btnNo, btnNo, btnNo, mrNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons * 100 + c.asked);
        {
            BoxRecorder boxes;
            boxes.answers = {BoxRecorder::PressEnter};
            EXPECT_EQ(MessageDlg(QStringLiteral("?"), BoxKind::Warning, c.buttons, c.asked), c.result);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].defaultButton, c.enter);
        }
        const BoxHook recorder = SetBoxHook({});
        bool pressed = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = nullptr;
            WaitUntil(
                [&] {
                    box = nullptr;
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (qobject_cast<QMessageBox*>(w) && w->isVisible()) box = w;
                    return box && box->windowHandle() && box->windowHandle()->isExposed();
                },
                3000);
            if (!box || !box->focusWidget()) return;
            pressed = true;
            // Where the window system delivers the key: the box's focused widget.
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(MessageDlg(QStringLiteral("?"), BoxKind::Warning, c.buttons, c.asked), c.result);
        EXPECT_TRUE(pressed);
        SetBoxHook(recorder);
    }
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
    EXPECT_EQ(StopFlag, 0); // its button only closes the report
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
