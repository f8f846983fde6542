/*
 * Sends a command on the shared loggerLine, or answers "Time Out" when there is none. Any reply
 * containing "Message" is shown before it is returned unchanged.
 */
#include "ProgramLine.h"

#include "platform/Dialogs.h"

LoggerLine* loggerLine = nullptr;

QString ShowDeviceMessage(const QString& reply) {
    if (reply.contains(QLatin1String("Message"))) ShowMessage(reply);
    return reply;
}

QString SendShowingMessage(const QString& command, const LoggerDevice& device) {
    return ShowDeviceMessage(loggerLine ? loggerLine->SendCommand(command, device)
                                        : QStringLiteral("Time Out"));
}
