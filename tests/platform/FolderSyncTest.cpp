// A file replaced whole must survive a power cut right after the save: the folder that holds
// the rename has to reach the disk after the rename. The test watches the program's fsync
// calls (this binary's fsync stands in front of the C library's and passes every call on).
#include "TestSupport.h"
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct FolderSyncWatch {
    QString folder;   // the folder whose syncs count
    QString file;     // and the file that must be in place by then
    QByteArray bytes; // with these bytes
    int syncsAfterReplace = 0;
    int syncsBeforeReplace = 0;
};
FolderSyncWatch* watch = nullptr;

QString pathOfFd(int fd) {
    char target[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(target, int(n)));
}
} // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    if (watch && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) &&
        QFileInfo(pathOfFd(fd)) == QFileInfo(watch->folder)) {
        QFile f(watch->file);
        const bool replaced = f.open(QIODevice::ReadOnly) && f.readAll() == watch->bytes;
        ++(replaced ? watch->syncsAfterReplace : watch->syncsBeforeReplace);
    }
    return real(fd);
}

TEST(TextFile, AReplacedFileHasItsFolderSyncedAfterTheRename) {
    TempProgramFolder folder;
    folder.writeLines("data.rep", {"H", "1,1,old,"});
    struct Case {
        const char* what;
        bool exists;
    };
    for (const Case c : {Case{"a file replaced", true}, Case{"a new file", false}}) {
        SCOPED_TRACE(c.what);
        const QString name = c.exists ? "data.rep" : "new.rep";
        FolderSyncWatch w{folder.path(), folder.path() + name, "H\r\n1,1,new,\r\n"};
        watch = &w;
        const bool written = WriteLines(folder.path() + name, {"H", "1,1,new,"});
        watch = nullptr;
        ASSERT_TRUE(written);
        EXPECT_GE(w.syncsAfterReplace, 1);
    }
}

// A data file that is a symbolic link is written where it really lives: the folder that holds
// that rename is the one synced.
TEST(TextFile, ALinkedFileHasTheFolderItReallyLivesInSynced) {
    TempProgramFolder folder;
    TempProgramFolder elsewhere;
    elsewhere.writeLines("real.rep", {"H", "1,1,old,"});
    ASSERT_TRUE(QFile::link(elsewhere.path() + "real.rep", folder.path() + "data.rep"));
    FolderSyncWatch w{elsewhere.path(), elsewhere.path() + "real.rep", "H\r\n1,1,new,\r\n"};
    watch = &w;
    const bool written = WriteLines(folder.path() + "data.rep", {"H", "1,1,new,"});
    watch = nullptr;
    ASSERT_TRUE(written);
    EXPECT_TRUE(QFileInfo(folder.path() + "data.rep").isSymLink());
    EXPECT_EQ(elsewhere.read("real.rep"), w.bytes);
    EXPECT_GE(w.syncsAfterReplace, 1);
}
