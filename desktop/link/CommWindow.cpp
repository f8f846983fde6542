/*
 * Shows a LoggerLine's traffic in two memos and passes its port and status text on to the progress
 * dialog. Frames the line sends are appended to the sent memo, and captions become the window
 * title. A TCP connect sets the title, and a disconnect may show a notice, depending on the
 * edition. Each received packet is appended and flushed at once, and a packet containing "Message"
 * also opens a box. The global commWindow is cleared only by the window it still points to.
 */
#include "CommWindow.h"

#include "MemoAppender.h"

#include "Edition.h"
#include "Frame.h"
#include "ProgressDialog.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/TcpClient.h"

#include <QLabel>
#include <QPlainTextEdit>

CommWindow* commWindow = nullptr;

namespace {
// The memos log every exchange of a session that may run for months.
constexpr int MemoLines = 2000;
} // namespace

namespace {
// Port and status text is dropped while no progress dialog exists.
void ShowLinkPort(const QString& text) {
    if (progressDialog) progressDialog->portLabel->setText(text);
}
void ShowLinkStatus(const QString& text) {
    if (progressDialog) progressDialog->statusLabel->setText(text);
}
} // namespace

CommWindow::CommWindow(LoggerLine& shownLine, QWidget* parent)
    : QWidget(parent), line(&shownLine), sentLog(new QPlainTextEdit(this)),
      receivedLog(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("Form_Comm"));
    sentLog->setObjectName(QStringLiteral("Memo_Send"));
    sentLines = new MemoAppender(sentLog);
    receivedLines = new MemoAppender(receivedLog);
    receivedLog->setObjectName(QStringLiteral("Memo_Rx"));
    for (QPlainTextEdit* memo : {sentLog, receivedLog}) {
        // Past MemoLines blocks, the memo drops its oldest lines, so the memory of a long session
        // stays bounded.
        memo->setMaximumBlockCount(MemoLines);
        memo->setReadOnly(false);
    }
    buildPages();

    connect(line, &LoggerLine::frameSent, this, [this](const QString& frame) { sentLines->append(frame); });
    connect(line, &LoggerLine::portShown, this, &ShowLinkPort);
    connect(line, &LoggerLine::statusShown, this, &ShowLinkStatus);
    connect(line, &LoggerLine::captionShown, this, &CommWindow::setWindowTitle);
    connect(line, &LoggerLine::tcpConnected, this, &CommWindow::tcpClientConnected);
    connect(line, &LoggerLine::tcpDisconnected, this, &CommWindow::tcpClientDisconnected);
    setUp();
    CurrentEdition().addWindowPieces(*this);
}

CommWindow::~CommWindow() {
    // A newer window stored in commWindow in the meantime is left in place.
    if (commWindow == this) commWindow = nullptr;
}

QString CommWindow::ReadBuffer(TcpClient* client) {
    return client->ReadUntilQuiet(ReceiveLimit);
}

QString CommWindow::CleanedPacket(const QString& packet) {
    return CleanPacket(packet);
}

void CommWindow::ShowLanPackets(const QString& lanText) {
    for (const QString& packet : SplitLanPackets(lanText))
        ShowReceivedPacket(packet);
}

int CommWindow::ShowReceivedPacket(const QString& packet) {
    receivedLines->append(packet);
    // The flush puts the packet in the memo before the box below waits for the user.
    receivedLines->flush();
    if (packet.contains(QLatin1String("Message")))
        MessageDlg(packet, BoxKind::Information, btnOK | btnCancel);
    // The result is always 0.
    return 0;
}

void ResetCommWindow() {
    OnlineReplyHook = nullptr;
}

void CommWindow::tcpClientConnected() {
    setWindowTitle(QStringLiteral("Connect"));
}

void CommWindow::tcpClientDisconnected() {
    if (CurrentEdition().showsLanDisconnect()) ShowMessage(QStringLiteral("dc"));
}
