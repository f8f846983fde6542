// The chart's header editor, notes under the chart, the background picture and the about box.
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "ReportFixtures.h"
#include "Shell.h"
#include "TavrinApp.h"
#include "TestSupport.h"
#include "Unit1.h"
#include "Unit_About.h"
#include "Unit_Dev.h"
#include "Unit_comment.h"

#include <QAction>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class Dressing : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetUnitDev();
        ResetReportStore();
        folder.writeLines(DeviceStatusFileName, {"device  =Store,COM3,Temp,,,,a,T,x,", "refresh = 5"});
        CreateTavrinWindows({});
    }
    void TearDown() override {
        DestroyTavrinWindows();
        SetShellHook({});
        ResetUnitDev();
    }
    QAction* item(const char* name) const { return Form1->MenuItems.value(QLatin1String(name)); }
    QStringList status() const { return folder.readLines(DeviceStatusFileName); }
    QStringList commentLines() const { return status().filter("Comment"); }
    // Confirms the header editor with memo text, as a user would, through the menu.
    void editHeader(const QString& memoText) {
        QTimer::singleShot(0, [&] {
            memoShown = Form_comment->Memo1->toPlainText();
            Form_comment->Memo1->setPlainText(memoText);
            Form_comment->OK->click();
        });
        item("EditComment1")->trigger();
    }

    TempProgramFolder folder;
    BoxRecorder boxes;
    FileDialogRecorder dialogs;
    InputBoxRecorder inputs;
    QString memoShown;
};

QStringList numbered(const QString& prefix, int from, int to, const QString& value = {}) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("%1%2 = %3").arg(prefix).arg(i).arg(value.isNull() ? QString() : value);
    return out;
}
} // namespace

TEST(MemoText, LinesOfAMemo) {
    struct Case {
        QString text;
        QStringList lines;
    } cases[] = {
        {"", {}},     {"a", {"a"}}, {"a\nb", {"a", "b"}}, {"a\nb\n", {"a", "b"}}, {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemoLines(c.text), c.lines) << c.text.toStdString();
}

TEST_F(Dressing, HeaderOfThreeLinesIsStoredAndComesBackAfterARestart) {
    ProgramRec.Comment = {"Old"};
    editHeader("Lab A\nRoom 2\nFridge");
    EXPECT_EQ(memoShown, "Old");
    EXPECT_FALSE(Form_comment->isVisible());
    EXPECT_EQ(commentLines(), QStringList({"Comment0 = Lab A", "Comment1 = Room 2", "Comment2 = Fridge"})
                                  << numbered("Comment", 3, 10));
    EXPECT_EQ(Form1->Chart1->titleLines(), QStringList({"Lab A", "Room 2", "Fridge"}));
    // The settings in memory stay until they are read again.
    EXPECT_EQ(ProgramRec.Comment, QStringList{"Old"});
    LoadDevices();
    EXPECT_EQ(ProgramRec.Comment, QStringList({"Lab A", "Room 2", "Fridge"}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Dressing, MoreThanElevenLinesLeaveTheSurplusBehindAfterAShorterSave) {
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many << QStringLiteral("line %1").arg(i);
    editHeader(many.join('\n'));
    EXPECT_EQ(commentLines().size(), 12);
    EXPECT_EQ(commentLines().last(), "Comment11 = line 11");

    editHeader("first\nsecond");
    EXPECT_EQ(commentLines(), QStringList({"Comment0 = first", "Comment1 = second"})
                                  << numbered("Comment", 2, 10) << "Comment11 = line 11");
    LoadDevices();
    EXPECT_EQ(ProgramRec.Comment, QStringList({"first", "second", "line 11"}));
}

TEST_F(Dressing, EmptyHeaderLeavesTheChartWithoutTitle) {
    ProgramRec.Comment = {"Lab A"};
    Form1->Chart1->setTitleLines({"Lab A", "Sensor Name : x "});
    editHeader("");
    EXPECT_TRUE(Form1->Chart1->titleLines().isEmpty());
    EXPECT_EQ(commentLines(), numbered("Comment", 0, 10));
    LoadDevices();
    EXPECT_TRUE(ProgramRec.Comment.isEmpty());
}

TEST_F(Dressing, HeaderWithoutStatusFileStillTitlesTheChart) {
    QFile::remove(folder.path() + DeviceStatusFileName);
    editHeader("Only here");
    EXPECT_EQ(Form1->Chart1->titleLines(), QStringList{"Only here"});
    EXPECT_FALSE(QFile::exists(folder.path() + DeviceStatusFileName));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Dressing, NotesAreAddedUnderTheChartUntilTheNextRedraw) {
    folder.writeLines("96/Temp_b0.rep", workedExample());
    Form1->OpenMyFile(folder.path() + "96/Temp_b0.rep");
    const QStringList foot = Form1->Chart1->footLines();
    inputs.answers = {"Door opened at 10"}; // then cancelled: the default comes back
    item("AddComment1")->trigger();
    item("AddComment1")->trigger();
    ASSERT_EQ(inputs.calls.size(), 2u);
    EXPECT_EQ(inputs.calls[0].caption, "Add Comment");
    EXPECT_EQ(inputs.calls[0].prompt, "");
    EXPECT_EQ(inputs.calls[0].defaultText, "Note:");
    EXPECT_EQ(Form1->Chart1->footLines(), QStringList(foot) << "Door opened at 10"
                                                            << "Note:");
    Form1->Btn_Back->click(); // a month step redraws the foot
    EXPECT_EQ(Form1->Chart1->footLines(), foot);
}

TEST_F(Dressing, BackgroundPictureChosenRefusedOrRemoved) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString good = folder.path() + "lab.png";
    ASSERT_TRUE(image.save(good));
    folder.write("broken.jpg", "not a picture");

    dialogs.answers = {good};
    item("backimage1")->trigger();
    EXPECT_EQ(dialogs.calls.back().kind, FileDialogKind::OpenPicture);
    EXPECT_TRUE(Form1->Chart1->hasBackgroundPicture());
    EXPECT_TRUE(status().contains("picfile = " + good));
    EXPECT_TRUE(boxes.boxes.empty());

    // A file the loader cannot read: the error, and the picture and setting stay.
    dialogs.answers = {folder.path() + "broken.jpg"};
    item("backimage1")->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_TRUE(Form1->Chart1->hasBackgroundPicture());
    EXPECT_TRUE(status().contains("picfile = " + good));

    // Cancelled: the picture goes and the next start loads none.
    item("backimage1")->trigger();
    EXPECT_FALSE(Form1->Chart1->hasBackgroundPicture());
    EXPECT_TRUE(status().contains("picfile = "));
    EXPECT_FALSE(status().contains("picfile = " + good));
    LoadDevices();
    EXPECT_TRUE(ProgramRec.picFileName.isEmpty());
}

TEST_F(Dressing, AboutBoxLinksOpenTheSiteAndStartTheMailProgram) {
    std::vector<std::pair<ShellKind, QString>> opened;
    bool started = true;
    SetShellHook([&](ShellKind kind, const QString& target) {
        opened.emplace_back(kind, target);
        return kind == ShellKind::Url || started;
    });
    EXPECT_EQ(AboutBox->windowTitle(), "Help");
    EXPECT_FALSE(AboutBox->Label_site->text().isEmpty());
    EXPECT_FALSE(AboutBox->Label_mail->text().isEmpty());

    QTest::mouseClick(AboutBox->Label_site, Qt::LeftButton);
    QTest::mouseClick(AboutBox->Label_mail, Qt::LeftButton);
    item("site1")->trigger();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].first, ShellKind::Url);
    EXPECT_TRUE(opened[0].second.startsWith("https://"));
    EXPECT_EQ(opened[1], std::make_pair(ShellKind::Program, folder.path() + "Quillet"));
    EXPECT_EQ(opened[2], opened[0]);
    EXPECT_TRUE(boxes.boxes.empty());

    started = false; // no Quillet
    QTest::mouseClick(AboutBox->Label_mail, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("برنامه ارسال ایمیل را پیدا نمی کنم")});
}

TEST_F(Dressing, AboutBoxLinksTurnRedUnderTheMouse) {
    for (QLabel* label : {AboutBox->Label_site, AboutBox->Label_mail}) {
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_TRUE(label->font().bold() && label->font().underline());
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(label, &enter);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
}

TEST_F(Dressing, AboutBoxShownFromTheMenuClosesWithOK) {
    QTimer::singleShot(0, [] { AboutBox->OKButton->click(); });
    item("About1")->trigger();
    EXPECT_FALSE(AboutBox->isVisible());
    EXPECT_EQ(AboutBox->result(), QDialog::Accepted);
}
