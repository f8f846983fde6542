#include "SimLan.h"

#include <QMutexLocker>

// Builds the LAN module's commands and registers them on the simulator. Every handler is wrapped
// by `with`, so it runs under the shared mutex on the state keyed by the calling logger's ID,
// which is created with defaults on first use. Each handler holds a copy of the shared_ptr, so the
// state lives as long as the simulator keeps the handlers. state and update take the same mutex,
// so a test can read or change a module while the simulator answers.
SimLan::SimLan(QlxSimulator& sim) : d_(std::make_shared<Shared>()) {
    using Answer = std::optional<QString>;
    const auto with = [d = d_](std::function<Answer(SimLanState&, const QStringList&)> f) {
        return [d, f](SimLogger& l, const QStringList& args) -> Answer {
            QMutexLocker lock(&d->mutex);
            return f(d->modules[l.ID], args);
        };
    };
    // Stores all arguments rejoined with commas and echoes them with the keyword's first five
    // characters ("ALan_") dropped. For example, ALan_myip with 10,0,0,5 answers
    // LanSet(myip,10,0,0,5).
    const auto address = [&](const char* keyword, QString SimLanState::*field) {
        sim.addCommand(QLatin1String(keyword), with([field, keyword](SimLanState& m, const QStringList& a) {
                           m.*field = a.join(QLatin1Char(','));
                           return Answer(
                               QStringLiteral("LanSet(%1,%2)").arg(QLatin1String(keyword).mid(5), m.*field));
                       }));
    };
    address("ALan_myip", &SimLanState::Ip);
    address("ALan_myMask", &SimLanState::Mask);
    address("ALan_myGateWay", &SimLanState::GateWay);
    address("ALan_mymac", &SimLanState::Mac);
    sim.addCommand(QStringLiteral("ALan_setting"), with([](SimLanState& m, const QStringList&) -> Answer {
                       return QStringLiteral("LanSetting(%1;%2;%3;%4)").arg(m.Ip, m.Mask, m.GateWay, m.Mac);
                   }));
    sim.addCommand(
        QStringLiteral("ALan_SendIPs"), with([](SimLanState& m, const QStringList&) -> Answer {
            QStringList groups;
            // Every one of the 15 slots is listed, unset ones included, so an empty slot 0 appears
            // as Server_IP(0,,).
            for (int s = 0; s < 15; ++s)
                groups << QStringLiteral("Server_IP(%1,%2,%3)").arg(s).arg(m.ServerIp[s], m.ServerIds[s]);
            return QStringLiteral("SerIPs(%1)").arg(groups.join(QLatin1Char(',')));
        }));
    // The IP arrives with its dots turned into commas: slot, the IP's parts, the IDs.
    sim.addCommand(QStringLiteral("ALan_SerIP"), with([](SimLanState& m, const QStringList& a) -> Answer {
                       // Each call is recorded before it is checked, so rejected writes appear
                       // here too.
                       m.SerIpWrites << a.join(QLatin1Char(','));
                       bool ok = false;
                       const int slot = a.value(0).toInt(&ok);
                       if (!ok || slot < 0 || slot >= 15 || a.size() < 3)
                           return QStringLiteral("SerIP(Error)");
                       m.ServerIp[slot] = a.mid(1, a.size() - 2).join(QLatin1Char('.'));
                       m.ServerIds[slot] = a.last();
                       return QStringLiteral("SerIP(%1,OK)").arg(slot);
                   }));
    sim.addCommand(QStringLiteral("AEvent_Rep"), with([](SimLanState& m, const QStringList& a) -> Answer {
                       // The two arguments are the high and low byte of the entry number, so 1,4
                       // asks for entry 260. Any number outside the log answers EndReport with
                       // that number.
                       const int n = a.value(0).toInt() * 256 + a.value(1).toInt();
                       if (n >= 0 && n < m.Events.size())
                           return QStringLiteral("EventRep(%1)").arg(m.Events[n]);
                       return QStringLiteral("EndReport(%1)").arg(n);
                   }));
}

// value() gives a default state for an unknown ID without adding it, while update creates the
// entry through operator[].
SimLanState SimLan::state(const QString& id) const {
    QMutexLocker lock(&d_->mutex);
    return d_->modules.value(id);
}

void SimLan::update(const QString& id, const std::function<void(SimLanState&)>& change) {
    QMutexLocker lock(&d_->mutex);
    change(d_->modules[id]);
}
