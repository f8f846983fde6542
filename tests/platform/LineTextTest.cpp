#include "LineText.h"
#include "Convert.h"

#include <gtest/gtest.h>

namespace {
// "دما|رطوبت" as the earlier Windows program stored it in a logger: Windows-1256 bytes, which
// read as Latin-1 show as "ÏãÇ|ÑØæÈÊ".
const QByteArray PersianNameBytes("\xCF\xE3\xC7|\xD1\xD8\xE6\xC8\xCA");
const QString PersianName = QStringLiteral("دما|رطوبت");
} // namespace

TEST(LineText, WindowsPersianBothWays) {
    EXPECT_EQ(FromLine(PersianNameBytes), PersianName);
    EXPECT_EQ(ToLine(PersianName), PersianNameBytes);
    // Every byte stands for one character and comes back as itself.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(FromLine(all).size(), 256);
    EXPECT_EQ(ToLine(FromLine(all)), all);
    EXPECT_EQ(FromLine("AOnline():120,a;"), QStringLiteral("AOnline():120,a;"));
}

TEST(LineText, WhatTheLineCannotCarry) {
    struct Case {
        QString text;
        QString uncarried;
    } const cases[] = {
        {QStringLiteral("ASenName(0,Temp)"), {}},
        {PersianName, {}},
        {QStringLiteral("گچپژ €"), {}},  // Persian letters beyond Arabic, and the euro
        {QStringLiteral("دمای ۱۲"), {}}, // the Persian keyboard's yeh and digits
        {QStringLiteral("a中b中ñü"), QStringLiteral("中ñ")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UncarriedChars(c.text), c.uncarried) << c.text.toStdString();
        if (!c.uncarried.isEmpty()) {
            EXPECT_EQ(LineByte(c.uncarried.at(0)), -1);
        }
    }
    EXPECT_EQ(LineByte(QChar(u'A')), 65);
    EXPECT_EQ(LineByte(QChar(u'د')), 0xCF);
    // Sent as Windows sent them; they come back as the code page's own characters.
    EXPECT_EQ(ToLine(QStringLiteral("ی۱٢")), QByteArray("\xED"
                                                        "12"));
    EXPECT_EQ(FromLine("\xED"), QStringLiteral("ي"));
}

TEST(LineText, PersianAndArabicIndicDigitsAreDigits) {
    EXPECT_EQ(AsciiDigits(QStringLiteral("۰۱۲۳۴۵۶۷۸۹")), QStringLiteral("0123456789"));
    EXPECT_EQ(AsciiDigits(QStringLiteral("٠١٢٣٤٥٦٧٨٩")), QStringLiteral("0123456789"));
    EXPECT_EQ(AsciiDigits(QStringLiteral("+۹۸ ۹۱۲-abc")), QStringLiteral("+98 912-abc"));
    EXPECT_EQ(StrToInt(QStringLiteral("۱۴۰۵")), 1405);
    EXPECT_EQ(StrToInt(QStringLiteral("-٤٥")), -45);
    EXPECT_EQ(StrToIntDef(QStringLiteral("۳x"), 7), 7);
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("۲۵.۵")), 25.5);
}
