#pragma once
// The communication window: owner of the program's one serial port and one TCP client, and
// of the send routine every exchange with a logger goes through.
#include "Unit_Dev.h"

#include <QString>
#include <QWidget>
#include <functional>

class QPlainTextEdit;
class SerialPort;
class TcpClient;

class TForm_Comm : public QWidget {
    Q_OBJECT
  public:
    explicit TForm_Comm(QWidget* parent = nullptr);
    ~TForm_Comm() override;

    SerialPort* MSComm1;
    TcpClient* IdTCPClient1;
    QPlainTextEdit* Memo_Send; // frames sent
    QPlainTextEdit* Memo_Rx;   // packets received

    // Sends command str1 to Device1 and returns the reply packet ("$" dropped, "#" kept) or a
    // text beginning "Time Out".
    QString Write2Dev(QString str1, Device_Rec Device1);
    QString readComport(int t_Out);
    bool Connect2Lan(const QString& IP);
    QString ReadBuffer(TcpClient* IdTCPClient2);
    QString CleanStr(const QString& s1);
    void ProcessLan(const QString& strLan);
    int get_Rx_Packet(const QString& str1);
    void MSComm1Comm();
    void IdTCPClient1Connected();
    void IdTCPClient1Disconnected();

    // The download (Unit_Comm_Download.cpp).
    void BtnGetAllClick();
    Device_Rec GetDeviceData(Device_Rec Dev1, QString Loc);
    int GetSensorGraph(Device_Rec& Dev1, int SenNum);

    // True while an exchange (or a connection) is under way; a second one is refused.
    bool ExchangeInProgress() const { return busy_; }

  private:
    QString serialAttempt(const QString& frame, const Device_Rec& Device1, int copies);
    QString tcpAttempt(const QString& frame);

    bool busy_ = false;
};

extern TForm_Comm* Form_Comm;

// Serial text received since the current or last serial wait began.
extern QString RxBuffer;
// 1 when RxBuffer holds a complete reply (or the stop flag was seen).
extern int RxDone;
// 1 once a serial "Online" reply went to the online monitor in the current poll.
extern int OnlineDone;

// The online monitor's entry for a valid "Online" reply from the serial line; empty until the
// monitor fills it.
extern std::function<void(const QString&)> OnlineReplyHook;

// The loggers' TCP port (54321); tests point it at their own simulator.
int LoggerTcpPort();
void SetLoggerTcpPortForTests(int port);
