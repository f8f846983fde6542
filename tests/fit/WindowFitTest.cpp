// Every window of the four programs on a small lab screen: this binary runs once on a 1024x768
// screen and once on a 1400x900 screen at 1.5 times scale (see tests/CMakeLists.txt).
#include "AboutBox.h"
#include "AllSettingsPage.h"
#include "ChartTexts.h"
#include "ClassicApp.h"
#include "CommWindow.h"
#include "DeviceTable.h"
#include "Dialogs.h"
#include "HeaderEditor.h"
#include "MainWindow.h"
#include "MessageList.h"
#include "MonitorMonthPages.h"
#include "OnlineMonitor.h"
#include "OnlineMonitorWindow.h"
#include "ProgressDialog.h"
#include "ReadDialog.h"
#include "ReportChartView.h"
#include "TavrinApp.h"
#include "TavrinTest.h"
#include "platform/EventWait.h"
#include "tools/brannic/BrannicWindow.h"
#include "tools/carvex/CarvexWindow.h"

#include <QApplication>
#include <QChart>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {
QRect screenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

std::string describe(const QRect& r) {
    return QStringLiteral("%1x%2 at %3,%4")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x())
        .arg(r.y())
        .toStdString();
}

// Shown as its program shows it, the window's frame lies on the screen.
void ExpectFits(QWidget* window) {
    ASSERT_TRUE(window);
    window->show();
    QApplication::processEvents();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(screenArea().contains(frame))
        << window->objectName().toStdString() << ": " << describe(frame) << " on " << describe(screenArea());
}

// With every tab of a page control in front in turn (the largest page decides the size).
void ExpectFitsWithEachTab(QWidget* window, QTabWidget* tabs) {
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        tabs->setCurrentIndex(i);
        ExpectFits(window);
        window->hide();
    }
}

// One program's windows over a device list whose sensors have names, so that the monitor's
// legend carries them.
class ProgramOpen : public TavrinTest {
  protected:
    // TavrinClassic's start installs its edition; Tavrin's is back after the test.
    ProgramOpen() { useEdition(TavrinEdition()); }
    void open(bool classic) {
        classic_ = classic;
        folder.writeLines(QStringLiteral("DeviceStatus.txt"),
                          {QStringLiteral("device  =Cold room,COM3,Freezer 1,Freezer 2,Humidity,Door,a,T,,"),
                           QStringLiteral("device  =Store,192.168.1.20,Shelf top,Shelf low,,,b,T,lan,"),
                           QStringLiteral("device  =Lab,COM4,Incubator,Bench,Fridge,Hall,c,T,,")});
        if (classic_)
            CreateClassicWindows({});
        else
            CreateTavrinWindows({});
    }
    void close() {
        if (classic_)
            DestroyClassicWindows();
        else
            DestroyTavrinWindows();
    }
    // The main window as the program opens it: the whole screen.
    void showMain() {
        mainWindow->setGeometry(screenArea());
        mainWindow->showMaximized();
        ExpectFits(mainWindow);
    }

    bool classic_ = false;
};

class ProgramWindows : public ProgramOpen, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ProgramOpen::SetUp();
        open(GetParam());
    }
    void TearDown() override {
        close();
        ProgramOpen::TearDown();
    }
    bool classic() const { return GetParam(); }
};

class ClassicWindows : public ProgramOpen {
  protected:
    void SetUp() override {
        ProgramOpen::SetUp();
        open(true);
    }
    void TearDown() override {
        close();
        ProgramOpen::TearDown();
    }
};

TEST_P(ProgramWindows, MainWindowAndDialogsFit) {
    showMain();
    for (QWidget* w :
         std::initializer_list<QWidget*>{aboutBox, readDialog, headerEditor, progressDialog, messageList}) {
        ExpectFits(w);
        w->hide();
    }
}

TEST_P(ProgramWindows, CommunicationWindowFitsWithEveryPageInFront) {
    showMain();
    ExpectFitsWithEachTab(commWindow, commWindow->pageTabs);
    if (auto* sub = commWindow->findChild<QTabWidget*>(QStringLiteral("PageControl2")))
        ExpectFitsWithEachTab(commWindow, sub);
    commWindow->pageTabs->setCurrentIndex(0);
    ExpectFits(commWindow);
    const QRect add(commWindow->addDeviceButton->mapToGlobal(QPoint(0, 0)),
                    commWindow->addDeviceButton->size());
    EXPECT_TRUE(screenArea().contains(add)) << describe(add);
}

// The read dialog and the communication window open over the main window, not in a corner.
TEST_P(ProgramWindows, DialogsOpenCentredOnTheMainWindow) {
    mainWindow->setGeometry(screenArea().adjusted(30, 20, -30, -20));
    mainWindow->show();
    QApplication::processEvents();
    for (QWidget* w : std::initializer_list<QWidget*>{readDialog, commWindow}) {
        if (w == commWindow)
            mainWindow->extendedConfigClick(); // the menu item
        else
            w->show();
        QApplication::processEvents();
        const QPoint off = w->frameGeometry().center() - mainWindow->frameGeometry().center();
        EXPECT_LE(off.manhattanLength(), 2)
            << w->objectName().toStdString() << " " << describe(w->frameGeometry());
        w->hide();
    }
}

// The monitor fills the screen, and every day of the month is labelled in full.
TEST_P(ProgramWindows, OnlineMonitorFitsAndLabelsEveryDay) {
    showMain();
    onlineMonitorWindow->setGeometry(screenArea());
    ExpectFits(onlineMonitorWindow);
    EXPECT_EQ(CutLabels(onlineMonitorWindow->monitorChart), QStringList());
    onlineMonitorWindow->pollTimer->stop();
    onlineMonitorWindow->hide();
}

// A silent logger's sensors show the no-signal text in the legend: the text is shown whole,
// and every day of the month is still labelled in full.
TEST_P(ProgramWindows, OnlineMonitorLabelsEveryDayWhileLoggersAreSilent) {
    showMain();
    const MonitorLink saved = OnlineLink();
    OnlineLink() = MonitorLink(); // every poll times out
    onlineMonitorWindow->setGeometry(screenArea());
    ExpectFits(onlineMonitorWindow);
    onlineMonitorWindow->pollTimer->stop();
    StopFlag = 0;
    FirstScan = true;
    onlineMonitorWindow->pollTimerTimeout();
    onlineMonitorWindow->pollTimer->stop();
    QApplication::processEvents();
    OnlineLink() = saved;
    const QString silent = OnlineMonitorWindow::NoSignalText().trimmed();
    int titles = 0;
    const QStringList drawn = ShownTexts(onlineMonitorWindow->monitorChart);
    for (int i = 0; i < MonitorSeriesCount; ++i) {
        if (!onlineMonitorWindow->SeriesActive(i)) continue;
        const QString title = onlineMonitorWindow->SeriesTitle(i);
        ASSERT_TRUE(title.contains(silent)) << title.toStdString();
        ++titles;
        EXPECT_TRUE(drawn.contains(title.simplified()))
            << title.toStdString() << " in " << drawn.join(" | ").toStdString();
    }
    EXPECT_EQ(titles, 10);
    EXPECT_EQ(CutLabels(onlineMonitorWindow->monitorChart), QStringList());
    onlineMonitorWindow->hide();
}

// The foot of a chart: the text item holding its lines, in the view's coordinates.
QRect FootOnView(ReportChartView* view, const QString& line) {
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->toPlainText().contains(line)) {
            QRectF inScene = text->sceneBoundingRect();
            // The document's own margin is blank; the text is what must show.
            const qreal margin = text->document()->documentMargin();
            inScene.adjust(0, margin, 0, -margin);
            return view->mapFromScene(inScene).boundingRect();
        }
    return {};
}

// The chart's panel: its background, the largest rectangle drawn in the scene.
QRect PanelOnView(ReportChartView* view) {
    QRectF largest;
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* rect = dynamic_cast<QGraphicsRectItem*>(item); rect && rect->isVisible())
            if (const QRectF r = rect->sceneBoundingRect();
                r.width() * r.height() > largest.width() * largest.height())
                largest = r;
    return view->mapFromScene(largest).boundingRect();
}

// The date line and the notes under the main window's chart stay inside it.
TEST_P(ProgramWindows, ChartFootWithNotesStaysInsideTheChart) {
    showMain();
    mainWindow->pageTabs->setCurrentWidget(mainWindow->chartTab);
    QApplication::processEvents();
    ReportChartView* chart = mainWindow->reportChart;
    chart->setFootLines(chart->footLines() << QStringLiteral("Note one") << QStringLiteral("یادداشت"));
    QApplication::processEvents();
    const QRect foot = FootOnView(chart, QStringLiteral("یادداشت"));
    ASSERT_FALSE(foot.isEmpty());
    EXPECT_EQ(CutLabels(chart), QStringList());
    const QRect panel = PanelOnView(chart);
    EXPECT_TRUE(panel.contains(foot)) << describe(foot) << " in " << describe(panel);
}

// The settings picture is scaled in proportion to its place, which changes with the window and
// with the alarm group beside it; it is never cut.
TEST_P(ProgramWindows, SettingsPictureScalesInProportion) {
    showMain();
    mainWindow->pageTabs->setCurrentWidget(mainWindow->settingsTab);
    QApplication::processEvents();
    const QSize original = QPixmap(QStringLiteral(":/resources/settings.jpg")).size();
    ASSERT_FALSE(original.isEmpty());
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        if (step == 1) mainWindow->showAlarmSettingsClick();
        if (step == 2) mainWindow->resize(mainWindow->minimumSize().expandedTo(screenArea().size() * 3 / 4));
        QApplication::processEvents();
        const QSize room = mainWindow->pictureLabel->contentsRect().size();
        const QSize shown = mainWindow->pictureLabel->pixmap().size();
        EXPECT_TRUE(shown.width() <= room.width() && shown.height() <= room.height())
            << shown.width() << "x" << shown.height() << " in " << room.width() << "x" << room.height();
        EXPECT_TRUE(shown.width() >= room.width() - 1 || shown.height() >= room.height() - 1);
        EXPECT_NEAR(double(shown.width()) / shown.height(), double(original.width()) / original.height(),
                    0.02);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramWindows, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "TavrinClassic" : "Tavrin"; });

class ToolWindows : public ProgramTest {};

TEST_F(ToolWindows, CarvexFits) {
    const QString old = QDir::currentPath();
    QDir::setCurrent(folder.path());
    {
        carvex::CarvexWindow form;
        form.readTimer->stop();
        ExpectFits(&form);
    }
    QDir::setCurrent(old);
}

TEST_F(ToolWindows, BrannicFits) {
    brannic::BrannicWindow form;
    form.lanReadTimer->stop();
    ExpectFits(&form);
}

// The earlier build's monitor shows which month it is: the foot "Date: y / m" is not covered by
// the month and print buttons, which keep clear of the screen's edges.
TEST_F(ClassicWindows, MonthInTheFootStaysReadable) {
    showMain();
    onlineMonitorWindow->setGeometry(screenArea());
    ExpectFits(onlineMonitorWindow);
    onlineMonitorWindow->pollTimer->stop();
    MonitorMonthPages* pages = MonitorMonthPagesOf(onlineMonitorWindow);
    ASSERT_NE(pages, nullptr);
    pages->showPreviousMonth();
    QApplication::processEvents();
    const QRect foot = FootOnView(onlineMonitorWindow->monitorChart, QStringLiteral("Date:"));
    ASSERT_FALSE(foot.isEmpty());
    const QRect footInWindow(
        onlineMonitorWindow->monitorChart->viewport()->mapTo(onlineMonitorWindow, foot.topLeft()),
        foot.size());
    EXPECT_TRUE(onlineMonitorWindow->rect().contains(footInWindow)) << describe(footInWindow);
    for (QPushButton* b : {pages->previousMonthButton, pages->nextMonthButton, pages->printButton}) {
        const QRect button(b->mapTo(onlineMonitorWindow, QPoint(0, 0)), b->size());
        EXPECT_FALSE(button.intersects(footInWindow))
            << b->objectName().toStdString() << " " << describe(button) << " over " << describe(footInWindow);
        EXPECT_TRUE(onlineMonitorWindow->rect().contains(button)) << b->objectName().toStdString();
        // Clear of the screen's edges, on which the monitor lies.
        const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_TRUE(screenArea().adjusted(4, 4, -4, -4).contains(onScreen))
            << b->objectName().toStdString() << " " << describe(onScreen) << " on " << describe(screenArea());
    }
    onlineMonitorWindow->hide();
}

// The all-settings grid shows all seven rows, and the row titles whole.
TEST_F(ClassicWindows, AllSettingsGridShowsEveryRowAndTitle) {
    showMain();
    commWindow->pageTabs->setCurrentWidget(allSettingsPage);
    allSettingsPage->FillLabels();
    ExpectFits(commWindow);
    QTableWidget* grid = allSettingsPage->settingsGrid;
    const int last = grid->rowCount() - 1;
    EXPECT_LE(grid->rowViewportPosition(last) + grid->rowHeight(last), grid->viewport()->height());
    EXPECT_GE(grid->rowViewportPosition(0), 0);
    for (int r = 1; r <= last; ++r) {
        const QString title = grid->item(r, 0)->text();
        EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(title)) << title.toStdString();
    }
    commWindow->hide();
}

// A small dialog shows its whole title, "داده برداری از دستگاه" and not "داده بر … دستگاه". Under
// openbox, as measured, a title needs its width in the bold title font and five title-bar heights:
// the bar centres it between the window icon and three buttons.
class SmallDialogs : public ProgramOpen, public ::testing::WithParamInterface<Qt::LayoutDirection> {
  protected:
    void SetUp() override {
        ProgramOpen::SetUp();
        QApplication::setLayoutDirection(GetParam());
        open(false);
    }
    void TearDown() override {
        close();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        ProgramOpen::TearDown();
    }
    static void ExpectWholeTitle(QWidget* window) {
        window->show();
        QApplication::processEvents();
        QString title = window->windowTitle();
        if (title.isEmpty()) title = QGuiApplication::applicationDisplayName();
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const int needed = QFontMetrics(font).horizontalAdvance(title) +
                           5 * window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        EXPECT_GE(window->width(), needed) << title.toStdString();
        window->hide();
    }
};

TEST_P(SmallDialogs, ShowTheirWholeTitle) {
    showMain();
    readDialog->SetReadMode();
    ExpectWholeTitle(readDialog);
    readDialog->SetEraseMode();
    ExpectWholeTitle(readDialog);
    for (QWidget* w : std::initializer_list<QWidget*>{headerEditor, aboutBox, progressDialog, messageList})
        ExpectWholeTitle(w);
    const InputBoxCall inputs[] = {
        {QStringLiteral("Enter Device ID"), QStringLiteral("ای دی دستگاه را وارد کنید"), QStringLiteral("a")},
        {QStringLiteral("Add Comment"), QString(), QString()},
        {QStringLiteral("افزودن توضیحات به نمودار"), QString(), QString()},
    };
    for (const InputBoxCall& call : inputs)
        ExpectWholeTitle(MakeInputBox(call, mainWindow).get());
    const BoxCall boxes[] = {
        {BoxKind::Message, QStringLiteral("Time Out"), btnOK},
        {BoxKind::Error, QStringLiteral("OK"), btnOK},
        {BoxKind::Warning, QStringLiteral("?"), btnOK | btnCancel},
    };
    for (const BoxCall& call : boxes)
        ExpectWholeTitle(MakeMessageBox(call, mainWindow).get());
}

INSTANTIATE_TEST_SUITE_P(Directions, SmallDialogs, ::testing::Values(Qt::RightToLeft, Qt::LeftToRight),
                         [](const auto& info) {
                             return info.param == Qt::RightToLeft ? "RightToLeft" : "LeftToRight";
                         });

TEST(PlatformDialogs, FileDialogFits) {
    for (FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
        const std::unique_ptr<QFileDialog> dialog =
            MakeFileDialog({kind, QString(), QStringLiteral("PDF (*.pdf)")}, nullptr);
        ExpectFits(dialog.get());
        dialog->hide();
    }
}

// Every column of the file list shows whole, the date of a file included, in a folder with a
// file in it.
TEST(PlatformDialogs, FileDialogShowsEveryColumnWhole) {
    TempProgramFolder folder;
    folder.writeLines(QStringLiteral("Temp_b0.rep"), {QStringLiteral("x")});
    for (FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
        SCOPED_TRACE(int(kind));
        const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(
            {kind, folder.path() + QStringLiteral("x.rep"), QStringLiteral("QLX report file (*.rep)")},
            nullptr);
        dialog->setViewMode(QFileDialog::Detail);
        ExpectFits(dialog.get());
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(view);
        ASSERT_TRUE(WaitUntil([&] { return view->model()->rowCount(view->rootIndex()) > 0; }, 3000));
        QApplication::processEvents();
        const QHeaderView* header = view->header();
        const QModelIndex file = view->model()->index(0, 0, view->rootIndex());
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            const QString heading = view->model()->headerData(c, Qt::Horizontal).toString();
            SCOPED_TRACE(heading.toStdString());
            const int left = header->sectionViewportPosition(c);
            const int width = header->sectionSize(c);
            EXPECT_GE(left, 0);
            EXPECT_LE(left + width, view->viewport()->width());
            const QString text = file.siblingAtColumn(c).data().toString();
            EXPECT_GE(width, view->fontMetrics().horizontalAdvance(text)) << text.toStdString();
            EXPECT_GE(width, header->fontMetrics().horizontalAdvance(heading));
        }
        dialog->hide();
    }
}
} // namespace
