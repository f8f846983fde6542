/*
 * Builds and runs the main window of the sensor report program: a tab widget with settings, chart
 * and table pages, plus a menu whose actions are wired to the *Click handlers. Start-up steps run
 * in FormCreate on construction and in FormShow once the window is first shown. Opening a file
 * reads its lines and loads them with LoadReportData, which redraws the limit lines through
 * headerApplied; DrawMonthReport then fills the graph runs, the daily min/max marks, the table and
 * the foot for ChartRec.Curr_Mon. The month buttons move Curr_Mon between StMon and EndMon and
 * redraw, and the period actions set Avr_Hour first.
 */
#include "Unit1.h"

#include "Convert.h"
#include "Dialogs.h"
#include "EventWait.h"
#include "FixedHeadings.h"
#include "Forms.h"
#include "Frame.h"
#include "MainMenu.h"
#include "ProgramFolder.h"
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "SerialPort.h"
#include "Shell.h"
#include "TextFile.h"
#include "Unit_About.h"
#include "Unit_Comm.h"
#include "Unit_Dev.h"
#include "Unit_Show1.h"
#include "Unit_message.h"
#include "Unit_read.h"
#include "Unit_wait2.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QChart>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QValueAxis>
#include <array>
#include <cmath>

// Set by the first TForm1 constructed and cleared by that window's destructor.
TForm1* Form1 = nullptr;
int NavDevice = 0;
int NavSensor = -1;

namespace {
// Name of the dynamic property on each period action that holds its averaging hours.
const char* PeriodProperty = "period";

QLineSeries* makeLine(const char* name, const QString& title, const QPen& pen) {
    auto* s = new QLineSeries();
    s->setObjectName(QLatin1String(name));
    s->setName(title);
    s->setPen(pen);
    return s;
}

// The point labels take the marks' colour, which PointLabels uses for its text.
QScatterSeries* makeMarks(const char* name, const QString& title, QScatterSeries::MarkerShape shape,
                          const QColor& color) {
    auto* s = new QScatterSeries();
    s->setObjectName(QLatin1String(name));
    s->setName(title);
    s->setMarkerShape(shape);
    s->setMarkerSize(9);
    s->setColor(color);
    s->setBorderColor(color);
    s->setPointLabelsColor(color);
    return s;
}

// Device 0's port in the earlier build: the number of all digits of the address (-1 without any),
// 0 asking for the automatic choice.
int classicComPortNumber(const QString& address) {
    // Without the communication window there is no port to look up.
    if (!Form_Comm) return -1;
    const int n = Form_Comm->FindNumber(address);
    return n == 0 ? Form_Comm->FindComPort0() : n;
}
} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    // Only the first instance becomes the global Form1.
    if (!Form1) Form1 = this;
    setWindowTitle(QStringLiteral("سیستم  مانیتورینگ دماو رطوبت "));
    setLayoutDirection(Qt::RightToLeft);
    setAcceptDrops(true);
    // The chart view takes a drag and refuses it, an edit box would take a file's path as text:
    // a file dragged over any part of the window is the window's.
    qApp->installEventFilter(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(PageControl1);
    // Tabs appear in build order (settings, chart, table); FormCreate comes last because it fills
    // ComboBox1 and the chart picture, which the build steps create.
    buildSettingsTab();
    buildChart();
    buildTable();
    buildMenu();
    PageControl1->setCurrentWidget(TabChart);
    resize(1000, 700);
    // The device list save in the communication window runs the start-up steps again.
    RestartMainWindowHook = [this] {
        FormCreate();
        FormShow();
    };
    FormCreate();
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
    // The hook captures this, so it is cleared to keep it from being called on a destroyed window.
    RestartMainWindowHook = nullptr;
}

void TForm1::FormCreate() {
    // Comments are cleared only in the edition that keeps them in the data file.
    if (CurrentEdition().keepsCommentsInDataFile())
        for (QStringList& comments : ChartComment)
            comments.clear();
    YearChanged = 0;
    // Sensor navigation starts again from device 0.
    NavDevice = 0;
    NavSensor = -1;
    StopFlag = 0;
    ProgramRec.TIMECHEAK = 0;
    ProgramRec.Header.clear();
    ProgramRec.TotalDev = 0;
    ProgramRec.RootDir = ProgramFolder();
    InitReportDefaults();
    LoadDevices();
    const std::array<QLabel*, 5> labels{Label_1, Label_2, Label_3, Label_4, Label_5};
    for (int i = 0; i < 5; ++i)
        if (!SettingLabels[i].isNull()) labels[i]->setText(SettingLabels[i]);
    ComboBox1->clear();
    ComboBox1->addItems(DeviceChooserItems());
    // No device is selected, so the placeholder text shows.
    ComboBox1->setCurrentIndex(-1);
    // A stored picture is used only if its file still exists.
    if (!ProgramRec.picFileName.isEmpty() && QFileInfo::exists(ProgramRec.picFileName))
        Chart1->setBackgroundPicture(QPixmap(ProgramRec.picFileName));
    ProgramRec.CntSent = 0;
    ProgramRec.CntRecive = 0;
    // Matches the 3-hour period for which InitReportDefaults lays out the table.
    ChartRec.Avr_Hour = 3;
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, e.g. restoring from minimized; the
    // steps run only for the first non-spontaneous show.
    if (event->spontaneous() || shownOnce_) return;
    shownOnce_ = true;
    // After the window is on the screen: the show steps may open dialogs or the monitor.
    QTimer::singleShot(0, this, [this] { Guard([this] { FormShow(); }); });
}

void TForm1::FormShow() {
    // Every data series is emptied before an optional command-line file is opened, so nothing from
    // an earlier pass stays on the chart.
    Series7->clear();
    Series8->clear();
    for (QLineSeries* run : graphRuns())
        run->clear();
    clearShownMonth();
    if (!StartArguments.isEmpty()) {
        // The first start argument is taken as the file; Open1Click still shows the file dialog
        // with it preselected.
        OpenDialogChart.FileName = StartArguments.first();
        Open1Click();
    }
    FormResize();
    OpenFirstDevicePort();
    SetHeaderLines(ProgramRec.Comment);
    // Online equal to 1 in the program record opens the monitor right away.
    if (ProgramRec.Online == 1) BtnShowOnlineClick();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::FormResize() {
    // The layouts size the pages; the settings picture follows its own label, which also
    // changes when the alarm group beside it is shown.
}

void TForm1::closeEvent(QCloseEvent* event) {
    // StopFlag is set before the base handler runs.
    FormClose();
    QMainWindow::closeEvent(event);
    // Closing the main window ends the program: the other windows (message list, communication
    // window, ...) go with it, or a visible one would keep the program running.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible()) window->close();
}

void TForm1::FormClose() {
    StopFlag = 1;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted; non-local URLs are filtered out later in dropEvent.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    // Accepted even when no local file remains; AcceptFiles then returns on the empty list.
    event->acceptProposedAction();
    AcceptFiles(files);
}

// Installed on qApp, so it sees events for every object: drag events aimed at a child widget of
// this window are taken over so the window handles the drop, and all other events pass through.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* drag = static_cast<QDropEvent*>(event);
    // Returning false leaves the event to its target: non-widgets, this window itself (its own
    // handlers run), widgets of other windows, and drags without URLs.
    if (!widget || widget == this || widget->window() != this || !drag->mimeData()->hasUrls()) return false;
    if (type == QEvent::Drop)
        dropEvent(drag);
    else
        drag->acceptProposedAction();
    // Returning true keeps the child from seeing the event.
    return true;
}

void TForm1::AcceptFiles(const QStringList& files) {
    if (files.isEmpty()) return;
    // Two or more files are refused with a message.
    if (files.size() >= 2) {
        ShowMessage(QStringLiteral(" please select just 1 file"));
        return;
    }
    OpenDialogChart.FileName = files.first();
    Guard([&] { OpenMyFile(OpenDialogChart.FileName); });
}

// ---------------------------------------------------------------- menu handlers

void TForm1::Open1Click() {
    QString chosen;
    // Cancelling leaves the remembered file name unchanged.
    if (!RunFileDialog({FileDialogKind::Open, OpenDialogChart.FileName, OpenDialogChart.Filter}, &chosen))
        return;
    OpenDialogChart.FileName = chosen;
    OpenMyFile(chosen);
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::AllData1Click() {
    PageControl1->setCurrentWidget(TabChart);
    // Cleared here and set only by the read-file callback, so afterwards it tells whether a read
    // file was opened while the dialog was up.
    ReadDataFlage = false;
    if (Form_read) {
        // The earlier build's read dialog hands over a file of a read that reached the device.
        if (CurrentEdition().readOpensReadFile() && !Form_read->OpenReadFile)
            Form_read->OpenReadFile = [this](const QString& fileName) {
                ReadDataFlage = true;
                Guard([&] { OpenMyFile(fileName); });
            };
        Form_read->SetReadMode();
        ShowModal(Form_read);
    }
    // In that edition, a dialog closed without a read file ends with a message box.
    if (CurrentEdition().readOpensReadFile() && !ReadDataFlage)
        ShowMessage(QStringLiteral("نتوانستم با این دستگاه ارتباط برقرار کنم "));
}

void TForm1::Erasealldata1Click() {
    PageControl1->setCurrentWidget(TabChart);
    if (!Form_read) return;
    Form_read->SetEraseMode();
    ShowModal(Form_read);
}

void TForm1::ExtendedConfig1Click() {
    StopFlag = 0;
    if (!Form_Comm) return;
    CentreOn(Form_Comm, this);
    Form_Comm->show();
    Form_Comm->raise();
    Form_Comm->activateWindow();
}

void TForm1::N2Click() {
    PageControl1->setCurrentWidget(TabSheet1);
    GB_Ext->setVisible(true);
}

void TForm1::Showreadingreport1Click() {
    if (Form_wait2) ShowModal(Form_wait2);
}

void TForm1::N6Click() {
    ShowOverModal(Form_Message);
}

void TForm1::sms1Click() {
    const QString notFound = QStringLiteral("برنامهCarvex را پیدا نمی کنم ");
    // The helper program must both exist in the program folder and start; both failures show the
    // same message. The serial port is released before the start, and this window closes only
    // after a successful start.
    if (!QFileInfo::exists(ProgramPath(QStringLiteral("Carvex.exe")))) {
        ShowMessage(notFound);
        return;
    }
    CloseSerialPort();
    if (!StartProgram(QStringLiteral("Carvex.exe"))) {
        ShowMessage(notFound);
        return;
    }
    close();
}

void TForm1::pdfHelpClick() {
    OpenDocument(QStringLiteral("Software Help.pdf"));
}

void TForm1::openfolder1Click() {
    OpenFolder(ProgramRec.RootDir);
}

void TForm1::mailto1Click() {
    StartMailProgram();
}

void TForm1::BtnShowOnlineClick() {
    ShowOnlineMonitor();
}

QString TForm1::Send2QLX(QString str1, Device_Rec Device1) {
    // Without the communication window the answer "Time Out" still goes through ShowDeviceMessage.
    return ShowDeviceMessage(Form_Comm ? Form_Comm->Write2Dev(str1, Device1) : QStringLiteral("Time Out"));
}

void TForm1::OpenFirstDevicePort() {
    const Device_Rec& first = DevTable[0];
    // The port is opened at start only for device 0 with a named first sensor and an address
    // containing COM in any case; DevLast below 0 also skips it.
    if (DevLast < 0 || first.Sensor[0].Name.isEmpty() || !first.IP.toUpper().contains(QLatin1String("COM")))
        return;
    // A bad number ends the show steps here; the earlier build takes every digit instead.
    const int port =
        CurrentEdition().discoversPorts() ? classicComPortNumber(first.IP.toUpper()) : ComPortNumber(first.IP.toUpper());
    if (Form_Comm) {
        // A failed open throws; the message box names the upper-cased address, and start-up
        // carries on.
        try {
            Form_Comm->line->serialPort->OpenWithRts(port);
        } catch (const std::exception&) {
            const QChar cr(13);
            ShowMessage(QStringLiteral("امکان باز شدن این پورت وجود ندارد ") + first.IP.toUpper() + cr + cr +
                        QStringLiteral("نرم افزار دیگری از این پورت استفاده میکند؟") + cr +
                        QStringLiteral("یا شماره پورت سریال تغییر پیدا کرده است؟"));
        }
    }
    // The wait window's port label shows the address even when opening failed.
    if (Form_wait2) Form_wait2->Label_port->setText(first.IP);
}

void TForm1::CloseSerialPort() {
    // Closed only if it is open.
    if (Form_Comm && Form_Comm->line->serialPort->PortOpen()) Form_Comm->line->serialPort->setPortOpen(false);
}

// ---------------------------------------------------------------- components

// Resources of a static library are registered by hand.
static void initWorkspaceResources() {
    Q_INIT_RESOURCE(resources);
}

void TForm1::buildSettingsTab() {
    // Must run before the settings picture is loaded from its resource path.
    initWorkspaceResources();
    TabSheet1 = new QWidget();
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));

    Gb_Dev = new QGroupBox(QStringLiteral("Device : "), TabSheet1);
    Gb_Dev->setObjectName(QStringLiteral("Gb_Dev"));
    ComboBox1 = new QComboBox(Gb_Dev);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setPlaceholderText(QStringLiteral("دستگاه مورد نظر را انتخاب کنید"));
    ComboBox1->setMinimumWidth(260);
    Btn_ClearAlarm = new QPushButton(QStringLiteral("قطع هشدار"), Gb_Dev);
    Btn_ClearAlarm->setObjectName(QStringLiteral("Btn_ClearAlarm"));

    auto* devLayout = new QGridLayout(Gb_Dev);
    // The combo spans five columns and the button takes the sixth; buildSettingsContent adds to
    // the same grid.
    devLayout->addWidget(ComboBox1, 0, 0, 1, 5);
    devLayout->addWidget(Btn_ClearAlarm, 0, 5);
    buildSettingsContent(devLayout);

    Image1 = new QLabel(TabSheet1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // A 1x1 minimum lets the layout shrink the label below the picture's own size.
    Image1->setMinimumSize(1, 1);
    settingsPicture_.load(QStringLiteral(":/resources/settings.jpg"), "JPG");
    ShowPictureInProportion(Image1, settingsPicture_);

    auto* layout = new QHBoxLayout(TabSheet1);
    layout->addWidget(Gb_Dev);
    layout->addWidget(Image1, 1);
    PageControl1->addTab(TabSheet1, QStringLiteral("تنظیمات"));
}

void TForm1::buildChart() {
    TabChart = new QWidget();
    TabChart->setObjectName(QStringLiteral("TabChart"));
    Chart1 = new ReportChartView(TabChart);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    QChart* chart = Chart1->chart();
    chart->legend()->setAlignment(Qt::AlignTop);

    // Series are added to the chart in this order, so the legend lists lower limit, daily max,
    // graph, daily min, upper limit.
    Series3 = makeLine("Series3", QStringLiteral("حدپایین"), QPen(Qt::blue, 1, Qt::DotLine));
    Series8 =
        makeMarks("Series8", QStringLiteral("حداکثر روزانه"), QScatterSeries::MarkerShapeCircle, Qt::black);
    Series1 = makeLine("Series1", QStringLiteral("گراف سنسور"), QPen(Qt::black, 2));
    Series7 = makeMarks("Series7", QStringLiteral("حداقل روزانه"),
                        QScatterSeries::MarkerShapeRotatedRectangle, Qt::blue);
    Series5 = makeLine("Series5", QStringLiteral("حد بالا"), QPen(Qt::red, 1, Qt::DotLine));

    BottomAxis = new QValueAxis();
    BottomAxis->setObjectName(QStringLiteral("BottomAxis"));
    // Days 1 to 32 with 32 ticks give a tick interval of (32 − 1) / 31 = 1, one per whole day; %d
    // prints them as integers.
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
    // A day's minimum and maximum may lie a tenth apart: the maximum's value above its mark, the
    // minimum's below.
    Chart1->labelPoints(Series8, ReportChartView::LabelSide::Above);
    Chart1->labelPoints(Series7, ReportChartView::LabelSide::Below);
    Chart1->setFootLines(InitialReportFoot());
    rescaleLeftAxis();

    Btn_Back = new QPushButton(QStringLiteral("ماه قبل "), TabChart);
    Btn_Back->setObjectName(QStringLiteral("Btn_Back"));
    Btn_Next = new QPushButton(QStringLiteral("ماه بعد"), TabChart);
    Btn_Next->setObjectName(QStringLiteral("Btn_Next"));
    // The chart page and the table page share the same month handlers.
    connect(Btn_Back, &QPushButton::clicked, this, &TForm1::Btn_BackClick);
    connect(Btn_Next, &QPushButton::clicked, this, &TForm1::Btn_NextClick);
    BtnShowOnline = new QPushButton(QStringLiteral("داده برداری و نمایش آنلاین"), TabChart);
    BtnShowOnline->setObjectName(QStringLiteral("BtnShowOnline"));
    connect(BtnShowOnline, &QPushButton::clicked, this, [this] { Guard([this] { BtnShowOnlineClick(); }); });

    auto* buttons = new QHBoxLayout();
    // In the right-to-left window the first widget added sits at the right edge.
    buttons->addWidget(Btn_Next);
    buttons->addStretch();
    buttons->addWidget(BtnShowOnline);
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
    // The grid's default cell width; the printout scales on-screen widths from it.
    SG_Table->horizontalHeader()->setDefaultSectionSize(64);
    SG_Table->setShowGrid(true);
    KeepHeadingsFixed(SG_Table);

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
    MenuItems = BuildMainMenu(menuBar());
    // Looks up an action by name in the map BuildMainMenu returns; an unknown name yields a null
    // pointer.
    auto item = [this](const char* name) { return MenuItems.value(QLatin1String(name)); };
    Open1 = item("Open1");
    Exit1 = item("Exit1");
    LastMonth1 = item("LastMonth1");
    NextMonth1 = item("NextMonth1");
    BackSen = item("BackSen");
    NextSen = item("NextSen");
    Period1 = item("Period1")->menu();
    Avrage1hour1 = item("Avrage1hour1");
    Avrage3Hour1 = item("Avrage3Hour1");
    Avrage6Hour1 = item("Avrage6Hour1");
    Avrage12Hour1 = item("Avrage12Hour1");
    Avrage1day = item("Avrage1day");
    // The period group is taken from the first period action.
    PeriodGroup = Avrage1hour1->actionGroup();
    ShowMinMax1 = item("ShowMinMax1");
    ShowMeanSD1 = item("ShowMeanSD1");

    const std::pair<QAction*, int> periods[] = {
        {Avrage1hour1, 1}, {Avrage3Hour1, 3}, {Avrage6Hour1, 6}, {Avrage12Hour1, 12}, {Avrage1day, 24}};
    for (const auto& [a, hours] : periods) {
        // Each action carries its hours, read back by Avrage1hour1Click; e.g. Avrage1day holds 24.
        a->setProperty(PeriodProperty, hours);
        // a = a copies the structured binding, which a lambda cannot capture directly before
        // C++20.
        connect(a, &QAction::triggered, this, [this, a = a] { Avrage1hour1Click(a); });
    }
    connect(LastMonth1, &QAction::triggered, this, &TForm1::LastMonth1Click);
    connect(NextMonth1, &QAction::triggered, this, &TForm1::NextMonth1Click);
    connect(BackSen, &QAction::triggered, this, &TForm1::BackSenClick);
    connect(NextSen, &QAction::triggered, this, &TForm1::NextSenClick);
    connect(ShowMinMax1, &QAction::triggered, this, &TForm1::ShowMinMax1Click);
    connect(ShowMeanSD1, &QAction::triggered, this, &TForm1::ShowMeanSD1Click);

    const std::pair<const char*, void (TForm1::*)()> handlers[] = {
        {"Open1", &TForm1::Open1Click},
        {"Exit1", &TForm1::Exit1Click},
        {"AllData1", &TForm1::AllData1Click},
        {"Erasealldata1", &TForm1::Erasealldata1Click},
        {"ExtendedConfig1", &TForm1::ExtendedConfig1Click},
        {"N2", &TForm1::N2Click},
        {"Showreadingreport1", &TForm1::Showreadingreport1Click},
        {"N6", &TForm1::N6Click},
        {"sms1", &TForm1::sms1Click},
        {"pdfHelp", &TForm1::pdfHelpClick},
        {"openfolder1", &TForm1::openfolder1Click},
        {"mailto1", &TForm1::mailto1Click},
        {"Print1", &TForm1::Print1Click},
        {"SaveasBitmap1", &TForm1::SaveasBitmap1Click},
        {"SaveAsTextFile1", &TForm1::SaveAsTextFile1Click},
        {"EditComment1", &TForm1::EditComment1Click},
        {"backimage1", &TForm1::backimage1Click},
        {"AddComment1", &TForm1::AddComment1Click},
        {"About1", &TForm1::About1Click},
        {"site1", &TForm1::site1Click},
    };
    for (const auto& [name, handler] : handlers)
        connect(item(name), &QAction::triggered, this, [this, h = handler] { Guard([&] { (this->*h)(); }); });
}

// ---------------------------------------------------------------- the month report

void TForm1::InitReportDefaults() {
    // Default table for a 3-hour period and 30 days.
    SetupReportTable(3, 30);
}

// Lays out the grid from ::SetupReportTable's result; existing cells are reused, so only new ones
// get flags and a brush, while every cell's text is replaced.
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
            // layout.cell takes the column before the row.
            cell->setText(layout.cell(c, r));
        }
}

void TForm1::ReadReportHeader(const QString& line) {
    ::ReadReportHeader(line);
    // After the free function reads the header, the limit lines are redrawn from it.
    headerApplied();
}

void TForm1::LoadReportData(const QStringList& lines) {
    ::LoadReportData(
        lines, [this] { headerApplied(); }, ChartComment);
}

void TForm1::headerApplied() {
    if (CurrentEdition().headerClearsWholeChart()) {
        // The earlier build empties the whole chart, not only the limit lines.
        Pump(0);
        Series3->clear();
        Series8->clear();
        for (QLineSeries* run : graphRuns())
            run->clear();
        Series7->clear();
        Series5->clear();
        Pump(0);
    }
    drawLimitLines();
}

void TForm1::drawLimitLines() {
    // Horizontal lines from x 0 to 32 span the whole day axis; e.g. hys1L 18 draws (0,18)–(32,18).
    Series3->replace(QList<QPointF>{{0, double(ChartRec.hys1L)}, {32, double(ChartRec.hys1L)}});
    Series5->replace(QList<QPointF>{{0, double(ChartRec.hys1H)}, {32, double(ChartRec.hys1H)}});
    rescaleLeftAxis();
}

// Series1 is always the first run, followed by runsInUse_ − 1 extra series, so the list is never
// empty.
QList<QLineSeries*> TForm1::graphRuns() const {
    QList<QLineSeries*> runs{Series1};
    for (int i = 0; i + 1 < runsInUse_; ++i)
        runs << extraRuns_[i];
    return runs;
}

void TForm1::fillGraph(const MonthReport& report) {
    // The graph arrives as segments, each drawn as its own series; Series1 takes the first, and
    // extra series are created on demand and reused afterwards.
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
            // The extra run's legend entry is hidden so the legend shows the line only once.
            for (QLegendMarker* m : Chart1->chart()->legend()->markers(run))
                m->setVisible(false);
            extraRuns_ << run;
        }
        extraRuns_[i - 1]->replace(runs[i]);
    }
    // Extras used for the previous month but not now are emptied, not removed; e.g. runsInUse_ 3
    // before and 1 run now clears extras 0 and 1.
    for (int i = std::max<int>(runs.size(), 1); i <= runsInUse_ - 1; ++i)
        extraRuns_[i - 1]->clear();
    runsInUse_ = std::max<int>(runs.size(), 1);
}

void TForm1::rescaleLeftAxis() {
    // The range is taken over every limit line, mark and graph run.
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
    // With no points at all, the range falls back to 0..1.
    if (!std::isfinite(lo)) {
        lo = 0;
        hi = 1;
    }
    // Pads 5% on each side, or 1 for a flat set; e.g. values 10..30 give a pad of 1 and a range of
    // 9..31 before applyNiceNumbers rounds it.
    const double pad = hi > lo ? (hi - lo) * 0.05 : 1.0;
    LeftAxis->setRange(lo - pad, hi + pad);
    LeftAxis->applyNiceNumbers();
}

void TForm1::DrawMonthReport(int month) {
    const MonthReport report =
        ::DrawMonthReport(month, ShowMinMax1->isChecked(), ShowMeanSD1->isChecked(), ChartComment);
    fillGraph(report);
    Series8->replace(report.dailyMax);
    Series7->replace(report.dailyMin);
    // The table is rebuilt for the current period and the report's day count (its rows minus the
    // heading); the heading row and label column keep the layout's texts because both loops start
    // at 1.
    SetupReportTable(ChartRec.Avr_Hour, report.table.rowCount - 1);
    for (int r = 1; r < report.table.rowCount; ++r)
        for (int c = 1; c < report.table.colCount; ++c)
            SG_Table->item(r, c)->setText(report.table.cell(c, r));
    Chart1->setFootLines(report.foot);
    // Rescaled last, once every series has been filled.
    rescaleLeftAxis();
}

void TForm1::OpenMyFile(const QString& path) {
    // The checked period action sets Avr_Hour before the file is read; with none checked the
    // previous value stays.
    const std::pair<QAction*, int> periods[] = {
        {Avrage1hour1, 1}, {Avrage3Hour1, 3}, {Avrage6Hour1, 6}, {Avrage12Hour1, 12}, {Avrage1day, 24}};
    for (const auto& [action, hours] : periods)
        if (action->isChecked()) ChartRec.Avr_Hour = hours;

    QStringList lines;
    // On a read failure the report already shown is left as it was.
    if (!ReadLines(path, lines)) {
        ShowErrorBox(QStringLiteral("Cannot open file \"%1\".").arg(QDir::toNativeSeparators(path)));
        return;
    }
    ChartRec.FileName = path;
    LoadReportData(lines);
    DrawMonthReport(ChartRec.Curr_Mon);

    const QString name = QFileInfo(path).fileName();
    // Drops the last four characters, e.g. "Room1.csv" gives "Room1"; a name shorter than that
    // gives an empty base.
    const QString base = name.left(std::max<qsizetype>(0, name.size() - 4));
    PageControl1->setTabText(PageControl1->indexOf(TabChart), QStringLiteral(" منحنی : ") + base);
    PageControl1->setTabText(PageControl1->indexOf(TabTable), QStringLiteral(" جدول : ") + base);

    const QString H = QStringLiteral("H");
    const QString upper = base.toUpper();
    // Chooses the left axis title from the device type, sensor type and file name, matching RH and
    // HUMID on the upper-cased name; one edition also matches a fixed Persian word in the name as
    // given, while the other takes sensor 2 of an H device.
    const bool humidity =
        CurrentEdition().humidityKnownByName()
            ? (ChartRec.Dev_Type == H && upper.contains(QLatin1String("RH"))) || ChartRec.Sensor_Type == H ||
                  (ChartRec.Dev_Type == H && upper.contains(QLatin1String("HUMID"))) ||
                  (ChartRec.Dev_Type == H && base.contains(QStringLiteral("رطوبت")))
            : (ChartRec.Dev_Type == H && ChartRec.SenNumber == 2) || ChartRec.Sensor_Type == H ||
                  (ChartRec.Dev_Type == H && upper.contains(QLatin1String("RH"))) ||
                  (ChartRec.Dev_Type == H && upper.contains(QLatin1String("HUMID")));
    LeftAxis->setTitleText(humidity ? QStringLiteral("رطوبت بر حسب درصد غلظت")
                                    : QStringLiteral("دما برحسب سانتیگراد"));
    // The sensor line is appended to the title until clearShownMonth empties it.
    sensorLine_ = QStringLiteral("Sensor Name : %1 ").arg(base);
    SetHeaderLines(ProgramRec.Comment);
}

void TForm1::SetHeaderLines(const QStringList& header) {
    // Appends to a copy, so the caller's list stays unchanged.
    Chart1->setTitleLines(sensorLine_.isEmpty() ? header : QStringList(header) << sensorLine_);
}

void TForm1::clearShownMonth() {
    sensorLine_.clear();
    ChartRec.FileName.clear();
    // StMon 13 and EndMon 0 leave no month to move to: 0 is neither above 13 nor below 0, so the
    // month buttons keep Curr_Mon at 0.
    ChartRec.Curr_Mon = 0;
    ChartRec.StMon = 13;
    ChartRec.EndMon = 0;
    PageControl1->setTabText(PageControl1->indexOf(TabChart), QStringLiteral("منحنی"));
    PageControl1->setTabText(PageControl1->indexOf(TabTable), QStringLiteral("جدول"));
    LeftAxis->setTitleText(QStringLiteral("دما(سانتیگراد) و رطوبت (درصد) و..."));
    Chart1->setFootLines(InitialReportFoot());
    rescaleLeftAxis();
}

// ---------------------------------------------------------------- navigation and switches

void TForm1::Btn_BackClick() {
    // At the first month it stays put but still redraws.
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
    // Only the current year, as ShamsiToday gives it, is searched.
    const int yy = ShamsiToday().wYear;
    // When no sensor is found, the given message shows and nothing is opened.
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
    // The hours come from the property set in buildMenu.
    ChartRec.Avr_Hour = item->property(PeriodProperty).toInt();
    DrawMonthReport(ChartRec.Curr_Mon);
}

void TForm1::ShowMinMax1Click() {
    DrawMonthReport(ChartRec.Curr_Mon);
}

void TForm1::ShowMeanSD1Click() {
    // Unlike ShowMinMax1Click, this redraws only once a file name has been chosen.
    if (!OpenDialogChart.FileName.isEmpty()) DrawMonthReport(ChartRec.Curr_Mon);
}
