#pragma once
// What every benchmark prints for the table of scripts/run-benchmarks.sh: one row per measure,
// "| what | ours | floor or limit | ratio |", the ratio being ours divided by the floor or limit.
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

// ours and bound in the same unit; bound names what it is ("limit", "bare client", ...).
inline void PrintRow(const QString& what, double ours, const QString& bound, double boundValue,
                     const char* unit = "ms", int decimals = 3) {
    std::printf("| %s | %.*f %s | %s %.*f %s | %.3f |\n", qPrintable(what), decimals, ours, unit,
                qPrintable(bound), decimals, boundValue, unit, boundValue > 0 ? ours / boundValue : 0.0);
    std::fflush(stdout);
}

// A row whose ratio is the median of each round's own ratio: ours and the floor measured side
// by side in one round move together with the machine's load, the medians of each apart do not.
inline void PrintPairedRow(const QString& what, double ours, const QString& bound, double boundValue,
                           double medianRatio) {
    std::printf("| %s | %.3f ms | %s %.3f ms | %.3f |\n", qPrintable(what), ours, qPrintable(bound), boundValue,
                medianRatio);
    std::fflush(stdout);
}
