#include "TextFile.h"

#include "LineText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

QString DecodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        // One line from the earlier Windows program in a UTF-8 file must not turn the others
        // into mojibake, which the next rewrite would store for good.
        text.clear();
        for (qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0; start < bytes.size();) {
            qsizetype end = bytes.indexOf('\n', start);
            end = end < 0 ? bytes.size() : end + 1;
            const QByteArray line = bytes.mid(start, end - start);
            QStringDecoder lineUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = lineUtf8.decode(line);
            text += lineUtf8.hasError() ? FromLine(line) : decoded;
            start = end;
        }
    }
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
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
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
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
