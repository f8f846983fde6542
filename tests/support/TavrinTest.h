#pragma once
// The shared set-up of the workspace's and the link's tests: the program folder is the
// program's root, the device table, the link's receive state and the report store start empty,
// a test may run as another edition, and the link's windows open as an exchange needs them.
#include "CommWindow.h"
#include "DeviceTable.h"
#include "MessageList.h"
#include "ProgramTest.h"
#include "ProgressDialog.h"
#include "ReportEngine.h"
#include "ScopedEdition.h"

#include <optional>

class TavrinTest : public ProgramTest {
  protected:
    void SetUp() override {
        resetState();
        Settings.RootDir = folder.path();
    }
    void TearDown() override {
        ProgramTest::TearDown();
        resetState();
    }
    static void resetState() {
        ResetDeviceTable();
        ResetCommWindow();
        ResetReportStore();
    }
    // The edition stays until the test's fixture is gone, after its windows are closed.
    void useEdition(const Edition& edition) { edition_.emplace(edition); }
    // The communication window, the progress dialog and the message list, each also reachable
    // through its global.
    void openLinkWindows() {
        comm = openCommWindow();
        wait = openWindow(progressDialog);
        messages = openWindow(messageList);
    }

    // The program's logger line and the communication window that shows it, each also reachable
    // through its global; the line is closed after the window.
    CommWindow* openCommWindow() {
        openWindow(loggerLine);
        return openWindow(commWindow, *loggerLine);
    }

    CommWindow* comm = nullptr;
    ProgressDialog* wait = nullptr;
    MessageList* messages = nullptr;

  private:
    std::optional<ScopedEdition> edition_;
};
