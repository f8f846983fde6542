// The download's outputs in the progress dialog and the message list.
#include "DownloadForms.h"
#include "CommWindow.h"
#include "CommWindowDownload.h"
#include "EventWait.h"
#include "MessageList.h"
#include "ProgressDialog.h"
#include "TestSupport.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
class Outputs : public FormsDownloadLink {
  public:
    QString SendCommand(const QString&, const LoggerDevice&) override { return QStringLiteral("Time Out"); }
    bool ConnectLan(const QString&) override { return false; }
    bool LanConnected() override { return false; }
    void DisconnectLan() override {}
};
} // namespace

TEST(DownloadForms, WritesTheDialogsAndKeepsTheBarsInRange) {
    ProgressDialog wait;
    MessageList messages;
    progressDialog = &wait;
    messageList = &messages;
    Outputs out;

    out.SetAllMaximum(4);
    out.SetAllPosition(0);
    out.StepAll(3);
    out.StepAll(3); // past the maximum: the bar stands full
    EXPECT_EQ(wait.totalProgress->value(), 4);

    out.SetDayRange(300, 366);
    EXPECT_EQ(wait.dayProgress->minimum(), 300);
    EXPECT_EQ(wait.dayProgress->maximum(), 366);
    // The day, the counts and the report lines reach the dialog while the download waits.
    out.SetDayPosition(310);
    EXPECT_TRUE(WaitUntil([&] { return wait.dayProgress->value() == 310; }, 5000));
    out.SetDayPosition(0); // reset before the next device
    EXPECT_TRUE(WaitUntil([&] { return wait.dayProgress->value() == 300; }, 5000));

    out.ReportLine(QStringLiteral("reading Temp data ..."));
    out.ReportLine(QStringLiteral("OK"));
    const QString report = QStringLiteral("reading Temp data ...\nOK");
    EXPECT_TRUE(WaitUntil([&] { return wait.reportLog->toPlainText() == report; }, 5000));
    out.SetStatus(QStringLiteral("Wireless"));
    out.SetCounts(QStringLiteral("12,11"));
    EXPECT_EQ(wait.statusLabel->text(), QStringLiteral("Wireless"));
    EXPECT_TRUE(WaitUntil([&] { return wait.countsLabel->text() == QStringLiteral("12,11"); }, 5000));
    out.MessageLine(QStringLiteral("line"));
    EXPECT_EQ(messages.linesMemo->toPlainText(), QStringLiteral("line"));

    out.ShowProgress();
    EXPECT_TRUE(wait.isVisible());
    out.CloseProgress();
    EXPECT_FALSE(wait.isVisible());

    progressDialog = nullptr;
    messageList = nullptr;
}

TEST(DownloadForms, ProgressOverAModalDialogStaysUsable) {
    ProgressDialog wait;
    progressDialog = &wait;
    Outputs out;
    QWidget dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    out.ShowProgress();
    // Shown as modal after the dialog, it is not blocked by it, so Cancel can be clicked.
    EXPECT_EQ(wait.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), &wait);
    out.CloseProgress();
    EXPECT_EQ(wait.windowModality(), Qt::NonModal);
    dialog.hide();

    out.ShowProgress();
    EXPECT_EQ(wait.windowModality(), Qt::NonModal);
    out.CloseProgress();
    progressDialog = nullptr;
}

// Days come faster than a person reads: the dialog shows the latest at a readable pace and
// repaints only what changed; Cancel is never held back.
TEST(DownloadForms, FastDaysRepaintOnlyWhatChanged) {
    ProgressDialog wait;
    progressDialog = &wait;
    Outputs out;
    out.ShowProgress();
    out.SetDayRange(1, 366);
    Pump(100); // the dialog's first paint
    PaintCounter bar, counts, report, cancel;
    wait.dayProgress->installEventFilter(&bar);
    wait.countsLabel->installEventFilter(&counts);
    wait.reportLog->viewport()->installEventFilter(&report);
    wait.okButton->installEventFilter(&cancel);
    for (int day = 1; day <= 50; ++day) {
        out.SetDayPosition(day);
        out.SetCounts(QStringLiteral("%1,%1").arg(day));
        Pump(0); // as each exchange's wait does
        EXPECT_TRUE(wait.okButton->updatesEnabled());
    }
    EXPECT_TRUE(WaitUntil(
        [&] {
            return wait.dayProgress->value() == 50 && wait.countsLabel->text() == QStringLiteral("50,50");
        },
        5000));
    Pump(100);
    EXPECT_GE(bar.paints, 1);
    EXPECT_LT(bar.paints, 10);
    EXPECT_GE(counts.paints, 1);
    EXPECT_LT(counts.paints, 10);
    EXPECT_EQ(report.paints, 0);
    EXPECT_EQ(cancel.paints, 0);
    out.CloseProgress();
    progressDialog = nullptr;
}

// Over a LAN a sensor's days take milliseconds: the bars take each sensor's end and the next
// sensor's range at once, and are painted at the dialog's pace, not once per sensor.
TEST(DownloadForms, FastSensorsRepaintTheBarsAtTheDialogsPace) {
    ProgressDialog wait;
    progressDialog = &wait;
    Outputs out;
    constexpr int sensors = 8;
    out.SetAllMaximum(sensors);
    out.ShowProgress();
    out.SetAllPosition(0);
    Pump(100); // the dialog's first paint
    PaintCounter all, days;
    wait.totalProgress->installEventFilter(&all);
    wait.dayProgress->installEventFilter(&days);
    for (int sensor = 0; sensor < sensors; ++sensor) {
        out.SetDayRange(300 + sensor, 366);
        EXPECT_EQ(wait.dayProgress->minimum(), 300 + sensor);
        for (int day = 300 + sensor; day <= 366; day += 11) {
            out.SetDayPosition(day);
            Pump(0); // as each exchange's wait does
        }
        out.StepAll(1);
        EXPECT_EQ(wait.totalProgress->value(), sensor + 1);
        Pump(0);
    }
    // One pass a second at most: a machine slow enough for more would be slower than a serial line.
    EXPECT_LE(all.paints, 2);
    EXPECT_LE(days.paints, 2);
    // ...and the last values are painted.
    EXPECT_TRUE(WaitUntil([&] { return wait.totalProgress->updatesEnabled() && all.paints >= 1; }, 5000));
    EXPECT_EQ(wait.totalProgress->value(), sensors);
    out.CloseProgress();
    progressDialog = nullptr;
}

TEST(DownloadForms, RepliesReachTheCommunicationWindowInOrder) {
    LoggerLine line;
    CommWindow comm(line);
    auto link = MakeCommDownloadLink(comm);
    for (const char* line : {"ExportDay(0,2,1,1,x):1,a#", "ExportDay(0,2,1,2,y):2,a#", "Time Out CRC"})
        link->ReceivedLine(QString::fromLatin1(line));
    const QString three =
        QStringLiteral("ExportDay(0,2,1,1,x):1,a#\nExportDay(0,2,1,2,y):2,a#\nTime Out CRC");
    // They show while the download waits for its next reply...
    EXPECT_TRUE(WaitUntil([&] { return comm.receivedLog->toPlainText() == three; }, 5000));
    // ...and the last ones at the latest when the download ends.
    link->ReceivedLine(QStringLiteral("last"));
    link.reset();
    EXPECT_EQ(comm.receivedLog->toPlainText(), three + QStringLiteral("\nlast"));
}
