#pragma once
// The all-settings page of the communication window: reads every setting of one logger at
// once, keeps the replies in a settings file, opens such a file and writes the settings to
// the same or another logger.
#include "AllSettings.h"
#include "PortDiscovery.h"
#include "platform/DropDownComboBox.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class CommWindow;
class LoggerLine;

class AllSettingsPage : public QWidget {
    Q_OBJECT
  public:
    // Adds itself as a tab of comm's pageTabs.
    explicit AllSettingsPage(CommWindow* comm);

    QPushButton* readAllButton;
    QPushButton* saveAllButton;
    QPushButton* cancelButton;
    QPushButton* openFileButton; // open a file
    DropDownComboBox* deviceChooser;
    QTableWidget* settingsGrid;
    QLineEdit* deviceNameEdit;
    QLineEdit* smsIdsEdit;
    QLineEdit* uidEdit;
    QLineEdit* buzzerEdit;
    QLineEdit* alarmWaitEdit;
    QLineEdit* phonesEdit;
    QPlainTextEdit* trafficMemo;
    QLabel* commandLabel;
    QLabel* responseLabel;
    QProgressBar* serverProgress; // below the window's tabs, shared with the server list

    void readAllClick();
    void saveAllClick();
    void cancelClick();
    void openFileClick();
    void deviceChooserDropDown();
    void FillLabels();
    void FillSettingRow(const QString& line);

    // The page's values, and back.
    AllSettingsValues Values() const;
    void SetValues(const AllSettingsValues& values);
    QStringList MemoLines() const;
    // The file the last read wrote.
    QString LastSettingsFile() const { return lastFile_; }

  private:
    void addMemoText(const QString& text);
    void readAll();
    void saveAll();
    void openFile();
    bool readPhoneNumbers(const QString& id);

    CommWindow* comm_;
    // The line the page's commands go through: the one its window shows.
    LoggerLine* line_;
    QString lastFile_;
    // A read or save is under way: its waits let further clicks in.
    bool running_ = false;
};

// The page of the running program's communication window (null before it is installed).
extern QPointer<AllSettingsPage> allSettingsPage;
