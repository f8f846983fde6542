#pragma once
// The online monitor runs for weeks with nobody at the PC, and a box that waits for a click
// there stops the polling and downloads of every logger. While an UnattendedNotices lives, the
// link's notices that would wait for a click (a LAN logger that cannot be reached, the year
// change) go to the message list instead, each text at most once in a clock hour.
#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>

// Which texts were told in which clock hour. Holds only the current hour's texts.
class HourlyOnce {
  public:
    // True the first time text comes within the clock hour of now.
    bool FirstThisHour(const QString& text, const QDateTime& now);

  private:
    QDateTime hour_;
    QSet<QString> told_;
};

class UnattendedNotices {
  public:
    // line adds a line to the message list; told keeps which texts it was given this hour.
    UnattendedNotices(HourlyOnce& told, std::function<void(const QString& line)> line);
    ~UnattendedNotices();
    UnattendedNotices(const UnattendedNotices&) = delete;
    UnattendedNotices& operator=(const UnattendedNotices&) = delete;

  private:
    HourlyOnce* previousTold_;
    std::function<void(const QString&)> previous_;
};

// A notice for the user: a box with OK, or while an UnattendedNotices lives, a message list line
// (the same text once per clock hour) and no wait.
void Notice(const QString& text);
