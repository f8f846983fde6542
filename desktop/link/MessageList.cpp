/*
 * Builds the message list window: a right-to-left text area that keeps only its newest
 * MessageListLines lines, an OK button that closes the window and a button that empties the list.
 * The download's MessageLine adds lines through AddLine and then shows the window. Each show
 * centres the window on screen, and HasLines tells whether any text is left.
 */
#include "MessageList.h"

#include "Forms.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Null until the window is made; while it is null, the download's MessageLine adds nothing.
MessageList* messageList = nullptr;

MessageList::MessageList(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form_Message"));
    setWindowTitle(QStringLiteral("پیامها"));
    setLayoutDirection(Qt::RightToLeft);

    linesMemo = new QPlainTextEdit(this);
    linesMemo->setObjectName(QStringLiteral("Memo1"));
    linesMemo->setLayoutDirection(Qt::RightToLeft);
    linesMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With this cap the oldest line is dropped when a line beyond MessageListLines is appended, so
    // a window left open never grows past it.
    linesMemo->setMaximumBlockCount(MessageListLines);
    AlignLinesRight(linesMemo);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    clearButton = new QPushButton(QStringLiteral("پاک کردن لیست"), this);
    clearButton->setObjectName(QStringLiteral("Button2"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(clearButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(linesMemo, 1);
    layout->addLayout(buttons);
    resize(520, 360);

    connect(okButton, &QPushButton::clicked, this, &MessageList::okClick);
    AnswerDialogKeys(this, [this] { return okButton; });
    connect(clearButton, &QPushButton::clicked, this, &MessageList::clearClick);
}

void MessageList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    CentreOnScreen(this);
}

void MessageList::okClick() {
    close();
}

void MessageList::clearClick() {
    linesMemo->clear();
}

void MessageList::AddLine(const QString& line) {
    linesMemo->appendPlainText(line);
}

bool MessageList::HasLines() const {
    // False after the clear button or before the first line was added.
    return !linesMemo->toPlainText().isEmpty();
}
