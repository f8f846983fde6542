#pragma once
// The main window of Tavrin. The month report's chart, table, month and sensor navigation and
// display switches live here; the numbers come from ReportEngine.
#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>

#include "DeviceTable.h"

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

// The position of the sensor navigation: a DevTable index and a sensor slot.
extern int NavDevice;
extern int NavSensor;

// The device chosen last on the settings tab; every command of the tab goes to it.
extern Device_Rec SettingsDevice;

// The open dialog of data files: the name chosen in it, dropped on the window or given on the
// command line.
struct TOpenDialog {
    QString FileName;
    QString Filter = QStringLiteral("QLX report file (*.rep)");
};

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start steps: creation (files loaded, chooser filled) and show (port, title, online).
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();
    // One dropped file opens at once; two or more are refused.
    void AcceptFiles(const QStringList& files);

    // Sends a command to a logger through the communication window; a text message of the
    // logger is shown before the reply is returned.
    QString SendToLogger(QString str1, Device_Rec Device1);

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
    void OpenMyFile(const QString& path);
    // The chart's title: these header lines, then the open file's sensor line when a file is open.
    void SetHeaderLines(const QStringList& header);

    // --- components
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // settings
    QLabel* Image1 = nullptr;
    QGroupBox* Gb_Dev = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Btn_ClearAlarm = nullptr;
    QLabel* Label_1 = nullptr;
    QLabel* Label_2 = nullptr;
    QLabel* Label_3 = nullptr;
    QLabel* Label_4 = nullptr;
    QLabel* Label_5 = nullptr;
    QGroupBox* GB_Sensor1 = nullptr;
    QGroupBox* GB_Sensor2 = nullptr;
    QGroupBox* GB_Sensor3 = nullptr;
    QGroupBox* GB_Sensor4 = nullptr;
    QGroupBox* GB_Ext = nullptr;
    QPushButton* BtnShowOnline = nullptr;
    QWidget* TabChart = nullptr;
    QWidget* TabTable = nullptr;

    ReportChartView* Chart1 = nullptr;
    QLineSeries* Series3 = nullptr;    // lower band limit
    QScatterSeries* Series8 = nullptr; // daily maximum
    QLineSeries* Series1 = nullptr;    // period averages (its first run; later runs follow the five)
    QScatterSeries* Series7 = nullptr; // daily minimum
    QLineSeries* Series5 = nullptr;    // upper band limit
    QValueAxis* BottomAxis = nullptr;
    QValueAxis* LeftAxis = nullptr;

    QTableWidget* SG_Table = nullptr;
    QPushButton* Btn_Back = nullptr;
    QPushButton* Btn_Next = nullptr;
    QPushButton* BtnBack_table = nullptr;
    QPushButton* Btn_NextTable = nullptr;

    // Every menu item by its object name (Open1, Exit1, AllData1, ...).
    QHash<QString, QAction*> MenuItems;
    QAction* Open1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* LastMonth1 = nullptr;
    QAction* NextMonth1 = nullptr;
    QAction* BackSen = nullptr;
    QAction* NextSen = nullptr;
    QMenu* Period1 = nullptr;
    QActionGroup* PeriodGroup = nullptr;
    QAction* Avrage1hour1 = nullptr;
    QAction* Avrage3Hour1 = nullptr;
    QAction* Avrage6Hour1 = nullptr;
    QAction* Avrage12Hour1 = nullptr;
    QAction* Avrage1day = nullptr;
    QAction* ShowMinMax1 = nullptr;
    QAction* ShowMeanSD1 = nullptr;

    TOpenDialog OpenDialogChart;

    // --- the device settings tab (MainWindowSettingsTab.cpp)
    // The controls of one sensor group, slot = index.
    struct SensorGroup {
        QGroupBox* box = nullptr;
        QLineEdit* drift = nullptr;   // correction
        QLineEdit* hisDown = nullptr; // allowed band
        QLineEdit* hisUp = nullptr;
        QLineEdit* hisDownP = nullptr; // telephone band
        QLineEdit* hisUpP = nullptr;
        QLineEdit* setpoint = nullptr; // hidden, carried back as read
        QLineEdit* period = nullptr;   // hidden, carried back as read
        QPushButton* save = nullptr;
    };
    SensorGroup SensorGroups[4];
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* cb_per = nullptr;
    QSpinBox* SEdit_dur = nullptr;
    QComboBox* Cb_Act = nullptr;
    QPushButton* Btn_Read_Ext = nullptr;
    QPushButton* BTN_Write_Ext = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    void ComboBox1Change();
    void UpdatePara(const QString& reply);
    void ClearSensorSeting(QGroupBox* group, int slot);
    // The one handler of the four Save buttons; Sender tells the slot.
    void BtnSetS1Click(QObject* Sender);
    void EditLine1InFile(const QString& command, const Device_Rec& device);
    void Btn_ClearAlarmClick();
    void Btn_Read_ExtClick();
    void BTN_Write_ExtClick();

    // --- printing, exports, header, notes, background picture, about box
    // Prints the shown tab: the chart as one landscape page, the table through PrintGrid.
    void PrintReport();
    // Prints a grid on the program's printer; orientation 0 portrait, 1 landscape.
    void PrintGrid(const QTableWidget* grid, const QStringList& titleLines, int orientation);

    // The runs of the averages line drawn by the last redraw (Series1 first).
    QList<QLineSeries*> graphRuns() const;

    // --- the earlier build's pages
    // The chart comments of the data file last loaded, by month 1 to 12 (index month - 1).
    QStringList ChartComment[12];
    // True when the last read from the read dialog read any data.
    bool ReadDataFlage = false;
    // The earlier build's comment: stored in the open data file as a line of its own.
    void AddCommentToFile();
    // "Comment,<month>,<stamp>:<comment>" of the Solar Hijri date and time now.
    static QString RepCommentLine(int month, const QString& comment, QString* text = nullptr);

  public slots:
    // Menu handlers of the main window.
    void Open1Click();
    void Exit1Click();
    void AllData1Click();
    void Erasealldata1Click();
    void ExtendedConfig1Click();
    void N2Click();
    void Showreadingreport1Click();
    void N6Click();
    void sms1Click();
    void pdfHelpClick();
    void openfolder1Click();
    void mailto1Click();
    void BtnShowOnlineClick();

    void Print1Click();
    void SaveasBitmap1Click();
    void SaveAsTextFile1Click();
    void EditComment1Click();
    void backimage1Click();
    void AddComment1Click();
    void About1Click();
    void site1Click();

    void Btn_BackClick();
    void Btn_NextClick();
    void LastMonth1Click();
    void NextMonth1Click();
    void BackSenClick();
    void NextSenClick();
    // Runs after the click has checked item.
    void Avrage1hour1Click(QAction* item);
    // Both run after the click has inverted the item's check.
    void ShowMinMax1Click();
    void ShowMeanSD1Click();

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
    // "Sensor Name : ..." of the open file; empty while no file is open.
    QString sensorLine_;
    // The restart after a device list save: nothing may go on describing the month it clears.
    void clearShownMonth();
    QList<QLineSeries*> extraRuns_; // pool of lines for the runs after the first
    int runsInUse_ = 0;
};

extern MainWindow* mainWindow;
