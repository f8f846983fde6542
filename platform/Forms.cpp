/*
 * Runs a window as an application-modal dialog on a local event loop that ends when a hide event
 * reaches a filter, and moves windows to the centre of their screen.
 */
#include "Forms.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {
class HideWatcher : public QObject {
  public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) loop_.quit();
        // Returning false lets the hide itself go on.
        return false;
    }

  private:
    QEventLoop& loop_;
};
} // namespace

void ShowModal(QWidget* window) {
    if (!window) return;
    QPointer<QWidget> guard(window);
    const Qt::WindowModality before = window->windowModality();
    const bool wasVisible = window->isVisible();
    // Qt applies a modality change only when the window is shown again, so a visible window is
    // hidden first.
    if (wasVisible) window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(loop);
    window->installEventFilter(&watcher);
    window->show();
    window->raise();
    window->activateWindow();
    // If show left the window hidden, no hide event would ever come and the loop would never end.
    if (window->isVisible()) loop.exec(QEventLoop::DialogExec);
    // The window may be deleted while the loop runs.
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(before);
    }
}

void CentreOnScreen(QWidget* window) {
    if (!window) return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
