#pragma once
// The shared set-up of the workspace's and the link's tests: the program folder is the
// program's root, the device table, the link's receive state and the report store start empty,
// a test may run as another edition, and the link's windows open as an exchange needs them.
#include "ProgramTest.h"
#include "ReportEngine.h"
#include "ScopedEdition.h"
#include "Unit_Comm.h"
#include "Unit_Dev.h"
#include "Unit_message.h"
#include "Unit_wait2.h"

#include <optional>

class TavrinTest : public ProgramTest {
  protected:
    void SetUp() override {
        resetState();
        ProgramRec.RootDir = folder.path();
    }
    void TearDown() override {
        ProgramTest::TearDown();
        resetState();
    }
    static void resetState() {
        ResetUnitDev();
        ResetUnitComm();
        ResetReportStore();
    }
    // The edition stays until the test's fixture is gone, after its windows are closed.
    void useEdition(const Edition& edition) { edition_.emplace(edition); }
    // The communication window, the progress dialog and the message list, each also reachable
    // through its global.
    void openLinkWindows() {
        comm = openWindow(Form_Comm);
        wait = openWindow(Form_wait2);
        messages = openWindow(Form_Message);
    }

    TForm_Comm* comm = nullptr;
    TForm_wait2* wait = nullptr;
    TForm_Message* messages = nullptr;

  private:
    std::optional<ScopedEdition> edition_;
};
