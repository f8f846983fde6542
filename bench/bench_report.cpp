// Open-and-draw of a full-year data file in the main window: reading the file, decoding it,
// computing the month and filling the chart and the table, then one paint of the chart and of
// the table into an image (the layout and paint work a shown window would do once per frame).
// Prints the median of many runs for 1-hour and 3-hour periods.
#include "BenchApplication.h"
#include "BenchTable.h"
#include "DeviceTable.h"
#include "MainWindow.h"
#include "QlxSim.h"
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "TextFile.h"
#include "platform/EventWait.h"
#include "platform/Forms.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
QString codeOf(double value) {
    const int raw = int(std::lround((value + 100.0) * 10.0));
    return QString(QChar(char16_t(60 + raw / 60))) + QChar(char16_t(60 + raw % 60));
}

// A whole year of hourly readings, every hour present, a daily swing around 22 degrees.
QStringList fullYear(bool everyOtherHour = false) {
    QStringList lines{QStringLiteral("Para(0,1,T,0,1,T,18,28,0,0,96,1,1):245,b#")};
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= (m <= 6 ? 31 : 30); ++d) {
            QString codes;
            for (int h = 0; h < 24; ++h)
                codes += everyOtherHour && h % 2 == 1 ? QString::fromLatin1(QlxSimulator::MissingHour)
                                                      : codeOf(22.0 + 4.0 * std::sin((h + d + m) / 3.8));
            lines << QStringLiteral("%1,%2,%3,").arg(m).arg(d).arg(codes);
        }
    return lines;
}

struct Timing {
    double total;
    double openOnly;
};

// Opening a file and seeing its month should feel immediate.
constexpr double OpenLimitMs = 100.0;

double median(std::vector<double> v) {
    return SpreadOf(std::move(v)).median;
}

void run(MainWindow& form, QAction* period, const QString& path, const char* label) {
    period->trigger();
    // The file opens on its last month (month 12, 30 days); draw month 1 (31 days) as well so
    // that every run also draws the largest month.
    QImage chartImage(form.reportChart->size(), QImage::Format_ARGB32_Premultiplied);
    QImage tableImage(form.reportTable->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> total, openOnly, month1;
    for (int i = 0; i < 60; ++i) {
        QElapsedTimer t;
        t.start();
        form.OpenDataFile(path);
        const double opened = t.nsecsElapsed() / 1e6;
        {
            QPainter p(&chartImage);
            form.reportChart->render(&p);
        }
        {
            QPainter p(&tableImage);
            form.reportTable->render(&p);
        }
        total.push_back(t.nsecsElapsed() / 1e6);
        openOnly.push_back(opened);

        QElapsedTimer m;
        m.start();
        CurrentChart.currentMonth = 1;
        form.DrawMonthReport(1);
        {
            QPainter p(&chartImage);
            form.reportChart->render(&p);
        }
        month1.push_back(m.nsecsElapsed() / 1e6);
    }
    std::printf("%s: open-and-draw median %.2f ms (open, decode, compute, fill: %.2f ms); "
                "month 1 redraw and paint %.2f ms\n",
                label, median(total), median(openOnly), median(month1));
    PrintRow(QStringLiteral("open and draw a year's file, %1").arg(QLatin1String(label)), median(total),
             QStringLiteral("limit"), OpenLimitMs);
}
} // namespace

int main(int argc, char** argv) {
    BenchApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/96/Temp_b0.rep");
    QDir().mkpath(dir.path() + QStringLiteral("/96"));
    WriteLines(path, fullYear());
    Settings.RootDir = dir.path() + QLatin1Char('/');

    MainWindow form;
    form.resize(1280, 800);
    form.show();
    QApplication::processEvents();
    run(form, form.hourMeanAction, path, "1 hour");
    run(form, form.threeHourMeanAction, path, "3 hours");
    // The worst case for the line's runs: every other hour missing gives 372 one-point runs.
    const QString gaps = dir.path() + QStringLiteral("/96/Gaps_b0.rep");
    WriteLines(gaps, fullYear(true));
    run(form, form.hourMeanAction, gaps, "1 hour, every other hour missing");
    return BenchStatus();
}
