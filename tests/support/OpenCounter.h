#pragma once
// How often each file of a folder was opened, as the kernel saw it.
#include <QMap>
#include <QString>
#include <sys/inotify.h>
#include <unistd.h>

class OpenCounter {
  public:
    explicit OpenCounter(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
        inotify_add_watch(fd_, folder.toLocal8Bit().constData(), IN_OPEN);
    }
    ~OpenCounter() { ::close(fd_); }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;
    // The opens since the last call, by file name.
    QMap<QString, int> take() {
        QMap<QString, int> opens;
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0) ++opens[QString::fromLocal8Bit(event->name)];
                p += sizeof(inotify_event) + event->len;
            }
        return opens;
    }

  private:
    int fd_;
};
