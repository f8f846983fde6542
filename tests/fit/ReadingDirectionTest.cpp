// Right to left where the text is Persian, left to right where it is data: the message list and
// the header editor end their lines at the right edge, and the file dialogs show names, sizes and
// dates as they read.
#include "Dialogs.h"
#include "EventWait.h"
#include "HeaderEditor.h"
#include "MessageList.h"
#include "TestSupport.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {
class RightToLeftProgram : public ::testing::Test {
  protected:
    void SetUp() override { QApplication::setLayoutDirection(Qt::RightToLeft); }
    void TearDown() override { QApplication::setLayoutDirection(Qt::LeftToRight); }
};

// Every line ends at the memo's right edge, and Latin lines still read left to right.
void ExpectLinesEndRight(QPlainTextEdit* memo) {
    QApplication::processEvents();
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
        if (b.text().trimmed().isEmpty()) continue;
        SCOPED_TRACE(b.text().toStdString());
        const QTextLine line = b.layout()->lineAt(0);
        ASSERT_TRUE(line.isValid());
        EXPECT_NEAR(line.naturalTextRect().right(), line.x() + line.width(), 2.0);
        if (b.text().at(0).isLetter() && b.text().at(0).unicode() < 0x80) {
            EXPECT_EQ(b.textDirection(), Qt::LeftToRight);
        }
    }
}

TEST_F(RightToLeftProgram, MessageListLinesEndAtTheRight) {
    MessageList list;
    list.AddLine(QStringLiteral("نتوانستم با این دستگاه ارتباط بر قرار کنم Device ID =b"));
    list.AddLine(QStringLiteral("Device ID =c"));
    list.AddLine(QStringLiteral("PC Date:96/8/26 14:5  Device Date:96/8/26 11:2"));
    list.show();
    ExpectLinesEndRight(list.linesMemo);
}

TEST_F(RightToLeftProgram, HeaderEditorLinesEndAtTheRight) {
    HeaderEditor editor;
    editor.show();
    editor.headerMemo->setPlainText(QStringLiteral("آزمایشگاه کنترل کیفیت\nLab 2\nسالن ۳"));
    ExpectLinesEndRight(editor.headerMemo);
}

// A file list in a right-to-left program: the name column is still the first from the left, and
// the size beside it reads "4.55 KiB", not "KiB 4.55".
TEST_F(RightToLeftProgram, FileDialogListsReadLeftToRight) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Temp_b0.rep")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4660, 'x'));
    file.close();
    for (FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
        const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(
            {kind, dir.filePath(QStringLiteral("x.rep")), QStringLiteral("QLX report file (*.rep)")},
            nullptr);
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(view);
        QModelIndex name;
        ASSERT_TRUE(WaitUntil(
            [&] {
                QAbstractItemModel* model = view->model();
                for (int r = 0; model && r < model->rowCount(view->rootIndex()); ++r)
                    if (model->index(r, 0, view->rootIndex()).data().toString() == "Temp_b0.rep")
                        name = model->index(r, 0, view->rootIndex());
                return name.isValid();
            },
            5000));
        const QModelIndex size = name.siblingAtColumn(1);
        EXPECT_EQ(size.data().toString(), QStringLiteral("4.55 KiB"));
        EXPECT_LT(view->visualRect(name).left(), view->visualRect(size).left());
        EXPECT_EQ(view->layoutDirection(), Qt::LeftToRight);
        // The dialog's own captions and buttons stay right to left.
        EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
        dialog->hide();
    }
}

// "/home/lab" in the "Look in" box and in its list reads as it is written, not "home/lab/": each
// path-showing part paints in the right-to-left program exactly what it paints in a left-to-right
// one.
TEST_F(RightToLeftProgram, FileDialogPathsReadLeftToRight) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lab/data")));
    const QString folder = dir.filePath(QStringLiteral("lab/data"));
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(
        {FileDialogKind::Open, folder + QStringLiteral("/x.rep"), QStringLiteral("QLX report file (*.rep)")},
        nullptr);
    dialog->show();
    auto* lookIn = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    ASSERT_TRUE(lookIn);
    ASSERT_TRUE(WaitUntil([&] { return lookIn->currentText() == folder; }, 5000))
        << lookIn->currentText().toStdString();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name && name->completer());
    name->completer()->setCompletionPrefix(dir.path() + QStringLiteral("/la"));

    lookIn->showPopup();
    ASSERT_TRUE(WaitUntil([&] { return lookIn->view()->isVisible(); }, 5000));
    name->completer()->complete();
    QAbstractItemView* completions = name->completer()->popup();
    ASSERT_TRUE(WaitUntil([&] { return completions->isVisible(); }, 5000));
    const struct {
        const char* what;
        QWidget* widget;
    } parts[] = {
        {"look in", lookIn}, {"look in list", lookIn->view()}, {"file name completions", completions}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.what);
        EXPECT_EQ(part.widget->layoutDirection(), Qt::LeftToRight);
        const QImage rightToLeft = part.widget->grab().toImage();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        const QImage leftToRight = part.widget->grab().toImage();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        EXPECT_TRUE(rightToLeft == leftToRight);
    }
    lookIn->hidePopup();
}
} // namespace
