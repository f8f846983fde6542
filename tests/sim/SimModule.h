#pragma once
// The SIM (GSM) module of a simulated logger, as Carvex sets it up: alarm telephone numbers,
// prepaid credit, internet connection settings, unique ID, version and free AT commands.
#include "QlxSim.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>

struct SimModuleState {
    QStringList Numbers;
    int Credit = 25000; // rials
    // When set, the credit query is answered with the network's USSD reply holding this text,
    // as the modem gives it: +CUSD: 0,"<text>",15
    QString Ussd;
    int Period = 3, AlarmType = 1, Calendar = 0;
    QString Delay = QStringLiteral("10");
    QString UID = QStringLiteral("860123456789012");
    QString Version = QStringLiteral("GSM 2.4");
    QStringList AtCommands;   // every free AT command received
    QStringList SiteRequests; // every datatosite argument received
    int Activations = 0;
};

class SimModule {
  public:
    // Adds the module's commands to the simulator; every logger of it has a module.
    explicit SimModule(QlxSimulator& sim);
    SimModuleState state(const QString& id) const;
    void update(const QString& id, const std::function<void(SimModuleState&)>& change);
    // How the answers reach the line (whole with the line end by default).
    void setDelivery(QlxSimulator::Delivery delivery, int lineEndPauseMs = 150);

  private:
    struct Shared {
        mutable QMutex mutex;
        QHash<QString, SimModuleState> modules;
    };
    std::shared_ptr<Shared> d_;
    QlxSimulator& sim_;
};
