// Starts Xvfb and openbox for the desktop tests, runs them on that display through the xcb
// platform, and stops both again. Without either program the tests skip with the reason.
#include "DesktopSession.h"
#include "Ports.h"
#include "TestSupport.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {
QString skipReason = QStringLiteral("no X server was started");
bool running = false;

// Reads a line from fd, waiting in the kernel up to ms milliseconds in all.
QByteArray readLine(int fd, int ms) {
    QByteArray line;
    while (!line.endsWith('\n')) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) break;
        char c[64];
        const ssize_t n = ::read(fd, c, sizeof c);
        if (n <= 0) break;
        line.append(c, n);
    }
    return line.trimmed();
}

// A child that dies with this process, its output dropped.
pid_t spawn(const QList<QByteArray>& argv, const QByteArray& display, int keepFd) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (keepFd >= 0) ::dup2(keepFd, 9); // dup2 clears close-on-exec
    if (!display.isEmpty()) ::setenv("DISPLAY", display.constData(), 1);
    std::vector<char*> args;
    for (const QByteArray& a : argv)
        args.push_back(const_cast<char*>(a.constData()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

struct Session {
    pid_t xvfb = -1;
    pid_t wm = -1;
    QByteArray display;
    QTemporaryDir dir;

    bool start() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return fail("Xvfb is not installed");
        if (QStandardPaths::findExecutable("openbox").isEmpty())
            return fail("openbox (the window manager) is not installed");
        // Xvfb picks a free display itself and writes its number once it accepts clients.
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return fail("no pipe");
        // The lab's screen; a run at a larger scale asks for a larger one (tests/CMakeLists.txt).
        QByteArray screen = qgetenv("TAVRIN_DESKTOP_SCREEN");
        if (screen.isEmpty()) screen = "1024x768";
        xvfb = spawn({"Xvfb", "-displayfd", "9", "-nolisten", "tcp", "-screen", "0", screen + "x24"}, {},
                     pipeFds[1]);
        ::close(pipeFds[1]);
        const QByteArray number = readLine(pipeFds[0], 15000);
        ::close(pipeFds[0]);
        if (number.isEmpty()) return fail("Xvfb did not start");
        display = ":" + number;
        // openbox runs its start-up command once it manages the screen.
        const QByteArray fifo = QDir(dir.path()).filePath("ready").toLocal8Bit();
        if (::mkfifo(fifo.constData(), 0600) != 0) return fail("no fifo");
        const int readyFd = ::open(fifo.constData(), O_RDWR | O_CLOEXEC);
        wm = spawn({"openbox", "--sm-disable", "--startup", "/bin/sh -c 'echo ready > " + fifo + "'"},
                   display, -1);
        const QByteArray ready = readLine(readyFd, 15000);
        ::close(readyFd);
        if (ready != "ready") return fail("openbox did not start");
        return true;
    }
    bool fail(const char* why) {
        skipReason = QString::fromLatin1(why);
        return false;
    }
    ~Session() {
        stop(wm);
        stop(xvfb);
    }
};
} // namespace

bool DesktopRunning() {
    return running;
}

QString DesktopSkipReason() {
    return skipReason;
}

void PressCloseBox(QWidget* window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window->windowHandle()) return;
    xcb_connection_t* c = x11->connection();
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    };
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // _NET_CLOSE_WINDOW: a pager's request that the window manager closes a window, which it
    // does as for its own close button (WM_DELETE_WINDOW to the window).
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->windowHandle()->winId());
    event.type = atom("_NET_CLOSE_WINDOW");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2; // source: a pager, as a user's action
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || QByteArray(argv[i]).startsWith("--gtest_list_tests");
    Session session;
    if (!listing && session.start()) {
        qputenv("DISPLAY", session.display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        running = true;
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    UseQtEventLoop();
    int result = 0;
    {
        QApplication app(argc, argv);
        InstallWindowHooks();
        ::testing::InitGoogleTest(&argc, argv);
        BoxRecorder::installDefault();
        SetDeviceFolder(EmptyDeviceFolder());
        result = RUN_ALL_TESTS();
    }
    return result;
}
