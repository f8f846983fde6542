#include "ReportChartView.h"

#include <QChart>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTextDocument>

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

void ReportChartView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    placeFoot();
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
    const QRectF area = chart()->rect();
    foot_->setTextWidth(area.width());
    const qreal height = foot_->document()->size().height();
    QMargins margins = chart()->margins();
    margins.setBottom(int(height) + 4);
    chart()->setMargins(margins);
    foot_->setPos(area.left(), area.bottom() - height - 2);
}
