#include "Clock.h"
#include "Convert.h"
#include "EventWait.h"
#include "MemoAppender.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTimer>
#include <ctime>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>

TEST(Convert, StrToIntAcceptsWhatTheOriginalDid) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"42", true, 42}, {"  7", true, 7},          {"-3", true, -3},
        {"+5", true, 5},  {"$1F", true, 31},         {"", false, 0},
        {"7 ", false, 0}, {"abc", false, 0},         {"1.5", false, 0},
        {"-", false, 0},  {"99999999999", false, 0}, {"-2147483648", true, -2147483647 - 1},
        {"٣", true, 3}, // the Persian keyboard types such digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.ok) {
            EXPECT_EQ(StrToInt(QString::fromUtf8(c.text)), c.value);
        } else {
            try {
                StrToInt(QString::fromUtf8(c.text));
                ADD_FAILURE() << "no error";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.message(),
                          QStringLiteral("'%1' is not a valid integer value").arg(QString::fromUtf8(c.text)));
            }
        }
    }
}

TEST(Convert, GuardShowsTheErrorBoxAndEndsTheHandler) {
    BoxRecorder boxes;
    bool after = false;
    Guard([&] {
        StrToInt(QStringLiteral("x1"));
        after = true;
    });
    EXPECT_FALSE(after);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("'x1' is not a valid integer value"));
}

// Work nobody started asks no one: every box, question, input box and file dialog goes to its
// teller and is answered at once as nobody would; a click delivered while it waits is a user's
// and answers with its box.
TEST(Dialogs, WorkNobodyStartedWaitsForNoClickButAClickMeanwhileGetsItsBox) {
    BoxRecorder boxes;
    InputBoxRecorder inputs;
    inputs.answers.push_back(QStringLiteral("typed"));
    FileDialogRecorder files;
    files.answers.push_back(QStringLiteral("/tmp/chosen"));
    QStringList told;
    {
        const NobodyStarted nobody([&](const QString& text) { told << text; });
        EXPECT_TRUE(StartedByNobody());
        struct Case {
            int buttons;
            int answer;
        } cases[] = {{btnOK, mrOK}, {btnOK | btnCancel, mrCancel}, {btnYes | btnNo, mrNo}};
        for (const Case& c : cases)
            EXPECT_EQ(MessageDlg(QStringLiteral("asked"), BoxKind::Warning, c.buttons), c.answer)
                << c.buttons;
        ShowMessage(QStringLiteral("said"));
        Guard([] { StrToInt(QStringLiteral("x1")); });
        QString value = QStringLiteral("kept");
        EXPECT_FALSE(InputQuery(QStringLiteral("Caption"), QString(), &value));
        EXPECT_EQ(value, QStringLiteral("kept"));
        QString chosen;
        EXPECT_FALSE(RunFileDialog({FileDialogKind::Save, QString(), QString()}, &chosen));

        // A click handled while the work waits.
        QTimer::singleShot(0, [] { ShowMessage(QStringLiteral("clicked")); });
        Pump(20);
        EXPECT_TRUE(StartedByNobody());
    }
    EXPECT_FALSE(StartedByNobody());
    EXPECT_EQ(told, (QStringList{"asked", "asked", "asked", "said", "'x1' is not a valid integer value"}));
    EXPECT_EQ(boxes.texts(), QStringList{"clicked"});
    EXPECT_TRUE(inputs.calls.empty());
    EXPECT_TRUE(files.calls.empty());
}

TEST(TextFile, ReadsUtf8AndWindowsPersianAndBothLineEnds) {
    TempProgramFolder folder;
    folder.write("u.txt", QStringLiteral("comment = سلام\r\nb\nlast").toUtf8());
    // "سلام" in Windows-1256.
    folder.write("w.txt", QByteArray("comment = \xd3\xe1\xc7\xe3\r\nx\r\n"));
    folder.write("empty.txt", QByteArray());

    QStringList lines;
    ASSERT_TRUE(ReadLines(folder.path() + "u.txt", lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("comment = سلام"), "b", "last"}));
    ASSERT_TRUE(ReadLines(folder.path() + "w.txt", lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("comment = سلام"), "x"}));
    ASSERT_TRUE(ReadLines(folder.path() + "empty.txt", lines));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(ReadLines(folder.path() + "missing.txt", lines));
}

// A UTF-8 file with one line from the earlier Windows program or an editor in the ANSI code
// page: every line reads as written, and a rewrite keeps every character.
TEST(TextFile, AWindowsLineInAUtf8FileGarblesNoOtherLine) {
    const QString name = QStringLiteral("دما");
    const QString hello = QStringLiteral("comment = سلام");
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"Windows line between UTF-8 lines",
         QStringLiteral("device  =A,COM1,").toUtf8() + name.toUtf8() + ",\r\n" +
             QByteArray("comment = \xd3\xe1\xc7\xe3\r\n") + name.toUtf8() + "\n",
         {QStringLiteral("device  =A,COM1,") + name + ",", hello, name}},
        {"UTF-8 with a byte order mark, Windows line last",
         "\xEF\xBB\xBF" + name.toUtf8() + "\r\ncomment = \xd3\xe1\xc7\xe3",
         {name, hello}},
    };
    TempProgramFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("mixed.txt", c.bytes);
        QStringList lines;
        ASSERT_TRUE(ReadLines(folder.path() + "mixed.txt", lines));
        EXPECT_EQ(lines, c.lines);
        ASSERT_TRUE(WriteLines(folder.path() + "mixed.txt", lines));
        ASSERT_TRUE(ReadLines(folder.path() + "mixed.txt", lines));
        EXPECT_EQ(lines, c.lines);
    }
}

namespace {
// text as the earlier Windows programs stored it, by the C library's own Windows-1256 table;
// the Persian yeh, which the code page lacks, as the Arabic one Windows wrote in its place.
QByteArray Windows1256(QString text) {
    text.replace(QChar(0x06CC), QChar(0x064A));
    QByteArray in = text.toUtf8();
    QByteArray out(in.size(), '\0');
    iconv_t cd = iconv_open("CP1256", "UTF-8");
    EXPECT_NE(cd, iconv_t(-1));
    char* src = in.data();
    size_t inLeft = size_t(in.size());
    char* dst = out.data();
    size_t outLeft = size_t(out.size());
    EXPECT_NE(iconv(cd, &src, &inLeft, &dst, &outLeft), size_t(-1)) << text.toStdString();
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

QString AsWindowsWroteIt(QString text) {
    return text.replace(QChar(0x06CC), QChar(0x064A));
}

bool ValidUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}
} // namespace

// Names of sensors and rooms as laboratories give them, in a Windows file and in a UTF-8 one.
// Some Windows words are valid UTF-8 as bytes ("تک" is CA 98, "ʘ" in UTF-8): a file is read in
// one encoding, and only a file that truly mixes the two is read line by line.
TEST(TextFile, PersianWordsReadAsWrittenInEitherEncoding) {
    const QStringList words{
        QStringLiteral("تک"),
        QStringLiteral("شک"),
        QStringLiteral("رگ"),
        QStringLiteral("سگ"),
        QStringLiteral("دما"),
        QStringLiteral("رطوبت"),
        QStringLiteral("سردخانه"),
        QStringLiteral("انبار"),
        QStringLiteral("آزمایشگاه"),
        QStringLiteral("یخچال"),
        QStringLiteral("اتاق تک"),
        QStringLiteral("نمونه"),
        QStringLiteral("گچ"),
        QStringLiteral("ژله"),
        QStringLiteral("پژوهش"),
        QStringLiteral("می‌شود"),
        QStringLiteral("تک‌فاز"),
        QStringLiteral("داروخانه"),
        QStringLiteral("دمای اتاق"),
        QStringLiteral("کپک"),
        QStringLiteral("واکسن"),
    };
    const QByteArray otherWindowsLine = "comment = " + Windows1256(QStringLiteral("سلام")) + "\r\n";
    const QString otherLine = QStringLiteral("comment = سلام");
    const QByteArray otherUtf8Line = QStringLiteral("comment = رطوبت\r\n").toUtf8();
    int validAsUtf8 = 0;
    TempProgramFolder folder;
    for (const QString& word : words) {
        SCOPED_TRACE(word.toStdString());
        const QByteArray windows = Windows1256(word);
        if (ValidUtf8(windows)) ++validAsUtf8;
        const QString line = QStringLiteral("device  =Store,COM3,%1,,,,b,T,wired,");
        const QByteArray windowsLine = "device  =Store,COM3," + windows + ",,,,b,T,wired,";
        const QString asWindows = line.arg(AsWindowsWroteIt(word));
        const QString asUtf8 = line.arg(word);
        const struct {
            const char* what;
            QByteArray bytes;
            QStringList lines;
        } files[] = {
            {"a Windows file",
             windowsLine + "\r\ntimeout = 500,500,500\r\n",
             {asWindows, "timeout = 500,500,500"}},
            {"a Windows file with another Persian line",
             windowsLine + "\r\n" + otherWindowsLine,
             {asWindows, otherLine}},
            {"a Windows data file's header",
             "SenPara(0,1,T," + windows + ",2,8,)\r\n01,05,ABABAB,\r\n",
             {QStringLiteral("SenPara(0,1,T,%1,2,8,)").arg(AsWindowsWroteIt(word)), "01,05,ABABAB,"}},
            {"a UTF-8 file",
             asUtf8.toUtf8() + "\r\ntimeout = 500,500,500\r\n",
             {asUtf8, "timeout = 500,500,500"}},
            {"a UTF-8 file with a Windows line",
             asUtf8.toUtf8() + "\r\n" + otherWindowsLine,
             {asUtf8, otherLine}},
            {"a Windows line in a UTF-8 file",
             otherUtf8Line + windowsLine + "\r\n",
             {QStringLiteral("comment = رطوبت"), asWindows}},
        };
        for (const auto& f : files) {
            SCOPED_TRACE(f.what);
            folder.write("words.txt", f.bytes);
            QStringList lines;
            ASSERT_TRUE(ReadLines(folder.path() + "words.txt", lines));
            EXPECT_EQ(lines, f.lines);
        }
    }
    // The table holds words of both kinds.
    EXPECT_GE(validAsUtf8, 4);
    EXPECT_LT(validAsUtf8, words.size());
}

TEST(TextFile, AFailedWriteLeavesTheOldFile) {
    TempProgramFolder folder;
    folder.writeLines("keep.txt", {"old"});
    ASSERT_TRUE(WriteLines(folder.path() + "new.txt", {"a", "b"}));
    EXPECT_EQ(folder.read("new.txt"), QByteArray("a\r\nb\r\n"));

    // A folder that refuses new files: the temporary file cannot be made.
    chmod(folder.path().toLocal8Bit().constData(), 0500);
    QString error;
    const bool written = WriteLines(folder.path() + "keep.txt", {"new"}, &error);
    chmod(folder.path().toLocal8Bit().constData(), 0700);
    if (geteuid() != 0) { // root writes anyway
        EXPECT_FALSE(written);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(folder.readLines("keep.txt"), QStringList{"old"});
    }
    EXPECT_FALSE(WriteLines(folder.path() + "no/such/dir/x.txt", {"x"}, &error));
}

TEST(TextFile, AWriteThatDoesNotFitLeavesTheOldFileAndFails) {
    // A disk that fills while the file is written.
    struct Case {
        const char* what;
        int lines; // of 50 bytes each
    };
    const Case cases[] = {
        {"smaller than the write buffer", 90},
        {"larger than the write buffer", 2000},
    };
    TempProgramFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList old{"H", "1,1,old,"};
        folder.writeLines("data.rep", old);
        const QStringList lines(c.lines, QString(48, QLatin1Char('x')));

        QString error;
        bool written = false;
        {
            const FileSizeLimit full(4096);
            ASSERT_TRUE(full.active());
            written = WriteLines(folder.path() + "data.rep", lines, &error);
        }

        EXPECT_FALSE(written);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(folder.readLines("data.rep"), old);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"data.rep"})
            << "no temporary file left";
    }
}

// A module that streams into a log memo: the memo keeps the newest text within its bound.
TEST(MemoAppender, ALogMemoKeepsItsNewestTextWithinTheBound) {
    QPlainTextEdit memo;
    const int bound = 10000;
    for (int i = 0; i < 200; ++i) {
        memo.appendPlainText(QString(500, QLatin1Char('x')) + QString::number(i));
        KeepMemoWithin(&memo, bound);
    }
    EXPECT_LE(memo.document()->characterCount(), bound);
    EXPECT_TRUE(memo.toPlainText().endsWith(QStringLiteral("x199")));
    EXPECT_GT(memo.document()->characterCount(), bound - 600);
}

TEST(EventWait, WaitEndsWhenTheEventComesOrAtTheDeadline) {
    bool flag = false;
    QTimer::singleShot(20, [&] { flag = true; });
    EXPECT_TRUE(WaitUntil([&] { return flag; }, 10000));

    bool never = false;
    EXPECT_FALSE(WaitUntil([&] { return never; }, 30));

    // Events run inside a pump.
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    Pump(20);
    EXPECT_TRUE(ran);

    // A pump of no time still handles what is pending.
    bool posted = false;
    QMetaObject::invokeMethod(
        qApp, [&] { posted = true; }, Qt::QueuedConnection);
    Pump(0);
    EXPECT_TRUE(posted);

    // No clicks inside a pause, but timers keep running.
    bool timer = false;
    QTimer::singleShot(0, [&] { timer = true; });
    PauseWithoutInput(20);
    EXPECT_TRUE(timer);
}

// A posted call that settles a wait, or runs a nested wait during which the awaited thing
// happens, ends the wait at once and not at its deadline; a nested wait inside a settled one
// neither ends early nor spins.
TEST(EventWait, APostedCallThatSettlesTheWaitEndsItAtOnce) {
    const auto threadCpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    struct Case {
        const char* name;
        int nestedPumpMs;
    } cases[] = {{"settled by the call", 0}, {"settled during a nested pump", 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool settled = false;
        QElapsedTimer nested;
        double nestedCpuMs = 0;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                if (c.nestedPumpMs == 0) {
                    settled = true;
                    return;
                }
                QTimer::singleShot(10, [&] { settled = true; });
                nested.start();
                const double cpu = threadCpuMs();
                Pump(c.nestedPumpMs);
                nestedCpuMs = threadCpuMs() - cpu;
                EXPECT_GE(nested.elapsed(), c.nestedPumpMs - 5);
            },
            Qt::QueuedConnection);
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(WaitUntil([&] { return settled; }, 20000));
        EXPECT_LT(t.elapsed(), 10000);
        EXPECT_LT(nestedCpuMs, 100.0);
    }
}

TEST(Clock, FixedClockReplacesNowUntilRestored) {
    const QDateTime t(QDate(2017, 11, 18), QTime(14, 5, 0));
    SetFixedClock(t);
    EXPECT_EQ(Now(), t);
    SetClock({});
    EXPECT_NE(Now(), t);
}
