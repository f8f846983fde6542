// The message boxes as the windowless parts ask for them: a test's hook answers, else the
// window's boxes a program installed, else OK.
#include "Dialogs.h"

namespace {
BoxHook& boxHookSlot() {
    static BoxHook hook;
    return hook;
}

int (*&boxRunner())(const BoxCall&) {
    static int (*runner)(const BoxCall&) = nullptr;
    return runner;
}

int usualDefault(int buttons) {
    for (const int b : {btnOK, btnYes, btnCancel, btnNo})
        if (buttons & b) return b;
    return btnOK;
}

int runBox(BoxCall call) {
    if (!(call.buttons & call.defaultButton)) call.defaultButton = usualDefault(call.buttons);
    if (boxHookSlot()) return boxHookSlot()(call);
    if (!boxRunner()) return mrOK;
    return boxRunner()(call);
}
} // namespace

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
