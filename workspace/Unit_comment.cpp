/*
 * Builds the chart header editor: a plain-text box above a centered OK button, in one vertical
 * layout.
 */
#include "Unit_comment.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_comment* Form_comment = nullptr;

TForm_comment::TForm_comment(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_comment"));
    setWindowTitle(QStringLiteral("افزودن سربرگ به بالای منحنی "));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // OK is left unconnected here, so callers connect its clicked signal to act on Memo1's text.
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(OK, 0, Qt::AlignHCenter);
}
