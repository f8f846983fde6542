// The serial control's settings text.
#include "SerialPort.h"

#include <gtest/gtest.h>

namespace {

// Cases must have exactly four comma-separated fields, with blanks around fields ignored. Parity
// is one of n, e, o, m or s in either case and is kept in lower case. Data bits must be 5 to 8,
// the baud rate a positive number, and stop bits exactly 1, 1.5 or 2 as written, so "1.0" is
// refused.
TEST(SerialSettings, TextsTheLineTakes) {
    struct Case {
        const char* text;
        std::optional<CommSettings> settings;
    } cases[] = {
        {"9600,n,8,1", CommSettings{9600, 'n', 8, 1}},
        {"4800,E,7,2", CommSettings{4800, 'e', 7, 2}},
        {"19200,o,8,1.5", CommSettings{19200, 'o', 8, 1.5}},
        {"1200,m,5,1", CommSettings{1200, 'm', 5, 1}},
        {" 115200 , s , 6 , 2 ", CommSettings{115200, 's', 6, 2}},
        {"", std::nullopt},
        {"9600,n,8", std::nullopt},
        {"9600,n,8,1,1", std::nullopt},
        {"fast,n,8,1", std::nullopt},
        {"0,n,8,1", std::nullopt},
        {"-9600,n,8,1", std::nullopt},
        {"9600,x,8,1", std::nullopt},
        {"9600,no,8,1", std::nullopt},
        {"9600,n,4,1", std::nullopt},
        {"9600,n,9,1", std::nullopt},
        {"9600,n,8,3", std::nullopt},
        {"9600,n,8,1.0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each refused text must give an empty optional, not settings with defaults filled in.
        EXPECT_EQ(ParseCommSettings(QString::fromLatin1(c.text)), c.settings);
    }
}

TEST(SerialSettings, RefusedTextKeepsTheLastSettings) {
    SerialPort port;
    port.setSettings(QStringLiteral("4800,e,7,2"));
    // A refused text throws SerialPortError and leaves the stored settings as the last accepted
    // text set them.
    EXPECT_THROW(port.setSettings(QStringLiteral("4800,e,7")), SerialPortError);
    EXPECT_EQ(port.Settings(), (CommSettings{4800, 'e', 7, 2}));
}

} // namespace
