#pragma once
// TavrinClassic's pieces of the communication window: the port box that offers the PC's ports
// in place of a typed number, the device chooser that lists the grid's IDs as it drops down, and
// the status bar that shows a send under way.
#include "CommWindow.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QStatusBar;

class ClassicCommPieces : public QObject, public PortChooser {
    Q_OBJECT
  public:
    // Adds the pieces to comm, which owns them.
    explicit ClassicCommPieces(CommWindow* comm);

    QComboBox* portBox;        // in place of the typed port number
    QStatusBar* sendStatusBar; // "Sending..." while a command is at work, then "Ready"

    // "Open port": the number of every digit in the box, 0 the automatic choice; a text
    // without digits opens nothing. Refused while an exchange waits or an action runs.
    void openChosenPort() override;
    // Fills the port box afresh from the PC's ports; the text in the box stays.
    void portBoxDropDown();
    // Lists the grid's IDs in the device chooser at its first drop-down.
    void deviceChooserDropDown();
    // The network page's port buttons: any open port is closed, then the port whose number the
    // text holds is opened (0 too, no automatic choice) and currentDevice's address emptied, so that the
    // page's commands take the serial line; a text without digits leaves the port closed.
    // Refused while an exchange waits or an action runs.
    void OpenPortOfText(const QString& text);
    void ClosePort();

  private:
    CommWindow* comm_;
};

// The pieces of comm; null when the window was built without them (Tavrin).
ClassicCommPieces* ClassicCommPiecesOf(const CommWindow* comm);

// The COM names of the PC's serial ports, in the order the system lists them.
QStringList PcPortNames();
// Fills a port drop-down afresh from PcPortNames; the text in the box stays.
void FillPortDropDown(QComboBox* box);
// Builds a device drop-down's ID list from comm's grid at its first drop-down.
void FillDeviceIdDropDown(QComboBox* box, const CommWindow& comm, const QString& separator);
