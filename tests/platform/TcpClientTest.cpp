#include "TcpClient.h"
#include "EventWait.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

// A peer on loopback that sends without ever pausing must not keep the reader in its loop:
// a LAN module stuck in a stream would otherwise hold the program for as long as it streams.
TEST(TcpClient, ReadUntilQuietEndsUnderAnEndlessStream) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket* peer = nullptr;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { peer = server.nextPendingConnection(); });

    TcpClient client;
    client.Host = QStringLiteral("127.0.0.1");
    client.Port = server.serverPort();
    client.ReadTimeout = 10;
    client.ConnectTimeout = 2000;
    client.Connect();
    ASSERT_TRUE(WaitUntil([&] { return peer != nullptr; }, 2000));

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
