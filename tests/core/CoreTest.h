#pragma once
// What the core's tests share: a temporary program folder, a fixed clock (96/1/5 10:30), the
// simulator on the transport of the test (TCP or a pseudo-terminal) and the boxes recorded and
// answered OK; everything put back afterwards.
#include "Clock.h"
#include "DeviceTable.h"
#include "MessageBoxes.h"
#include "QlxSim.h"
#include "platform/ProgramFolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class CoreTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetProgramFolder(path());
        ResetDeviceTable();
        SetFixedClock(QDateTime(QDate(2017, 3, 25), QTime(10, 30))); // 96/1/5
        Settings.RootDir = path();
        boxes = SetBoxHook([this](const BoxCall& call) {
            shown << call.text;
            return int(mrOK);
        });
    }
    void TearDown() override {
        sim.stop();
        SetBoxHook(boxes);
        SetClock({});
        ResetDeviceTable();
        SetProgramFolder(QString());
    }
    bool tcp() const { return GetParam(); }
    QString path() const { return dir.path() + QLatin1Char('/'); }
    // The simulator on the test's transport; a serial logger is on COM3.
    void startSimulator() {
        ASSERT_TRUE(sim.startForTest(tcp(), path(), tcp() ? QString() : QStringLiteral("COM3")))
            << sim.errorString().toStdString();
    }

    QTemporaryDir dir;
    QlxSimulator sim;
    BoxHook boxes;
    QStringList shown; // the texts of the boxes shown
};
