#pragma once
// Brannic's window: sets a LAN module's address, mask, gateway, MAC and port over a serial port
// or over TCP, and logs what the module sends back on each side.
#include "SerialPort.h"
#include "TcpClient.h"

#include <QMainWindow>
#include <QString>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimer;

namespace brannic {

// Serial text received but not shown yet.
extern QString ComPending;

class BrannicWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit BrannicWindow(QWidget* parent = nullptr);
    ~BrannicWindow() override;

    static constexpr int TcpTimeout = 100; // ms: connect and the wait for the first character

    QStatusBar* portStatusBar;

    QGroupBox* GB_Com;
    QLineEdit* Edit_commport;
    QLineEdit* Edit_Setting;
    QPushButton* Btn_Open_Com;
    QPushButton* closePortButton;
    QPushButton* Btn_SetIP;
    QLineEdit* E_IP_Com;
    QPushButton* BTN_MASK_Com;
    QLineEdit* E_Mask_com;
    QPushButton* BTN_GateWay_Com;
    QLineEdit* E_GateWay_com;
    QPushButton* Btn_Mac_com;
    QLineEdit* E_Mac_Com;
    QPushButton* Btn_Send_Com;
    QLineEdit* E_Send_Com;
    QPushButton* Btn_Port_Com;
    QLineEdit* E_port_Com;
    QPlainTextEdit* Memo_Com;
    QPushButton* clearSerialButton;

    QGroupBox* GB_Lan;
    QPushButton* Btn_Connect_Lan;
    QLineEdit* E_Host_IP_Lan;
    QPushButton* disconnectButton;
    QPushButton* Btn_IP_Lan;
    QLineEdit* E_IP_Lan;
    QPushButton* BTN_MASK_LAN;
    QLineEdit* E_Mask_lan;
    QPushButton* BtnGateWay_lan;
    QLineEdit* E_Gateway_lan;
    QPushButton* Btn_Mac_Lan;
    QLineEdit* E_Mac_Lan;
    QPushButton* Btn_Send_Lan;
    QLineEdit* E_Send_Lan;
    QPushButton* Btn_Port_Lan;
    QLineEdit* E_Port_Lan;
    QPlainTextEdit* Memo_lan;
    QPushButton* clearLanButton;
    QPushButton* readLanButton;

    SerialPort* serialPort;
    TcpClient* tcpClient;
    QTimer* lanReadTimer;
    QTimer* serialShowTimer;

    void FormCreate();
    // serial side
    void Btn_Open_ComClick();
    void closePortClick();
    void Btn_();
    void BTN_MASK_ComClick();
    void BTN_GateWay_ComClick();
    void Btn_Mac_comClick();
    void Btn_Port_ComClick();
    void Btn_Send_ComClick();
    void serialPortReceived();
    void serialShowTimerTimeout();
    void clearSerialClick();
    // TCP side
    void Btn_Connect_LanClick();
    void disconnectClick();
    void tcpClientConnected();
    void tcpClientDisconnected();
    void Btn_IP_LanClick();
    void BTN_MASK_LANClick();
    void BtnGateWay_lanClick();
    void Btn_Mac_LanClick();
    void Btn_Port_LanClick();
    void Btn_Send_LanClick();
    void lanReadTimerTimeout();
    void readLanClick();
    void clearLanClick();

  private:
    void buildWindow();
    // A box's value for a set command; nothing, after a message, when it may not be sent.
    std::optional<QString> Value(const char* keyword, const QLineEdit* box);
    // A free text as it goes on the line; nothing, after a message, when the line cannot carry it.
    std::optional<QString> FreeText(const QLineEdit* box);
    void writeSerial(const QString& text);
    void writeLan(const QString& line);
};

// The window of the running program.
extern BrannicWindow* brannicWindow;

} // namespace brannic
