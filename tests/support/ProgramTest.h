#pragma once
// The set-up the tests of every program share: a temporary program folder, message boxes
// recorded and answered, the PC's clock back after a test that fixed its own, and windows that
// a test opens reached through their globals and closed when it ends.
#include "Clock.h"
#include "TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

class ProgramTest : public ::testing::Test {
  protected:
    void TearDown() override {
        closeWindows();
        SetClock({});
    }

    // Creates a window, makes it the one its global points to, and closes it (the global
    // emptied first) when the test ends, the last opened first.
    template <class Window, class... Args> Window* openWindow(Window*& global, Args&&... args) {
        Window* window = new Window(std::forward<Args>(args)...);
        global = window;
        closers_.push_back([window, &global] {
            global = nullptr;
            delete window;
        });
        return window;
    }
    void closeWindows() {
        while (!closers_.empty()) {
            const std::function<void()> close = std::move(closers_.back());
            closers_.pop_back();
            close();
        }
    }

    TempProgramFolder folder;
    BoxRecorder boxes;

  private:
    std::vector<std::function<void()>> closers_;
};
