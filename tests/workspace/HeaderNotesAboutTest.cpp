// The chart's header editor, notes under the chart, the background picture and the about box.
#include "AboutBox.h"
#include "ClassicEdition.h"
#include "DeviceTable.h"
#include "Dialogs.h"
#include "HeaderEditor.h"
#include "MainWindow.h"
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "ReportFixtures.h"
#include "Shell.h"
#include "TavrinApp.h"
#include "TavrinTest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Each test starts with a status file holding one device line and "refresh = 5", with the
// program's windows built over it. The file-dialog and input-box recorders live for the whole
// test, so a dialog with no queued answer cancels.
class Dressing : public TavrinTest {
  protected:
    void SetUp() override {
        TavrinTest::SetUp();
        folder.writeLines(DeviceStatusFileName, {"device  =Store,COM3,Temp,,,,a,T,x,", "refresh = 5"});
        CreateTavrinWindows({});
    }
    void TearDown() override {
        DestroyTavrinWindows();
        // Cleared after the windows are gone, because a test's shell hook captures that test's
        // locals by reference.
        SetShellHook({});
        TavrinTest::TearDown();
    }
    // Looks the action up by name; an unknown name gives a null pointer.
    QAction* item(const char* name) const { return mainWindow->MenuItems.value(QLatin1String(name)); }
    QStringList status() const { return folder.readLines(DeviceStatusFileName); }
    // filter() is case-sensitive here, so lower-case "comment" lines from an earlier installation
    // are not counted.
    QStringList commentLines() const { return status().filter("Comment"); }
    // Confirms the header editor with memo text, as a user would, through the menu; false when
    // the editor stayed open (it is then closed).
    bool editHeader(const QString& memoText) {
        bool closed = true;
        // The timer fires from the event loop that runs while the menu item's trigger shows the
        // editor. memoShown keeps what the editor showed before the memo is replaced.
        QTimer::singleShot(0, [&] {
            memoShown = headerEditor->headerMemo->toPlainText();
            headerEditor->headerMemo->setPlainText(memoText);
            headerEditor->OK->click();
            // An OK that refuses the text leaves the editor shown; reject() closes it so that
            // trigger() can return, and false reports the refusal.
            closed = !headerEditor->isVisible();
            if (!closed) headerEditor->reject();
        });
        item("EditComment1")->trigger();
        return closed;
    }
    // Quits and starts the program again over the same folder.
    void restart() {
        DestroyTavrinWindows();
        ResetDeviceTable();
        // The device table is emptied between the two steps, so the new windows load the devices
        // from the file alone, as at a fresh start.
        CreateTavrinWindows({});
    }

    FileDialogRecorder dialogs;
    InputBoxRecorder inputs;
    QString memoShown;
};

// Example: numbered("Comment", 3, 10) gives the eight lines "Comment3 = " to "Comment10 = ", each
// empty after the "=" when no value is given.
QStringList numbered(const QString& prefix, int from, int to, const QString& value = {}) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("%1%2 = %3").arg(prefix).arg(i).arg(value.isNull() ? QString() : value);
    return out;
}
} // namespace

// A single trailing newline adds no line, "\n" alone is one empty line, and "" is no lines at all.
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

TEST_F(Dressing, HeaderOfThreeLinesIsUsedAtOnceAndComesBackAfterARestart) {
    Settings.Comment = {"Old"};
    EXPECT_TRUE(editHeader("Lab A\nRoom 2\nFridge"));
    const QStringList header{"Lab A", "Room 2", "Fridge"};
    EXPECT_EQ(memoShown, "Old");
    // The file always holds Comment0 to Comment10: here three filled lines followed by eight empty
    // ones.
    EXPECT_EQ(commentLines(), QStringList({"Comment0 = Lab A", "Comment1 = Room 2", "Comment2 = Fridge"})
                                  << numbered("Comment", 3, 10));
    EXPECT_EQ(mainWindow->reportChart->titleLines(), header);
    EXPECT_EQ(Settings.Comment, header);

    // Reopened, the editor shows the new lines, and OK again keeps them.
    const QStringList saved = status();
    EXPECT_TRUE(editHeader(memoShown));
    EXPECT_EQ(memoShown, "Lab A\nRoom 2\nFridge");
    // Confirming the same text again leaves every line of the file as it was.
    EXPECT_EQ(status(), saved);
    // A file opened afterwards is titled with them.
    folder.writeLines("96/Temp_a0.rep", workedExample());
    mainWindow->OpenDataFile(folder.path() + "96/Temp_a0.rep");
    // Opening a data file keeps the header and adds the sensor's line after it.
    EXPECT_EQ(mainWindow->reportChart->titleLines(), QStringList(header) << "Sensor Name : Temp_a0 ");

    restart();
    EXPECT_EQ(Settings.Comment, header);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Dressing, AShorterHeaderLeavesNoOldLineBehind) {
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many << QStringLiteral("line %1").arg(i);
    editHeader(many.join('\n'));
    // Twelve lines go past Comment10, so the file grows to Comment11.
    EXPECT_EQ(commentLines().size(), 12);
    EXPECT_EQ(commentLines().last(), "Comment11 = line 11");

    editHeader("first\nsecond");
    // Two filled lines plus nine empty ones (Comment2 to Comment10) make eleven, so the old
    // Comment11 line is gone.
    EXPECT_EQ(commentLines(), QStringList({"Comment0 = first", "Comment1 = second"})
                                  << numbered("Comment", 2, 10));
    restart();
    EXPECT_EQ(Settings.Comment, QStringList({"first", "second"}));
}

// Header lines with the words and signs that settings and device lines are made of.
TEST_F(Dressing, EveryLineTheEditorAcceptsComesBackAfterARestart) {
    // Commas, "=", parentheses, the word "device" and right-to-left text. After a restart each
    // must come back unchanged, and none may be read as a device or settings line.
    const QStringList header{"Cold device room", "Lab (A), north = wing", "device 2 = spare",
                             QStringLiteral("اتاق سرد (۲)، دما = ۴")};
    EXPECT_TRUE(editHeader(header.join('\n')));
    restart();
    EXPECT_EQ(Settings.Comment, header);
    EXPECT_EQ(mainWindow->deviceChooser->count(), 1); // the device line still loads, and only it
    EXPECT_EQ(deviceTable[0].Name, "Store");
    EXPECT_EQ(Settings.refresh, 5);
    // Shown again and confirmed unchanged, nothing is lost.
    const QStringList saved = status();
    EXPECT_TRUE(editHeader(header.join('\n')));
    EXPECT_EQ(memoShown, header.join('\n'));
    EXPECT_EQ(status(), saved);
    EXPECT_TRUE(boxes.boxes.empty());
}

// An empty line, or blanks at either end, would not come back: OK names the line and stores nothing.
TEST_F(Dressing, LinesTheFileCannotHoldAreRefusedByName) {
    const struct {
        const char* memo;
        int line;
        const char* shown; // the line's text in the message, when it has one
    } cases[] = {
        {"Lab A\n\nRoom 2", 2, nullptr},
        {"Lab A\n   ", 2, nullptr},
        {"  Lab A\nRoom 2", 1, "  Lab A"},
        {"Lab A\nRoom 2 ", 2, "Room 2 "},
    };
    Settings.Comment = {"Old"};
    mainWindow->reportChart->setTitleLines({"Old"});
    const QByteArray before = folder.read(DeviceStatusFileName);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        boxes.boxes.clear();
        // Each memo must keep the editor open and raise one box that gives the 1-based number of
        // the refused line.
        EXPECT_FALSE(editHeader(QString::fromUtf8(c.memo)));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(boxes.boxes[0].text.contains(QString::number(c.line)));
        if (c.shown) {
            EXPECT_TRUE(boxes.boxes[0].text.contains(QString::fromUtf8(c.shown)));
        }
        // After each refusal the file's bytes, Settings.Comment and the chart title are all
        // exactly as before.
        EXPECT_EQ(folder.read(DeviceStatusFileName), before);
        EXPECT_EQ(Settings.Comment, QStringList{"Old"});
        EXPECT_EQ(mainWindow->reportChart->titleLines(), QStringList{"Old"});
    }
}

// A file from an earlier installation adds its header with lower-case keys without numbers.
TEST_F(Dressing, HeaderOfAnEarlierInstallationIsNotDoubled) {
    // Old-style lower-case "comment" keys without numbers, placed among the other lines.
    folder.writeLines(DeviceStatusFileName, {"device  =Store,COM3,Temp,,,,a,T,x,", "comment = Lab A",
                                             "refresh = 5", "comment = North"});
    restart();
    const QStringList header{"Lab A", "North"};
    ASSERT_EQ(Settings.Comment, header);
    EXPECT_TRUE(editHeader(header.join('\n')));
    EXPECT_EQ(memoShown, header.join('\n'));
    restart();
    EXPECT_EQ(Settings.Comment, header);
    // "omment" matches both spellings. Eleven means only Comment0 to Comment10 are left and the
    // lower-case lines did not survive the save.
    EXPECT_EQ(status().filter("omment").size(), 11);
}

TEST_F(Dressing, EmptyHeaderLeavesTheChartWithoutTitle) {
    Settings.Comment = {"Lab A"};
    mainWindow->reportChart->setTitleLines({"Lab A", "Sensor Name : x "});
    // An empty memo clears all eleven keys and the chart's whole title, its sensor line included.
    editHeader("");
    EXPECT_TRUE(mainWindow->reportChart->titleLines().isEmpty());
    EXPECT_EQ(commentLines(), numbered("Comment", 0, 10));
    LoadDevices();
    EXPECT_TRUE(Settings.Comment.isEmpty());
}

TEST_F(Dressing, HeaderWithoutStatusFileStillTitlesTheChart) {
    // Without a status file the header still reaches the chart, but no file is made and no box is
    // raised.
    QFile::remove(folder.path() + DeviceStatusFileName);
    editHeader("Only here");
    EXPECT_EQ(mainWindow->reportChart->titleLines(), QStringList{"Only here"});
    EXPECT_FALSE(QFile::exists(folder.path() + DeviceStatusFileName));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Dressing, NotesAreAddedUnderTheChartUntilTheNextRedraw) {
    folder.writeLines("96/Temp_b0.rep", workedExample());
    mainWindow->OpenDataFile(folder.path() + "96/Temp_b0.rep");
    const QStringList foot = mainWindow->reportChart->footLines();
    // One answer for each of the two triggers. The second answer equals the box's default text, as
    // if it were confirmed unchanged.
    inputs.answers = {"Door opened at 10", "Note:"};
    item("AddComment1")->trigger();
    item("AddComment1")->trigger();
    ASSERT_EQ(inputs.calls.size(), 2u);
    EXPECT_EQ(inputs.calls[0].caption, "Add Comment");
    EXPECT_EQ(inputs.calls[0].prompt, "");
    EXPECT_EQ(inputs.calls[0].defaultText, "Note:");
    EXPECT_EQ(mainWindow->reportChart->footLines(), QStringList(foot) << "Door opened at 10"
                                                                      << "Note:");
    // Redrawing the chart drops every added note and gives back the foot as it was before them.
    mainWindow->previousMonthButton->click(); // a month step redraws the foot
    EXPECT_EQ(mainWindow->reportChart->footLines(), foot);
}

TEST_F(Dressing, BackgroundPictureChosenOrRefusedStaysForTheNextStart) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString good = folder.path() + "lab.png";
    ASSERT_TRUE(image.save(good));
    // Text bytes under a picture name, so the image loader fails on them.
    folder.write("broken.jpg", "not a picture");

    dialogs.answers = {good};
    item("backimage1")->trigger();
    EXPECT_EQ(dialogs.calls.back().kind, FileDialogKind::OpenPicture);
    EXPECT_TRUE(mainWindow->reportChart->hasBackgroundPicture());
    EXPECT_TRUE(status().contains("picfile = " + good));
    EXPECT_TRUE(boxes.boxes.empty());

    // A file the loader cannot read: the error, and the picture and setting stay.
    dialogs.answers = {folder.path() + "broken.jpg"};
    item("backimage1")->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_TRUE(mainWindow->reportChart->hasBackgroundPicture());
    EXPECT_TRUE(status().contains("picfile = " + good));

    // The next start loads it again.
    restart();
    EXPECT_EQ(Settings.pictureFileName, good);
    EXPECT_TRUE(mainWindow->reportChart->hasBackgroundPicture());

    // The picture dialog's no-picture button takes it away, also for the next start.
    dialogs.answers = {QString()};
    item("backimage1")->trigger();
    EXPECT_FALSE(dialogs.calls.back().noFileText.isEmpty());
    EXPECT_FALSE(mainWindow->reportChart->hasBackgroundPicture());
    EXPECT_FALSE(status().join('|').contains(good));
    restart();
    EXPECT_TRUE(Settings.pictureFileName.isEmpty());
    EXPECT_FALSE(mainWindow->reportChart->hasBackgroundPicture());
    // Over the whole test, the only box is the error from the broken file.
    EXPECT_TRUE(boxes.boxes.size() == 1u) << boxes.texts().join('|').toStdString();
}

// The picture dialog itself: its no-picture button confirms with no file, its Cancel cancels.
TEST(PictureDialog, NoPictureButtonConfirmsWithNoFile) {
    // The fields are the kind, an empty second field, the name filter and the text of the no-file
    // button.
    const FileDialogCall call{FileDialogKind::OpenPicture, QString(), QStringLiteral("Pictures (*.png)"),
                              QStringLiteral("بدون تصویر پس زمینه")};
    // An empty hook lets the real dialog run; the recorded hook is put back at the end.
    const FileDialogHook previous = SetFileDialogHook({}); // the real dialog
    for (const bool none : {true, false}) {
        QString chosen = QStringLiteral("unchanged");
        // Runs inside the dialog's modal loop, where activeModalWidget() is the dialog.
        QTimer::singleShot(0, [none] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            auto* button = dialog->findChild<QPushButton*>(QStringLiteral("NoFileButton"));
            ASSERT_TRUE(button);
            EXPECT_EQ(button->text(), QStringLiteral("بدون تصویر پس زمینه"));
            if (none)
                button->click();
            else
                dialog->reject();
        });
        // Returns true only through the no-file button, which also empties chosen; reject() leaves
        // chosen as it was.
        EXPECT_EQ(RunFileDialog(call, &chosen), none);
        EXPECT_EQ(chosen, none ? QString() : QStringLiteral("unchanged"));
    }
    SetFileDialogHook(previous);
}

// Cancel in the note box and in the picture dialog changes nothing: not the chart, not the
// settings, not the data file.
class CancelDressing : public Dressing, public ::testing::WithParamInterface<bool> {
  protected:
    // The parameter picks the edition. It is installed in the constructor, which gtest runs before
    // SetUp builds the windows.
    CancelDressing() { useEdition(GetParam() ? ClassicEditionInstance() : TavrinEdition()); }
};

TEST_P(CancelDressing, CancelChangesNothing) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString picture = folder.path() + "lab.png";
    ASSERT_TRUE(image.save(picture));
    dialogs.answers = {picture};
    item("backimage1")->trigger();
    folder.writeLines("96/Temp_a0.rep", workedExample());
    mainWindow->OpenDataFile(folder.path() + "96/Temp_a0.rep");
    const QStringList foot = mainWindow->reportChart->footLines();
    const QByteArray settings = folder.read(DeviceStatusFileName);
    const QByteArray data = folder.read("96/Temp_a0.rep");

    // No input answer is queued and the single picture answer is already used, so both the note
    // box and the picture dialog cancel.
    item("AddComment1")->trigger(); // no answer queued: cancelled
    item("backimage1")->trigger();
    // The single input call shows that the note box was really shown before it was cancelled.
    EXPECT_EQ(inputs.calls.size(), 1u);
    EXPECT_EQ(mainWindow->reportChart->footLines(), foot);
    EXPECT_TRUE(mainWindow->reportChart->hasBackgroundPicture());
    EXPECT_EQ(folder.read(DeviceStatusFileName), settings);
    EXPECT_EQ(folder.read("96/Temp_a0.rep"), data);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('|').toStdString();
    restart();
    EXPECT_EQ(Settings.pictureFileName, picture);
}

INSTANTIATE_TEST_SUITE_P(Programs, CancelDressing, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Classic" : "Tavrin"; });

TEST_F(Dressing, AboutBoxLinksOpenTheSiteAndStartTheMailProgram) {
    std::vector<std::pair<ShellKind, QString>> opened;
    bool started = true;
    // Opening a URL always succeeds; starting a program succeeds only while started is true.
    SetShellHook([&](ShellKind kind, const QString& target) {
        opened.emplace_back(kind, target);
        return kind == ShellKind::Url || started;
    });
    EXPECT_EQ(aboutBox->windowTitle(), "Help");
    EXPECT_FALSE(aboutBox->siteLink->text().isEmpty());
    EXPECT_FALSE(aboutBox->mailLink->text().isEmpty());

    QTest::mouseClick(aboutBox->siteLink, Qt::LeftButton);
    QTest::mouseClick(aboutBox->mailLink, Qt::LeftButton);
    item("site1")->trigger();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].first, ShellKind::Url);
    EXPECT_TRUE(opened[0].second.startsWith("https://"));
    // The mail link starts a program from the program folder rather than opening a URL.
    EXPECT_EQ(opened[1], std::make_pair(ShellKind::Program, folder.path() + "Quillet"));
    // The menu's site item opens the same URL as the site link.
    EXPECT_EQ(opened[2], opened[0]);
    EXPECT_TRUE(boxes.boxes.empty());

    started = false; // no Quillet
    // Once the program cannot be started, the mail link raises exactly one box.
    QTest::mouseClick(aboutBox->mailLink, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("برنامه ارسال ایمیل را پیدا نمی کنم")});
}

TEST_F(Dressing, AboutBoxLinksTurnRedUnderTheMouse) {
    for (QLabel* label : {aboutBox->siteLink, aboutBox->mailLink}) {
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_TRUE(label->font().bold() && label->font().underline());
        // The enter and leave events are sent straight to the label, with no real mouse movement.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(label, &enter);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
}

TEST_F(Dressing, AboutBoxShownFromTheMenuClosesWithOK) {
    // Clicks OK from inside the modal loop that the menu item starts, so trigger() returns with
    // the box accepted.
    QTimer::singleShot(0, [] { aboutBox->okButton->click(); });
    item("About1")->trigger();
    EXPECT_FALSE(aboutBox->isVisible());
    EXPECT_EQ(aboutBox->result(), QDialog::Accepted);
}
