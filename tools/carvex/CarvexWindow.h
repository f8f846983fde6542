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
    void FormCreate();
    void FormShow();

    // --- port and host
    void portChooserChange();
    void portChooserDropDown();
    void saveSettingsClick();
    void OpenPortNum(const QString& portText);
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
    void BtnSaveNetClick();
    void showSerialNumberClick();
    void activeRxClick();
    void versionClick();

    // --- the other buttons
    void Open_ATClick();
    void clearListClick();
    void openFolderClick();

    // --- transport and answers
    void sendToModule(const QString& command);
    bool ConnectLan(const QString& IP);
    QString ReadBuffer(TcpClient* client);
    QStringList split_Para(const QString& answer);
    void serialPortReceived();
    void readTimerTimeout();

    // The pause between a TCP command and the reading of its answer; the module needs it.
    int AnswerWaitMs = 1000;

    QStringList LanList;
    SerialLines Rx;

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
    QComboBox* cb_ID;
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
    QPushButton* BtnSaveNet;
    QPushButton* Open_AT;
    QLineEdit* E_ADD_Num;
    QLineEdit* E_Clear_num;
    QLineEdit* Edit_etabar;
    QLineEdit* e_site;
    QComboBox* CB_ATCMD;
    QLineEdit* E_uid;
    QLineEdit* internetIdEdit;
    QComboBox* connectPeriodChooser;
    QLineEdit* E_Delay;
    QComboBox* cb_alType;
    QComboBox* cb_calender;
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
    bool ID(QString& id);
    void sendFixed(const char* name);
    void sendTyped(const char* name, TypedBox box, const QString& text);

    // The box text last acted on (port opened or host connected).
    QString appliedText_;
    bool finishQueued_ = false;
    void selectIndex(QComboBox* box, int index);
};

} // namespace carvex
