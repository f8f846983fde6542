#pragma once
// The LAN module of a simulated logger as the earlier build reaches it through the logger:
// "ALan_" address commands, the server list, and the logger's event log.
#include "QlxSim.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>

struct SimLanState {
    // Each address as the module received it (its numbers separated by ",").
    QString Ip = QStringLiteral("192,168,1,10");
    QString Mask = QStringLiteral("255,255,255,0");
    QString GateWay = QStringLiteral("192,168,1,1");
    QString Mac = QStringLiteral("0,22,33,44,55,66");
    QString ServerIp[15];
    QString ServerIds[15];
    // The event log: each entry "number,fields"; EndReport after the last.
    QStringList Events;
    QStringList SerIpWrites; // every ALan_SerIP argument list received
};

class SimLan {
  public:
    // Adds the module's commands to the simulator; every logger of it has a module.
    explicit SimLan(QlxSimulator& sim);
    SimLanState state(const QString& id) const;
    void update(const QString& id, const std::function<void(SimLanState&)>& change);

  private:
    struct Shared {
        mutable QMutex mutex;
        QHash<QString, SimLanState> modules;
    };
    std::shared_ptr<Shared> d_;
};
