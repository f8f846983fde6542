#pragma once
#include "Dialogs.h"

#include <QEvent>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <ostream>
#include <vector>

// Records every message box and answers it: with the queued answers first, then with OK
// (or the first button the box offers).
class BoxRecorder {
  public:
    // A queued answer that presses Enter: the box's default button.
    static constexpr int PressEnter = -1;
    BoxRecorder();
    ~BoxRecorder();
    std::vector<BoxCall> boxes;
    std::deque<int> answers;
    QStringList texts() const;
    // Installed outside any recorder, so that a stray box never blocks a test.
    static void installDefault();

  private:
    BoxHook previous_;
};

// The send routine's attempts without their pauses (a resend, a bad reply, before a TCP send),
// tries of them for a command.
void AttemptsWithoutPauses(int tries);

// Answers file dialogs: each queued answer confirms with that name; an empty queue cancels.
class FileDialogRecorder {
  public:
    FileDialogRecorder();
    ~FileDialogRecorder();
    std::vector<FileDialogCall> calls;
    std::deque<QString> answers;

  private:
    FileDialogHook previous_;
};

// Answers input boxes: each queued answer confirms with that text; an empty queue cancels.
class InputBoxRecorder {
  public:
    InputBoxRecorder();
    ~InputBoxRecorder();
    std::vector<InputBoxCall> calls;
    std::deque<QString> answers;

  private:
    InputBoxHook previous_;
};

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A temporary program folder with files written into it.
// A disk that fills beyond `bytes`, played by a file-size limit for as long as this lives:
// a write past it fails with EFBIG, as a full disk fails with ENOSPC.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    bool active() const { return active_; }

  private:
    struct Saved;
    Saved* saved_;
    bool active_ = false;
};

// A real, small file system (tmpfs of `bytes`) mounted on a temporary folder while the object
// lives; a full disk as the program meets it. Mounting needs root: check mounted() and skip
// with whyNot() where it fails.
class SmallDisk {
  public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    bool mounted() const { return mounted_; }
    QString whyNot() const { return whyNot_; }
    QString path() const; // ends with "/"

  private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString whyNot_;
};

class TempProgramFolder {
  public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const; // ends with "/"
    void write(const QString& name, const QByteArray& bytes) const;
    void writeLines(const QString& name, const QStringList& lines) const;
    QByteArray read(const QString& name) const;
    QStringList readLines(const QString& name) const;

  private:
    QTemporaryDir dir_;
};

// A host whose packets are lost, as far as a connect can tell: a listener at address:port whose
// queue is full and that never accepts, so the kernel drops every further connect's packets and
// a connect waits out its time-out.
class DroppingHost {
  public:
    DroppingHost(const QString& address, int port);
    ~DroppingHost();
    bool listening() const { return filler_ >= 0; }

  private:
    int listener_ = -1;
    int filler_ = -1;
};

// The checksum as a logger works it out on the bytes it receives: 36 for the "$" (sent or
// not), then each byte before the ":", 255 taken off whenever the sum reaches 256.
QByteArray LineChecksum(const QByteArray& text);
// A command frame for logger id as its bytes on the line.
QByteArray LineFrame(const QByteArray& command, char id);

// A folder that stands for /dev while the object lives: tests put device files, or links to
// pseudo-terminals, in it. Outside such a folder every test sees an empty /dev, so no test ever
// opens the machine's own serial ports.
class TempDeviceFolder {
  public:
    TempDeviceFolder();
    ~TempDeviceFolder();
    QString path() const; // ends with "/"
    // An empty file of that name, listed as a serial device that cannot be opened as one.
    void add(const QString& name) const;

  private:
    QTemporaryDir dir_;
};
// The empty /dev of a test binary.
QString EmptyDeviceFolder();

// Test failures show texts as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
