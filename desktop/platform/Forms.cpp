/*
 * Helpers that place, fit, show and key windows. ShowModal runs a local event loop that a Hide
 * event filter ends. CentreOnScreen and CentreOn first shrink the window through FitOnScreen, then
 * move its frame with placeFrame, which clamps it into the screen's available area. KeepTitleShown
 * and ShowPictureInProportion attach helper objects parented to the window or label, so they are
 * deleted with it and react to title or size changes through event filters. InstallWindowHooks
 * connects the window side to the busy-cursor and message-box hooks.
 */
#include "Forms.h"

#include "Dialogs.h"
#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>
#include <algorithm>

namespace {
// Quits the modal loop as soon as the window is hidden, however that happens; returning false lets
// the window still handle the Hide event.
class HideWatcher : public QObject {
  public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) loop_.quit();
        return false;
    }

  private:
    QEventLoop& loop_;
};
} // namespace

// The QPointer guard lets the final steps be skipped if the window was deleted while the loop ran.
void ShowModal(QWidget* window) {
    if (!window) return;
    QPointer<QWidget> guard(window);
    const Qt::WindowModality before = window->windowModality();
    const bool wasVisible = window->isVisible();
    // A visible window is hidden first because its new modality takes effect only when it is shown
    // again.
    if (wasVisible) window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(loop);
    window->installEventFilter(&watcher);
    window->show();
    window->raise();
    window->activateWindow();
    // If show() left the window hidden, the loop is not entered, since no Hide event would ever
    // come to quit it.
    if (window->isVisible()) loop.exec(QEventLoop::DialogExec);
    // Restores the earlier modality, so a later plain show() is not application-modal.
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(before);
    }
}

namespace {
// Falls back to the primary screen. With no screen at all it returns an empty rect, and callers
// treat that as "do nothing".
QRect availableArea(const QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Moves the frame so that its centre is at centre, then back inside the screen.
void placeFrame(QWidget* window, const QPoint& centre) {
    const QRect area = availableArea(window);
    QRect frame = window->frameGeometry();
    frame.moveCenter(centre);
    // Right and bottom are clamped before left and top, so a frame larger than the area ends
    // aligned at the area's top-left corner. For example, with an area 0..999 wide, a 1200-wide
    // frame centred at 500 spans -100..1099, moves to -201..999, then to 0..1199.
    if (!area.isEmpty()) {
        frame.moveRight(std::min(frame.right(), area.right()));
        frame.moveBottom(std::min(frame.bottom(), area.bottom()));
        frame.moveLeft(std::max(frame.left(), area.left()));
        frame.moveTop(std::max(frame.top(), area.top()));
    }
    // move() positions a top-level window by its frame, so the frame's top-left corner is passed
    // rather than the client area's.
    window->move(frame.topLeft());
}
} // namespace

// Fits first, so the frame is centred at its final size; without a usable screen area the window
// is left where it is.
void CentreOnScreen(QWidget* window) {
    if (!window) return;
    const QRect area = availableArea(window);
    if (area.isEmpty()) return;
    FitOnScreen(window);
    placeFrame(window, area.center());
}

void CentreOn(QWidget* window, const QWidget* over) {
    if (!window) return;
    // A missing or hidden owner has no frame worth centring on, so the screen is used instead.
    if (!over || !over->isVisible()) return CentreOnScreen(window);
    FitOnScreen(window);
    placeFrame(window, over->frameGeometry().center());
}

void FitOnScreen(QWidget* window) {
    if (!window) return;
    const QRect area = availableArea(window);
    if (area.isEmpty()) return;
    // The frame is known once the window exists on the screen; before a window manager has
    // framed it, room is kept for a title bar and borders all the same.
    if (window->isWindow()) window->winId();
    QSize frameExtra = window->frameGeometry().size() - window->geometry().size();
    // The assumed margins apply only to a window not yet shown; a visible window with no margins
    // is treated as frameless.
    if (frameExtra.isEmpty() && !window->isVisible()) frameExtra = QSize(8, 32);
    // expandedTo keeps the room at least minimumSize, so a window whose minimum exceeds the screen
    // stays larger than the screen. For example, an area of 1280x800 with extra 8x32 gives room
    // 1272x768, and a 1400x600 window becomes 1272x600.
    const QSize room = (area.size() - frameExtra).expandedTo(window->minimumSize());
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    const QRect frame = window->frameGeometry();
    // After any resize, the window is moved back about its own centre only when its frame sticks
    // out of the area.
    if (!area.contains(frame)) placeFrame(window, frame.center());
}

// For example, a title advancing 150 pixels with a title bar height of 24 needs 150 + 2*3*24 = 294
// pixels.
int TitleBarWidth(const QWidget* window) {
    if (!window) return 0;
    QString title = window->windowTitle();
    if (title.isEmpty()) title = QGuiApplication::applicationDisplayName();
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return QFontMetrics(font).horizontalAdvance(title) + 2 * 3 * bar;
}

namespace {
// A spacer as wide as the title needs, in the window's layout: it widens the layout's minimum and
// adds no height.
class TitleRoom : public QObject {
  public:
    // Parented to the window, so it lives as long as the window does; fit() here sizes the spacer
    // at once.
    TitleRoom(QWidget* window, QLayout* layout, QSpacerItem* spacer)
        : QObject(window), window_(window), layout_(layout), spacer_(spacer) {
        window->installEventFilter(this);
        fit();
    }
    // Refits on every title change; returning false passes the event on.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowTitleChange) fit();
        return false;
    }

  private:
    void fit() {
        // A layout replaced since has taken the spacer with it.
        if (!layout_ || window_->layout() != layout_) return;
        // The spacer has a fixed width and zero height, so it raises only the layout's minimum
        // width.
        spacer_->changeSize(TitleBarWidth(window_), 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        // invalidate() makes the layout recompute its minimum size with the new spacer width.
        layout_->invalidate();
    }

    QWidget* window_;
    QPointer<QLayout> layout_;
    QSpacerItem* spacer_;
};
} // namespace

void KeepTitleShown(QWidget* window) {
    if (!window) return;
    QLayout* layout = window->layout();
    auto* spacer = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        // The spacer goes on a new row spanning every column (at least one, for an empty grid), so
        // no single column is widened.
        grid->addItem(spacer, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout);
               box &&
               (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)) {
        // Only a vertical box takes the spacer; in a horizontal box its width would add to the
        // other items' widths.
        box->addItem(spacer);
    } else {
        // No layout that a spacer widens without adding its own width to the others'.
        delete spacer;
        // This fallback takes the title's width at this moment only; later title changes do not
        // update it.
        window->setMinimumWidth(std::max(window->minimumSizeHint().width(), TitleBarWidth(window)));
        return;
    }
    // The spacer now belongs to the layout; TitleRoom only keeps a pointer to resize it.
    new TitleRoom(window, layout, spacer);
}

void ShowOverModal(QWidget* window) {
    if (!window) return;
    bool otherModal = false;
    // Any other visible top-level window with window or application modality counts as an open
    // modal window.
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && w->windowModality() != Qt::NonModal) otherModal = true;
    const Qt::WindowModality wanted = otherModal ? Qt::ApplicationModal : Qt::NonModal;
    // Modality takes effect only when the window is shown.
    if (window->isVisible() && window->windowModality() != wanted) window->hide();
    if (!window->isVisible()) window->setWindowModality(wanted);
    window->show();
    window->raise();
    window->activateWindow();
}

namespace {
// The override cursor exists only in a widget application, not under a plain QCoreApplication.
bool cursorAvailable() {
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}
void showBusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
void restoreBusyCursor() {
    QApplication::restoreOverrideCursor();
}
} // namespace

// Busy-cursor hooks are passed as an availability check plus show and restore, and message boxes
// go to RunWindowBox.
void InstallWindowHooks() {
    SetBusyCursorHooks({&cursorAvailable, &showBusyCursor, &restoreBusyCursor});
    SetMessageBoxRunner(&RunWindowBox);
}

namespace {
// Keeps the full-size picture and scales from it each time, so repeated resizes do not pile up
// scaling losses. It is found again by its object name.
class PictureScaler : public QObject {
  public:
    PictureScaler(QLabel* label, const QPixmap& picture) : QObject(label), label_(label), picture_(picture) {
        setObjectName(QStringLiteral("PictureScaler"));
        label->installEventFilter(this);
    }
    void scale() {
        const QSize room = label_->contentsRect().size();
        // With a null picture or a label that has no room yet, the picture is set unscaled.
        if (picture_.isNull() || room.isEmpty()) return label_->setPixmap(picture_);
        // Skips the costly smooth scaling when the shown pixmap already has the target size. For
        // example, 800x600 in a room of 400x400 targets 400x300.
        if (label_->pixmap().size() == picture_.size().scaled(room, Qt::KeepAspectRatio)) return;
        label_->setPixmap(picture_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) scale();
        return false;
    }

  private:
    QLabel* label_;
    QPixmap picture_;
};
} // namespace

void ShowPictureInProportion(QLabel* label, const QPixmap& picture) {
    if (!label) return;
    // Deletes a scaler left by an earlier call, so only one scaler reacts to resizes and none
    // keeps the old picture.
    delete label->findChild<QObject*>(QStringLiteral("PictureScaler"), Qt::FindDirectChildrenOnly);
    // Ignored size policies stop the pixmap's size from deciding the label's size.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    label->setAlignment(Qt::AlignCenter);
    (new PictureScaler(label, picture))->scale();
}

void AlignLinesRight(QPlainTextEdit* memo) {
    if (!memo) return;
    QTextOption option = memo->document()->defaultTextOption();
    // AlignAbsolute makes "right" mean the right edge whatever the layout direction.
    // LayoutDirectionAuto lets each paragraph take its direction from its own text.
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    option.setTextDirection(Qt::LayoutDirectionAuto);
    memo->document()->setDefaultTextOption(option);
}

namespace {
// Enter in a memo of such a dialog presses the default button too: the memo holds a list or a
// report, not text the user writes.
class EnterPresses : public QObject {
  public:
    // Parented to the window, so the filter is deleted with it.
    EnterPresses(QWidget* window, std::function<void()> press) : QObject(window), press_(std::move(press)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Return or Enter with no modifier pass; the keypad flag is ignored because keypad
        // Enter carries it. Shift+Enter and similar keys reach the memo.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        press_();
        // Returning true consumes the key, so the memo inserts no line break.
        return true;
    }

  private:
    std::function<void()> press_;
};
} // namespace

void AnswerDialogKeys(QWidget* window, std::function<QAbstractButton*()> defaultButton) {
    // Asks defaultButton at each press, so the default can change. A null, hidden or disabled
    // button makes Enter do nothing.
    auto press = [defaultButton] {
        QAbstractButton* button = defaultButton();
        if (button && button->isVisible() && button->isEnabled()) button->click();
    };
    // The shortcuts are children of the window and are deleted with it.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        QObject::connect(new QShortcut(QKeySequence(key), window), &QShortcut::activated, window, press);
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated, window,
                     [window] { window->close(); });
    // The memos take Enter before a window shortcut would, hence the filter. Only memos existing
    // at this call are covered.
    auto* enter = new EnterPresses(window, press);
    for (QPlainTextEdit* memo : window->findChildren<QPlainTextEdit*>())
        memo->installEventFilter(enter);
}
