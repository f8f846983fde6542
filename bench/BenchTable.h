#pragma once
// What every benchmark prints for the table of scripts/run-benchmarks.sh: one row per measure,
// "| what | ours | floor or limit | ratio | allowed ratio |", the ratio being ours divided by the
// floor or limit. A row outside its allowed ratio is reported at once and fails the benchmark:
// above a limit, or below a floor (a floor slower than the program is no floor, the bench is
// broken), or above a floor's allowed multiple.
#include <QString>
#include <algorithm>
#include <cstdio>
#include <vector>

struct Spread {
    double min = 0, median = 0, max = 0;
    QString text(const char* unit = "ms", int decimals = 2) const {
        return QStringLiteral("min %1 / median %2 / max %3 %4")
            .arg(min, 0, 'f', decimals)
            .arg(median, 0, 'f', decimals)
            .arg(max, 0, 'f', decimals)
            .arg(QLatin1String(unit));
    }
};

inline Spread SpreadOf(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// The rows printed so far that were outside their allowed ratio.
inline int& FailedRows() {
    static int failed = 0;
    return failed;
}

// What main returns: non-zero when a row failed.
inline int BenchStatus() {
    return FailedRows() > 0 ? 1 : 0;
}

namespace bench_table {
inline void row(const QString& what, double ours, const QString& bound, double boundValue, double ratio,
                double minRatio, double maxRatio, const char* unit, int decimals) {
    QString allowed;
    if (minRatio <= 0)
        allowed = QStringLiteral("<= %1").arg(maxRatio);
    else if (maxRatio <= 0)
        allowed = QStringLiteral(">= %1").arg(minRatio);
    else
        allowed = QStringLiteral("%1 to %2").arg(minRatio).arg(maxRatio);
    std::printf("| %s | %.*f %s | %s %.*f %s | %.3f | %s |\n", qPrintable(what), decimals, ours, unit,
                qPrintable(bound), decimals, boundValue, unit, ratio, qPrintable(allowed));
    const bool ok = boundValue > 0 && ratio >= minRatio && (maxRatio <= 0 || ratio <= maxRatio);
    if (!ok) {
        ++FailedRows();
        std::printf("FAILED: %s: ratio %.3f, allowed %s\n", qPrintable(what), ratio, qPrintable(allowed));
    }
    std::fflush(stdout);
}
} // namespace bench_table

// A row against a limit: ours must not exceed it. ours and bound in the same unit; bound names
// what it is ("limit", ...).
inline void PrintRow(const QString& what, double ours, const QString& bound, double boundValue,
                     const char* unit = "ms", int decimals = 3) {
    bench_table::row(what, ours, bound, boundValue, boundValue > 0 ? ours / boundValue : 0.0, 0, 1, unit,
                     decimals);
}

// A row against a floor, something the program cannot beat (a bare client doing only the same
// exchanges, the wire's own time): the ratio must be at least 1 and, when maxRatio is given, at
// most maxRatio. ratio is given apart when it is the median of each round's own ratio: ours and
// the floor measured side by side in one round move together with the machine's load, the
// medians of each apart do not.
inline void PrintFloorRow(const QString& what, double ours, const QString& floor, double floorValue,
                          double ratio, double maxRatio = 0, const char* unit = "ms", int decimals = 3) {
    bench_table::row(what, ours, floor, floorValue, ratio, 1, maxRatio, unit, decimals);
}
