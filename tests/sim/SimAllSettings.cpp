/*
 * Registers three logger commands on the simulator. Because addCommand replaces a handler with the
 * same keyword, these ARepNum and AEraseNum handlers are only the ones in use if this is called
 * after the SimModule is constructed. They capture module by reference, so module must outlive the
 * simulator's use of them.
 */
#include "SimAllSettings.h"

void AddAllSettingsCommands(QlxSimulator& sim, SimModule& module) {
    using Answer = std::optional<QString>;
    sim.addCommand(QStringLiteral("ASetSerPara"), [](SimLogger& l, const QStringList& a) -> Answer {
        l.SmsIds = a.value(0);
        return QStringLiteral("Message(SMS IDs saved)");
    });
    // The trailing "#" field is always added. Numbers 0912 and 0935 give phoneNumber(0912,0935,#),
    // and an empty list gives phoneNumber(#).
    sim.addCommand(QStringLiteral("ARepNum"), [&module](SimLogger& l, const QStringList&) -> Answer {
        QStringList fields = module.state(l.ID).Numbers;
        fields.append(QStringLiteral("#"));
        return QStringLiteral("phoneNumber(%1)").arg(fields.join(QLatin1Char(',')));
    });
    sim.addCommand(QStringLiteral("AEraseNum"), [&module](SimLogger& l, const QStringList& a) -> Answer {
        module.update(l.ID, [&](SimModuleState& m) {
            // The fixed erase-all number empties the list. Any other argument removes every entry
            // equal to it, and a number not in the list leaves it unchanged.
            if (a.value(0) == QLatin1String(SimEraseAllNumber))
                m.Numbers.clear();
            else
                m.Numbers.removeAll(a.value(0));
        });
        // A checked reply cannot carry a "#" field: the plain list.
        return QStringLiteral("phoneNumber(%1)").arg(module.state(l.ID).Numbers.join(QLatin1Char(',')));
    });
}
