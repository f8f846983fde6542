// What the lab sees on a real X server with a window manager, in both programs: the sensor line,
// a silent logger, the monitor's show, a message list opened before the monitor and a lab left
// alone with every fault.
#include "DesktopSession.h"
#include "tests/classic/DesktopScenarios.h"

namespace {
class OnTheDesktop : public ::testing::TestWithParam<scenario::Build> {
  protected:
    void SetUp() override {
        if (!DesktopRunning()) GTEST_SKIP() << DesktopSkipReason().toStdString();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }
    void TearDown() override { InstallEdition(TavrinEdition()); }
};
} // namespace

TEST_P(OnTheDesktop, SensorLineEndsTheTitleWhileAFileIsOpen) {
    scenario::SensorLine(GetParam()).run();
}

TEST_P(OnTheDesktop, SilentLoggerShowsNoSignalUntilItAnswersAgain) {
    for (char id : {'a', 'b'}) {
        SCOPED_TRACE(id);
        scenario::SilentLogger(GetParam()).run(id);
    }
}

TEST_P(OnTheDesktop, MonitorShowReadsEachFileOncePerPassFillsItsWindowAndBlinksOnceASecond) {
    scenario::MonitorOverMain(GetParam()).show();
}

TEST_P(OnTheDesktop, MessageListOpenedBeforeTheMonitorClosesByOkAndByItsCloseBox) {
    scenario::MonitorOverMain(GetParam()).messageListCloses(scenario::MonitorOverMain::clickOk);
    scenario::MonitorOverMain(GetParam()).messageListCloses(PressCloseBox);
}

TEST_P(OnTheDesktop, LabLeftAloneWithEveryFaultIsNeverHeldByABox) {
    scenario::LabLeftAlone(GetParam()).run();
}

TEST_P(OnTheDesktop, SilentLoggersKeepEveryDayOfTheMonthLabelled) {
    scenario::MonitorOverMain(GetParam()).silentLoggersKeepTheDaysLabelled();
}

TEST_P(OnTheDesktop, EnterInTheEraseDialogNeverErases) {
    scenario::EraseByEnter(GetParam()).run();
}

TEST_P(OnTheDesktop, MonthTableKeepsItsHeadingsWhateverCellIsChosen) {
    scenario::MonthTable(GetParam()).run();
}

INSTANTIATE_TEST_SUITE_P(Programs, OnTheDesktop,
                         ::testing::Values(scenario::Build::Tavrin, scenario::Build::Classic),
                         [](const auto& info) { return scenario::ProgramName(info.param); });
