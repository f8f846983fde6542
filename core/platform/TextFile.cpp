#include "TextFile.h"

#include "LineText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Characters a Persian laboratory's files hold when read as UTF-8: the Arabic script as Persian
// and Arabic write it, the Latin-1 letters and signs, the joiners and direction marks, the
// common punctuation, the presentation forms. Windows-1256 text that happens to form valid
// UTF-8 reads as Latin extensions, IPA, Greek, Cyrillic, C1 controls or CJK instead ("تک" is
// CA 98, which reads as "ʘ").
bool LikelyInUtf8(char32_t c) {
    if (c < 0x80) return true;
    if (c >= 0xA0 && c <= 0xFF) return true;
    if (c == 0x060C || c == 0x061B || c == 0x061F) return true;
    if (c >= 0x0621 && c <= 0x0652) return true; // letters, tatweel, harakat
    if (c >= 0x0660 && c <= 0x066D) return true; // Arabic-Indic digits and their signs
    if (c == 0x0670 || c == 0x067E || c == 0x0686 || c == 0x0698 || c == 0x06A9 || c == 0x06AF ||
        c == 0x06C0 || c == 0x06CC)
        return true;
    if (c >= 0x06F0 && c <= 0x06F9) return true; // Persian digits
    if (c >= 0x200C && c <= 0x2027) return true; // joiners, marks, dashes, quotes, ellipsis
    if (c == 0x2030 || c == 0x2039 || c == 0x203A || c == 0x20AC || c == 0x2122) return true;
    if (c >= 0xFB50 && c <= 0xFDFF) return true;
    if (c >= 0xFE70 && c <= 0xFEFF) return true;
    return false;
}

// Characters a Persian Windows line holds: the letters, harakat, Arabic punctuation, joiners,
// direction marks and the Persian quotes. UTF-8 read in the code page gives a letter followed
// by signs such as "§", "¨", "©" or "³" instead ("ا" is D8 A7, which reads as "ط§").
bool LikelyInCodePage(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return true;
    if (u == 0x00A0 || u == 0x00AB || u == 0x00BB) return true;
    if (u >= 0x200C && u <= 0x200F) return true;
    if (u == 0x060C || u == 0x061B || u == 0x061F) return true;
    if (u >= 0x0621 && u <= 0x0652) return true;
    return u == 0x067E || u == 0x0686 || u == 0x0698 || u == 0x06A9 || u == 0x06AF;
}

enum class LineCode { Ascii, NotUtf8, Utf8Likely, CodePageLikely, Either };

// Which reading of one line's bytes is the likely one: a line that is not valid UTF-8 is the
// code page's; of the two readings of a valid one, the one with fewer characters that a
// Persian laboratory's text would hardly hold.
LineCode LikelyCode(QByteArrayView line) {
    if (std::all_of(line.begin(), line.end(), [](char b) { return uchar(b) < 0x80; })) return LineCode::Ascii;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(line);
    if (utf8.hasError()) return LineCode::NotUtf8;
    const QList<uint> points = QStringView(asUtf8).toUcs4();
    const auto oddInUtf8 =
        std::count_if(points.begin(), points.end(), [](uint c) { return !LikelyInUtf8(c); });
    const QString asCodePage = FromLine(line.toByteArray());
    const auto oddInCodePage =
        std::count_if(asCodePage.begin(), asCodePage.end(), [](QChar c) { return !LikelyInCodePage(c); });
    if (oddInUtf8 < oddInCodePage) return LineCode::Utf8Likely;
    if (oddInUtf8 > oddInCodePage) return LineCode::CodePageLikely;
    return LineCode::Either;
}
} // namespace

QString DecodeText(const QByteArray& bytes) {
    const bool byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArrayView body = QByteArrayView(bytes).sliced(byteOrderMark ? 3 : 0);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString whole = utf8.decode(body);
    // Plain ASCII, the usual data file: nothing to decide.
    if (!utf8.hasError() && whole.size() == body.size()) return whole;

    // A file is one encoding unless its lines say otherwise: in a Windows file a line whose
    // Persian bytes happen to form valid UTF-8 ("تک") is Windows-1256 all the same, and one
    // line from the earlier Windows program in a UTF-8 file must not turn the others into
    // mojibake, which the next rewrite would store for good.
    QList<QByteArrayView> lines;
    QList<LineCode> codes;
    bool utf8Lines = false, codePageLines = false;
    for (qsizetype start = 0; start < body.size();) {
        qsizetype end = body.indexOf('\n', start);
        end = end < 0 ? body.size() : end + 1;
        lines << body.sliced(start, end - start);
        LineCode code = LikelyCode(lines.last());
        // A byte order mark says UTF-8 for every line that can be read so.
        if (byteOrderMark && code != LineCode::Ascii && code != LineCode::NotUtf8)
            code = LineCode::Utf8Likely;
        codes << code;
        utf8Lines = utf8Lines || code == LineCode::Utf8Likely;
        codePageLines = codePageLines || code == LineCode::NotUtf8 || code == LineCode::CodePageLikely;
        start = end;
    }
    if (!codePageLines) return whole;
    if (!utf8Lines) return FromLine(body.toByteArray());
    // A true mix: a line is UTF-8 only where that reading is the likely one.
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += codes[i] == LineCode::Utf8Likely || codes[i] == LineCode::Ascii
                    ? QString::fromUtf8(lines[i])
                    : FromLine(lines[i].toByteArray());
    return text;
}

bool ReadLines(const QString& path, QStringList& lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString text = DecodeText(file.readAll());
    lines.clear();
    if (text.isEmpty()) return true;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        qsizetype stop = end;
        if (stop > start && text[stop - 1] == QLatin1Char('\r')) --stop;
        lines.append(text.mid(start, stop - start));
        start = end + 1;
    }
    return true;
}

bool WriteLines(const QString& path, const QStringList& lines, QString* error) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return WriteWhole(path, bytes, error);
}

namespace {
// The rename that replaced the file lives in its folder: until the folder reaches the disk, a
// power cut can bring back the old file or none. The file itself is whole by now, so a folder
// that cannot be synced (a file system without it) is no failure of the write.
void syncFolderOf(const QString& path) {
    // A file that is a symbolic link is replaced where it really lives, and so is the folder
    // that must reach the disk.
    const QString real = QFileInfo(path).canonicalFilePath();
    const QByteArray folder = QFile::encodeName(QFileInfo(real.isEmpty() ? path : real).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error) {
    // Unbuffered: a buffered write reports every byte taken, and QSaveFile::commit does not see
    // the flush that then fails on a full disk, so a cut or empty file would replace a whole one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error) *error = file.errorString();
        return false;
    }
    QString why;
    if (file.write(bytes) != bytes.size()) {
        why = file.errorString();
        // A short write with errno left clear (the size limit reached exactly) says nothing.
        if (file.error() == QFileDevice::NoError) why = QStringLiteral("the file could not be written whole");
    } else if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        // Blocks that the file system only allocates now can still find the disk full.
        why = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!why.isEmpty()) {
        file.cancelWriting();
        if (error) *error = why;
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    syncFolderOf(path);
    return true;
}
