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
extern QString pendingSerialText;

class BrannicWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit BrannicWindow(QWidget* parent = nullptr);
    ~BrannicWindow() override;

    static constexpr int TcpTimeout = 100; // ms: connect and the wait for the first character

    QStatusBar* portStatusBar;

    QGroupBox* serialGroup;
    QLineEdit* portEdit;
    QLineEdit* portSettingsEdit;
    QPushButton* openPortButton;
    QPushButton* closePortButton;
    QPushButton* setSerialAddressButton;
    QLineEdit* serialAddressEdit;
    QPushButton* setSerialMaskButton;
    QLineEdit* serialMaskEdit;
    QPushButton* setSerialGatewayButton;
    QLineEdit* serialGatewayEdit;
    QPushButton* setSerialMacButton;
    QLineEdit* serialMacEdit;
    QPushButton* sendSerialButton;
    QLineEdit* serialCommandEdit;
    QPushButton* setSerialModulePortButton;
    QLineEdit* serialModulePortEdit;
    QPlainTextEdit* serialLog;
    QPushButton* clearSerialButton;

    QGroupBox* lanGroup;
    QPushButton* connectButton;
    QLineEdit* hostEdit;
    QPushButton* disconnectButton;
    QPushButton* setLanAddressButton;
    QLineEdit* lanAddressEdit;
    QPushButton* setLanMaskButton;
    QLineEdit* lanMaskEdit;
    QPushButton* setLanGatewayButton;
    QLineEdit* lanGatewayEdit;
    QPushButton* setLanMacButton;
    QLineEdit* lanMacEdit;
    QPushButton* sendLanButton;
    QLineEdit* lanCommandEdit;
    QPushButton* setLanModulePortButton;
    QLineEdit* lanModulePortEdit;
    QPlainTextEdit* lanLog;
    QPushButton* clearLanButton;
    QPushButton* readLanButton;

    SerialPort* serialPort;
    TcpClient* tcpClient;
    QTimer* lanReadTimer;
    QTimer* serialShowTimer;

    void updateReadButton();
    // serial side
    void openPort();
    void closePortClick();
    void setSerialAddress();
    void setSerialMask();
    void setSerialGateway();
    void setSerialMac();
    void setSerialModulePort();
    void sendSerialCommand();
    void serialPortReceived();
    void serialShowTimerTimeout();
    void clearSerialClick();
    // TCP side
    void connectToHost();
    void disconnectClick();
    void tcpClientConnected();
    void tcpClientDisconnected();
    void setLanAddress();
    void setLanMask();
    void setLanGateway();
    void setLanMac();
    void setLanModulePort();
    void sendLanCommand();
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
