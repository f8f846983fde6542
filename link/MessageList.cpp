/*
 * Runs a message window whose text box keeps at most MessageListLines lines. OK closes it and the
 * second button clears the list. The window centres itself each time it is shown. AddLine appends
 * one line, and HasLines tells whether any text is left.
 */
#include "MessageList.h"

#include "Forms.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

MessageList* messageList = nullptr;

MessageList::MessageList(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form_Message"));
    setWindowTitle(QStringLiteral("پیامها"));
    setLayoutDirection(Qt::RightToLeft);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLayoutDirection(Qt::RightToLeft);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Once the limit is reached, each new line pushes out the oldest one, so long sessions keep
    // only the most recent messages.
    Memo1->setMaximumBlockCount(MessageListLines);
    AlignLinesRight(Memo1);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("پاک کردن لیست"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    resize(520, 360);

    connect(Button1, &QPushButton::clicked, this, &MessageList::Button1Click);
    // Button1 is the button the dialog keys answer with, so they close the window just as OK does.
    AnswerDialogKeys(this, [this] { return Button1; });
    connect(Button2, &QPushButton::clicked, this, &MessageList::Button2Click);
}

void MessageList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    CentreOnScreen(this);
}

void MessageList::Button1Click() {
    close();
}

void MessageList::Button2Click() {
    Memo1->clear();
}

void MessageList::AddLine(const QString& line) {
    Memo1->appendPlainText(line);
}

bool MessageList::HasLines() const {
    // This goes by the whole text, so it turns false right after Button2's clear.
    return !Memo1->toPlainText().isEmpty();
}
