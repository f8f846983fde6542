/*
 * Edits the chart's header lines in a dialog. Each time the program shows it, the memo is loaded
 * from Settings.Comment. On OK the memo is split into lines, and the first line that
 * HeaderLineKept refuses is reported by its 1-based number. Otherwise the lines are saved with
 * SaveCommentLines, and only if that succeeds are they stored in the settings and handed to the
 * main window.
 */
#include "HeaderEditor.h"

#include "Convert.h"
#include "DeviceTable.h"
#include "Dialogs.h"
#include "Forms.h"
#include "MainWindow.h"
#include "ReportChartView.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

HeaderEditor* headerEditor = nullptr;

// Example: a\nb\n gives a and b, a\n\nb keeps the empty middle line, and a lone \n gives one empty
// line, which OK then reports as empty.
QStringList MemoLines(const QString& text) {
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

HeaderEditor::HeaderEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_comment"));
    setWindowTitle(QStringLiteral("افزودن سربرگ به بالای منحنی "));
    headerMemo = new QPlainTextEdit(this);
    headerMemo->setObjectName(QStringLiteral("Memo1"));
    AlignLinesRight(headerMemo);
    // Enter starts a new header line; Tab goes on to OK, where Enter confirms.
    headerMemo->setTabChangesFocus(true);
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headerMemo);
    layout->addWidget(OK, 0, Qt::AlignHCenter);
    KeepTitleShown(this);
    connect(OK, &QPushButton::clicked, this, [this] { Guard([this] { okClick(); }); });
}

void HeaderEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show the program asked for reloads the memo; a window restored by the system keeps
    // what is being typed.
    if (!event->spontaneous()) refreshOnShow();
}

void HeaderEditor::refreshOnShow() {
    headerMemo->setPlainText(Settings.Comment.join(QLatin1Char('\n')));
}

void HeaderEditor::okClick() {
    const QStringList lines = MemoLines(headerMemo->toPlainText());
    for (int i = 0; i < lines.size(); ++i) {
        if (HeaderLineKept(lines[i])) continue;
        // Stored as it stands, the line would come back changed or not at all at the next start.
        ShowMessage(lines[i].trimmed().isEmpty()
                        ? QStringLiteral("سطر %1 سربرگ خالی است؛ آن را حذف کنید یا در آن بنویسید").arg(i + 1)
                        : QStringLiteral("سطر %1 سربرگ با فاصله شروع یا تمام می شود: «%2»")
                              .arg(QString::number(i + 1), lines[i]));
        return;
    }
    if (!SaveCommentLines(lines)) return;
    Settings.Comment = lines;
    if (mainWindow) mainWindow->SetHeaderLines(lines);
    accept();
}
