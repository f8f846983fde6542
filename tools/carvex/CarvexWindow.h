#pragma once
// Carvex's one window: setting up the SIM module of a QLX logger. Each button builds one
// command (CarvexRules) and hands it to sendToModule, which goes out over the serial port or
// TCP as the port-and-address box says; answers go to the log and two kinds fill controls.
#include "CarvexRules.h"
#include "DropDownComboBox.h"

#include <QComboBox>
#include <QMainWindow>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class SerialPort;
class TcpClient;

namespace carvex {

// The version text after the tool's name in the caption.
inline const char* VersionText = "Ver: 94/12/1";

class CarvexWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit CarvexWindow(QWidget* parent = nullptr);
    ~CarvexWindow() override;

    // --- start: the device file of the working folder, then the host of the box
    void loadDeviceFile();
    void connectShownHost();

    // --- port and host
    void portChooserChange();
    void portChooserDropDown();
    void refreshPortList();
    void openSerialPort(const QString& portText);
    // The user has finished the box's text: chosen (Enter, the list) or left after a change.
    void AddressFinished(bool chosen);

    // --- the command buttons
    void showNumbersClick();
    void addNumberClick();
    void removeNumberClick();
    void showCreditClick();
    void addCreditClick();
    void connectSiteClick();
    void sendCommandClick();
    void showSettingsClick();
    void saveInternetSettingsClick();
    void showSerialNumberClick();
    void activeRxClick();
    void versionClick();

    // --- the other buttons
    void loadAtCommandsClick();
    void clearListClick();
    void openFolderClick();

    // --- transport and answers
    void sendToModule(const QString& command);
    bool connectToHost(const QString& host);
    QString readUntilQuiet(TcpClient* client);
    QStringList fillFromAnswer(const QString& answer);
    void serialPortReceived();
    void readTimerTimeout();

    // The pause between a TCP command and the reading of its answer; the module needs it.
    int AnswerWaitMs = 1000;

    // The TCP hosts of the device file, offered first in the port list.
    QStringList deviceHosts;
    SerialLines serialLines;

    QGroupBox* phoneNumbersGroup;
    QGroupBox* connectionGroup;
    QGroupBox* creditGroup;
    QGroupBox* testGroup;
    QGroupBox* internetGroup;
    QLabel* deviceIdCaption;
    QLabel* connectPeriodCaption;
    QLabel* calendarCaption;
    QLabel* connectDelayCaption;
    QLabel* alarmTypeCaption;
    QComboBox* deviceIdChooser;
    DropDownComboBox* portChooser;
    QPushButton* openFolderButton;
    QPushButton* addNumberButton;
    QPushButton* removeNumberButton;
    QPushButton* showNumbersButton;
    QPushButton* versionButton;
    QPushButton* clearListButton;
    QPushButton* sendCommandButton;
    QPushButton* activeRxButton;
    QPushButton* connectSiteButton;
    QPushButton* saveSettingsButton;
    QPushButton* showCreditButton;
    QPushButton* addCreditButton;
    QPushButton* showSettingsButton;
    QPushButton* showSerialNumberButton;
    QPushButton* saveInternetSettingsButton;
    QPushButton* loadAtCommandsButton;
    QLineEdit* newNumberEdit;
    QLineEdit* numberToDeleteEdit;
    QLineEdit* creditCodeEdit;
    QLineEdit* siteEdit;
    QComboBox* atCommandChooser;
    QLineEdit* uniqueIdEdit;
    QLineEdit* internetIdEdit;
    QComboBox* connectPeriodChooser;
    QLineEdit* connectDelayEdit;
    QComboBox* alarmTypeChooser;
    QComboBox* calendarChooser;
    QPlainTextEdit* logMemo;
    SerialPort* serialPort;
    TcpClient* tcpClient;
    QTimer* readTimer;

    // The open dialog's filter, as the file dialog hook sees it.
    static QString OpenDialogFilter();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildWindow();
    // One log entry; its line breaks start new lines.
    void AddLog(const QString& text);
    // A box's text as it may go into a command; false, after a message, when it may not.
    bool Typed(TypedBox box, const QString& text, QString& value);
    bool readDeviceId(QString& id);
    void sendFixed(const char* name);
    void sendTyped(const char* name, TypedBox box, const QString& text);

    // The box text last acted on (port opened or host connected).
    QString appliedText_;
    bool finishQueued_ = false;
    void selectIndex(QComboBox* box, int index);
};

} // namespace carvex
