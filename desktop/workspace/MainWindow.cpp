/*
 * Runs the program's main window: a settings page, a chart page and a table page under one tab
 * control, plus the menu from BuildMainMenu. Opening a data file reads its lines, loads them
 * through the shared report functions, and draws the current month into the chart series and the
 * table. Month and sensor navigation, the averaging period and the min/max switch redraw through
 * DrawMonthReport, and so does the mean/SD switch once a file is open. The constructor runs the
 * start-up steps in setUp and holds back their message boxes; refreshOnShow, deferred until the
 * first show, shows them, opens the first device's port and may go on into the online monitor.
 */
#include "MainWindow.h"

#include "AboutBox.h"
#include "CommWindow.h"
#include "Convert.h"
#include "DeviceTable.h"
#include "Dialogs.h"
#include "EventWait.h"
#include "FixedHeadings.h"
#include "Forms.h"
#include "Frame.h"
#include "MainMenu.h"
#include "MessageList.h"
#include "OnlineMonitorWindow.h"
#include "ProgramFolder.h"
#include "ProgramLine.h"
#include "ProgressDialog.h"
#include "ReadDialog.h"
#include "ReportChartView.h"
#include "ReportEngine.h"
#include "SerialPort.h"
#include "Shell.h"
#include "TextFile.h"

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

MainWindow* mainWindow = nullptr;
// The sensor navigation position; setUp resets it to device 0 and no sensor, and openNavSensor
// passes it to FindNavSensor.
int NavDevice = 0;
int NavSensor = -1;

namespace {
// Property name under which each period action carries its hour count, set in buildMenu and read
// in meanPeriodClick.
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
    s->setPointLabelsColor(color);
    return s;
}
} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    // Only the first window built becomes the global; the destructor clears it only if it is still
    // this one.
    if (!mainWindow) mainWindow = this;
    setWindowTitle(QStringLiteral("سیستم  مانیتورینگ دماو رطوبت "));
    setLayoutDirection(Qt::RightToLeft);
    setAcceptDrops(true);
    // The chart view takes a drag and refuses it, an edit box would take a file's path as text:
    // a file dragged over any part of the window is the window's.
    qApp->installEventFilter(this);
    pageTabs = new QTabWidget(this);
    pageTabs->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(pageTabs);
    // The builders must run before setUp, which writes to the settings labels and device chooser,
    // sets the chart background, and through InitReportDefaults sizes the report table.
    buildSettingsTab();
    buildChart();
    buildTable();
    buildMenu();
    pageTabs->setCurrentWidget(chartTab);
    resize(1000, 700);
    // The device list save in the communication window runs the start-up steps again.
    RestartMainWindowHook = [this] {
        setUp();
        refreshOnShow();
    };
    // What the files' reading has to tell waits for the show step, which knows whether the
    // program goes on into the monitor by itself.
    const HeldBoxes held;
    setUp();
    // The box calls collected while setUp ran are kept until refreshOnShow shows them.
    startBoxes_ = held.calls();
}

MainWindow::~MainWindow() {
    if (mainWindow == this) mainWindow = nullptr;
    RestartMainWindowHook = nullptr;
}

void MainWindow::setUp() {
    // In an edition that keeps comments in the data file, every list of chart comments is emptied
    // on each set-up, including a rerun through the restart hook.
    if (CurrentEdition().keepsCommentsInDataFile())
        for (QStringList& comments : ChartComment)
            comments.clear();
    YearChanged = 0;
    NavDevice = 0;
    NavSensor = -1;
    StopFlag = 0;
    Settings.clockCheck = 0;
    Settings.Header.clear();
    Settings.lastPolledDevice = 0;
    Settings.RootDir = ProgramFolder();
    InitReportDefaults();
    LoadDevices();
    const std::array<QLabel*, 5> labels{correctionCaption, bandCaption, phoneBandCaption, periodCaption,
                                        configCaption};
    // A null entry in SettingLabels leaves that caption as it is; entry i goes to labels[i] in the
    // order listed above.
    for (int i = 0; i < 5; ++i)
        if (!SettingLabels[i].isNull()) labels[i]->setText(SettingLabels[i]);
    deviceChooser->clear();
    deviceChooser->addItems(DeviceChooserItems());
    // Index -1 shows the chooser's placeholder text instead of selecting the first device.
    deviceChooser->setCurrentIndex(-1);
    // The background picture is set only when the stored file still exists; otherwise the chart
    // keeps the background it has.
    if (!Settings.pictureFileName.isEmpty() && QFileInfo::exists(Settings.pictureFileName))
        reportChart->setBackgroundPicture(QPixmap(Settings.pictureFileName));
    Settings.sentCount = 0;
    Settings.receivedCount = 0;
    // Three hours matches the period item BuildMainMenu checks by default.
    CurrentChart.meanHours = 3;
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A show coming from the system, or any show after the first, does nothing here.
    if (event->spontaneous() || shownOnce_) return;
    shownOnce_ = true;
    // After the window is on the screen: the show steps may open dialogs or the monitor.
    QTimer::singleShot(0, this, [this] { Guard([this] { refreshOnShow(); }); });
}

void MainWindow::refreshOnShow() {
    // The chart and table are emptied before a start argument may open a file, so a rerun through
    // the restart hook leaves nothing of the previous month.
    dailyMinSeries->clear();
    dailyMaxSeries->clear();
    for (QLineSeries* run : graphRuns())
        run->clear();
    clearShownMonth();
    // A path given at start-up becomes the preset file name that openClick starts its file dialog
    // from.
    if (!StartArguments.isEmpty()) {
        dataFileChoice.FileName = StartArguments.first();
        openClick();
    }
    placeWidgets();
    if (Settings.Online == 1) {
        // The program goes on into the monitor by itself: a port that cannot be opened is told
        // in the message list, not in a box that holds the start.
        const UnattendedWork unattended = WorkNobodyStarted();
        // std::exchange leaves startBoxes_ empty, so a later run through the restart hook does not
        // show the start-up boxes again.
        ShowHeldBoxes(std::exchange(startBoxes_, {}));
        OpenFirstDevicePort();
    } else {
        ShowHeldBoxes(std::exchange(startBoxes_, {}));
        OpenFirstDevicePort();
    }
    // The header is set after any file was opened, since opening set the sensor line that
    // SetHeaderLines appends.
    SetHeaderLines(Settings.Comment);
    if (Settings.Online == 1) showOnlineClick();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    placeWidgets();
}

void MainWindow::placeWidgets() {
    // The layouts size the pages; the settings picture follows its own label, which also
    // changes when the alarm group beside it is shown.
}

void MainWindow::closeEvent(QCloseEvent* event) {
    closeDown();
    QMainWindow::closeEvent(event);
    // Closing the main window ends the program: the other windows (message list, communication
    // window, ...) go with it, or a visible one would keep the program running.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible()) window->close();
}

void MainWindow::closeDown() {
    StopFlag = 1;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag carrying URLs is accepted here; dropEvent then keeps only the local files among
    // them.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    event->acceptProposedAction();
    AcceptFiles(files);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* drag = static_cast<QDropEvent*>(event);
    // Drags over other windows, drags without URLs and drags over the window itself go on to the
    // usual handlers; the window itself is served by dragEnterEvent and dropEvent.
    if (!widget || widget == this || widget->window() != this || !drag->mimeData()->hasUrls()) return false;
    // A child's drop is handled as the window's, and returning true keeps the child from seeing
    // it; enter and move are only accepted, so that the drop is delivered.
    if (type == QEvent::Drop)
        dropEvent(drag);
    else
        drag->acceptProposedAction();
    return true;
}

void MainWindow::AcceptFiles(const QStringList& files) {
    if (files.isEmpty()) return;
    // Two or more files are refused as a whole; a single file becomes the preset name for the next
    // open dialog and is opened at once.
    if (files.size() >= 2) {
        ShowMessage(QStringLiteral(" please select just 1 file"));
        return;
    }
    dataFileChoice.FileName = files.first();
    Guard([&] { OpenDataFile(dataFileChoice.FileName); });
}

// ---------------------------------------------------------------- menu handlers

void MainWindow::openClick() {
    QString chosen;
    // When RunFileDialog returns false, the preset name stays and nothing is opened.
    if (!RunFileDialog({FileDialogKind::Open, dataFileChoice.FileName, dataFileChoice.Filter}, &chosen))
        return;
    dataFileChoice.FileName = chosen;
    OpenDataFile(chosen);
}

void MainWindow::exitClick() {
    close();
}

void MainWindow::allDataClick() {
    pageTabs->setCurrentWidget(chartTab);
    // readFoundData is set only by the read dialog's callback, so after the modal dialog returns
    // it tells whether a read file was opened.
    readFoundData = false;
    if (readDialog) {
        // The earlier build's read dialog hands over a file of a read that reached the device.
        if (CurrentEdition().readOpensReadFile() && !readDialog->OpenReadFile)
            readDialog->OpenReadFile = [this](const QString& fileName) {
                readFoundData = true;
                Guard([&] { OpenDataFile(fileName); });
            };
        readDialog->SetReadMode();
        ShowModal(readDialog);
    }
    // Also reached with no read dialog at all, in which case this edition reports the failure too.
    if (CurrentEdition().readOpensReadFile() && !readFoundData)
        ShowMessage(QStringLiteral("نتوانستم با این دستگاه ارتباط برقرار کنم "));
}

void MainWindow::eraseAllDataClick() {
    pageTabs->setCurrentWidget(chartTab);
    if (!readDialog) return;
    readDialog->SetEraseMode();
    ShowModal(readDialog);
}

void MainWindow::extendedConfigClick() {
    // StopFlag is cleared even when there is no communication window to show.
    StopFlag = 0;
    if (!commWindow) return;
    CentreOn(commWindow, this);
    commWindow->show();
    commWindow->raise();
    commWindow->activateWindow();
}

void MainWindow::showAlarmSettingsClick() {
    pageTabs->setCurrentWidget(settingsTab);
    alarmGroup->setVisible(true);
}

void MainWindow::showReadingReportClick() {
    if (progressDialog) ShowModal(progressDialog);
}

void MainWindow::showMessagesClick() {
    ShowOverModal(messageList);
}

void MainWindow::smsClick() {
    const QString notFound = QStringLiteral("برنامهCarvex را پیدا نمی کنم ");
    if (!QFileInfo::exists(ProgramPath(QStringLiteral("Carvex.exe")))) {
        ShowMessage(notFound);
        return;
    }
    // The serial port is closed before the other program starts, and the main window closes only
    // after that program started, which ends this program through closeEvent.
    CloseSerialPort();
    if (!StartProgram(QStringLiteral("Carvex.exe"))) {
        ShowMessage(notFound);
        return;
    }
    close();
}

void MainWindow::pdfHelpClick() {
    OpenDocument(QStringLiteral("Software Help.pdf"));
}

void MainWindow::openFolderClick() {
    OpenFolder(Settings.RootDir);
}

void MainWindow::mailToClick() {
    StartMailProgram();
}

void MainWindow::showOnlineClick() {
    ShowOnlineMonitor();
    drawChartAgain();
}

QString MainWindow::SendToLogger(QString command, LoggerDevice device) {
    return SendShowingMessage(command, device);
}

void MainWindow::OpenFirstDevicePort() {
    // Device 0's port is opened only when lastDeviceIndex is not negative, its first sensor has a
    // name and its address contains COM in any letter case.
    const LoggerDevice& first = deviceTable[0];
    if (lastDeviceIndex < 0 || first.Sensor[0].Name.isEmpty() ||
        !first.address.toUpper().contains(QLatin1String("COM")))
        return;
    // A bad number ends the show steps here; the earlier build takes every digit instead.
    const QString address = first.address.toUpper();
    // Editions that do not discover ports take the number from ComPortNumber; the others ask the
    // edition, or give -1 when there is no logger line, in which case nothing is opened.
    const int port = !CurrentEdition().discoversPorts() ? ComPortNumber(address)
                     : loggerLine                       ? CurrentEdition().serialPortNumber(address)
                                                        : -1;
    if (loggerLine) {
        try {
            loggerLine->serialPort->OpenWithRts(port);
        } catch (const std::exception&) {
            const QChar cr(13);
            ShowMessage(QStringLiteral("امکان باز شدن این پورت وجود ندارد ") + first.address.toUpper() + cr +
                        cr + QStringLiteral("نرم افزار دیگری از این پورت استفاده میکند؟") + cr +
                        QStringLiteral("یا شماره پورت سریال تغییر پیدا کرده است؟"));
        }
    }
    // The port label shows the address whether or not the opening worked.
    if (progressDialog) progressDialog->portLabel->setText(first.address);
}

void MainWindow::CloseSerialPort() {
    // Only a port that is open is closed; with no logger line nothing happens.
    if (loggerLine && loggerLine->serialPort->PortOpen()) loggerLine->serialPort->setPortOpen(false);
}

// ---------------------------------------------------------------- components

// Resources of a static library are registered by hand.
static void initWorkspaceResources() {
    Q_INIT_RESOURCE(resources);
}

void MainWindow::buildSettingsTab() {
    // Registers the resources before the settings picture is loaded from them below.
    initWorkspaceResources();
    settingsTab = new QWidget();
    settingsTab->setObjectName(QStringLiteral("TabSheet1"));

    deviceGroup = new QGroupBox(QStringLiteral("Device : "), settingsTab);
    deviceGroup->setObjectName(QStringLiteral("Gb_Dev"));
    deviceChooser = new QComboBox(deviceGroup);
    deviceChooser->setObjectName(QStringLiteral("ComboBox1"));
    deviceChooser->setPlaceholderText(QStringLiteral("دستگاه مورد نظر را انتخاب کنید"));
    deviceChooser->setMinimumWidth(260);
    clearAlarmButton = new QPushButton(QStringLiteral("قطع هشدار"), deviceGroup);
    clearAlarmButton->setObjectName(QStringLiteral("Btn_ClearAlarm"));

    auto* devLayout = new QGridLayout(deviceGroup);
    // The chooser spans five grid columns with the alarm button in the sixth; buildSettingsContent
    // adds the rest of the settings to the same grid.
    devLayout->addWidget(deviceChooser, 0, 0, 1, 5);
    devLayout->addWidget(clearAlarmButton, 0, 5);
    buildSettingsContent(devLayout);

    pictureLabel = new QLabel(settingsTab);
    pictureLabel->setObjectName(QStringLiteral("Image1"));
    pictureLabel->setAlignment(Qt::AlignCenter);
    // A 1 by 1 minimum lets the layout shrink the label below the picture's own size.
    pictureLabel->setMinimumSize(1, 1);
    settingsPicture_.load(QStringLiteral(":/resources/settings.jpg"), "JPG");
    ShowPictureInProportion(pictureLabel, settingsPicture_);

    auto* layout = new QHBoxLayout(settingsTab);
    layout->addWidget(deviceGroup);
    // The stretch of 1 gives the picture the space the device group leaves.
    layout->addWidget(pictureLabel, 1);
    pageTabs->addTab(settingsTab, QStringLiteral("تنظیمات"));
}

void MainWindow::buildChart() {
    chartTab = new QWidget();
    chartTab->setObjectName(QStringLiteral("TabChart"));
    reportChart = new ReportChartView(chartTab);
    reportChart->setObjectName(QStringLiteral("Chart1"));
    reportChart->setRenderHint(QPainter::Antialiasing);
    QChart* chart = reportChart->chart();
    chart->legend()->setAlignment(Qt::AlignTop);

    // The five series below are added to the chart in this order and all share the bottom and left
    // axes.
    lowerBandSeries = makeLine("Series3", QStringLiteral("حدپایین"), QPen(Qt::blue, 1, Qt::DotLine));
    dailyMaxSeries =
        makeMarks("Series8", QStringLiteral("حداکثر روزانه"), QScatterSeries::MarkerShapeCircle, Qt::black);
    meanSeries = makeLine("Series1", QStringLiteral("گراف سنسور"), QPen(Qt::black, 2));
    dailyMinSeries = makeMarks("Series7", QStringLiteral("حداقل روزانه"),
                               QScatterSeries::MarkerShapeRotatedRectangle, Qt::blue);
    upperBandSeries = makeLine("Series5", QStringLiteral("حد بالا"), QPen(Qt::red, 1, Qt::DotLine));

    BottomAxis = new QValueAxis();
    BottomAxis->setObjectName(QStringLiteral("BottomAxis"));
    // The day axis runs from 1 to 32 with a tick per whole number, so each day of a month up to 31
    // has its own tick.
    BottomAxis->setRange(1, 32);
    BottomAxis->setTickCount(32);
    BottomAxis->setLabelFormat(QStringLiteral("%d"));
    BottomAxis->setTitleText(QStringLiteral("Tavrin - QLX data logger report"));
    LeftAxis = new QValueAxis();
    LeftAxis->setObjectName(QStringLiteral("LeftAxis"));
    LeftAxis->setTitleText(QStringLiteral("دما(سانتیگراد) و رطوبت (درصد) و..."));
    chart->addAxis(BottomAxis, Qt::AlignBottom);
    chart->addAxis(LeftAxis, Qt::AlignLeft);
    for (QXYSeries* s : std::initializer_list<QXYSeries*>{lowerBandSeries, dailyMaxSeries, meanSeries,
                                                          dailyMinSeries, upperBandSeries}) {
        chart->addSeries(s);
        s->attachAxis(BottomAxis);
        s->attachAxis(LeftAxis);
    }
    // A day's minimum and maximum may lie a tenth apart: the maximum's value above its mark, the
    // minimum's below.
    reportChart->labelPoints(dailyMaxSeries, ReportChartView::LabelSide::Above);
    reportChart->labelPoints(dailyMinSeries, ReportChartView::LabelSide::Below);
    reportChart->setFootLines(InitialReportFoot());
    // With every series still empty, rescaleLeftAxis falls back to 0 to 1 before padding.
    rescaleLeftAxis();

    previousMonthButton = new QPushButton(QStringLiteral("ماه قبل "), chartTab);
    previousMonthButton->setObjectName(QStringLiteral("Btn_Back"));
    nextMonthButton = new QPushButton(QStringLiteral("ماه بعد"), chartTab);
    nextMonthButton->setObjectName(QStringLiteral("Btn_Next"));
    // The page buttons and the menu's month items share the same month slots.
    connect(previousMonthButton, &QPushButton::clicked, this, &MainWindow::showPreviousMonth);
    connect(nextMonthButton, &QPushButton::clicked, this, &MainWindow::showNextMonth);
    showOnlineButton = new QPushButton(QStringLiteral("داده برداری و نمایش آنلاین"), chartTab);
    showOnlineButton->setObjectName(QStringLiteral("BtnShowOnline"));
    connect(showOnlineButton, &QPushButton::clicked, this, [this] { Guard([this] { showOnlineClick(); }); });

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(nextMonthButton);
    buttons->addStretch();
    buttons->addWidget(showOnlineButton);
    buttons->addStretch();
    buttons->addWidget(previousMonthButton);
    auto* layout = new QVBoxLayout(chartTab);
    layout->addWidget(reportChart, 1);
    layout->addLayout(buttons);
    pageTabs->addTab(chartTab, QStringLiteral("منحنی"));
}

void MainWindow::buildTable() {
    tableTab = new QWidget();
    tableTab->setObjectName(QStringLiteral("TabTable"));
    reportTable = new QTableWidget(tableTab);
    reportTable->setObjectName(QStringLiteral("SG_Table"));
    // The table reads left to right even in the right-to-left window.
    reportTable->setLayoutDirection(Qt::LeftToRight);
    // With both headers hidden, row 0 and column 0 serve as the headings that KeepHeadingsFixed
    // keeps in place.
    reportTable->horizontalHeader()->hide();
    reportTable->verticalHeader()->hide();
    // The grid's default cell width; the printout scales on-screen widths from it.
    reportTable->horizontalHeader()->setDefaultSectionSize(64);
    reportTable->setShowGrid(true);
    KeepHeadingsFixed(reportTable);

    tablePreviousMonthButton = new QPushButton(QStringLiteral("ماه قبل"), tableTab);
    tablePreviousMonthButton->setObjectName(QStringLiteral("BtnBack_table"));
    tableNextMonthButton = new QPushButton(QStringLiteral("ماه بعد"), tableTab);
    tableNextMonthButton->setObjectName(QStringLiteral("Btn_NextTable"));
    connect(tablePreviousMonthButton, &QPushButton::clicked, this, &MainWindow::showPreviousMonth);
    connect(tableNextMonthButton, &QPushButton::clicked, this, &MainWindow::showNextMonth);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(tableNextMonthButton);
    buttons->addStretch();
    buttons->addWidget(tablePreviousMonthButton);
    auto* layout = new QVBoxLayout(tableTab);
    layout->addWidget(reportTable, 1);
    layout->addLayout(buttons);
    pageTabs->addTab(tableTab, QStringLiteral("جدول"));
}

void MainWindow::buildMenu() {
    MenuItems = BuildMainMenu(menuBar());
    // Each lookup expects BuildMainMenu to have made the named item; for a missing name
    // QHash::value gives a null action.
    auto item = [this](const char* name) { return MenuItems.value(QLatin1String(name)); };
    openAction = item("Open1");
    exitAction = item("Exit1");
    lastMonthAction = item("LastMonth1");
    nextMonthAction = item("NextMonth1");
    previousSensorAction = item("BackSen");
    nextSensorAction = item("NextSen");
    periodMenu = item("Period1")->menu();
    hourMeanAction = item("Avrage1hour1");
    threeHourMeanAction = item("Avrage3Hour1");
    sixHourMeanAction = item("Avrage6Hour1");
    twelveHourMeanAction = item("Avrage12Hour1");
    dayMeanAction = item("Avrage1day");
    // PeriodGroup is the exclusive group BuildMainMenu put all five period items in.
    PeriodGroup = hourMeanAction->actionGroup();
    showMinMaxAction = item("ShowMinMax1");
    showMeanSdAction = item("ShowMeanSD1");

    // Example: Avrage6Hour1 carries 6, so choosing it sets CurrentChart.meanHours to 6 and redraws
    // the month.
    const std::pair<QAction*, int> periods[] = {{hourMeanAction, 1},
                                                {threeHourMeanAction, 3},
                                                {sixHourMeanAction, 6},
                                                {twelveHourMeanAction, 12},
                                                {dayMeanAction, 24}};
    for (const auto& [a, hours] : periods) {
        a->setProperty(PeriodProperty, hours);
        // a is copied into the capture by name, since a structured binding cannot be captured
        // directly before C++20.
        connect(a, &QAction::triggered, this, [this, a = a] { meanPeriodClick(a); });
    }
    connect(lastMonthAction, &QAction::triggered, this, &MainWindow::lastMonthClick);
    connect(nextMonthAction, &QAction::triggered, this, &MainWindow::nextMonthClick);
    connect(previousSensorAction, &QAction::triggered, this, &MainWindow::previousSensorClick);
    connect(nextSensorAction, &QAction::triggered, this, &MainWindow::nextSensorClick);
    connect(showMinMaxAction, &QAction::triggered, this, &MainWindow::showMinMaxClick);
    connect(showMeanSdAction, &QAction::triggered, this, &MainWindow::showMeanSdClick);

    // These items run their handlers through Guard by pointer to member; the month, sensor and
    // switch items above are connected without it.
    const std::pair<const char*, void (MainWindow::*)()> handlers[] = {
        {"Open1", &MainWindow::openClick},
        {"Exit1", &MainWindow::exitClick},
        {"AllData1", &MainWindow::allDataClick},
        {"Erasealldata1", &MainWindow::eraseAllDataClick},
        {"ExtendedConfig1", &MainWindow::extendedConfigClick},
        {"N2", &MainWindow::showAlarmSettingsClick},
        {"Showreadingreport1", &MainWindow::showReadingReportClick},
        {"N6", &MainWindow::showMessagesClick},
        {"sms1", &MainWindow::smsClick},
        {"pdfHelp", &MainWindow::pdfHelpClick},
        {"openfolder1", &MainWindow::openFolderClick},
        {"mailto1", &MainWindow::mailToClick},
        {"Print1", &MainWindow::printClick},
        {"SaveasBitmap1", &MainWindow::saveAsBitmapClick},
        {"SaveAsTextFile1", &MainWindow::saveAsTextFileClick},
        {"EditComment1", &MainWindow::editCommentClick},
        {"backimage1", &MainWindow::backImageClick},
        {"AddComment1", &MainWindow::addCommentClick},
        {"About1", &MainWindow::aboutClick},
        {"site1", &MainWindow::siteClick},
    };
    for (const auto& [name, handler] : handlers)
        connect(item(name), &QAction::triggered, this, [this, h = handler] { Guard([&] { (this->*h)(); }); });
}

// ---------------------------------------------------------------- the month report

void MainWindow::InitReportDefaults() {
    // The default layout takes a period of 3, as meanHours does, over 30 days.
    SetupReportTable(3, 30);
}

void MainWindow::SetupReportTable(int P, int days) {
    const ReportTableLayout layout = ::SetupReportTable(P, days);
    reportTable->setRowCount(layout.rowCount);
    reportTable->setColumnCount(layout.colCount);
    const QBrush fixedBrush = palette().brush(QPalette::Button);
    for (int r = 0; r < layout.rowCount; ++r)
        for (int c = 0; c < layout.colCount; ++c) {
            // Cells are created only where the table has none, so flags and background are set
            // once per cell and later calls only rewrite text; cells cut off by a smaller row or
            // column count are dropped by the table.
            QTableWidgetItem* cell = reportTable->item(r, c);
            if (!cell) {
                cell = new QTableWidgetItem();
                // The heading row and the label column stay fixed; every other cell may be edited.
                if (r == 0 || c == 0) {
                    cell->setFlags(Qt::ItemIsEnabled);
                    cell->setBackground(fixedBrush);
                }
                reportTable->setItem(r, c, cell);
            }
            // The layout is indexed column first.
            cell->setText(layout.cell(c, r));
        }
}

void MainWindow::ReadReportHeader(const QString& line) {
    ::ReadReportHeader(line);
    headerApplied();
}

void MainWindow::LoadReportData(const QStringList& lines) {
    ::LoadReportData(
        lines, [this] { headerApplied(); }, ChartComment);
}

void MainWindow::headerApplied() {
    if (CurrentEdition().headerClearsWholeChart()) {
        // The earlier build empties the whole chart, not only the limit lines.
        Pump(0);
        lowerBandSeries->clear();
        dailyMaxSeries->clear();
        for (QLineSeries* run : graphRuns())
            run->clear();
        dailyMinSeries->clear();
        upperBandSeries->clear();
        Pump(0);
    }
    // In either edition the limit lines are redrawn at the bands of the header just read.
    drawLimitLines();
}

void MainWindow::drawLimitLines() {
    // Each limit is a flat line from x 0 to 32 at the band value, reaching past the day axis's
    // start at 1, so it spans the whole plot.
    lowerBandSeries->replace(
        QList<QPointF>{{0, double(CurrentChart.bandLow)}, {32, double(CurrentChart.bandLow)}});
    upperBandSeries->replace(
        QList<QPointF>{{0, double(CurrentChart.bandHigh)}, {32, double(CurrentChart.bandHigh)}});
    rescaleLeftAxis();
}

QList<QLineSeries*> MainWindow::graphRuns() const {
    // The first run is always meanSeries and runsInUse_ counts it, so only runsInUse_ - 1 of
    // extraRuns_ are in use even when more exist.
    QList<QLineSeries*> runs{meanSeries};
    for (int i = 0; i + 1 < runsInUse_; ++i)
        runs << extraRuns_[i];
    return runs;
}

void MainWindow::fillGraph(const MonthReport& report) {
    // Each segment from GraphSegments goes into its own series: the first into meanSeries, the
    // rest into extraRuns_.
    const QList<QList<QPointF>> runs = GraphSegments(report.graph);
    meanSeries->replace(runs.isEmpty() ? QList<QPointF>() : runs.first());
    for (int i = 1; i < runs.size(); ++i) {
        // Extra series are only ever added, never removed; unused ones are emptied below and kept
        // for later months.
        if (i - 1 >= extraRuns_.size()) {
            // A further run of the same line: it has no legend entry of its own.
            auto* run = new QLineSeries();
            run->setObjectName(QStringLiteral("Series1_run"));
            run->setName(meanSeries->name());
            run->setPen(meanSeries->pen());
            reportChart->chart()->addSeries(run);
            run->attachAxis(BottomAxis);
            run->attachAxis(LeftAxis);
            for (QLegendMarker* m : reportChart->chart()->legend()->markers(run))
                m->setVisible(false);
            extraRuns_ << run;
        }
        extraRuns_[i - 1]->replace(runs[i]);
    }
    // Example: a month of 3 runs after one of 5 fills meanSeries, extraRuns_[0] and [1], clears
    // extraRuns_[2] and [3], and sets runsInUse_ to 3; an empty graph clears every extra run in
    // use and sets it to 1.
    for (int i = std::max<int>(runs.size(), 1); i <= runsInUse_ - 1; ++i)
        extraRuns_[i - 1]->clear();
    runsInUse_ = std::max<int>(runs.size(), 1);
}

void MainWindow::rescaleLeftAxis() {
    // The range covers every point of the limit lines, daily marks and graph runs; with no points
    // at all lo stays infinite and the range becomes 0 to 1.
    double lo = INFINITY;
    double hi = -INFINITY;
    auto take = [&](const QXYSeries* s) {
        for (const QPointF& p : s->points()) {
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
    };
    take(lowerBandSeries);
    take(upperBandSeries);
    take(dailyMinSeries);
    take(dailyMaxSeries);
    for (const QLineSeries* run : graphRuns())
        take(run);
    if (!std::isfinite(lo)) {
        lo = 0;
        hi = 1;
    }
    // Example: points from 20 to 30 pad by 0.5 to 19.5 to 30.5 before applyNiceNumbers rounds the
    // range; equal lo and hi pad by 1 instead, so the range never has zero width.
    const double pad = hi > lo ? (hi - lo) * 0.05 : 1.0;
    LeftAxis->setRange(lo - pad, hi + pad);
    LeftAxis->applyNiceNumbers();
}

void MainWindow::DrawMonthReport(int month) {
    const MonthReport report =
        ::DrawMonthReport(month, showMinMaxAction->isChecked(), showMeanSdAction->isChecked(), ChartComment);
    fillGraph(report);
    dailyMaxSeries->replace(report.dailyMax);
    dailyMinSeries->replace(report.dailyMin);
    // The table is rebuilt for the report's day count, one less than its row count because of the
    // heading row, then each cell past the heading row and column takes the report's text.
    SetupReportTable(CurrentChart.meanHours, report.table.rowCount - 1);
    for (int r = 1; r < report.table.rowCount; ++r)
        for (int c = 1; c < report.table.colCount; ++c)
            reportTable->item(r, c)->setText(report.table.cell(c, r));
    reportChart->setFootLines(report.foot);
    rescaleLeftAxis();
}

void MainWindow::OpenDataFile(const QString& path) {
    // The checked period item, not a stored value, sets meanHours before the file is read.
    const std::pair<QAction*, int> periods[] = {{hourMeanAction, 1},
                                                {threeHourMeanAction, 3},
                                                {sixHourMeanAction, 6},
                                                {twelveHourMeanAction, 12},
                                                {dayMeanAction, 24}};
    for (const auto& [action, hours] : periods)
        if (action->isChecked()) CurrentChart.meanHours = hours;

    QStringList lines;
    // An unreadable file leaves the shown month and CurrentChart.FileName untouched.
    if (!ReadLines(path, lines)) {
        ShowErrorBox(QStringLiteral("Cannot open file \"%1\".").arg(QDir::toNativeSeparators(path)));
        return;
    }
    CurrentChart.FileName = path;
    LoadReportData(lines);
    DrawMonthReport(CurrentChart.currentMonth);

    const QString name = QFileInfo(path).fileName();
    // The last four characters are cut as the extension: Room1.txt gives Room1, and a name shorter
    // than four characters gives an empty base.
    const QString base = name.left(std::max<qsizetype>(0, name.size() - 4));
    pageTabs->setTabText(pageTabs->indexOf(chartTab), QStringLiteral(" منحنی : ") + base);
    pageTabs->setTabText(pageTabs->indexOf(tableTab), QStringLiteral(" جدول : ") + base);

    const QString H = QStringLiteral("H");
    const QString upper = base.toUpper();
    // The edition decides which tests mean humidity: one adds a check of the base name for a
    // further word, the other treats sensor 2 of an H device as humidity; both accept an H sensor
    // type, and RH or HUMID in the name of an H device.
    const bool humidity =
        CurrentEdition().humidityKnownByName()
            ? (CurrentChart.deviceType == H && upper.contains(QLatin1String("RH"))) ||
                  CurrentChart.sensorType == H ||
                  (CurrentChart.deviceType == H && upper.contains(QLatin1String("HUMID"))) ||
                  (CurrentChart.deviceType == H && base.contains(QStringLiteral("رطوبت")))
            : (CurrentChart.deviceType == H && CurrentChart.sensorNumber == 2) ||
                  CurrentChart.sensorType == H ||
                  (CurrentChart.deviceType == H && upper.contains(QLatin1String("RH"))) ||
                  (CurrentChart.deviceType == H && upper.contains(QLatin1String("HUMID")));
    LeftAxis->setTitleText(humidity ? QStringLiteral("رطوبت بر حسب درصد غلظت")
                                    : QStringLiteral("دما برحسب سانتیگراد"));
    // SetHeaderLines appends this sensor line to the header until clearShownMonth empties it.
    sensorLine_ = QStringLiteral("Sensor Name : %1 ").arg(base);
    SetHeaderLines(Settings.Comment);
}

void MainWindow::SetHeaderLines(const QStringList& header) {
    // A copy of header is extended, so the list passed in, such as Settings.Comment, stays as it
    // is.
    reportChart->setTitleLines(sensorLine_.isEmpty() ? header : QStringList(header) << sensorLine_);
}

void MainWindow::clearShownMonth() {
    sensorLine_.clear();
    CurrentChart.FileName.clear();
    // A start month of 13 above an end month of 0 keeps both month steps from moving until a file
    // sets the range; each step still redraws month 0.
    CurrentChart.currentMonth = 0;
    CurrentChart.startMonth = 13;
    CurrentChart.endMonth = 0;
    lowerBandSeries->clear();
    upperBandSeries->clear();
    InitReportDefaults();
    pageTabs->setTabText(pageTabs->indexOf(chartTab), QStringLiteral("منحنی"));
    pageTabs->setTabText(pageTabs->indexOf(tableTab), QStringLiteral("جدول"));
    LeftAxis->setTitleText(QStringLiteral("دما(سانتیگراد) و رطوبت (درصد) و..."));
    reportChart->setFootLines(InitialReportFoot());
    rescaleLeftAxis();
}

void MainWindow::drawChartAgain() {
    // Limit lines still drawn: nothing emptied the chart.
    if (CurrentChart.FileName.isEmpty() || !lowerBandSeries->points().isEmpty()) return;
    // The lines only: the table keeps what the user may have typed into it, the foot its notes.
    const MonthReport report = ::DrawMonthReport(CurrentChart.currentMonth, showMinMaxAction->isChecked(),
                                                 showMeanSdAction->isChecked(), ChartComment);
    fillGraph(report);
    dailyMaxSeries->replace(report.dailyMax);
    dailyMinSeries->replace(report.dailyMin);
    drawLimitLines();
}

// ---------------------------------------------------------------- navigation and switches

void MainWindow::showPreviousMonth() {
    // The month stays within startMonth to endMonth, and it is redrawn even when it did not
    // change.
    if (CurrentChart.currentMonth > CurrentChart.startMonth) --CurrentChart.currentMonth;
    DrawMonthReport(CurrentChart.currentMonth);
}

void MainWindow::showNextMonth() {
    if (CurrentChart.currentMonth < CurrentChart.endMonth) ++CurrentChart.currentMonth;
    DrawMonthReport(CurrentChart.currentMonth);
}

void MainWindow::lastMonthClick() {
    showPreviousMonth();
}

void MainWindow::nextMonthClick() {
    showNextMonth();
}

void MainWindow::openNavSensor(int step, const QString& noneMessage) {
    // The search takes the year of SolarToday and starts from the shared NavDevice and NavSensor;
    // when FindNavSensor finds none in that direction, the message is shown and nothing opens.
    const int yy = SolarToday().year;
    if (!FindNavSensor(yy, step, NavDevice, NavSensor)) {
        ShowMessage(noneMessage);
        return;
    }
    // The file opened is the one SensorRepFile names for that year, device and sensor.
    Guard([&] { OpenDataFile(SensorRepFile(yy, NavDevice, NavSensor)); });
}

void MainWindow::previousSensorClick() {
    openNavSensor(-1, QStringLiteral("این گراف مربوط به اولین سنسور است"));
}

void MainWindow::nextSensorClick() {
    openNavSensor(+1, QStringLiteral("این گراف مربوط به آخرین سنسور است"));
}

void MainWindow::meanPeriodClick(QAction* item) {
    // Checking the item unchecks the other periods through the exclusive group.
    item->setChecked(true);
    CurrentChart.meanHours = item->property(PeriodProperty).toInt();
    DrawMonthReport(CurrentChart.currentMonth);
}

void MainWindow::showMinMaxClick() {
    // Unlike showMeanSdClick, this redraws even with no file open.
    DrawMonthReport(CurrentChart.currentMonth);
}

void MainWindow::showMeanSdClick() {
    // With no file open (none chosen yet, or the restart closed it) there is no month to draw.
    if (!dataFileChoice.FileName.isEmpty() && !CurrentChart.FileName.isEmpty())
        DrawMonthReport(CurrentChart.currentMonth);
}
