#include "TcpClient.h"
#include "EventWait.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The client connected to a peer on loopback.
class TcpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [&] { peer = server.nextPendingConnection(); });
        client.Host = QStringLiteral("127.0.0.1");
        client.Port = server.serverPort();
        client.ReadTimeout = 10;
        client.ConnectTimeout = 2000;
        client.Connect();
        ASSERT_TRUE(WaitUntil([&] { return peer != nullptr; }, 2000));
    }

    QTcpServer server;
    QTcpSocket* peer = nullptr;
    TcpClient client;
};
} // namespace

// A peer on loopback that sends without ever pausing must not keep the reader in its loop:
// a LAN module stuck in a stream would otherwise hold the program for as long as it streams.
TEST_F(TcpClientTest, ReadUntilQuietEndsUnderAnEndlessStream) {

    // Far more than 10 ms between writes never passes; the stream stops only after a generous
    // limit, so a reader that waits for the pause would return only then.
    bool streaming = true;
    QTimer feed;
    QObject::connect(&feed, &QTimer::timeout, [&] {
        if (streaming && peer->bytesToWrite() < 64 * 1024) peer->write(QByteArray(4096, 'x'));
    });
    feed.start(1);
    QTimer::singleShot(20000, [&] { streaming = false; });

    const int keep = 1000;
    const QString text = client.ReadUntilQuiet(keep);
    EXPECT_TRUE(streaming) << "the read lasted until the peer stopped";
    EXPECT_EQ(text.size(), keep);
    EXPECT_EQ(text, QString(keep, QLatin1Char('x')));
    feed.stop();
}

// What goes out on a TCP line and what comes back are the code page's bytes, not UTF-16 cut to
// one byte: "دما|رطوبت" as a logger holds it in Windows-1256.
TEST_F(TcpClientTest, SpeaksTheLineCodePage) {
    const QByteArray bytes("\xCF\xE3\xC7|\xD1\xD8\xE6\xC8\xCA");
    const QString name = QStringLiteral("دما|رطوبت");
    client.WriteLn(name);
    QByteArray got;
    WaitUntil(
        [&] {
            got += peer->readAll();
            return got.endsWith("\r\n");
        },
        2000);
    EXPECT_EQ(got, bytes + "\r\n");

    peer->write(bytes);
    peer->flush();
    client.ReadTimeout = 2000;
    QString read;
    for (qsizetype i = 0; i < name.size(); ++i)
        read += client.ReadChar();
    EXPECT_EQ(read, name);
}
