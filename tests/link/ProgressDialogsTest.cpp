#include "DeviceTable.h"
#include "MessageList.h"
#include "ProgressDialog.h"
#include "TavrinTest.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class ProgressDialogTest : public TavrinTest {};
} // namespace

TEST_F(ProgressDialogTest, ReportIsEmptiedByThe1001stLine) {
    ProgressDialog form;
    for (int i = 1; i <= 1000; ++i)
        form.reportLog->appendPlainText(QStringLiteral("line %1").arg(i));
    EXPECT_EQ(form.reportLog->document()->blockCount(), 1000);
    EXPECT_TRUE(form.reportLog->toPlainText().endsWith("line 1000"));

    form.reportLog->appendPlainText(QStringLiteral("line 1001"));
    EXPECT_TRUE(form.reportLog->toPlainText().isEmpty());

    form.reportLog->appendPlainText(QStringLiteral("next"));
    EXPECT_EQ(form.reportLog->toPlainText(), QStringLiteral("next"));
}

TEST_F(ProgressDialogTest, CancelSetsTheStopFlagAndClosesEvenWithNoTransfer) {
    ProgressDialog form;
    form.show();
    ASSERT_TRUE(form.isVisible());
    QTest::mouseClick(form.okButton, Qt::LeftButton);
    EXPECT_EQ(StopFlag, 1);
    EXPECT_FALSE(form.isVisible());
}

// Shown from the menu after a transfer (modally), the dialog is the transfer's report: its
// button says and does close, and stops nothing; during a transfer it cancels.
TEST_F(ProgressDialogTest, AsTheReportOfATransferItsButtonCloses) {
    ProgressDialog form;
    bool closing = false;
    QTimer::singleShot(0, [&] {
        WaitUntil([&] { return form.isVisible(); }, 3000);
        EXPECT_EQ(form.okButton->text(), QStringLiteral("Close"));
        closing = true;
        QTest::mouseClick(form.okButton, Qt::LeftButton);
    });
    ShowModal(&form); // as the main window's menu item shows it
    EXPECT_TRUE(closing);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(StopFlag, 0);

    form.show(); // as a download shows it
    EXPECT_EQ(form.okButton->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(form.okButton, Qt::LeftButton);
    EXPECT_EQ(StopFlag, 1);
}

TEST_F(ProgressDialogTest, ShowingItNamesTheHeaderSetting) {
    ProgressDialog form;
    form.show();
    EXPECT_EQ(form.headerLabel->text(), QStringLiteral("Header:"));
    form.hide();
    Settings.Header = QStringLiteral("{");
    form.show();
    EXPECT_EQ(form.headerLabel->text(), QStringLiteral("Header:{"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Reading "));
    EXPECT_EQ(form.okButton->text(), QStringLiteral("Cancel"));
}

TEST(MessageList, KeepsLinesWhileHiddenUntilEmptied) {
    MessageList form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("پیامها"));
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    form.show();
    EXPECT_FALSE(form.HasLines());
    form.AddLine(QStringLiteral("نتوانستم با این دستگاه ارتباط بر قرار کنم Device ID =b"));
    QTest::mouseClick(form.okButton, Qt::LeftButton); // OK closes
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.HasLines());

    form.show();
    QTest::mouseClick(form.clearButton, Qt::LeftButton); // empties the list
    EXPECT_FALSE(form.HasLines());
    EXPECT_TRUE(form.isVisible());
}

// A monitor left alone for months adds a line per failed download and clock mismatch: the list
// keeps the newest, the oldest go first.
TEST(MessageList, KeepsItsNewestLinesWithinTheBound) {
    MessageList form;
    const int extra = 25;
    for (int i = 1; i <= MessageListLines + extra; ++i)
        form.AddLine(QStringLiteral("line %1").arg(i));
    QStringList lines = form.linesMemo->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), MessageListLines);
    EXPECT_EQ(lines.first(), QStringLiteral("line %1").arg(extra + 1));
    EXPECT_EQ(lines.last(), QStringLiteral("line %1").arg(MessageListLines + extra));

    // A clock mismatch's three lines count as three.
    form.AddLine(QStringLiteral("mismatch"));
    form.AddLine(QStringLiteral("PC Date"));
    form.AddLine(QString());
    lines = form.linesMemo->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), MessageListLines);
    EXPECT_EQ(lines.first(), QStringLiteral("line %1").arg(extra + 4));
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{"mismatch", "PC Date", ""}));
}
