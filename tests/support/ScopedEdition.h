#pragma once
#include "Edition.h"

// Installs an edition for the scope and puts the one before back when the scope ends.
class ScopedEdition {
  public:
    explicit ScopedEdition(const Edition& edition) : previous_(CurrentEdition()) { InstallEdition(edition); }
    ~ScopedEdition() { InstallEdition(previous_); }
    ScopedEdition(const ScopedEdition&) = delete;
    ScopedEdition& operator=(const ScopedEdition&) = delete;

  private:
    const Edition& previous_;
};
