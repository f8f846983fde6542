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

    CommWindow* comm_;
    // The line the page's commands go through: the one its window shows.
    LoggerLine* line;

    // top row
    QPushButton* openPortButton; // open the port named in portChooser
    QComboBox* portChooser;
    QComboBox* deviceChooser; // the device addressed
    QPushButton* closePortButton;
    QTabWidget* networkPages;
    QWidget* clientTab;
    QWidget* serversTab;

    // Client
    QGroupBox* serialGroup;
    QPlainTextEdit* serialLog;
    QPushButton* pcDateButton; // the manual page's PC-date command
    QGroupBox* lanGroup;
    QPushButton* addDeviceRowButton;
    QPushButton* setIpButton;
    QLineEdit* ipEdit;
    QPushButton* setMaskButton;
    QLineEdit* maskEdit;
    QPushButton* setGatewayButton;
    QLineEdit* gatewayEdit;
    QPushButton* setMacButton;
    QLineEdit* macEdit;
    QPushButton* sendModuleCommandButton;
    QLineEdit* moduleCommandEdit;
    QPushButton* setPortButton;
    QLineEdit* portEdit;

    // Servers
    QTableWidget* serverGrid;
    QPushButton* readServersButton;
    QPushButton* writeServersButton;
    QPushButton* eventLogButton;
    // On the window's lower edge; the all-settings page uses it too.
    QProgressBar* serverProgress;

    // Sends command to currentDevice once the serial port is open and a device is chosen; empty
    // when refused.
    QString CheckAndSend(QString command);

    void setIpClick();
    void setMaskClick();
    void setGatewayClick();
    void setMacClick();
    void sendModuleCommandClick();
    void pcDateClick();
    void addDeviceRowClick();
    void deviceChooserChange();
    void deviceChooserDropDown();
    void portChooserDropDown();
    void openPortClick();
    void closePortClick();

    void readServersClick();
    void writeServersClick();
    void eventLogClick();

    QString ServerCell(int col, int row) const;
    void SetServerCell(int col, int row, const QString& text);

  private:
    // An address command with the text of box, refused with a message naming button when the
    // box holds anything but digits and ".", or other than numbers whole numbers from 0 to 255.
    void sendAddress(const QString& command, const QLineEdit* box, const QPushButton* button, int numbers);
    void buildClient();
    void buildServers();
    bool eventLogRunning_ = false;
};

// The page on the communication window, or null before it was installed.
NetworkPage* NetworkPageOf(CommWindow* comm);
