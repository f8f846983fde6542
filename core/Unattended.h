#pragma once
// Who started the work decides how it speaks. Work a user started (a button, a menu item, a
// command entry, the settings tab) answers with its box. Work nobody started (the start-up
// download, the download as the online monitor opens, the monitor's first scan, polls and hourly
// download, and everything they call) runs for weeks with nobody at the PC, and a box there stops
// the polls and downloads of every logger until someone clicks. While an UnattendedWork lives,
// no box opens (NobodyStarted): each message goes to the message list instead, the same line at
// most once in a clock hour, and the monitor's legend marks the logger it concerns.
#include "platform/MessageBoxes.h"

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

class UnattendedWork {
  public:
    // line adds a line to the message list; told keeps which lines it was given this hour.
    UnattendedWork(HourlyOnce& told, std::function<void(const QString& line)> line);
    ~UnattendedWork();
    UnattendedWork(const UnattendedWork&) = delete;
    UnattendedWork& operator=(const UnattendedWork&) = delete;

  private:
    HourlyOnce* previousTold_;
    std::function<void(const QString&)> previous_;
    // Every box of the platform, also one that no caller here knows of, becomes a list line.
    NobodyStarted boxes_;
};

// A notice for the user: a box with OK for work a user started; for work nobody started, listText
// (the text when empty: what the box leaves to its context, such as which logger) as a message
// list line, at most once in a clock hour, and no wait.
void Notice(const QString& text, const QString& listText = {});

// Whether a line the work writes to the message list itself goes in: always for work a user
// started; for work nobody started, once in a clock hour.
bool ListLineDue(const QString& line);

// The text of a logger's text message ("Message(Battery low):76,b#" is "Battery low"); the reply
// itself when it holds none.
QString DeviceMessageText(const QString& reply);
// The message list line of a logger's text message: its text and the logger's ID.
QString DeviceMessageLine(const QString& reply, const QString& deviceId);
