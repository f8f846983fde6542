// The online monitor's two costs that the user feels:
// - a redraw with 31 sensors whose current-year files hold the whole year (read, decode, the
//   month's 3-hour means into 31 series, one paint of the chart): budget 100 ms;
// - a tick with no device traffic (no first scan, no poll due, no download due): budget 5 ms.
// Prints the median of many runs.
#include "OnlineMonitor.h"
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "Unit_Dev.h"
#include "Unit_Show1.h"
#include "platform/Clock.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
QString codeOf(double value) {
    const int raw = int(std::lround((value + 100.0) * 10.0));
    return QString(QChar(char16_t(60 + raw / 60))) + QChar(char16_t(60 + raw % 60));
}

QStringList fullYear(int yy, int sensor) {
    QStringList lines{QStringLiteral("Para(0,1,T,0,1,T,18,28,0,0,%1,1,1):245,b#").arg(yy)};
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= (m <= 6 ? 31 : 30); ++d) {
            QString codes;
            for (int h = 0; h < 24; ++h)
                codes += codeOf(20.0 + sensor * 0.5 + 4.0 * std::sin((h + d + m) / 3.8));
            lines << QStringLiteral("%1,%2,%3,").arg(m).arg(d).arg(codes);
        }
    return lines;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramRec.RootDir = dir.path() + QLatin1Char('/');
    SetFixedClock(QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0)));
    const DateTimeRec today = ShamsiToday();

    // Eight serial loggers, 31 named sensors.
    QStringList status;
    int sensor = 0;
    for (int d = 0; d < 8; ++d) {
        QStringList names;
        for (int s = 0; s < 4; ++s)
            names << (sensor + s < 31 ? QStringLiteral("S%1").arg(sensor + s) : QString());
        status << QStringLiteral("device  =Dev%1,COM3,%2,%3,T,,")
                      .arg(d)
                      .arg(names.join(QLatin1Char(',')))
                      .arg(QChar('a' + d));
        for (int s = 0; s < 4 && sensor < 31; ++s, ++sensor) {
            QDir().mkpath(ProgramRec.RootDir + QString::number(today.wYear));
            WriteLines(ProgramRec.RootDir + QStringLiteral("%1/%2_%3%4.rep")
                                                .arg(today.wYear)
                                                .arg(names[s])
                                                .arg(QChar('a' + d))
                                                .arg(s),
                       fullYear(today.wYear, sensor));
        }
    }
    WriteLines(ProgramRec.RootDir + QStringLiteral("DeviceStatus.txt"), status);
    LoadDevices();

    TForm_Show monitor;
    monitor.Timer1->setInterval(3600 * 1000);
    monitor.resize(1280, 800);
    monitor.show();
    QImage frame(monitor.Chart2->size(), QImage::Format_ARGB32_Premultiplied);
    int drawn = 0;
    for (int i = 0; i < MonitorSeriesCount; ++i)
        drawn += monitor.SeriesActive(i) && !monitor.SeriesPoints(i).isEmpty();

    {
        std::vector<double> load, paint;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            for (int k = 0; k < 31; ++k) {
                QStringList lines;
                ReadLines(ProgramRec.RootDir + QStringLiteral("%1/S%2_%3%4.rep")
                                                   .arg(today.wYear)
                                                   .arg(k)
                                                   .arg(QChar('a' + k / 4))
                                                   .arg(k % 4),
                          lines);
                LoadReportData(lines);
            }
            load.push_back(t.nsecsElapsed() / 1e6);
            t.start();
            QPainter painter(&frame);
            monitor.Chart2->render(&painter);
            painter.end();
            paint.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("parts: reading and decoding 31 files %.2f ms, one paint %.2f ms\n", median(load),
                    median(paint));
    }
    std::vector<double> redraw;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer t;
        t.start();
        monitor.DrawALLChart();
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        monitor.Chart2->render(&painter);
        painter.end();
        redraw.push_back(t.nsecsElapsed() / 1e6);
    }

    FirstScan = false;
    ProgramRec.refresh = 0;
    std::vector<double> tick;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        monitor.Timer1Timer();
        tick.push_back(t.nsecsElapsed() / 1e6);
    }

    const double r = median(redraw), k = median(tick);
    std::printf("series drawn: %d\n", drawn);
    std::printf("redraw, 31 sensors, full-year files: median %.2f ms (budget 100 ms) %s\n", r,
                r <= 100 ? "ok" : "OVER");
    std::printf("tick without traffic: median %.3f ms (budget 5 ms) %s\n", k, k < 5 ? "ok" : "OVER");
    return r <= 100 && k < 5 ? 0 : 1;
}
