#pragma once
// The application a bench runs the program's windows in: offscreen unless QT_QPA_PLATFORM names a
// platform, Qt's own event loop, the window hooks installed and every box answered as a user would.
#include "TestSupport.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"

#include <QApplication>

namespace bench_detail {
// Set before QApplication is made, which reads both.
struct BenchEnvironment {
    BenchEnvironment() {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
        UseQtEventLoop();
    }
};
} // namespace bench_detail

class BenchApplication : private bench_detail::BenchEnvironment, public QApplication {
  public:
    BenchApplication(int& argc, char** argv) : QApplication(argc, argv) {
        InstallWindowHooks();
        BoxRecorder::installDefault();
    }
};
