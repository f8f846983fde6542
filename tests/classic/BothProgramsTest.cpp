// The sensor line of an open file, the online monitor's show and a message list opened before it,
// in both programs, offscreen.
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

TEST_P(BothPrograms, EnterInTheEraseDialogNeverErases) {
    scenario::EraseByEnter(GetParam()).run();
}

TEST_P(BothPrograms, MonthTableKeepsItsHeadingsWhateverCellIsChosen) {
    scenario::MonthTable(GetParam()).run();
}

INSTANTIATE_TEST_SUITE_P(Programs, BothPrograms,
                         ::testing::Values(scenario::Build::Tavrin, scenario::Build::Classic),
                         [](const auto& info) { return scenario::ProgramName(info.param); });
