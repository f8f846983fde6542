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

INSTANTIATE_TEST_SUITE_P(Programs, BothPrograms,
                         ::testing::Values(scenario::Build::Tavrin, scenario::Build::Classic),
                         [](const auto& info) { return scenario::ProgramName(info.param); });
