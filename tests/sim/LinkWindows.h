#pragma once
// The link's windows as a test of exchanges needs them: the communication window, the progress
// dialog and the message list, each also reachable through its global.
#include "Unit_Comm.h"
#include "Unit_message.h"
#include "Unit_wait2.h"

#include <memory>

class LinkWindows {
  protected:
    void openLinkWindows() {
        comm = std::make_unique<TForm_Comm>();
        wait = std::make_unique<TForm_wait2>();
        messages = std::make_unique<TForm_Message>();
        Form_Comm = comm.get();
        Form_wait2 = wait.get();
        Form_Message = messages.get();
    }
    void closeLinkWindows() {
        Form_Comm = nullptr;
        Form_wait2 = nullptr;
        Form_Message = nullptr;
        comm.reset();
        wait.reset();
        messages.reset();
    }

    std::unique_ptr<TForm_Comm> comm;
    std::unique_ptr<TForm_wait2> wait;
    std::unique_ptr<TForm_Message> messages;
};
