/*
 * Implements the helpers declared in the matching header. Recorders put their own hook in place
 * for message boxes, file dialogs or input boxes, answer from a queue and put the previous hook
 * back when destroyed. Temporary program and device folders point the program at a QTemporaryDir
 * while they live. The rest build logger frames and stand in for faults: a file-size limit, a
 * small tmpfs, and a TCP host whose accept queue is already full. Each scoped helper restores what
 * it replaced in its destructor, so nesting only holds when they end in reverse order of creation.
 */
#include "TestSupport.h"

#include "DeviceTable.h"
#include "Ports.h"
#include "ProgramFolder.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// OK when the box offers it, else Yes, else still OK; a box with only Cancel, for example, gets
// mrOK.
int defaultAnswer(const BoxCall& call) {
    if (call.buttons & btnOK) return mrOK;
    if (call.buttons & btnYes) return mrYes;
    return mrOK;
}
} // namespace

BoxRecorder::BoxRecorder() {
    // The hook captures this, so the destructor must restore the previous hook before the recorder
    // goes. Every call is recorded first, whether a queued answer or the default then answers it.
    previous_ = SetBoxHook([this](const BoxCall& call) {
        boxes.push_back(call);
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.pop_front();
            // Any queued value other than PressEnter is returned as it is. PressEnter maps the
            // box's defaultButton to its result, and a defaultButton that is not Cancel, Yes or No
            // (0 included) gives mrOK.
            if (answer != PressEnter) return answer;
            switch (call.defaultButton) {
            case btnCancel:
                return int(mrCancel);
            case btnYes:
                return int(mrYes);
            case btnNo:
                return int(mrNo);
            default:
                return int(mrOK);
            }
        }
        // An empty queue answers as installDefault's hook does, but without its warning.
        return defaultAnswer(call);
    });
}

BoxRecorder::~BoxRecorder() {
    SetBoxHook(previous_);
}

QStringList BoxRecorder::texts() const {
    QStringList out;
    for (const BoxCall& b : boxes)
        out << b.text;
    return out;
}

// File dialogs and input boxes report a cancel and leave their output alone. A box logs its text
// as a warning and gets the default answer, so a box no test expected shows up in the log instead
// of waiting for a person.
void BoxRecorder::installDefault() {
    SetFileDialogHook([](const FileDialogCall&, QString*) { return false; });
    SetInputBoxHook([](const InputBoxCall&, QString*) { return false; });
    SetBoxHook([](const BoxCall& call) {
        qWarning("unexpected message box: %s", qPrintable(call.text));
        return defaultAnswer(call);
    });
}

FileDialogRecorder::FileDialogRecorder() {
    // Confirms only while an answer is queued. A null chosen still uses up the answer, and an
    // empty QString answer confirms with no file.
    previous_ = SetFileDialogHook([this](const FileDialogCall& call, QString* chosen) {
        calls.push_back(call);
        if (answers.empty()) return false;
        if (chosen) *chosen = answers.front();
        answers.pop_front();
        return true;
    });
}

FileDialogRecorder::~FileDialogRecorder() {
    SetFileDialogHook(previous_);
}

InputBoxRecorder::InputBoxRecorder() {
    previous_ = SetInputBoxHook([this](const InputBoxCall& call, QString* text) {
        calls.push_back(call);
        if (answers.empty()) return false;
        if (text) *text = answers.front();
        answers.pop_front();
        return true;
    });
}

InputBoxRecorder::~InputBoxRecorder() {
    SetInputBoxHook(previous_);
}

// The destructor sets an empty folder, not whatever was set before this one.
TempProgramFolder::TempProgramFolder() {
    SetProgramFolder(path());
}

TempProgramFolder::~TempProgramFolder() {
    SetProgramFolder(QString());
}

QString TempProgramFolder::path() const {
    return dir_.path() + QLatin1Char('/');
}

void TempProgramFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString full = path() + name;
    // Parent folders are made first, so names such as "96/Temp_a0.rep" work; if the open fails,
    // nothing is written and nothing is reported.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

void TempProgramFolder::writeLines(const QString& name, const QStringList& lines) const {
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += l.toUtf8() + "\r\n";
    write(name, bytes);
}

QByteArray TempProgramFolder::read(const QString& name) const {
    QFile f(path() + name);
    // A missing file reads as an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList TempProgramFolder::readLines(const QString& name) const {
    QStringList lines;
    ReadLines(path() + name, lines);
    return lines;
}

// Example: "$A" skips the "$", so sum = 36 + 65 = 101 and the result is "101". A byte that lifts
// the sum to 256 or more takes 255 off again, e.g. 36 + 255 = 291 becomes 36, so the sum never
// ends above 255.
QByteArray LineChecksum(const QByteArray& text) {
    int sum = 36;
    for (qsizetype i = text.startsWith('$') ? 1 : 0; i < text.size() && text[i] != ':'; ++i) {
        sum += uchar(text[i]);
        if (sum >= 256) sum -= 255;
    }
    return QByteArray::number(sum);
}

// Example: LineFrame("A", 'a') gives "A:101,a;".
QByteArray LineFrame(const QByteArray& command, char id) {
    return command + ':' + LineChecksum(command) + ',' + id + ';';
}

TempDeviceFolder::TempDeviceFolder() {
    SetDeviceFolder(path());
}

TempDeviceFolder::~TempDeviceFolder() {
    // Goes back to the binary's empty folder, not to any folder set before this one.
    SetDeviceFolder(EmptyDeviceFolder());
}

QString TempDeviceFolder::path() const {
    return dir_.path() + QLatin1Char('/');
}

void TempDeviceFolder::add(const QString& name) const {
    QFile f(path() + name);
    if (f.open(QIODevice::WriteOnly)) f.close();
}

QString EmptyDeviceFolder() {
    // Made on the first call and removed at program exit; every call returns the same path.
    static QTemporaryDir folder;
    return folder.path() + QLatin1Char('/');
}

struct FileSizeLimit::Saved {
    rlimit limit{};
    void (*handler)(int) = SIG_DFL;
};

FileSizeLimit::FileSizeLimit(qint64 bytes) : saved_(new Saved) {
    // If getrlimit fails, nothing changes and active_ stays false. The destructor then still sets
    // SIGXFSZ to Saved's SIG_DFL.
    if (getrlimit(RLIMIT_FSIZE, &saved_->limit) != 0) return;
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    // Only the soft limit is lowered; the hard limit stays as it was.
    saved_->handler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_->limit;
    small.rlim_cur = rlim_t(bytes);
    active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    if (active_) setrlimit(RLIMIT_FSIZE, &saved_->limit);
    signal(SIGXFSZ, saved_->handler);
    delete saved_;
}

SmallDisk::SmallDisk(qint64 bytes) {
    if (!dir_.isValid()) {
        whyNot_ = QStringLiteral("no temporary folder");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        whyNot_ = QStringLiteral("cannot mount a small tmpfs here: ") +
                  QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH lets the unmount succeed even while files on it are still open, before
    // QTemporaryDir removes the folder.
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

QString SmallDisk::path() const {
    return dir_.path() + QLatin1Char('/');
}

void AttemptsWithoutPauses(int tries) {
    Settings.tcpPause = 0;
    Settings.badReplyPause = 0;
    Settings.resendPause = 0;
    Settings.retryCount = tries;
}

DroppingHost::DroppingHost(const QString& address, int port) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(uint16_t(port));
    // A bad address leaves both sockets at -1, so listening() is false.
    if (inet_pton(AF_INET, address.toLatin1().constData(), &at.sin_addr) != 1) return;
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return;
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // A queue of one, taken by the filler: the kernel drops the packets of every later connect.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener_, 0) != 0)
        return;
    // The filler takes the listener's only queue slot and is never accepted, which keeps the queue
    // full.
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (filler < 0) return;
    if (::connect(filler, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        ::close(filler);
        return;
    }
    // filler_ is set only after every step succeeds, so listening() is true exactly then. An
    // earlier failure leaves listener_ open until the destructor closes it.
    filler_ = filler;
}

DroppingHost::~DroppingHost() {
    if (filler_ >= 0) ::close(filler_);
    if (listener_ >= 0) ::close(listener_);
}
