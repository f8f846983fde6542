#pragma once
// The busy cursor of an exchange, asked for without a window: a program with windows shows it
// through the functions it installs here.

// The busy cursor while the user waits on an exchange; restored when the guard ends, however
// the exchange ends. Quiet exchanges (polls the user does not wait on) show none.
class BusyCursor {
  public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    bool shown_;
};

// Runs work under the busy cursor and returns what it returns.
template <class F> auto WhileBusy(F&& work) {
    BusyCursor waiting;
    return work();
}

// While one lives, exchanges show no busy cursor.
class QuietExchanges {
  public:
    QuietExchanges();
    ~QuietExchanges();
    QuietExchanges(const QuietExchanges&) = delete;
    QuietExchanges& operator=(const QuietExchanges&) = delete;
};

// What shows and takes back the busy cursor; available is false where there is none to show.
struct BusyCursorHooks {
    bool (*available)() = nullptr;
    void (*show)() = nullptr;
    void (*restore)() = nullptr;
};
void SetBusyCursorHooks(const BusyCursorHooks& hooks);
