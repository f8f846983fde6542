// The earlier build's download: its file names, report lines, open LAN line and the merge that
// keeps a closing comment; and the read dialog's outcome.
#include "../link/DownloadFake.h"
#include "ClassicFixtures.h"
#include "Clock.h"
#include "Download.h"
#include "ReadDialog.h"

#include <QComboBox>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Only year, month, day and hour are set; any other field keeps its default.
SolarDateTime At(int y, int m, int d, int h) {
    SolarDateTime t;
    t.year = uint16_t(y);
    t.month = uint16_t(m);
    t.day = uint16_t(d);
    t.hour = uint16_t(h);
    return t;
}

// Each of the four slots takes its name from names (empty past the list's end), its own number
// counting from 0, and the same last download time.
LoggerDevice MakeDevice(const QString& id, const QString& ip, const QStringList& names) {
    LoggerDevice d;
    d.Name = QStringLiteral("Dev ") + id;
    d.ID = id;
    d.address = ip;
    d.sensorType = QStringLiteral("T");
    for (int k = 0; k < 4; ++k) {
        d.Sensor[k].Name = names.value(k);
        d.Sensor[k].sensorNumber = k;
        d.Sensor[k].lastDownload = At(96, 1, 4, 9);
    }
    return d;
}

// Every test runs at a fixed clock, and link records the traffic.
class ClassicDownload : public ClassicTest {
  protected:
    FakeLink link;

    void SetUp() override {
        ClassicTest::SetUp();
        // 2017-03-25 is 96/1/5.
        SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(10, 30)));
    }
};

} // namespace

// Slot numbers are shown counting from 1, so slot 0 becomes b1. A name or ID with a path step
// gives an empty name, and % signs stay as written. The Tavrin edition puts the name first and
// counts slots from 0.
TEST_F(ClassicDownload, FileNamesPutTheDeviceFirstAndCountSlotsFromOne) {
    const struct {
        const char *name, *id;
        int slot;
        const char* expected;
    } cases[] = {
        {"Temp", "b", 0, "b1_Temp.rep"}, {"Hum", "c", 3, "c4_Hum.rep"},   {"../x", "b", 0, ""},
        {"Temp", "..", 1, ""},           {"RH%1", "b", 0, "b1_RH%1.rep"}, {"%1%2", "c", 1, "c2_%1%2.rep"}};
    for (const auto& c : cases)
        EXPECT_EQ(RepFileName(c.name, c.id, c.slot), QString::fromUtf8(c.expected)) << c.name;
    ScopedEdition tavrin(TavrinEdition());
    EXPECT_EQ(RepFileName("Temp", "b", 0), "Temp_b0.rep");
}

// The added header is dropped and the file's own header is kept. A closing comment line stays and
// the new day follows it, while a partial line for the same day is replaced.
TEST_F(ClassicDownload, MergeKeepsAClosingCommentAndFollowsIt) {
    const struct {
        const char* what;
        QStringList existing, added, expected;
    } cases[] = {
        {"comment last",
         {"H1", "1,3,a,", "Comment:door open"},
         {"H2", "1,5,x,"},
         {"H1", "1,3,a,", "Comment:door open", "1,5,x,"}},
        {"day last", {"H1", "1,3,a,", "1,5,part,"}, {"H2", "1,5,x,"}, {"H1", "1,3,a,", "1,5,x,"}},
    };
    for (const auto& c : cases) {
        SensorSlot s;
        s.lastDownload = At(96, 1, 5, 9);
        s.dataFile = folder.path() + "96/b1_T.rep";
        folder.writeLines("96/b1_T.rep", c.existing);
        QStringList lines = c.added;
        AppendRepFile(s, lines);
        EXPECT_EQ(folder.readLines("96/b1_T.rep"), c.expected) << c.what;
    }
}

TEST_F(ClassicDownload, ReportLinesNameTheSlotAndTheFailedDevice) {
    LoggerDevice d = MakeDevice("b", "COM3", {"Temp", "Hum"});
    // Only the header command of slot 1 fails. So Temp is read and written, while Hum ends the
    // device with the failure line naming its ID.
    link.fault = [](const QString&, const QString& cmd, int) {
        return cmd.startsWith(QLatin1String("ASenPara(0,1)")) ? QStringLiteral("Time Out CRC") : QString();
    };
    // The data file of slot 0 lies under the given folder, and it exists even though slot 1
    // failed.
    const LoggerDevice out = GetDeviceData(link, d, folder.path() + "96/");
    EXPECT_EQ(out.Sensor[0].dataFile, folder.path() + "96/b1_Temp.rep");
    EXPECT_TRUE(QFile::exists(folder.path() + "96/b1_Temp.rep"));
    EXPECT_EQ(link.report, QStringList({"reading Temp b1 data ...", "OK", "reading Hum b2 data ...",
                                        "Error in read device with this ID:b"}));
    EXPECT_EQ(link.messages, QStringList{QString::fromUtf16(DeviceFailedLine) + "b"});
}

// Two devices on one LAN address each connect, with no disconnect between them in the recorded
// events, and each gets its own file.
TEST_F(ClassicDownload, AllDevicesLeaveTheLanLineOpen) {
    deviceTable[0] = MakeDevice("a", "192.168.0.9", {"T1"});
    deviceTable[1] = MakeDevice("b", "192.168.0.9", {"T2"});
    lastDeviceIndex = 1;
    DownloadAllDevices(link);
    EXPECT_EQ(link.events, QStringList({"connect 192.168.0.9", "connect 192.168.0.9"}));
    EXPECT_TRUE(QFile::exists(folder.path() + "96/a1_T1.rep"));
    EXPECT_TRUE(QFile::exists(folder.path() + "96/b1_T2.rep"));
}

// Slot 2 is empty. The dialog opens the first sensor's file only when that sensor was read, and it
// shows the box only when the first sensor fails.
TEST_F(ClassicDownload, ReadDialogOpensAFileOfASensorThatWasRead) {
    deviceTable[0] = MakeDevice("b", "COM3", {"Temp", "Hum", "", "Dew"});
    lastDeviceIndex = 0;
    struct Case {
        const char* what;
        QString failing; // the header command that fails
        QString opened;  // file name after the prefix, empty: none
        bool message;
    } cases[] = {
        {"all read", "", "b1_Temp.rep", false},
        {"first sensor fails", "ASenPara(0,0)", "", true},
        {"second fails", "ASenPara(0,1)", "b1_Temp.rep", false},
    };
    for (const Case& c : cases) {
        BoxRecorder caseBoxes;
        FakeLink caseLink;
        caseLink.fault = [&](const QString&, const QString& cmd, int) {
            return !c.failing.isEmpty() && cmd == c.failing ? QStringLiteral("Time Out CRC") : QString();
        };
        ReadDialog dialog;
        dialog.Link = &caseLink;
        const QString prefix = folder.path() + QString::fromLatin1(c.what).replace(' ', '_') + "-";
        // The save dialog is replaced by a prefix unique to each case, so file names cannot clash
        // between cases.
        dialog.RunSaveDialog = [&] { return prefix; };
        QStringList opened;
        dialog.OpenReadFile = [&](const QString& f) { opened << f; };
        dialog.refreshOnShow();
        dialog.deviceChooser->setCurrentIndex(0);
        dialog.fromMonthChooser->setCurrentIndex(0);
        dialog.toMonthChooser->setCurrentIndex(0);
        dialog.readClick();
        EXPECT_EQ(caseLink.allMax, 3) << c.what;
        EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList() : QStringList{prefix + c.opened}) << c.what;
        EXPECT_EQ(caseBoxes.texts(),
                  c.message ? QStringList{"نتوانستم با این دستگاه ارتباط برقرار کنم"} : QStringList())
            << c.what;
        // Whatever failed, the dialog closes the link exactly once.
        EXPECT_EQ(caseLink.closes, 1);
    }
}

TEST_F(ClassicDownload, YearChangeMessageEndsWithTwoBlanks) {
    // With the year flag set, saving the last refresh shows the year-change box, whose text must
    // end in two spaces.
    YearChanged = 1;
    SaveLastRefresh();
    EXPECT_EQ(boxes.texts(), QStringList{"سال عوض شده است لطفا برنامه را بسته و مجددا باز کنید  "});
}
