#pragma once
// The communication window: shows the logger line's traffic and holds the device list and
// connection pages.
#include "DeviceTable.h"
#include "ProgramLine.h"

#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class MemoAppender;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TcpClient;

// An edition's own port box on the connection page, standing in for the typed port number.
class PortChooser {
  public:
    virtual ~PortChooser() = default;
    // "Open port": opens the port the box names.
    virtual void openChosenPort() = 0;
};

class CommWindow : public QWidget {
    Q_OBJECT
  public:
    // The window shows line's traffic; the line outlives it.
    explicit CommWindow(LoggerLine& line, QWidget* parent = nullptr);
    ~CommWindow() override;

    LoggerLine* line;
    QPlainTextEdit* sentLog;     // frames sent
    QPlainTextEdit* receivedLog; // packets received
    // The memos' lines are laid out in blocks, soon after they came.
    MemoAppender* sentLines;
    MemoAppender* receivedLines;

    QString ReadBuffer(TcpClient* client);
    QString CleanedPacket(const QString& packet);
    void ShowLanPackets(const QString& lanText);
    int ShowReceivedPacket(const QString& packet);
    void tcpClientConnected();
    void tcpClientDisconnected();

    // The download (CommWindowDownload.cpp).
    void getAllClick();
    LoggerDevice GetDeviceData(LoggerDevice dev, QString folder);

    bool RefusedWhileSending() { return line->RefusedWhileSending(); }

    // --- the device list page and the connection page (CommWindowPages.cpp)
    QTabWidget* pageTabs = nullptr;
    QWidget* devicesTab = nullptr;
    QWidget* connectionTab = nullptr;
    QTableWidget* deviceGrid = nullptr;
    QPushButton* addDeviceButton = nullptr;
    QPushButton* saveDevicesButton = nullptr;
    QPushButton* removeDeviceButton = nullptr; // empty the chosen row
    QPushButton* writeSensorNamesButton = nullptr;
    QPushButton* readSensorNamesButton = nullptr;
    QPushButton* listPortsButton = nullptr;
    QGroupBox* lanGroup = nullptr;
    QLineEdit* addressEdit = nullptr;
    QPushButton* connectButton = nullptr;
    QGroupBox* serialGroup = nullptr;
    QLineEdit* portNumberEdit = nullptr;
    QPushButton* openPortButton = nullptr;
    QComboBox* deviceChooser = nullptr;
    QComboBox* commandBox = nullptr;
    QPushButton* sendButton = nullptr;
    QPushButton* pcDateButton = nullptr;     // PC date into the command box
    QPushButton* sendPcDateButton = nullptr; // PC date to the logger
    QGroupBox* renameGroup = nullptr;        // four-sensor rename
    QLineEdit* firstSensorEdit = nullptr;
    QLineEdit* secondSensorEdit = nullptr;
    QLineEdit* thirdSensorEdit = nullptr;
    QLineEdit* fourthSensorEdit = nullptr;
    QLineEdit* deviceIdEdit = nullptr;
    QPushButton* setNamesButton = nullptr;
    QPushButton* getAllButton = nullptr;

    void setUp();
    // Fills the address box and the grid from the device table.
    void refreshOnShow();
    void deviceGridSelectCell(int column, int row);
    void addDeviceClick();
    void removeDeviceClick();
    void saveDevicesClick();
    void writeSensorNamesClick();
    void readSensorNamesClick();
    void listPortsClick();
    void deviceChooserChange();
    void connectClick();
    void openPortClick();
    void sendClick();
    void pcDateClick();
    void sendPcDateClick();
    void setNamesClick();
    void receivedLogChange();
    void sentLogChange();

    // The grid row r as nine cells, and back.
    QStringList GridRow(int r) const;
    void SetGridRow(int r, const QStringList& cells);

    // Opens port number with RTS on for commands by hand; a failure shows the error box.
    void OpenPortByHand(int number);
    // The edition's port box, when it has one (owned by the window); "Open port" asks it.
    PortChooser* portChooser = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildPages();
    void disconnectLan();
};

extern CommWindow* commWindow;

// The receive hooks back to the program's start (for tests and a fresh start).
void ResetCommWindow();

// The grid row chosen in the ID column (0: none).
extern int selectedRow;

// Runs the main window's start-up steps again after the device list was saved.
extern std::function<void()> RestartMainWindowHook;
