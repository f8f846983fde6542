#include "ReportChartView.h"

#include <QAbstractAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>

namespace {
QString asHtml(const QStringList& lines) {
    QStringList escaped;
    for (const QString& l : lines)
        escaped << l.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    return escaped.join(QStringLiteral("<br>"));
}
} // namespace

ReportChartView::ReportChartView(QWidget* parent) : QChartView(new QChart(), parent) {
    foot_ = new QGraphicsTextItem(chart());
    foot_->setZValue(10);
    // The legend grows and shrinks with the sensors shown, and the plot with it.
    connect(chart(), &QChart::plotAreaChanged, this, [this] {
        if (!fittingLabels_) fitDayLabels();
    });
}

void ReportChartView::setTitleLines(const QStringList& lines) {
    titleLines_ = lines;
    chart()->setTitle(asHtml(lines));
}

void ReportChartView::setFootLines(const QStringList& lines) {
    footLines_ = lines;
    foot_->setHtml(QStringLiteral("<div align=\"center\">") + asHtml(lines) + QStringLiteral("</div>"));
    placeFoot();
}

void ReportChartView::setFootClearance(int pixels) {
    footClearance_ = pixels;
    placeFoot();
}

void ReportChartView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    placeFoot();
    fitDayLabels();
}

bool ReportChartView::dayLabelCut() const {
    // The chart cuts a label that is wider than its share of the axis down to "...".
    static const QRegularExpression cut(QStringLiteral("^\\d*(\\.\\.\\.|\u2026)$"));
    for (QGraphicsItem* item : scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text != foot_)
            if (cut.match(text->toPlainText()).hasMatch()) return true;
    return false;
}

void ReportChartView::fitDayLabels() {
    const QList<QAbstractAxis*> axes = chart()->axes(Qt::Horizontal);
    if (axes.isEmpty() || !chart()->layout()) return;
    QAbstractAxis* days = axes.first();
    if (!dayLabelFont_) dayLabelFont_ = days->labelsFont();
    // A small screen or a large scale leaves each day less room than its number needs: the
    // numbers get smaller rather than turn into dots, down to a size still read.
    QFont font = *dayLabelFont_;
    fittingLabels_ = true;
    const qreal smallest = font.pointSizeF() > 0 ? std::min(font.pointSizeF(), 6.0) : 0;
    for (;;) {
        days->setLabelsFont(font);
        chart()->layout()->activate();
        if (!dayLabelCut() || smallest <= 0 || font.pointSizeF() - 0.5 < smallest) break;
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    fittingLabels_ = false;
}

void ReportChartView::setBackgroundPicture(const QPixmap& picture) {
    picture_ = picture;
    if (picture_.isNull()) {
        delete pictureItem_;
        pictureItem_ = nullptr;
        chart()->setBackgroundVisible(true);
        return;
    }
    if (!pictureItem_) {
        pictureItem_ = new QGraphicsPixmapItem();
        pictureItem_->setZValue(-100);
        scene()->addItem(pictureItem_);
    }
    chart()->setBackgroundVisible(false);
    placeFoot();
}

void ReportChartView::placeFoot() {
    if (pictureItem_) {
        const QRectF area = chart()->geometry();
        pictureItem_->setPixmap(picture_.scaled(area.size().toSize().expandedTo(QSize(1, 1)),
                                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        pictureItem_->setPos(area.topLeft());
    }
    // Inside the chart's panel, which lies within the layout's margins of the chart's rectangle;
    // on the rectangle's own edge the last line fell off the panel.
    QRectF area = chart()->rect();
    if (QGraphicsLayout* layout = chart()->layout()) {
        qreal left = 0, top = 0, right = 0, bottom = 0;
        layout->getContentsMargins(&left, &top, &right, &bottom);
        area.adjust(left, top, -right, -bottom);
    }
    foot_->setTextWidth(area.width());
    const qreal height = foot_->document()->size().height();
    QMargins margins = chart()->margins();
    margins.setBottom(int(height) + 4 + footClearance_);
    chart()->setMargins(margins);
    foot_->setPos(area.left(), area.bottom() - height - 2 - footClearance_);
}
