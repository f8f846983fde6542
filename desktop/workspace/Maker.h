#pragma once
// The maker's contact details shown in the about box and opened from the help menu.
// Neutral placeholders: the real ones are filled in here and nowhere else.
#include <QString>

inline const QString MakerName = QStringLiteral("Maker: (company name)");
inline const QString MakerSite = QStringLiteral("https://www.example.com/");
inline const QString MakerMail = QStringLiteral("support@example.com");
inline const QString MakerPhones = QStringLiteral("Tel: +00 00 0000 0000");
