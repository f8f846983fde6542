/*
 * Cuts a text at any of the given separator characters in a single pass. The public functions
 * differ only in whether the text after the last separator becomes a field, and SplitByEditionRule
 * picks between them by the current edition.
 */
#include "FieldSplit.h"

#include "Edition.h"

namespace {
QStringList splitFields(const QString& text, const QString& separators, bool keepRest, int maxFields,
                        int* separatorCount) {
    QStringList fields;
    // The cap of 24 keeps the unbounded default maxFields from reserving a huge list.
    fields.reserve(qMin(maxFields, 24));
    // Every reply of a download goes through here: the few separators are compared in place.
    const QStringView seps(separators);
    const auto isSeparator = [seps](QChar c) {
        for (const QChar s : seps)
            if (s == c) return true;
        return false;
    };
    int count = 0;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isSeparator(text.at(i))) continue;
        // Separators are still counted once maxFields is reached, so *separatorCount covers every
        // one of them.
        ++count;
        if (fields.size() < maxFields) fields.append(text.mid(begin, i - begin));
        begin = i + 1;
    }
    // The rest is added only while there is room: with maxFields 1, "a,b" gives just a.
    if (keepRest && fields.size() < maxFields) fields.append(text.mid(begin));
    if (separatorCount) *separatorCount = count;
    return fields;
}
} // namespace

QStringList SplitDroppingTheRest(const QString& text, const QString& separators) {
    return splitFields(text, separators, false, std::numeric_limits<int>::max(), nullptr);
}

QStringList SplitKeepingTheRest(const QString& text, const QString& separators, int maxFields,
                                int* separatorCount) {
    return splitFields(text, separators, true, maxFields, separatorCount);
}

QStringList SplitByEditionRule(const QString& text, const QString& separators) {
    return CurrentEdition().keepsTextAfterLastSeparator() ? SplitKeepingTheRest(text, separators)
                                                          : SplitDroppingTheRest(text, separators);
}
