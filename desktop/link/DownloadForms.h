#pragma once
// The download's outputs written into the progress dialog and the message list; the exchange
// itself is left to the link that derives from it.
#include "Download.h"

class FormsDownloadLink : public DownloadLink {
  public:
    void ShowProgress() override;
    void CloseProgress() override;
    void ReportLine(const QString& line) override;
    void MessageLine(const QString& line) override;
    void SetStatus(const QString& text) override;
    void SetCounts(const QString& text) override;
    void SetAllMaximum(int max) override;
    void SetAllPosition(int pos) override;
    void StepAll(int by) override;
    void SetDayRange(int min, int max) override;
    void SetDayPosition(int pos) override;

    // The day bar, the packet counts and the report lines take what a download wrote at most
    // this often: once a second, still moving visibly. On the serial line painting more often
    // costs more CPU than the exchanges themselves.
    static constexpr int RepaintIntervalMs = 1000;
};
