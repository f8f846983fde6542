#pragma once
// What a chart shows as text, read from its scene.
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QRegularExpression>
#include <QStringList>

// The texts shown, each one's lines joined by a blank.
inline QStringList ShownTexts(const QGraphicsView* view) {
    QStringList shown;
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            shown << text->toPlainText().replace(QChar::LineSeparator, QLatin1Char(' ')).simplified();
    return shown;
}

// Axis numbers cut short to dots (Qt Charts shortens a label that finds no room so).
inline QStringList CutLabels(const QGraphicsView* view) {
    static const QRegularExpression cut(QStringLiteral("^\\d*(\\.\\.\\.|\u2026)$"));
    QStringList found;
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            if (cut.match(text->toPlainText()).hasMatch()) found << text->toPlainText();
    return found;
}
