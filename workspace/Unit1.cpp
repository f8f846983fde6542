#include "Unit1.h"

#include "Convert.h"
#include "Dialogs.h"
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "TextFile.h"
#include "Unit_Dev.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QChart>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <cmath>

TForm1* Form1 = nullptr;
int NavDevice = 0;
int NavSensor = -1;

namespace {
const char* PeriodProperty = "period";

QLineSeries* makeLine(const char* name, const QString& title, const QPen& pen) {
    auto* s = new QLineSeries();
    s->setObjectName(QLatin1String(name));
    s->setName(title);
    s->setPen(pen);
    return s;
}

QScatterSeries* makeMarks(const char* name, const QString& title, QScatterSeries::MarkerShape shape,
                          const QColor& color) {
    auto* s = new QScatterSeries();
    s->setObjectName(QLatin1String(name));
    s->setName(title);
    s->setMarkerShape(shape);
    s->setMarkerSize(9);
    s->setColor(color);
    s->setBorderColor(color);
    s->setPointLabelsVisible(true);
    s->setPointLabelsFormat(QStringLiteral("@yPoint"));
    s->setPointLabelsColor(color);
    return s;
}
} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    if (!Form1) Form1 = this;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(PageControl1);
    buildChart();
    buildTable();
    buildMenu();
    FormCreate();
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate() {
    NavDevice = 0;
    NavSensor = -1;
    InitReportDefaults();
    ChartRec.Avr_Hour = 3;
}

// ---------------------------------------------------------------- components

void TForm1::buildChart() {
    TabChart = new QWidget();
    TabChart->setObjectName(QStringLiteral("TabChart"));
    Chart1 = new ReportChartView(TabChart);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    QChart* chart = Chart1->chart();
    chart->legend()->setAlignment(Qt::AlignTop);

    Series3 = makeLine("Series3", QStringLiteral("حدپایین"), QPen(Qt::blue, 1, Qt::DotLine));
    Series8 =
        makeMarks("Series8", QStringLiteral("حداکثر روزانه"), QScatterSeries::MarkerShapeCircle, Qt::black);
    Series1 = makeLine("Series1", QStringLiteral("گراف سنسور"), QPen(Qt::black, 2));
    Series7 = makeMarks("Series7", QStringLiteral("حداقل روزانه"),
                        QScatterSeries::MarkerShapeRotatedRectangle, Qt::blue);
    Series5 = makeLine("Series5", QStringLiteral("حد بالا"), QPen(Qt::red, 1, Qt::DotLine));

    BottomAxis = new QValueAxis();
    BottomAxis->setObjectName(QStringLiteral("BottomAxis"));
    BottomAxis->setRange(1, 32);
    BottomAxis->setTickCount(32);
    BottomAxis->setLabelFormat(QStringLiteral("%d"));
    BottomAxis->setTitleText(QStringLiteral("Tavrin - QLX data logger report"));
    LeftAxis = new QValueAxis();
    LeftAxis->setObjectName(QStringLiteral("LeftAxis"));
    LeftAxis->setTitleText(QStringLiteral("دما(سانتیگراد) و رطوبت (درصد) و..."));
    chart->addAxis(BottomAxis, Qt::AlignBottom);
    chart->addAxis(LeftAxis, Qt::AlignLeft);
    for (QXYSeries* s : std::initializer_list<QXYSeries*>{Series3, Series8, Series1, Series7, Series5}) {
        chart->addSeries(s);
        s->attachAxis(BottomAxis);
        s->attachAxis(LeftAxis);
    }
    Chart1->setFootLines(InitialReportFoot());
    rescaleLeftAxis();

    Btn_Back = new QPushButton(QStringLiteral("ماه قبل "), TabChart);
    Btn_Back->setObjectName(QStringLiteral("Btn_Back"));
    Btn_Next = new QPushButton(QStringLiteral("ماه بعد"), TabChart);
    Btn_Next->setObjectName(QStringLiteral("Btn_Next"));
    connect(Btn_Back, &QPushButton::clicked, this, &TForm1::Btn_BackClick);
    connect(Btn_Next, &QPushButton::clicked, this, &TForm1::Btn_NextClick);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(Btn_Next);
    buttons->addStretch();
    buttons->addWidget(Btn_Back);
    auto* layout = new QVBoxLayout(TabChart);
    layout->addWidget(Chart1, 1);
    layout->addLayout(buttons);
    PageControl1->addTab(TabChart, QStringLiteral("منحنی"));
}

void TForm1::buildTable() {
    TabTable = new QWidget();
    TabTable->setObjectName(QStringLiteral("TabTable"));
    SG_Table = new QTableWidget(TabTable);
    SG_Table->setObjectName(QStringLiteral("SG_Table"));
    // The table reads left to right even in the right-to-left window.
    SG_Table->setLayoutDirection(Qt::LeftToRight);
    SG_Table->horizontalHeader()->hide();
    SG_Table->verticalHeader()->hide();
    SG_Table->setShowGrid(true);

    BtnBack_table = new QPushButton(QStringLiteral("ماه قبل"), TabTable);
    BtnBack_table->setObjectName(QStringLiteral("BtnBack_table"));
    Btn_NextTable = new QPushButton(QStringLiteral("ماه بعد"), TabTable);
    Btn_NextTable->setObjectName(QStringLiteral("Btn_NextTable"));
    connect(BtnBack_table, &QPushButton::clicked, this, &TForm1::Btn_BackClick);
    connect(Btn_NextTable, &QPushButton::clicked, this, &TForm1::Btn_NextClick);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(Btn_NextTable);
    buttons->addStretch();
    buttons->addWidget(BtnBack_table);
    auto* layout = new QVBoxLayout(TabTable);
    layout->addWidget(SG_Table, 1);
    layout->addLayout(buttons);
    PageControl1->addTab(TabTable, QStringLiteral("جدول"));
}

void TForm1::buildMenu() {
    DisplayMenu = menuBar()->addMenu(QStringLiteral("تنظیمات نمایش "));
    DisplayMenu->setObjectName(QStringLiteral("DisplayMenu"));
    auto item = [this](QMenu* menu, const char* name, const QString& caption, QKeySequence key = {}) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) a->setShortcut(key);
        return a;
    };
    LastMonth1 = item(DisplayMenu, "LastMonth1", QStringLiteral("ماه قبل"), Qt::Key_F2);
    NextMonth1 = item(DisplayMenu, "NextMonth1", QStringLiteral("ماه بعد"), Qt::Key_F3);
    DisplayMenu->addSeparator()->setObjectName(QStringLiteral("N4"));
    BackSen = item(DisplayMenu, "BackSen", QStringLiteral("سنسور قبلی"), Qt::Key_F4);
    NextSen = item(DisplayMenu, "NextSen", QStringLiteral("سنسور بعدی"), Qt::Key_F5);
    DisplayMenu->addSeparator()->setObjectName(QStringLiteral("N3"));
    connect(LastMonth1, &QAction::triggered, this, &TForm1::LastMonth1Click);
    connect(NextMonth1, &QAction::triggered, this, &TForm1::NextMonth1Click);
    connect(BackSen, &QAction::triggered, this, &TForm1::BackSenClick);
    connect(NextSen, &QAction::triggered, this, &TForm1::NextSenClick);

    Period1 = DisplayMenu->addMenu(QStringLiteral("دوره نمونه برداری"));
    Period1->setObjectName(QStringLiteral("Period1"));
    PeriodGroup = new QActionGroup(this);
    PeriodGroup->setExclusive(true);
    auto period = [&](const char* name, const QString& caption, int hours) {
        QAction* a = item(Period1, name, caption);
        a->setCheckable(true);
        a->setProperty(PeriodProperty, hours);
        PeriodGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { Avrage1hour1Click(a); });
        return a;
    };
    Avrage1hour1 = period("Avrage1hour1", QStringLiteral("یک ساعت "), 1);
    Avrage3Hour1 = period("Avrage3Hour1", QStringLiteral("سه ساعت"), 3);
    Avrage6Hour1 = period("Avrage6Hour1", QStringLiteral("شش ساعت"), 6);
    Avrage12Hour1 = period("Avrage12Hour1", QStringLiteral("دوازده ساعت"), 12);
    Avrage1day = period("Avrage1day", QStringLiteral("یک روز"), 24);
    Avrage3Hour1->setChecked(true);

    ShowMinMax1 = item(DisplayMenu, "ShowMinMax1", QStringLiteral("نمایش حد اقل و حد اکثر روزانه "));
    ShowMinMax1->setCheckable(true);
    ShowMeanSD1 = item(DisplayMenu, "ShowMeanSD1", QStringLiteral("نمایش  میانگین و انحراف معیار "));
    ShowMeanSD1->setCheckable(true);
    ShowMeanSD1->setChecked(true);
    connect(ShowMinMax1, &QAction::triggered, this, &TForm1::ShowMinMax1Click);
    connect(ShowMeanSD1, &QAction::triggered, this, &TForm1::ShowMeanSD1Click);
}

// ---------------------------------------------------------------- the month report

QStringList TForm1::SplitPara1(const QString& text, const QString& separators) const {
    return ::SplitPara1(text, separators);
}

void TForm1::InitReportDefaults() {
    SetupReportTable(3, 30);
}

void TForm1::SetupReportTable(int P, int days) {
    const ReportTableLayout layout = ::SetupReportTable(P, days);
    SG_Table->setRowCount(layout.rowCount);
    SG_Table->setColumnCount(layout.colCount);
    const QBrush fixedBrush = palette().brush(QPalette::Button);
    for (int r = 0; r < layout.rowCount; ++r)
        for (int c = 0; c < layout.colCount; ++c) {
            QTableWidgetItem* cell = SG_Table->item(r, c);
            if (!cell) {
                cell = new QTableWidgetItem();
                // The heading row and the label column stay fixed; every other cell may be edited.
                if (r == 0 || c == 0) {
                    cell->setFlags(Qt::ItemIsEnabled);
                    cell->setBackground(fixedBrush);
                }
                SG_Table->setItem(r, c, cell);
            }
            cell->setText(layout.cell(c, r));
        }
}

void TForm1::ReadReportHeader(const QString& line) {
    ::ReadReportHeader(line);
    drawLimitLines();
}

void TForm1::LoadReportData(const QStringList& lines) {
    ::LoadReportData(lines, [this] { drawLimitLines(); });
}

void TForm1::drawLimitLines() {
    Series3->replace(QList<QPointF>{{0, double(ChartRec.hys1L)}, {32, double(ChartRec.hys1L)}});
    Series5->replace(QList<QPointF>{{0, double(ChartRec.hys1H)}, {32, double(ChartRec.hys1H)}});
    rescaleLeftAxis();
}

QList<QLineSeries*> TForm1::graphRuns() const {
    QList<QLineSeries*> runs{Series1};
    for (int i = 0; i + 1 < runsInUse_; ++i)
        runs << extraRuns_[i];
    return runs;
}

void TForm1::fillGraph(const MonthReport& report) {
    const QList<QList<QPointF>> runs = GraphSegments(report.graph);
    Series1->replace(runs.isEmpty() ? QList<QPointF>() : runs.first());
    for (int i = 1; i < runs.size(); ++i) {
        if (i - 1 >= extraRuns_.size()) {
            // A further run of the same line: it has no legend entry of its own.
            auto* run = new QLineSeries();
            run->setObjectName(QStringLiteral("Series1_run"));
            run->setName(Series1->name());
            run->setPen(Series1->pen());
            Chart1->chart()->addSeries(run);
            run->attachAxis(BottomAxis);
            run->attachAxis(LeftAxis);
            for (QLegendMarker* m : Chart1->chart()->legend()->markers(run))
                m->setVisible(false);
            extraRuns_ << run;
        }
        extraRuns_[i - 1]->replace(runs[i]);
    }
    for (int i = std::max<int>(runs.size(), 1); i <= runsInUse_ - 1; ++i)
        extraRuns_[i - 1]->clear();
    runsInUse_ = std::max<int>(runs.size(), 1);
}

void TForm1::rescaleLeftAxis() {
    double lo = INFINITY;
    double hi = -INFINITY;
    auto take = [&](const QXYSeries* s) {
        for (const QPointF& p : s->points()) {
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
    };
    take(Series3);
    take(Series5);
    take(Series7);
    take(Series8);
    for (const QLineSeries* run : graphRuns())
        take(run);
    if (!std::isfinite(lo)) {
        lo = 0;
        hi = 1;
    }
    const double pad = hi > lo ? (hi - lo) * 0.05 : 1.0;
    LeftAxis->setRange(lo - pad, hi + pad);
    LeftAxis->applyNiceNumbers();
}

void TForm1::DrawMonthReport(int month) {
    const MonthReport report = ::DrawMonthReport(month, ShowMinMax1->isChecked(), ShowMeanSD1->isChecked());
    fillGraph(report);
    Series8->replace(report.dailyMax);
    Series7->replace(report.dailyMin);
    SetupReportTable(ChartRec.Avr_Hour, report.table.rowCount - 1);
    for (int r = 1; r < report.table.rowCount; ++r)
        for (int c = 1; c < report.table.colCount; ++c)
            SG_Table->item(r, c)->setText(report.table.cell(c, r));
    Chart1->setFootLines(report.foot);
    rescaleLeftAxis();
}

void TForm1::OpenMyFile(const QString& path) {
    const std::pair<QAction*, int> periods[] = {
        {Avrage1hour1, 1}, {Avrage3Hour1, 3}, {Avrage6Hour1, 6}, {Avrage12Hour1, 12}, {Avrage1day, 24}};
    for (const auto& [action, hours] : periods)
        if (action->isChecked()) ChartRec.Avr_Hour = hours;

    QStringList lines;
    if (!ReadLines(path, lines)) {
        ShowErrorBox(QStringLiteral("Cannot open file \"%1\".").arg(QDir::toNativeSeparators(path)));
        return;
    }
    ChartRec.FileName = path;
    LoadReportData(lines);
    DrawMonthReport(ChartRec.Curr_Mon);

    const QString name = QFileInfo(path).fileName();
    const QString base = name.left(std::max<qsizetype>(0, name.size() - 4));
    PageControl1->setTabText(PageControl1->indexOf(TabChart), QStringLiteral(" منحنی : ") + base);
    PageControl1->setTabText(PageControl1->indexOf(TabTable), QStringLiteral(" جدول : ") + base);

    const QString H = QStringLiteral("H");
    const QString upper = base.toUpper();
    const bool humidity = (ChartRec.Dev_Type == H && ChartRec.SenNumber == 2) || ChartRec.Sensor_Type == H ||
                          (ChartRec.Dev_Type == H && upper.contains(QLatin1String("RH"))) ||
                          (ChartRec.Dev_Type == H && upper.contains(QLatin1String("HUMID")));
    LeftAxis->setTitleText(humidity ? QStringLiteral("رطوبت بر حسب درصد غلظت")
                                    : QStringLiteral("دما برحسب سانتیگراد"));
    Chart1->setTitleLines(QStringList(ProgramRec.Comment) << QStringLiteral("Sensor Name : %1 ").arg(base));
}

// ---------------------------------------------------------------- navigation and switches

void TForm1::Btn_BackClick() {
    if (ChartRec.Curr_Mon > ChartRec.StMon) --ChartRec.Curr_Mon;
    DrawMonthReport(ChartRec.Curr_Mon);
}

void TForm1::Btn_NextClick() {
    if (ChartRec.Curr_Mon < ChartRec.EndMon) ++ChartRec.Curr_Mon;
    DrawMonthReport(ChartRec.Curr_Mon);
}

void TForm1::LastMonth1Click() {
    Btn_BackClick();
}

void TForm1::NextMonth1Click() {
    Btn_NextClick();
}

void TForm1::openNavSensor(int step, const QString& noneMessage) {
    const int yy = ShamsiToday().wYear;
    if (!FindNavSensor(yy, step, NavDevice, NavSensor)) {
        ShowMessage(noneMessage);
        return;
    }
    Guard([&] { OpenMyFile(SensorRepFile(yy, NavDevice, NavSensor)); });
}

void TForm1::BackSenClick() {
    openNavSensor(-1, QStringLiteral("این گراف مربوط به اولین سنسور است"));
}

void TForm1::NextSenClick() {
    openNavSensor(+1, QStringLiteral("این گراف مربوط به آخرین سنسور است"));
}

void TForm1::Avrage1hour1Click(QAction* item) {
    item->setChecked(true);
    ChartRec.Avr_Hour = item->property(PeriodProperty).toInt();
    DrawMonthReport(ChartRec.Curr_Mon);
}

void TForm1::ShowMinMax1Click() {
    DrawMonthReport(ChartRec.Curr_Mon);
}

void TForm1::ShowMeanSD1Click() {
    if (!OpenDialogChart.FileName.isEmpty()) DrawMonthReport(ChartRec.Curr_Mon);
}
