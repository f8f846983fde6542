/*
 * Lets the download routines talk through the communication window. Each download entry point on
 * TForm_Comm builds a short-lived CommDownloadLink over the window. That link passes sends and LAN
 * control on to the window's own methods and gathers received lines for the Rx memo behind a
 * single-shot timer. Its destructor puts what is still waiting into the memo when the download
 * returns.
 */
#include "Unit_Comm_Download.h"

#include "Download.h"
#include "TcpClient.h"
#include "Unit_Comm.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

namespace {
class CommDownloadLink : public FormsDownloadLink {
  public:
    explicit CommDownloadLink(TForm_Comm& comm) : comm_(comm), rx_(comm.Memo_Rx) {
        rxTimer_.setSingleShot(true);
        rxTimer_.setInterval(RepaintIntervalMs);
        QObject::connect(&rxTimer_, &QTimer::timeout, [this] { flushRx(); });
    }
    ~CommDownloadLink() override { flushRx(); }

    QString Write2Dev(const QString& str1, const Device_Rec& Device1) override {
        return comm_.Write2Dev(str1, Device1);
    }
    bool Connect2Lan(const QString& IP) override { return comm_.Connect2Lan(IP); }
    // Checks for null because Connect2Lan deletes the client and sets the pointer to null before
    // it makes a new one.
    bool LanConnected() override { return comm_.IdTCPClient1 && comm_.IdTCPClient1->Connected(); }
    void DisconnectLan() override {
        if (comm_.IdTCPClient1) comm_.IdTCPClient1->Disconnect();
    }
    // Laying out a line costs about as much as a LAN exchange, and one block of lines much less
    // than each line on its own: the replies go into the memo together, soon after they came.
    void RxLine(const QString& line) override {
        pendingRx_ << line;
        // Only the first line of a burst starts the timer, so every line that comes within
        // RepaintIntervalMs lands in a single append.
        if (!rxTimer_.isActive()) rxTimer_.start();
    }
    void SetCaption(const QString& text) override { comm_.setWindowTitle(text); }

  private:
    void flushRx() {
        rxTimer_.stop();
        // The QPointer check skips the append if the memo is already gone.
        if (rx_ && !pendingRx_.isEmpty()) rx_->appendPlainText(pendingRx_.join(QLatin1Char('\n')));
        pendingRx_.clear();
    }

    TForm_Comm& comm_;
    QPointer<QPlainTextEdit> rx_;
    QStringList pendingRx_;
    QTimer rxTimer_;
};
} // namespace

std::unique_ptr<DownloadLink> MakeCommDownloadLink(TForm_Comm& comm) {
    return std::make_unique<CommDownloadLink>(comm);
}

void TForm_Comm::BtnGetAllClick() {
    CommDownloadLink link(*this);
    DownloadAllDevices(link);
}

Device_Rec TForm_Comm::GetDeviceData(Device_Rec Dev1, QString Loc) {
    CommDownloadLink link(*this);
    return ::GetDeviceData(link, Dev1, Loc);
}

int TForm_Comm::GetSensorGraph(Device_Rec& Dev1, int SenNum) {
    CommDownloadLink link(*this);
    return ::GetSensorGraph(link, Dev1, SenNum);
}
