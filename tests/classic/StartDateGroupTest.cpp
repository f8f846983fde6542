// The hidden group that moves every sensor's next download start to a chosen day by rewriting
// Last_refresh.txt.
#include "StartDateGroup.h"
#include "ClassicApp.h"
#include "ClassicFixtures.h"
#include "CommWindow.h"
#include "DeviceTable.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The success box text; Wrong is the refusal shown for an out-of-range month or day.
const QString Saved = QStringLiteral("تغییرات ذخیره شد لطفا برنامه را بسته و دوباره باز کنید.");
const QString Wrong =
    QStringLiteral("لطفا اطلاعات را درست وارد کنید و در صورت تردید از اصلاح خودداری فرمایید");
const QString Header = QStringLiteral("Device,Type,BeginSen,EndSen,year,Month,Day,Hour,Minute");
// The old file has entries for b and for z, which is not in the device list, both at 96/8/27
// 14:05.
const QStringList OldFile{Header, "b,T,0,0,96,8,27,14,5,", "z,T,1,0,96,8,27,14,5,"};

// Devices b (slots 0 and 2 named) and c (slot 1), an old Last_refresh.txt, the window with
// the group.
class StartDate : public ClassicTest {
  protected:
    void SetUp() override {
        ClassicTest::SetUp();
        folder.writeLines(DeviceStatusFileName,
                          {"device  =Store,COM3,Temp,,Hum,,b,T,,", "device  =Lab,COM4,,T1,,,c,H,,"});
        folder.writeLines(LastRefreshFileName, OldFile);
        LoadDevices();
        comm = openCommWindow();
        // Must run after the window is open, since the group is then looked up on that window.
        InstallStartDateGroup();
        group = StartDateGroupOf(comm);
    }
    void change(const QString& y, const QString& m, const QString& d) {
        group->yearEdit->setText(y);
        group->monthEdit->setText(m);
        group->dayEdit->setText(d);
        group->changeButton->click();
    }

    StartDateGroup* group = nullptr;
};
} // namespace

TEST_F(StartDate, GroupIsCreatedHiddenWithEmptyEdits) {
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->objectName(), "GroupBox2");
    EXPECT_EQ(group->title(), "تغییر اول دوره ");
    EXPECT_TRUE(group->isHidden());
    EXPECT_TRUE(comm->connectionTab->isAncestorOf(group));
    EXPECT_TRUE(group->yearEdit->text().isEmpty());
}

TEST_F(StartDate, AcceptedDatesRewriteEveryNamedSensorAt0101) {
    const struct {
        const char *y, *m, *d, *tail;
    } cases[] = {
        {"1395", "3", "9", "95,3,9,1,1,"},   {"95", "3", "9", "95,3,9,1,1,"},
        {"5", "1", "1", "5,1,1,1,1,"},       {"-1395", "6", "31", "-95,6,31,1,1,"},
        {"1396", "7", "31", "96,7,31,1,1,"}, {"1396", "12", "31", "96,12,31,1,1,"},
    };
    for (const auto& c : cases) {
        boxes.boxes.clear();
        change(c.y, c.m, c.d);
        EXPECT_EQ(boxes.texts(), QStringList{Saved}) << c.y;
        // Each named sensor is written as its own line, in device order, and z's old line is gone.
        EXPECT_EQ(folder.readLines(LastRefreshFileName),
                  QStringList({Header, QString("b,T,0,0,") + c.tail, QString("b,T,2,0,") + c.tail,
                               QString("c,H,1,0,") + c.tail}))
            << c.y << "/" << c.m << "/" << c.d;
    }
    // the running table keeps its own times
    EXPECT_EQ(deviceTable[0].Sensor[0].lastDownload.year, 96);
    EXPECT_EQ(deviceTable[0].Sensor[0].lastDownload.hour, 14);
}

TEST_F(StartDate, RefusedEntriesLeaveTheFileAlone) {
    const struct {
        const char *y, *m, *d;
        bool conversion;
    } cases[] = {
        {"1395", "0", "9", false},  {"1395", "13", "9", false}, {"1395", "3", "0", false},
        {"1395", "3", "32", false}, {"", "3", "9", true},       {"1395", "x", "9", true},
        {"1395", "3", "9a", true},
    };
    for (const auto& c : cases) {
        boxes.boxes.clear();
        change(c.y, c.m, c.d);
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.y << "/" << c.m << "/" << c.d;
        if (c.conversion)
            EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error) << c.m;
        else
            EXPECT_EQ(boxes.texts(), QStringList{Wrong}) << c.m << "/" << c.d;
        // A refused entry never touches the file.
        EXPECT_EQ(folder.readLines(LastRefreshFileName), OldFile);
    }
}

TEST_F(StartDate, EmptyTableAndUnwritableFile) {
    // With no devices, the rewrite leaves only the header line.
    lastDeviceIndex = -1;
    change("1396", "1", "1");
    EXPECT_EQ(folder.readLines(LastRefreshFileName), QStringList{Header});

    // a folder that cannot take the file: the failure, never the success message
    Settings.RootDir = folder.path() + "missing/";
    boxes.boxes.clear();
    change("1396", "1", "1");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.texts()[0], Saved);
}
