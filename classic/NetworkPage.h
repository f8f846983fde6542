#pragma once
// The communication window's network page: LAN-module addresses written through the logger
// (sub-tab "Client"), the module's server list and the logger's event log (sub-tab "Servers").
#include <QString>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class CommWindow;
class LoggerLine;

class NetworkPage : public QWidget {
    Q_OBJECT
  public:
    // Adds itself as a tab of comm's page control.
    explicit NetworkPage(CommWindow* comm);

    CommWindow* Comm;
    // The line the page's commands go through: the one its window shows.
    LoggerLine* line;

    // top row
    QPushButton* openPortButton; // open the port named in Cb_Com_net
    QComboBox* Cb_Com_net;
    QComboBox* deviceChooser; // the device addressed
    QPushButton* closePortButton;
    QTabWidget* networkPages;
    QWidget* clientTab;
    QWidget* serversTab;

    // Client
    QGroupBox* GB_Com;
    QPlainTextEdit* Memo_Com;
    QPushButton* pcDateButton; // the manual page's PC-date command
    QGroupBox* GB_Lan;
    QPushButton* addDeviceRowButton;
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

    // Servers
    QTableWidget* serverGrid;
    QPushButton* ReadMaster;
    QPushButton* WriteMaster;
    QPushButton* eventLogButton;
    // On the window's lower edge; the all-settings page uses it too.
    QProgressBar* ProgressBar_Server;

    // Sends command to CurDevice once the serial port is open and a device is chosen; empty
    // when refused.
    QString CheckAndSend(QString command);

    void Btn_SetIPClick();
    void BTN_MASK_ComClick();
    void BTN_GateWay_ComClick();
    void Btn_Mac_comClick();
    void Btn_Send_ComClick();
    void pcDateClick();
    void addDeviceRowClick();
    void deviceChooserChange();
    void deviceChooserDropDown();
    void Cb_Com_netDropDown();
    void openPortClick();
    void closePortClick();

    void ReadMasterClick();
    void WriteMasterClick();
    void eventLogClick();

    QString ServerCell(int col, int row) const;
    void SetServerCell(int col, int row, const QString& text);

  private:
    // An address command with the text of box, refused with a message naming button when the
    // box holds anything but digits and ".".
    void sendAddress(const QString& command, const QLineEdit* box, const QPushButton* button);
    void buildClient();
    void buildServers();
    bool eventLogRunning_ = false;
};

// The page on the communication window, or null before it was installed.
NetworkPage* NetworkPageOf(CommWindow* comm);
