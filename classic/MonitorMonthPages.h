#pragma once
// TavrinClassic's pieces of the online monitor: the month shown, drawn once as the window shows
// with the main chart emptied, the month buttons and the print button on the chart's bottom edge.
#include "OnlineMonitorWindow.h"

#include <QObject>

class QPushButton;

// The month the monitor shows (only its year and month are read).
extern SolarDateTime ShownDate;

class MonitorMonthPages : public QObject, public MonitorPieces {
    Q_OBJECT
  public:
    // Adds the pieces to form, which owns them.
    explicit MonitorMonthPages(OnlineMonitorWindow* form);

    QPushButton* previousMonthButton;
    QPushButton* nextMonthButton;
    QPushButton* printButton;
    void showPreviousMonth();
    void showNextMonth();
    void printClick();

    // Today's month, drawn once, with the main chart emptied.
    void showChart() override;
    SolarDateTime shownMonth() const override { return ShownDate; }
    void place() override;

  private:
    OnlineMonitorWindow* form_;
};

// The pieces of form; null when the window was built without them (Tavrin).
MonitorMonthPages* MonitorMonthPagesOf(const OnlineMonitorWindow* form);
