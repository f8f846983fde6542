#pragma once
// The two ways the system cuts a text into fields. Both walk the text character by character:
// every character found in separators ends the current field (empty fields are kept), any other
// character is appended to it. They differ only in the rest, the text after the last separator.
#include <QString>
#include <QStringList>
#include <limits>

// The rest is dropped: "a,,b," gives a, "", b; "a,b" gives a; a text without a separator gives
// no field at all.
QStringList SplitDroppingTheRest(const QString& text, const QString& separators);

// The rest is the last field, also when empty: "a,,b," gives a, "", b, ""; an empty text gives one
// empty field. At most maxFields fields are kept; *separatorCount (when given) counts every
// separator of the text.
QStringList SplitKeepingTheRest(const QString& text, const QString& separators,
                                int maxFields = std::numeric_limits<int>::max(),
                                int* separatorCount = nullptr);

// The report's and the settings tab's split: the edition decides whether the rest is kept.
QStringList SplitByEditionRule(const QString& text, const QString& separators);
