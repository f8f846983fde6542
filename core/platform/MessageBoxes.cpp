// The message boxes as the windowless parts ask for them: a test's hook answers, else the
// window's boxes a program installed, else OK.
#include "MessageBoxes.h"

#include <utility>

namespace {
// Each slot is a function-local static made on first use, so it exists whatever the order of
// static initialisation.
BoxHook& boxHookSlot() {
    static BoxHook hook;
    return hook;
}

// Returns a reference to the stored function pointer, so SetMessageBoxRunner assigns through it.
int (*&boxRunner())(const BoxCall&) {
    static int (*runner)(const BoxCall&) = nullptr;
    return runner;
}

std::function<void(const QString&)>& tellerSlot() {
    static std::function<void(const QString&)> teller;
    return teller;
}

// What nobody answers: the only button there is, else the one that changes nothing.
int nobodysAnswer(int buttons) {
    // Cancel wins over No, so a Yes/No/Cancel box returns mrCancel. A box with neither, such as
    // Yes alone, gives mrOK.
    if (buttons & btnCancel) return mrCancel;
    if (buttons & btnNo) return mrNo;
    return mrOK;
}

QList<BoxCall>*& heldSlot() {
    static QList<BoxCall>* held = nullptr;
    return held;
}

// Picks the first present of OK, Yes, Cancel and No, so a Yes/No box defaults to Yes. No buttons
// at all gives OK.
int usualDefault(int buttons) {
    for (const int b : {btnOK, btnYes, btnCancel, btnNo})
        if (buttons & b) return b;
    return btnOK;
}

int runBox(BoxCall call) {
    // A default that is not among the buttons, 0 included, is replaced before any handler sees the
    // call, so held calls keep the corrected default.
    if (!(call.buttons & call.defaultButton)) call.defaultButton = usualDefault(call.buttons);
    // Precedence is the teller, then holding, then the test hook, then the runner. A live
    // NobodyStarted therefore beats a HeldBoxes, even one made later.
    if (tellerSlot()) {
        tellerSlot()(call.text);
        return nobodysAnswer(call.buttons);
    }
    if (heldSlot()) {
        heldSlot()->append(call);
        return nobodysAnswer(call.buttons);
    }
    if (boxHookSlot()) return boxHookSlot()(call);
    if (!boxRunner()) return mrOK;
    return boxRunner()(call);
}
} // namespace

// Swaps the new teller in and keeps the old one, so nested scopes restore each other in reverse
// order.
NobodyStarted::NobodyStarted(std::function<void(const QString&)> teller)
    : previous_(std::exchange(tellerSlot(), std::move(teller))) {}

NobodyStarted::~NobodyStarted() {
    tellerSlot() = std::move(previous_);
}

bool StartedByNobody() {
    return bool(tellerSlot());
}

// The teller is cleared for the life of a pump, so boxes from events others started are shown
// normally. The destructor puts it back.
EventsOfOthers::EventsOfOthers() : held_(std::exchange(tellerSlot(), nullptr)) {}

EventsOfOthers::~EventsOfOthers() {
    tellerSlot() = std::move(held_);
}

HeldBoxes::HeldBoxes() : previous_(std::exchange(heldSlot(), &calls_)) {}

HeldBoxes::~HeldBoxes() {
    heldSlot() = previous_;
}

QList<BoxCall> HeldBoxes::calls() const {
    return calls_;
}

void ShowHeldBoxes(const QList<BoxCall>& calls) {
    // Each held call goes through runBox again, so the teller and hook in force now decide; the
    // answers are discarded.
    for (const BoxCall& call : calls)
        runBox(call);
}

void SetMessageBoxRunner(int (*runner)(const BoxCall&)) {
    boxRunner() = runner;
}

BoxHook SetBoxHook(BoxHook hook) {
    BoxHook previous = std::move(boxHookSlot());
    boxHookSlot() = std::move(hook);
    return previous;
}

void ShowMessage(const QString& text) {
    runBox({BoxKind::Message, text, btnOK});
}

int MessageDlg(const QString& text, BoxKind kind, int buttons, int defaultButton) {
    return runBox({kind, text, buttons, defaultButton});
}

void ShowErrorBox(const QString& text) {
    runBox({BoxKind::Error, text, btnOK});
}
