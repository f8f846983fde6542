// The sensor line of an open file, the online monitor's show, a message list opened before it and
// a lab left alone with every fault, in both programs, offscreen.
#include "DesktopScenarios.h"

namespace {
class BothPrograms : public ::testing::TestWithParam<scenario::Build> {
  protected:
    void TearDown() override { InstallEdition(TavrinEdition()); }
};
} // namespace

TEST_P(BothPrograms, SensorLineEndsTheTitleWhileAFileIsOpenAndGoesWithIt) {
    scenario::SensorLine(GetParam()).run();
}

TEST_P(BothPrograms, MonitorShowReadsEachFileTwiceFillsItsWindowAndBlinksOnceASecond) {
    scenario::MonitorOverMain(GetParam()).show();
}

TEST_P(BothPrograms, MessageListOpenedBeforeTheMonitorStillCloses) {
    scenario::MonitorOverMain(GetParam()).messageListCloses(scenario::MonitorOverMain::clickOk);
}

TEST_P(BothPrograms, LabLeftAloneWithEveryFaultIsNeverHeldByABox) {
    scenario::LabLeftAlone(GetParam()).run();
}

// A table that two loggers of one ID on two ports would share a data file in, written by hand or
// by an earlier version: the start tells of it in a box when the user opens the program, and in
// the message list when the program goes on into the monitor by itself, so that a restart after a
// power cut is not held until somebody clicks.
TEST_P(BothPrograms, WhatTheStartReadsInItsFilesWaitsForNoClickWhenTheMonitorOpensByItself) {
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online);
        InstallEdition(GetParam() == scenario::Build::Classic ? ClassicEditionInstance() : TavrinEdition());
        ResetDeviceTable();
        ResetCommWindow();
        TempProgramFolder folder;
        BoxRecorder boxes;
        const MonitorLink savedLink = std::exchange(OnlineLink(), MonitorLink()); // polls time out at once
        QStringList table{"device  =Store,127.0.0.9,Temp,,,,b,T,lan,",
                          "device  =Lab,127.0.0.8,Temp,,,,b,T,lan,", "timeout = 0,0,0", "trycnt = 1"};
        if (online) table << "online = 1";
        folder.writeLines(DeviceStatusFileName, table);
        scenario::CreateWindows(GetParam(), {});
        EXPECT_TRUE(boxes.boxes.empty()) << "a box before the window shows";
        bool monitorOpened = false;
        scenario::OnExposed watch(onlineMonitorWindow, [&] {
            monitorOpened = true;
            onlineMonitorWindow->closeClick();
        });
        scenario::ShowAndWait(mainWindow);
        WaitUntil([&] { return !boxes.boxes.empty() || monitorOpened; }, 5000);
        const QString told = RepFileName("Temp", "b", 0);
        if (online) {
            EXPECT_TRUE(monitorOpened);
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join(" | ").toStdString();
            EXPECT_TRUE(messageList->linesMemo->toPlainText().contains(told))
                << messageList->linesMemo->toPlainText().toStdString();
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.texts().join(" | ").toStdString();
            EXPECT_TRUE(boxes.boxes[0].text.contains(told)) << boxes.boxes[0].text.toStdString();
            EXPECT_FALSE(monitorOpened);
        }
        DestroyTavrinWindows();
        OnlineLink() = savedLink;
        StopFlag = 0;
        ResetDeviceTable();
    }
}

TEST_P(BothPrograms, EnterInTheEraseDialogNeverErases) {
    scenario::EraseByEnter(GetParam()).run();
}

TEST_P(BothPrograms, MonthTableKeepsItsHeadingsWhateverCellIsChosen) {
    scenario::MonthTable(GetParam()).run();
}

INSTANTIATE_TEST_SUITE_P(Programs, BothPrograms,
                         ::testing::Values(scenario::Build::Tavrin, scenario::Build::Classic),
                         [](const auto& info) { return scenario::ProgramName(info.param); });
