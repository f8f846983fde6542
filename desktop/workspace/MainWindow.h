#pragma once
// The main window of Tavrin. The month report's chart, table, month and sensor navigation and
// display switches live here; the numbers come from ReportEngine.
#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>

#include "DeviceTable.h"
#include "Dialogs.h"

class QAction;
class QActionGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QMenu;
class QPushButton;
class QScatterSeries;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QValueAxis;
class ReportChartView;
struct MonthReport;

// The position of the sensor navigation: a deviceTable index and a sensor slot.
extern int NavDevice;
extern int NavSensor;

// The device chosen last on the settings tab; every command of the tab goes to it.
extern LoggerDevice SettingsDevice;

// The open dialog of data files: the name chosen in it, dropped on the window or given on the
// command line.
struct DataFileChoice {
    QString FileName;
    QString Filter = QStringLiteral("QLX report file (*.rep)");
};

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start steps: creation (files loaded, chooser filled) and show (port, title, online).
    void setUp();
    void refreshOnShow();
    void placeWidgets();
    void closeDown();
    // One dropped file opens at once; two or more are refused.
    void AcceptFiles(const QStringList& files);

    // Sends a command to a logger through the communication window; a text message of the
    // logger is shown before the reply is returned.
    QString SendToLogger(QString command, LoggerDevice device);

    // The command line's arguments after the program name (set by the program entry).
    QStringList StartArguments;

    // --- the month report
    void InitReportDefaults();
    void SetupReportTable(int P, int days);
    // Applies a header line to CurrentChart and draws the limit lines from it.
    void ReadReportHeader(const QString& line);
    // Loads a data file's lines into the report state; the limit lines follow its header.
    // Throws EConvertError / EListError on a damaged file (run inside Guard).
    void LoadReportData(const QStringList& lines);
    void DrawMonthReport(int month);
    // Opens a data file; a damaged file throws as LoadReportData does.
    void OpenDataFile(const QString& path);
    // The chart's title: these header lines, then the open file's sensor line when a file is open.
    void SetHeaderLines(const QStringList& header);

    // --- components
    QTabWidget* pageTabs = nullptr;
    QWidget* settingsTab = nullptr;
    QLabel* pictureLabel = nullptr;
    QGroupBox* deviceGroup = nullptr;
    QComboBox* deviceChooser = nullptr;
    QPushButton* clearAlarmButton = nullptr;
    QLabel* correctionCaption = nullptr;
    QLabel* bandCaption = nullptr;
    QLabel* phoneBandCaption = nullptr;
    QLabel* periodCaption = nullptr;
    QLabel* configCaption = nullptr;
    QGroupBox* firstSensorGroup = nullptr;
    QGroupBox* secondSensorGroup = nullptr;
    QGroupBox* thirdSensorGroup = nullptr;
    QGroupBox* fourthSensorGroup = nullptr;
    QGroupBox* alarmGroup = nullptr;
    QPushButton* showOnlineButton = nullptr;
    QWidget* chartTab = nullptr;
    QWidget* tableTab = nullptr;

    ReportChartView* reportChart = nullptr;
    QLineSeries* lowerBandSeries = nullptr;
    QScatterSeries* dailyMaxSeries = nullptr;
    QLineSeries* meanSeries = nullptr; // period averages (its first run; later runs follow the five)
    QScatterSeries* dailyMinSeries = nullptr;
    QLineSeries* upperBandSeries = nullptr;
    QValueAxis* BottomAxis = nullptr;
    QValueAxis* LeftAxis = nullptr;

    QTableWidget* reportTable = nullptr;
    QPushButton* previousMonthButton = nullptr;
    QPushButton* nextMonthButton = nullptr;
    QPushButton* tablePreviousMonthButton = nullptr;
    QPushButton* tableNextMonthButton = nullptr;

    // Every menu item by its object name (Open1, Exit1, AllData1, ...).
    QHash<QString, QAction*> MenuItems;
    QAction* openAction = nullptr;
    QAction* exitAction = nullptr;
    QAction* lastMonthAction = nullptr;
    QAction* nextMonthAction = nullptr;
    QAction* previousSensorAction = nullptr;
    QAction* nextSensorAction = nullptr;
    QMenu* periodMenu = nullptr;
    QActionGroup* PeriodGroup = nullptr;
    QAction* hourMeanAction = nullptr;
    QAction* threeHourMeanAction = nullptr;
    QAction* sixHourMeanAction = nullptr;
    QAction* twelveHourMeanAction = nullptr;
    QAction* dayMeanAction = nullptr;
    QAction* showMinMaxAction = nullptr;
    QAction* showMeanSdAction = nullptr;

    DataFileChoice dataFileChoice;

    // --- the device settings tab (MainWindowSettingsTab.cpp)
    // The controls of one sensor group, slot = index.
    struct SensorGroup {
        QGroupBox* box = nullptr;
        QLineEdit* drift = nullptr; // correction
        QLineEdit* low = nullptr;   // allowed band
        QLineEdit* high = nullptr;
        QLineEdit* phoneLow = nullptr; // telephone band
        QLineEdit* phoneHigh = nullptr;
        QLineEdit* setpoint = nullptr; // hidden, carried back as read
        QLineEdit* period = nullptr;   // hidden, carried back as read
        QPushButton* save = nullptr;
    };
    SensorGroup SensorGroups[4];
    QGroupBox* sensorRowsGroup = nullptr;
    QComboBox* alarmWaitChooser = nullptr;
    QSpinBox* callMinutesBox = nullptr;
    QComboBox* buzzerChooser = nullptr;
    QPushButton* readAlarmButton = nullptr;
    QPushButton* writeAlarmButton = nullptr;
    QLabel* alarmWaitCaption = nullptr;
    QLabel* beepCaption = nullptr;
    QLabel* callLengthCaption = nullptr;
    QLabel* minutesCaption = nullptr;
    void deviceChooserChange();
    void ShowSensorSettings(const QString& reply);
    void ClearSensorSettings(QGroupBox* group, int slot);
    // The one handler of the four Save buttons; Sender tells the slot.
    void saveSensorClick(QObject* Sender);
    void RewriteBandInDataFile(const QString& command, const LoggerDevice& device);
    void clearAlarmClick();
    void readAlarmClick();
    void writeAlarmClick();

    // --- printing, exports, header, notes, background picture, about box
    // Prints the shown tab: the chart as one landscape page, the table through PrintGrid.
    void PrintReport();
    // Prints a grid on the program's printer; orientation 0 portrait, 1 landscape.
    void PrintGrid(const QTableWidget* grid, const QStringList& titleLines, int orientation);

    // The runs of the averages line drawn by the last redraw (meanSeries first).
    QList<QLineSeries*> graphRuns() const;

    // --- the earlier build's pages
    // The chart comments of the data file last loaded, by month 1 to 12 (index month - 1).
    QStringList ChartComment[12];
    // True when the last read from the read dialog read any data.
    bool readFoundData = false;
    // The earlier build's comment: stored in the open data file as a line of its own.
    void AddCommentToFile();
    // "Comment,<month>,<stamp>:<comment>" of the Solar Hijri date and time now.
    static QString RepCommentLine(int month, const QString& comment, QString* text = nullptr);

  public slots:
    // Menu handlers of the main window.
    void openClick();
    void exitClick();
    void allDataClick();
    void eraseAllDataClick();
    void extendedConfigClick();
    void showAlarmSettingsClick();
    void showReadingReportClick();
    void showMessagesClick();
    void smsClick();
    void pdfHelpClick();
    void openFolderClick();
    void mailToClick();
    void showOnlineClick();

    void printClick();
    void saveAsBitmapClick();
    void saveAsTextFileClick();
    void editCommentClick();
    void backImageClick();
    void addCommentClick();
    void aboutClick();
    void siteClick();

    void showPreviousMonth();
    void showNextMonth();
    void lastMonthClick();
    void nextMonthClick();
    void previousSensorClick();
    void nextSensorClick();
    // Runs after the click has checked item.
    void meanPeriodClick(QAction* item);
    // Both run after the click has inverted the item's check.
    void showMinMaxClick();
    void showMeanSdClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Files dragged over any widget of the window come to the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildSettingsTab();
    void buildSettingsContent(QGridLayout* devLayout);
    void buildChart();
    void buildTable();
    void buildMenu();
    void drawLimitLines();
    void headerApplied();
    void fillGraph(const MonthReport& report);
    void rescaleLeftAxis();
    void openNavSensor(int step, const QString& noneMessage);

    // Device 0's serial port is opened at show when its first sensor is named and its address is
    // a COM port.
    void OpenFirstDevicePort();
    void CloseSerialPort();

    QPixmap settingsPicture_;
    bool shownOnce_ = false;
    // The boxes of the start's file reading, shown by the show step.
    QList<BoxCall> startBoxes_;
    // "Sensor Name : ..." of the open file; empty while no file is open.
    QString sensorLine_;
    // The restart after a device list save: nothing may go on describing the month it clears,
    // and the table is laid out as at start.
    void clearShownMonth();
    // The chart of the open file's month drawn again once the earlier build's monitor, which
    // empties it as it opens, has closed; with no file open there is nothing to draw.
    void drawChartAgain();
    QList<QLineSeries*> extraRuns_; // pool of lines for the runs after the first
    int runsInUse_ = 0;
};

extern MainWindow* mainWindow;
