#pragma once
// The link's windows as a test of exchanges needs them: the communication window, the progress
// dialog and the message list, each also reachable through its global.
#include "CommWindow.h"
#include "MessageList.h"
#include "ProgressDialog.h"

#include <memory>

class LinkWindows {
  protected:
    void openLinkWindows() {
        comm = std::make_unique<CommWindow>();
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
        comm.reset();
        wait.reset();
        messages.reset();
    }

    std::unique_ptr<CommWindow> comm;
    std::unique_ptr<ProgressDialog> wait;
    std::unique_ptr<MessageList> messages;
};
