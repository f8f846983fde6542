/*
 * Registers the SIM module's commands on the simulator. Each handler runs under the shared mutex
 * on the state of the calling logger's ID, created with defaults on first use. Write commands
 * answer with the stored result in the same form as the matching read, so a client sees the effect
 * at once. Several handlers also record their raw arguments for tests to check. The shared block
 * outlives SimModule through the handlers' copies of the shared_ptr, but setDelivery goes through
 * the simulator reference.
 */
#include "SimModule.h"

#include <QMutexLocker>

namespace {
// A missing argument reads as an empty string, so short argument lists never index out of range.
QString arg(const QStringList& args, int i) {
    return i < args.size() ? args[i] : QString();
}

QString numbersAnswer(const SimModuleState& m) {
    return QStringLiteral("phoneNumber(%1)").arg(m.Numbers.join(QLatin1Char(',')));
}

QString siteAnswer(const SimModuleState& m) {
    return QStringLiteral("Site_para(%1,%2,%3,%4)")
        .arg(m.Period)
        .arg(m.Delay)
        .arg(m.AlarmType)
        .arg(m.Calendar);
}
} // namespace

SimModule::SimModule(QlxSimulator& sim) : d_(std::make_shared<Shared>()), sim_(sim) {
    using Answer = std::optional<QString>;
    const auto with = [d = d_](std::function<Answer(SimModuleState&, const QStringList&)> f) {
        return [d, f](SimLogger& l, const QStringList& args) -> Answer {
            QMutexLocker lock(&d->mutex);
            return f(d->modules[l.ID], args);
        };
    };
    sim.addCommand(QStringLiteral("ARepNum"),
                   with([](SimModuleState& m, const QStringList&) -> Answer { return numbersAnswer(m); }));
    sim.addCommand(QStringLiteral("ASaveNum"), with([](SimModuleState& m, const QStringList& a) -> Answer {
                       // Empty numbers and duplicates are not stored, so saving 0912 twice leaves
                       // a single entry. The list is returned either way.
                       if (!arg(a, 0).isEmpty() && !m.Numbers.contains(arg(a, 0)))
                           m.Numbers.append(arg(a, 0));
                       return numbersAnswer(m);
                   }));
    sim.addCommand(QStringLiteral("AEraseNum"), with([](SimModuleState& m, const QStringList& a) -> Answer {
                       // Removes every matching entry. An unknown number leaves the list as it is
                       // but still answers with it.
                       m.Numbers.removeAll(arg(a, 0));
                       return numbersAnswer(m);
                   }));
    sim.addCommand(QStringLiteral("AGSM"), with([](SimModuleState& m, const QStringList& a) -> Answer {
                       // The AT command arrives split at its commas and is rejoined before it is
                       // recorded and compared.
                       const QString at = a.join(QLatin1Char(','));
                       m.AtCommands.append(at);
                       // Only this exact text counts as the balance query. When Ussd is set, the
                       // answer takes the modem's +CUSD form; otherwise it is a plain credit
                       // message.
                       if (at == QLatin1String("ATD*141*1#;")) {
                           if (!m.Ussd.isEmpty())
                               return QStringLiteral("GSM(+CUSD: 0,\"%1\",15)").arg(m.Ussd);
                           return QStringLiteral("GSM(Credit %1 Rials)").arg(m.Credit);
                       }
                       // Any 26-character command with this 8-character prefix is taken as a
                       // top-up and adds 10000 to the credit, so 25000 becomes 35000.
                       if (at.startsWith(QLatin1String("ATD*141*")) && at.size() == 8 + 16 + 2) {
                           m.Credit += 10000;
                           return QStringLiteral("GSM(Charged; credit %1 Rials)").arg(m.Credit);
                       }
                       return QStringLiteral("GSM(OK)");
                   }));
    sim.addCommand(QStringLiteral("Adatatosite"), with([](SimModuleState& m, const QStringList& a) -> Answer {
                       m.SiteRequests.append(a.join(QLatin1Char(',')));
                       return QStringLiteral("Message(Sending to site)");
                   }));
    sim.addCommand(QStringLiteral("AGetSitePara"),
                   with([](SimModuleState& m, const QStringList&) -> Answer { return siteAnswer(m); }));
    sim.addCommand(QStringLiteral("ASetSitePara"),
                   with([](SimModuleState& m, const QStringList& a) -> Answer {
                       // Missing or non-numeric fields become 0 through toInt, while Delay is kept
                       // as text.
                       m.Period = arg(a, 0).toInt();
                       m.Delay = arg(a, 1);
                       m.AlarmType = arg(a, 2).toInt();
                       m.Calendar = arg(a, 3).toInt();
                       return siteAnswer(m);
                   }));
    // This handler does not use `with` because the answer needs the logger's ID as well. It still
    // takes the same mutex.
    sim.addCommand(QStringLiteral("AGetUID"), [d = d_](SimLogger& l, const QStringList&) -> Answer {
        QMutexLocker lock(&d->mutex);
        return QStringLiteral("MyUID(%1,%2)").arg(l.ID, d->modules[l.ID].UID);
    });
    sim.addCommand(QStringLiteral("AactiveTX"), with([](SimModuleState& m, const QStringList&) -> Answer {
                       ++m.Activations;
                       return QStringLiteral("Message(RX active)");
                   }));
    sim.addCommand(QStringLiteral("AVersion"), with([](SimModuleState& m, const QStringList&) -> Answer {
                       return QStringLiteral("Version(%1)").arg(m.Version);
                   }));
}

SimModuleState SimModule::state(const QString& id) const {
    QMutexLocker lock(&d_->mutex);
    return d_->modules.value(id);
}

void SimModule::update(const QString& id, const std::function<void(SimModuleState&)>& change) {
    QMutexLocker lock(&d_->mutex);
    change(d_->modules[id]);
}

// The setting belongs to the simulator, so it applies to every logger's module answers, not only
// to one.
void SimModule::setDelivery(QlxSimulator::Delivery delivery, int lineEndPauseMs) {
    sim_.setModuleDelivery(delivery, lineEndPauseMs);
}
