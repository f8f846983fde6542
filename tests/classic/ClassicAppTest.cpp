// TavrinClassic's windows as the program builds them: the monitor's month buttons are there and
// a read that reached the device opens its file and counts as read.
#include "ClassicApp.h"
#include "ClassicFixtures.h"
#include "MainWindow.h"
#include "MonitorMonthPages.h"
#include "OnlineMonitorWindow.h"
#include "ReadDialog.h"
#include "ReportEngine.h"
#include "TestSupport.h"

#include <QPushButton>
#include <QTimer>

namespace {
class ClassicApp : public ClassicTest {
  protected:
    void SetUp() override {
        ClassicTest::SetUp();
        CreateClassicWindows({});
    }
    void TearDown() override {
        DestroyClassicWindows();
        ClassicTest::TearDown();
    }
};
} // namespace

TEST_F(ClassicApp, MonitorHasItsMonthButtons) {
    ASSERT_EQ(&CurrentEdition(), &ClassicEditionInstance());
    ASSERT_NE(onlineMonitorWindow, nullptr);
    MonitorMonthPages* pages = MonitorMonthPagesOf(onlineMonitorWindow);
    ASSERT_NE(pages, nullptr);
    EXPECT_NE(pages->previousMonthButton, nullptr);
    EXPECT_NE(pages->nextMonthButton, nullptr);
    EXPECT_NE(pages->printButton, nullptr);
}

TEST_F(ClassicApp, AReadThatReachedTheDeviceOpensItsFileWithoutTheMessage) {
    struct Case {
        bool reached;
        QStringList boxes;
    } cases[] = {
        {true, {}},
        {false, {QStringLiteral("نتوانستم با این دستگاه ارتباط برقرار کنم ")}},
    };
    for (const Case& c : cases) {
        boxes.boxes.clear();
        CurrentChart.FileName.clear();
        const QString path = folder.path() + "read_b1_Temp.rep";
        folder.writeLines("read_b1_Temp.rep", QStringList{header()} + monthLines(8, 20.0));
        // Stands for the read: the dialog hands over the file, or not, and closes.
        QTimer::singleShot(0, readDialog, [&] {
            if (c.reached) readDialog->OpenReadFile(path);
            readDialog->close();
        });
        mainWindow->allDataClick();
        EXPECT_EQ(mainWindow->readFoundData, c.reached);
        EXPECT_EQ(CurrentChart.FileName, c.reached ? path : QString());
        EXPECT_EQ(boxes.texts(), c.boxes);
    }
}
