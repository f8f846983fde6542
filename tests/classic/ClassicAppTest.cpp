// TavrinClassic's windows as the program builds them: the monitor's month buttons are there and
// a read that reached the device opens its file and counts as read.
#include "ClassicApp.h"
#include "ClassicFixtures.h"
#include "ReportEngine.h"
#include "TestSupport.h"
#include "Unit1.h"
#include "Unit_Show1.h"
#include "Unit_read.h"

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
    ASSERT_NE(Form_Show, nullptr);
    EXPECT_NE(Form_Show->BTN_Back, nullptr);
    EXPECT_NE(Form_Show->Btn_Next, nullptr);
    EXPECT_NE(Form_Show->Btn_print, nullptr);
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
        ChartRec.FileName.clear();
        const QString path = folder.path() + "read_b1_Temp.rep";
        folder.writeLines("read_b1_Temp.rep", QStringList{header()} + monthLines(8, 20.0));
        // Stands for the read: the dialog hands over the file, or not, and closes.
        QTimer::singleShot(0, Form_read, [&] {
            if (c.reached) Form_read->OpenReadFile(path);
            Form_read->close();
        });
        Form1->AllData1Click();
        EXPECT_EQ(Form1->ReadDataFlage, c.reached);
        EXPECT_EQ(ChartRec.FileName, c.reached ? path : QString());
        EXPECT_EQ(boxes.texts(), c.boxes);
    }
}
