#pragma once
// The link's windows as a test of exchanges needs them: the logger line, the communication window
// that shows it, the progress dialog and the message list, each also reachable through its global.
#include "CommWindow.h"
#include "MessageList.h"
#include "ProgressDialog.h"

#include <memory>

class LinkWindows {
  protected:
    void openLinkWindows() {
        line = std::make_unique<LoggerLine>();
        loggerLine = line.get();
        comm = std::make_unique<CommWindow>(*line);
        wait = std::make_unique<ProgressDialog>();
        messages = std::make_unique<MessageList>();
        commWindow = comm.get();
        progressDialog = wait.get();
        messageList = messages.get();
    }
    void closeLinkWindows() {
        commWindow = nullptr;
        progressDialog = nullptr;
        messageList = nullptr;
        loggerLine = nullptr;
        comm.reset();
        wait.reset();
        messages.reset();
        line.reset();
    }

    std::unique_ptr<LoggerLine> line;
    std::unique_ptr<CommWindow> comm;
    std::unique_ptr<ProgressDialog> wait;
    std::unique_ptr<MessageList> messages;
};
