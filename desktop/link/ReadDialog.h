#pragma once
// The read dialog: reads a range of months of one device into data files under a chosen name
// prefix, without touching the device table or Last_refresh.txt; in erase mode it clears a
// logger's memory.
#include "DeviceTable.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class DownloadLink;
class CommWindow;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class ReadDialog : public QWidget {
    Q_OBJECT
  public:
    explicit ReadDialog(QWidget* parent = nullptr);
    ~ReadDialog() override;

    QComboBox* deviceChooser;
    QGroupBox* monthsGroup;
    QLabel* fromCaption;
    QLabel* toCaption;
    QComboBox* fromMonthChooser;
    QComboBox* toMonthChooser;
    QPushButton* readButton;
    QPushButton* eraseButton;

    // The twelve month items of both month lists; an item's position + 1 is the month.
    static QStringList MonthItems();

    // Read mode (month range shown, erase hidden) or erase mode.
    void SetReadMode();
    void SetEraseMode();

    void refreshOnShow();
    void readClick();
    void eraseClick();

    // The link the read and the erase talk through; when none is set, the communication
    // window's.
    DownloadLink* Link = nullptr;
    // The main window's device chooser items; by default built the same way from deviceTable.
    std::function<QStringList()> DeviceItems;
    // Runs the save dialog; the chosen file name, or empty when cancelled. The dialog is made
    // only then: one kept from the start watches its folder and examines every file a download
    // writes there.
    std::function<QString()> RunSaveDialog;
    // The main window's command entry for the erase; by default the link's send with the
    // device message shown.
    std::function<QString(const QString&, const LoggerDevice&)> SendToLogger;
    // The earlier build opens a data file of a read that reached the device: the main window
    // sets its readFoundData and opens the file named here.
    std::function<void(const QString& fileName)> OpenReadFile;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    DownloadLink* link();
    int chosenDevice() const;
    void disconnectLan();

    std::unique_ptr<DownloadLink> commLink_;
    CommWindow* commLinkFor_ = nullptr;
};

extern ReadDialog* readDialog;

// The data file to open after a read of the earlier build: the file of the first sensor that
// was read (its downloaded flag set) and whose file exists; empty when there is none.
QString ReadFileToOpen(const LoggerDevice& read);

// Sends a command and shows a reply that carries a device message, as the main window's
// command entry does.
QString SendShowingDeviceMessage(DownloadLink& link, const QString& command, const LoggerDevice& device);
