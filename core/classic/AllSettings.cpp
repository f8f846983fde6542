/*
 * Converts between logger reply lines, the all-settings values, settings files and the commands of
 * a save. A read sends the telephone request and the ReadAllCommands list. AnswersReadCommand and
 * PhoneAnswer pick out the answers, and FillSettingLine puts each answer line on the values. A
 * save turns the values into SaveStep commands whose arguments SafeArgument checks, and SaveStepOk
 * judges each reply.
 */
#include "AllSettings.h"

#include "FieldSplit.h"
#include "Frame.h"
#include "platform/Convert.h"
#include "platform/LineText.h"
#include "platform/TextFile.h"

namespace {
constexpr int MaxPhoneTokens = 10;

// A missing token leaves target as it was, so a short line keeps the earlier value.
void take(const QStringList& tokens, int index, QString& target) {
    if (index < tokens.size()) target = tokens[index];
}
} // namespace

bool FillSettingLine(const QString& line, AllSettingsValues& values) {
    const QStringList t = SplitKeepingTheRest(line, SettingSeparators);
    const QString& keyword = t[0];
    if (keyword == QLatin1String("MyName")) {
        // Token 3 is the device name, tokens 4 to 7 the four sensor names (column s + 1, name
        // row), and token 9 the SMS IDs.
        take(t, 3, values.DeviceName);
        for (int s = 0; s < 4; ++s)
            take(t, 4 + s, values.Cells[s + 1][RowName]);
        take(t, 9, values.SmsIds);
        return true;
    }
    if (keyword == QLatin1String("Para")) {
        if (t.size() < 2) return true;
        // Slots 0 to 3 map to columns 1 to 4. Any other slot is ignored but still counts as
        // understood.
        const int slot = StrToInt(t[1]);
        if (slot < 0 || slot > 3) return true;
        // Row r takes token r + 1, so correction through telephone upper limit come from tokens 3
        // to 7. For example, "Para(0,x,5,0,2,8,3)" gives correction 5 and telephone upper limit 3.
        for (int row = RowCorrection; row <= RowPhoneHigh; ++row)
            take(t, row + 1, values.Cells[slot + 1][row]);
        return true;
    }
    if (keyword == QLatin1String("MyUID")) {
        take(t, 2, values.Uid);
        return true;
    }
    if (keyword == QLatin1String("Ex_para")) {
        take(t, 1, values.WaitForAlarm);
        take(t, 3, values.Buzzer);
        return true;
    }
    // Found by substring anywhere in the line. Up to ten tokens after the first are taken,
    // stopping at "#", each followed by ",". For example, tokens "phoneNumber", "0912", "0935",
    // "#" give "0912,0935,".
    if (line.contains(QLatin1String("phoneNumber"))) {
        QString phones;
        for (int i = 1; i <= MaxPhoneTokens && i < t.size() && t[i] != QLatin1String("#"); ++i)
            phones += t[i] + QLatin1Char(',');
        values.Phones = phones;
        return true;
    }
    return false;
}

QString DeviceSettingsFileName(const SolarDateTime& now) {
    // QString::arg on ints adds no padding: month 5 and minute 4 appear as "5" and "4".
    return QStringLiteral("%1_%2_%3_%4_%5_%6.txt")
        .arg(now.year)
        .arg(now.month)
        .arg(now.day)
        .arg(now.hour)
        .arg(now.minute)
        .arg(now.second);
}

bool WriteDeviceSettingsFile(const QString& path, const QStringList& lines, QString* error) {
    return WriteLines(path, lines, error);
}

bool ReadDeviceSettingsFile(const QString& path, QStringList& lines) {
    return ReadLines(path, lines);
}

const QStringList& ReadAllCommands() {
    static const QStringList commands = {
        QStringLiteral("AGetPara(0)"), QStringLiteral("AGetPara(1)"), QStringLiteral("AGetPara(2)"),
        QStringLiteral("AGetPara(3)"), QStringLiteral("AGetName()"),  QStringLiteral("AGetUID(9)"),
        QStringLiteral("AGetExPa(9)"),
    };
    return commands;
}

QString PhoneRequestText(const QString& id) {
    // Always the brace form, whatever the "header" setting.
    return SerialOutput(CommandFrame(QStringLiteral("A{RepNum(9)"), id, true), 1);
}

QString PhoneAnswer(const QString& received) {
    const qsizetype at = received.indexOf(QLatin1String("phoneNumber"));
    // With no "#" after the keyword, the answer is taken as still incomplete, and the result is
    // empty.
    if (at < 0 || received.indexOf(QLatin1Char('#'), at) < 0) return {};
    // What came before the answer's own "$" answers some earlier command.
    const qsizetype start = received.lastIndexOf(QLatin1Char('$'), at);
    return received.mid(start < 0 ? 0 : start);
}

bool AnswersReadCommand(const QString& reply, const QString& command) {
    if (reply.isEmpty() || reply.contains(QLatin1String("Time Out")) || IsCrcReport(reply, command))
        return false;
    static const QList<std::pair<QString, QString>> answers = {
        {QStringLiteral("AGetPara("), QStringLiteral("Para")},
        {QStringLiteral("AGetName("), QStringLiteral("MyName")},
        {QStringLiteral("AGetUID("), QStringLiteral("MyUID")},
        {QStringLiteral("AGetExPa("), QStringLiteral("Ex_para")},
    };
    const QString keyword = SplitKeepingTheRest(reply, SettingSeparators).value(0);
    // Matched by command prefix: "AGetPara(2)" needs a reply whose first token is "Para". A
    // command outside the table, such as the telephone request, accepts any reply that passed the
    // checks above.
    for (const auto& [asked, answer] : answers)
        if (command.startsWith(asked)) return keyword == answer;
    return true;
}

bool SafeArgument(const QString& text) {
    // CR and LF are included, so a value cannot split the line.
    static const QString frameCharacters = QStringLiteral(",():;{}$#\r\n");
    for (const QChar c : text)
        if (frameCharacters.contains(c)) return false;
    // What the line cannot carry would reach the logger as "?".
    return UncarriedChars(text).isEmpty();
}

namespace {
// The command is still built when an argument is refused; only refused is set, so the step can be
// reported.
SaveStep step(const QStringList& arguments, const QString& command, const QString& report,
              SaveStep::Check check) {
    SaveStep s;
    s.command = command;
    s.reportText = report;
    s.check = check;
    for (const QString& a : arguments)
        if (!SafeArgument(a)) s.refused = true;
    return s;
}
} // namespace

QList<SaveStep> SaveAllSteps(const AllSettingsValues& v, const QString& id) {
    QList<SaveStep> steps;
    const auto comma = QLatin1Char(',');
    // Slot s with values 5, 0, 2, 8, 3 gives "ASetPara(0,0,5,0,2,8,3)" for s = 0. Its report names
    // Sensor1, counting from one.
    for (int s = 0; s < 4; ++s) {
        const auto& col = v.Cells[s + 1];
        const QStringList args = {col[RowCorrection], col[RowLow], col[RowHigh], col[RowPhoneLow],
                                  col[RowPhoneHigh]};
        steps.append(step(args, QStringLiteral("ASetPara(%1,0,").arg(s) + args.join(comma) + QLatin1Char(')'),
                          QStringLiteral("Set Setting for Sensor%1").arg(s + 1), SaveStep::Message));
    }
    QStringList names;
    for (int s = 0; s < 4; ++s)
        names.append(v.Cells[s + 1][RowName]);
    steps.append(step(names,
                      QStringLiteral("ASet4Name(") + id + comma + names.join(comma) + QStringLiteral(",)"),
                      QStringLiteral("Set Sensors name"), SaveStep::NoTimeOut));
    steps.append(step({v.DeviceName},
                      QStringLiteral("ASetName(") + id + id + comma + v.DeviceName + QLatin1Char(')'),
                      QStringLiteral("Set Device name"), SaveStep::NoTimeOut));
    steps.append(step({v.WaitForAlarm, v.Buzzer},
                      QStringLiteral("ASetExtPa(") + v.WaitForAlarm + QStringLiteral(",3,") + v.Buzzer +
                          QLatin1Char(')'),
                      QStringLiteral("Set Extra para"), SaveStep::NoTimeOut));
    steps.append(step({v.SmsIds}, QStringLiteral("ASetSerPara(") + v.SmsIds + QStringLiteral(",)"),
                      QStringLiteral("Set IDs for SMS"), SaveStep::NoTimeOut));

    // Built without step(): it is never refused, has no report, and with check None any reply
    // passes. progress false keeps the bar still before it.
    SaveStep erase;
    erase.command = QStringLiteral("A{EraseNum(") + EraseAllNumber;
    erase.progress = false;
    steps.append(erase);

    for (const QString& token : SplitKeepingTheRest(v.Phones, QStringLiteral(","))) {
        // A token shorter than five characters, an empty one included, becomes a default step:
        // nothing is sent, nothing is reported, and the step still keeps its place in the list.
        if (token.size() < 5) {
            steps.append(SaveStep{});
            continue;
        }
        steps.append(step({token}, QStringLiteral("ASaveNum(") + token + QStringLiteral(",)"),
                          QStringLiteral("Set Phone number"), SaveStep::NoTimeOut));
    }
    return steps;
}

bool SaveStepOk(const SaveStep& step, const QString& reply) {
    // A refused step is "Error" whatever came back.
    if (step.refused) return false;
    // Nothing, or the logger's report of a damaged frame: the setting never reached it.
    if (step.check != SaveStep::None && (reply.isEmpty() || IsCrcReport(reply, step.command))) return false;
    switch (step.check) {
    case SaveStep::Message:
        return reply.contains(QLatin1String("Message"));
    case SaveStep::NoTimeOut:
        return !reply.contains(QLatin1String("Time Out"));
    case SaveStep::None:
        break;
    }
    return true;
}
