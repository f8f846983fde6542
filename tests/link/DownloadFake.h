#pragma once
// A scripted logger behind the download's link seam: it answers the header and day commands
// from tables, records what was sent and what the progress outputs received, and lets a test
// make single exchanges fail.
#include "TestSupport.h"

#include "Download.h"

#include <QMap>
#include <QRegularExpression>
#include <functional>
#include <ostream>

// The 48 characters of a day: distinct per device, slot and day so that a misplaced line shows.
inline QString DayData(const QString& id, int slot, int doy) {
    const QString unit = id + QString::number(slot) + QStringLiteral("%1").arg(doy, 3, 10, QLatin1Char('0'));
    QString out;
    while (out.size() < 48)
        out += unit;
    return out.left(48);
}

inline QString HeaderReply(const QString& id, int slot) {
    return QStringLiteral("SenPara(%1,1,T,96,1,20,30):77,%2#").arg(slot).arg(id);
}

inline QString DayReply(const QString& id, int slot, int doy) {
    int m = 0, d = 0;
    DayOfYearToSolar(doy, m, d);
    return QStringLiteral("ExportDay(%1,2,%2,%3,%4):88,%5#")
        .arg(slot)
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(DayData(id, slot, doy))
        .arg(id);
}

// The RepDayLine the download must store for that day: the texts as the logger sent them.
inline QString DayLine(const QString& id, int slot, int doy) {
    int m = 0, d = 0;
    DayOfYearToSolar(doy, m, d);
    return QStringLiteral("%1,%2,%3,")
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(DayData(id, slot, doy));
}

class FakeLink : public DownloadLink {
  public:
    // Returns an answer to use instead of the logger's, or an empty text for the normal one.
    std::function<QString(const QString& id, const QString& command, int count)> fault;

    QStringList sent;   // "ID command"
    QStringList events; // connect, disconnect, pause
    QStringList report, messages, rx, statuses, counts;
    int allMax = -1, allPos = 0, shows = 0, closes = 0;
    QString caption;
    bool connected = false;

    QString SendCommand(const QString& command, const LoggerDevice& device) override {
        if (StopFlag == 1) return QStringLiteral("Time Out");
        sent << device.ID + QLatin1Char(' ') + command;
        ++Settings.sentCount;
        if (fault) {
            const QString f =
                fault(device.ID, command, int(sent.count(device.ID + QLatin1Char(' ') + command)));
            if (!f.isEmpty()) return f;
        }
        static const QRegularExpression header(QStringLiteral("^ASenPara\\(0,(\\d)\\)$"));
        static const QRegularExpression day(QStringLiteral("^AExportDay\\((\\d+),(\\d),(\\d+),(\\d+)\\)$"));
        ++Settings.receivedCount;
        if (auto m = header.match(command); m.hasMatch())
            return HeaderReply(device.ID, m.captured(1).toInt());
        if (auto m = day.match(command); m.hasMatch()) {
            if (m.captured(1) != m.captured(4)) return QStringLiteral("Time Out CRC");
            return DayReply(device.ID, m.captured(2).toInt(),
                            SolarDayOfYear(m.captured(3).toInt(), m.captured(4).toInt()));
        }
        return QStringLiteral("Time Out CRC");
    }
    bool ConnectLan(const QString& IP) override {
        events << QStringLiteral("connect ") + IP;
        connected = true;
        return true;
    }
    bool LanConnected() override { return connected; }
    void DisconnectLan() override {
        events << QStringLiteral("disconnect");
        connected = false;
    }
    void PauseBeforeRetry(int ms) override { events << QStringLiteral("pause %1").arg(ms); }

    void ShowProgress() override { ++shows; }
    void CloseProgress() override { ++closes; }
    void ReportLine(const QString& line) override { report << line; }
    void MessageLine(const QString& line) override { messages << line; }
    void ReceivedLine(const QString& line) override { rx << line; }
    void SetStatus(const QString& text) override { statuses << text; }
    void SetCounts(const QString& text) override { counts << text; }
    void SetAllMaximum(int max) override { allMax = max; }
    void SetAllPosition(int pos) override { allPos = pos; }
    void StepAll(int by) override { allPos += by; }
    void SetCaption(const QString& text) override { caption = text; }

    // The day commands sent, as days of the year.
    QList<int> daysAsked(const QString& id) const {
        static const QRegularExpression day(QStringLiteral("AExportDay\\(\\d+,\\d,(\\d+),(\\d+)\\)"));
        QList<int> out;
        for (const QString& s : sent) {
            if (!s.startsWith(id + QLatin1Char(' '))) continue;
            if (auto m = day.match(s); m.hasMatch())
                out << SolarDayOfYear(m.captured(1).toInt(), m.captured(2).toInt());
        }
        return out;
    }
};
