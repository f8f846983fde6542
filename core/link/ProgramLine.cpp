/*
 * Holds the program's line and passes replies through ShowDeviceMessage, which gives notice of any
 * reply holding "Message" and returns every reply unchanged.
 */
#include "ProgramLine.h"

#include "Unattended.h"

LoggerLine* loggerLine = nullptr;

QString ShowDeviceMessage(const QString& reply, const QString& deviceId) {
    if (reply.contains(QLatin1String("Message"))) Notice(reply, DeviceMessageLine(reply, deviceId));
    return reply;
}

QString SendShowingMessage(const QString& command, const LoggerDevice& device) {
    // With no line made yet, "Time Out" holds no "Message" and so passes through unshown.
    return ShowDeviceMessage(
        loggerLine ? loggerLine->SendCommand(command, device) : QStringLiteral("Time Out"), device.ID);
}
