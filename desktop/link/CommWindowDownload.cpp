#include "CommWindowDownload.h"

#include "MemoAppender.h"

#include "CommWindow.h"
#include "Download.h"
#include "Forms.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

namespace {
class CommDownloadLink : public FormsDownloadLink {
  public:
    explicit CommDownloadLink(CommWindow& comm) : comm_(&comm), line_(*comm.line) {}
    // The last replies are in the memo at the latest when the download ends. A dialog that keeps
    // its link may outlive the communication window as the program closes.
    ~CommDownloadLink() override {
        if (comm_) comm_->receivedLines->flush();
    }

    QString SendCommand(const QString& command, const LoggerDevice& device) override {
        return line_.SendCommand(command, device);
    }
    bool ConnectLan(const QString& IP) override { return line_.ConnectLan(IP); }
    bool LanConnected() override { return line_.LanConnected(); }
    void DisconnectLan() override { line_.DisconnectLan(); }
    bool ExchangeUnderWay() override { return line_.ExchangeUnderWay(); }
    void ReceivedLine(const QString& line) override { comm_->receivedLines->append(line); }
    void SetCaption(const QString& text) override { comm_->setWindowTitle(text); }

  private:
    QPointer<CommWindow> comm_;
    // The exchange itself is the line's.
    LineDownloadLink line_;
};
} // namespace

std::unique_ptr<DownloadLink> MakeCommDownloadLink(CommWindow& comm) {
    return std::make_unique<CommDownloadLink>(comm);
}

void CommWindow::getAllClick() {
    CommDownloadLink link(*this);
    BusyCursor waiting;
    DownloadAllDevices(link);
}

LoggerDevice CommWindow::GetDeviceData(LoggerDevice dev, QString folder) {
    CommDownloadLink link(*this);
    return ::GetDeviceData(link, dev, folder);
}
