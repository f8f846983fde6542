#include "SimAllSettings.h"

void AddAllSettingsCommands(QlxSimulator& sim, SimModule& module) {
    using Answer = std::optional<QString>;
    const auto list = [&module](const QString& id) {
        QStringList fields = module.state(id).Numbers;
        fields.append(QStringLiteral("#"));
        return QStringLiteral("phoneNumber(%1)").arg(fields.join(QLatin1Char(',')));
    };
    sim.addCommand(QStringLiteral("ASetSerPara"), [](SimLogger& l, const QStringList& a) -> Answer {
        l.SmsIds = a.value(0);
        return QStringLiteral("Message(SMS IDs saved)");
    });
    sim.addCommand(QStringLiteral("ARepNum"),
                   [list](SimLogger& l, const QStringList&) -> Answer { return list(l.ID); });
    sim.addCommand(QStringLiteral("AEraseNum"),
                   [&module, list](SimLogger& l, const QStringList& a) -> Answer {
                       module.update(l.ID, [&](SimModuleState& m) {
                           if (a.value(0) == QLatin1String(SimEraseAllNumber))
                               m.Numbers.clear();
                           else
                               m.Numbers.removeAll(a.value(0));
                       });
                       return list(l.ID);
                   });
}
