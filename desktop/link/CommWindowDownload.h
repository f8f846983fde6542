#pragma once
// The download's link through the communication window: its send routine and TCP client, the
// progress dialog, the message list and the window's received-packets memo.
#include "DownloadForms.h"

#include <memory>

class CommWindow;

std::unique_ptr<DownloadLink> MakeCommDownloadLink(CommWindow& comm);
