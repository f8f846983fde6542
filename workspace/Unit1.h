#pragma once
// The main window of Tavrin. The month report's chart, table, month and sensor navigation and
// display switches live here; the numbers come from ReportEngine.
#include <QMainWindow>
#include <QStringList>

class QAction;
class QActionGroup;
class QLineSeries;
class QMenu;
class QPushButton;
class QScatterSeries;
class QTabWidget;
class QTableWidget;
class QValueAxis;
class ReportChartView;
struct MonthReport;

// The position of the sensor navigation: a DevTable index and a sensor slot.
extern int NavDevice;
extern int NavSensor;

// The open dialog of data files: the name chosen in it, dropped on the window or given on the
// command line.
struct TOpenDialog {
    QString FileName;
    QString Filter = QStringLiteral("QLX report file (*.rep)");
};

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Start steps of the window that the report needs.
    void FormCreate();

    // --- the month report
    void InitReportDefaults();
    void SetupReportTable(int P, int days);
    // Applies a header line to ChartRec and draws the limit lines from it.
    void ReadReportHeader(const QString& line);
    // Loads a data file's lines into the report state; the limit lines follow its header.
    // Throws EConvertError / EListError on a damaged file (run inside Guard).
    void LoadReportData(const QStringList& lines);
    void DrawMonthReport(int month);
    // Opens a data file; a damaged file throws as LoadReportData does.
    void OpenMyFile(const QString& path);
    QStringList SplitPara1(const QString& text, const QString& separators) const;

    // --- components
    QTabWidget* PageControl1 = nullptr;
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

    QMenu* DisplayMenu = nullptr; // "تنظیمات نمایش "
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

    // The runs of the averages line drawn by the last redraw (Series1 first).
    QList<QLineSeries*> graphRuns() const;

  public slots:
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

  private:
    void buildChart();
    void buildTable();
    void buildMenu();
    void drawLimitLines();
    void fillGraph(const MonthReport& report);
    void rescaleLeftAxis();
    void openNavSensor(int step, const QString& noneMessage);

    QList<QLineSeries*> extraRuns_; // pool of lines for the runs after the first
    int runsInUse_ = 0;
};

extern TForm1* Form1;
