#include "Dialogs.h"

#include "Forms.h"

#include <QApplication>
#include <QMessageBox>

namespace {
// A box or dialog waits for the user, not for a logger: the busy cursor of an exchange still
// running (a box from inside it) would say the opposite.
class CursorLifted {
  public:
    CursorLifted() {
        while (QApplication::overrideCursor()) {
            QApplication::restoreOverrideCursor();
            ++lifted_;
        }
    }
    ~CursorLifted() {
        for (int i = 0; i < lifted_; ++i)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }

  private:
    int lifted_ = 0;
};

} // namespace

int RunWindowBox(const BoxCall& call) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return mrOK;
    CursorLifted lifted;
    switch (MakeMessageBox(call, QApplication::activeWindow())->exec()) {
    case QMessageBox::Ok:
        return mrOK;
    case QMessageBox::Cancel:
        return mrCancel;
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    default:
        return (call.buttons & btnCancel) ? mrCancel : mrNone;
    }
}

std::unique_ptr<QMessageBox> MakeMessageBox(const BoxCall& call, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setText(call.text);
    switch (call.kind) {
    case BoxKind::Message:
        box->setIcon(QMessageBox::NoIcon);
        break;
    case BoxKind::Information:
        box->setIcon(QMessageBox::Information);
        break;
    case BoxKind::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case BoxKind::Error:
        box->setIcon(QMessageBox::Critical);
        break;
    case BoxKind::Confirmation:
        box->setIcon(QMessageBox::Question);
        break;
    }
    QMessageBox::StandardButtons buttons;
    if (call.buttons & btnOK) buttons |= QMessageBox::Ok;
    if (call.buttons & btnCancel) buttons |= QMessageBox::Cancel;
    if (call.buttons & btnYes) buttons |= QMessageBox::Yes;
    if (call.buttons & btnNo) buttons |= QMessageBox::No;
    if (!buttons) buttons = QMessageBox::Ok;
    box->setStandardButtons(buttons);
    const std::pair<int, QMessageBox::StandardButton> defaults[] = {{btnOK, QMessageBox::Ok},
                                                                    {btnCancel, QMessageBox::Cancel},
                                                                    {btnYes, QMessageBox::Yes},
                                                                    {btnNo, QMessageBox::No}};
    for (const auto& [ours, standard] : defaults)
        if (call.defaultButton == ours && (buttons & standard)) box->setDefaultButton(standard);
    KeepTitleShown(box.get());
    return box;
}

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionMenuItem>
#include <QTreeView>
#include <memory>

namespace {
FileDialogHook& fileHookSlot() {
    static FileDialogHook hook;
    return hook;
}
} // namespace

FileDialogHook SetFileDialogHook(FileDialogHook hook) {
    FileDialogHook previous = std::move(fileHookSlot());
    fileHookSlot() = std::move(hook);
    return previous;
}

namespace {
const char* const NoFileChosen = "noFileChosen";

// A painter takes the application's direction, not its widget's, and a combo box's list draws
// its rows as menu items in the application's direction: in a right-to-left program "/home/lab"
// came out as "home/lab/" in a left-to-right combo box. This style draws them left to right.
class LeftToRightTexts : public QProxyStyle {
  public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        painter->save();
        painter->setLayoutDirection(Qt::LeftToRight);
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            QStyleOptionMenuItem leftToRight(*item);
            leftToRight.direction = Qt::LeftToRight;
            QProxyStyle::drawControl(element, &leftToRight, painter, widget);
        } else {
            QProxyStyle::drawControl(element, option, painter, widget);
        }
        painter->restore();
    }
};
} // namespace

std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogCall& call, QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent, QString(), call.fileName, call.filter);
    // Qt's own dialog, so that its views can be told how to read.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (call.kind == FileDialogKind::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    // Paths, sizes and dates read left to right also in a right-to-left program: mirrored,
    // "4.55 KiB" becomes "KiB 4.55".
    for (const char* name : {"listView", "treeView", "fileNameEdit", "lookInCombo", "sidebar"})
        if (auto* w = dialog->findChild<QWidget*>(QLatin1String(name)))
            w->setLayoutDirection(Qt::LeftToRight);
    if (auto* lookIn = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        auto* style = new LeftToRightTexts();
        // Gone after the box that uses it: the dialog deletes its children in the order they came.
        style->setParent(dialog.get());
        lookIn->setStyle(style);
    }
    // Qt sizes the columns for a short English date; the name takes what the size, type and
    // date, each shown whole, leave.
    if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    // The file name's completions are a window of their own, which takes the program's direction.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        if (QCompleter* completer = name->completer())
            completer->popup()->setLayoutDirection(Qt::LeftToRight);
    if (!call.noFileText.isEmpty()) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
            auto* none = new QPushButton(call.noFileText, dialog.get());
            none->setObjectName(QStringLiteral("NoFileButton"));
            none->setAutoDefault(false);
            QFileDialog* d = dialog.get();
            QObject::connect(none, &QPushButton::clicked, d, [d] {
                d->setProperty(NoFileChosen, true);
                d->reject();
            });
            grid->addWidget(none, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    return dialog;
}

bool RunFileDialog(const FileDialogCall& call, QString* chosen) {
    if (StartedByNobody()) return false;
    if (fileHookSlot()) return fileHookSlot()(call, chosen);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    CursorLifted lifted;
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(call, QApplication::activeWindow());
    const int result = dialog->exec();
    if (dialog->property(NoFileChosen).toBool()) {
        if (chosen) chosen->clear();
        return true;
    }
    if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return false;
    const QString name = dialog->selectedFiles().first();
    if (name.isEmpty()) return false;
    if (chosen) *chosen = name;
    return true;
}

#include <QInputDialog>
#include <QLineEdit>

namespace {
InputBoxHook& inputHookSlot() {
    static InputBoxHook hook;
    return hook;
}
} // namespace

InputBoxHook SetInputBoxHook(InputBoxHook hook) {
    InputBoxHook previous = std::move(inputHookSlot());
    inputHookSlot() = std::move(hook);
    return previous;
}

std::unique_ptr<QInputDialog> MakeInputBox(const InputBoxCall& call, QWidget* parent) {
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setWindowTitle(call.caption);
    dialog->setLabelText(call.prompt);
    dialog->setTextValue(call.defaultText);
    dialog->setTextEchoMode(QLineEdit::Normal);
    // The dialog builds its layout when first asked for its size.
    dialog->sizeHint();
    KeepTitleShown(dialog.get());
    return dialog;
}

bool InputQuery(const QString& caption, const QString& prompt, QString* value) {
    const InputBoxCall call{caption, prompt, *value};
    QString text = *value;
    bool confirmed = false;
    if (StartedByNobody()) {
        // Nobody is there to type.
    } else if (inputHookSlot()) {
        confirmed = inputHookSlot()(call, &text);
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        CursorLifted lifted;
        const std::unique_ptr<QInputDialog> dialog = MakeInputBox(call, QApplication::activeWindow());
        confirmed = dialog->exec() == QDialog::Accepted;
        text = dialog->textValue();
    }
    if (confirmed) *value = text;
    return confirmed;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText) {
    QString text = defaultText;
    InputQuery(caption, prompt, &text);
    return text;
}
