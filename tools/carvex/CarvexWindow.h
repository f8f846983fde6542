#pragma once
// Carvex's one window: setting up the SIM module of a QLX logger. Each button builds one
// command (CarvexRules) and hands it to send2Serial, which goes out over the serial port or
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
    void ComboBox1Change();
    void ComboBox1DropDown();
    void Button10Click();
    void OpenPortNum(const QString& s1);
    // The user has finished the box's text: chosen (Enter, the list) or left after a change.
    void AddressFinished(bool chosen);

    // --- the command buttons
    void Button4Click();
    void Button2Click();
    void Button3Click();
    void Button11Click();
    void Button12Click();
    void Button9Click();
    void Button7Click();
    void Button13Click();
    void BtnSaveNetClick();
    void Button14Click();
    void Button8Click();
    void Button5Click();

    // --- the other buttons
    void Open_ATClick();
    void Button6Click();
    void Button1Click();

    // --- transport and answers
    void send2Serial(const QString& s1);
    bool ConnectLan(const QString& IP);
    QString ReadBuffer(TcpClient* IdTCPClient2);
    QStringList split_Para(const QString& str1);
    void serialPortReceived();
    void Timer1Timer();

    // The pause between a TCP command and the reading of its answer; the module needs it.
    int AnswerWaitMs = 1000;

    QStringList LanList;
    SerialLines Rx;

    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QGroupBox* GroupBox4;
    QGroupBox* GroupBox5;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QComboBox* cb_ID;
    DropDownComboBox* ComboBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button7;
    QPushButton* Button8;
    QPushButton* Button9;
    QPushButton* Button10;
    QPushButton* Button11;
    QPushButton* Button12;
    QPushButton* Button13;
    QPushButton* Button14;
    QPushButton* BtnSaveNet;
    QPushButton* Open_AT;
    QLineEdit* E_ADD_Num;
    QLineEdit* E_Clear_num;
    QLineEdit* Edit_etabar;
    QLineEdit* e_site;
    QComboBox* CB_ATCMD;
    QLineEdit* E_uid;
    QLineEdit* E_id2;
    QComboBox* cb_wait2con;
    QLineEdit* E_Delay;
    QComboBox* cb_alType;
    QComboBox* cb_calender;
    QPlainTextEdit* Memo1;
    SerialPort* serialPort;
    TcpClient* tcpClient;
    QTimer* Timer1;

    // The open dialog's filter, as the file dialog hook sees it.
    static QString OpenDialog1Filter();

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
