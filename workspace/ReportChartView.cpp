/*
 * Draws the monthly report chart in a QChartView, with HTML title lines, a centred foot text, an
 * optional stretched background picture, and day-axis labels that shrink rather than get cut. A
 * PointLabels item sits on the chart and paints the values of one series; it repaints when the
 * points, the series' visibility or a value-axis range change. placeFoot runs whenever the foot
 * lines, the clearance or the picture change, and on resize. fitDayLabels runs on resize and
 * whenever the plot area moves, and fittingLabels_ keeps the relayout it triggers from starting
 * another fit.
 */
#include "ReportChartView.h"

#include <QAbstractAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocument>
#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>

namespace {
// Escapes each line for HTML and turns every space into a non-breaking space so runs of spaces
// survive, then joins the lines with <br>; e.g. {"a  b", "<x>"} becomes
// "a&nbsp;&nbsp;b<br>&lt;x&gt;".
QString asHtml(const QStringList& lines) {
    QStringList escaped;
    for (const QString& l : lines)
        escaped << l.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    return escaped.join(QStringLiteral("<br>"));
}
// Paints the y value of each point of one series next to its mark, kept inside the plot area; as a
// graphics child of the chart it is deleted along with the chart.
class PointLabels : public QGraphicsItem {
  public:
    PointLabels(QChart* chart, QXYSeries* series, ReportChartView::LabelSide side)
        : QGraphicsItem(chart), chart_(chart), series_(series), side_(side), bounds_(chart->rect()) {
        // Stacked above the series so the marks do not hide the text.
        setZValue(10);
        const auto redraw = [this] { update(); };
        // The bounds cover the whole chart because a label may land anywhere in the plot;
        // prepareGeometryChange must come before the change, or the scene keeps stale areas.
        const auto follow = [this] {
            prepareGeometryChange();
            bounds_ = chart_->rect();
        };
        // The series is the context object, so each connection ends when the series is destroyed.
        QObject::connect(chart, &QChart::geometryChanged, series, follow);
        QObject::connect(chart, &QChart::plotAreaChanged, series, follow);
        QObject::connect(series, &QXYSeries::pointsReplaced, series, redraw);
        QObject::connect(series, &QXYSeries::pointAdded, series, redraw);
        QObject::connect(series, &QXYSeries::pointReplaced, series, redraw);
        QObject::connect(series, &QXYSeries::pointRemoved, series, redraw);
        QObject::connect(series, &QXYSeries::pointsRemoved, series, redraw);
        QObject::connect(series, &QXYSeries::visibleChanged, series, redraw);
        // Only value axes already attached at construction are followed; a range change moves
        // every point on screen.
        for (QAbstractAxis* axis : series->attachedAxes())
            if (auto* values = qobject_cast<QValueAxis*>(axis))
                QObject::connect(values, &QValueAxis::rangeChanged, series, redraw);
    }

    QRectF boundingRect() const override { return bounds_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        // Draws nothing once the series is deleted (the QPointer turns null), hidden, or taken out
        // of the chart.
        if (!series_ || !series_->isVisible() || !chart_->series().contains(series_)) return;
        const QRectF plot = chart_->plotArea();
        // In pixels of the chart: a size in points would be taken at a printer's resolution and
        // then scaled up again with the chart.
        QFont font = series_->pointLabelsFont();
        font.setPixelSize(QFontInfo(font).pixelSize());
        const QFontMetricsF metrics(font);
        // Half the marker plus two pixels keeps the text clear of the mark; e.g. markerSize 9
        // gives a gap of 6.5, while a series without that property gives 2.
        const qreal gap = series_->property("markerSize").toReal() / 2 + 2;
        painter->save();
        painter->setFont(font);
        painter->setPen(series_->pointLabelsColor());
        // Numbers read left to right in a right-to-left window too ("-5.2", not "5.2-").
        painter->setLayoutDirection(Qt::LeftToRight);
        for (const QPointF& point : series_->points()) {
            const QString text = QString::number(point.y());
            const QPointF at = chart_->mapToPosition(point, series_);
            const qreal width = metrics.horizontalAdvance(text);
            qreal left = at.x() - width / 2;
            qreal top =
                side_ == ReportChartView::LabelSide::Above ? at.y() - gap - metrics.height() : at.y() + gap;
            // Clamps the text into the plot area; the max() covers a label wider than the plot,
            // which then starts at the left edge. E.g. plot 50..450, width 30, point at x 445:
            // left 430 is clamped to 420.
            left = std::clamp(left, plot.left(), std::max(plot.left(), plot.right() - width));
            top = std::clamp(top, plot.top(), std::max(plot.top(), plot.bottom() - metrics.height()));
            // drawText takes a baseline, so the ascent is added to the top edge.
            painter->drawText(QPointF(left, top + metrics.ascent()), text);
        }
        painter->restore();
    }

  private:
    QChart* chart_;
    QPointer<QXYSeries> series_;
    ReportChartView::LabelSide side_;
    QRectF bounds_;
};
} // namespace

// The view owns a new chart, and the foot text is a child item of that chart, drawn above its
// contents.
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
    // Centred across the width that placeFoot gives the text.
    foot_->setHtml(QStringLiteral("<div align=\"center\">") + asHtml(lines) + QStringLiteral("</div>"));
    placeFoot();
}

void ReportChartView::setFootClearance(int pixels) {
    footClearance_ = pixels;
    placeFoot();
}

void ReportChartView::resizeEvent(QResizeEvent* event) {
    // The base handler resizes the chart first, so the foot and the labels are measured against
    // the new size.
    QChartView::resizeEvent(event);
    placeFoot();
    fitDayLabels();
}

// Searches every scene text item except the foot for one that reads only digits followed by three
// dots or an ellipsis, e.g. "1..." or "12…".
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
    // The font from the first call is kept as the largest size, so each fit starts from it again
    // and the labels grow back in a larger window.
    if (!dayLabelFont_) dayLabelFont_ = days->labelsFont();
    // A small screen or a large scale leaves each day less room than its number needs: the
    // numbers get smaller rather than turn into dots, down to a size still read.
    QFont font = *dayLabelFont_;
    // Set during the fit so that the plotAreaChanged signal caused by activate() does not start a
    // nested fit.
    fittingLabels_ = true;
    // The floor is 6 points, or the starting size if that is smaller; a font set in pixels reports
    // pointSizeF -1, so smallest becomes 0 and only one try is made.
    const qreal smallest = font.pointSizeF() > 0 ? std::min(font.pointSizeF(), 6.0) : 0;
    // Starting from 9 pt it tries 9, 8.5, … down to 6 and stops there even if labels are still
    // cut; activate() applies each font at once so dayLabelCut sees the new labels.
    for (;;) {
        days->setLabelsFont(font);
        chart()->layout()->activate();
        if (!dayLabelCut() || smallest <= 0 || font.pointSizeF() - 0.5 < smallest) break;
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    fittingLabels_ = false;
}

void ReportChartView::labelPoints(QXYSeries* series, LabelSide side) {
    // Qt's own point labels are switched off and replaced by a PointLabels item, which the chart
    // then owns.
    series->setPointLabelsVisible(false);
    new PointLabels(chart(), series, side);
}

void ReportChartView::setBackgroundPicture(const QPixmap& picture) {
    picture_ = picture;
    // A null picture removes the picture item and brings back the chart's own background.
    if (picture_.isNull()) {
        delete pictureItem_;
        pictureItem_ = nullptr;
        chart()->setBackgroundVisible(true);
        return;
    }
    // Created only once and placed at the bottom of the scene; the chart's background is hidden so
    // the picture shows through.
    if (!pictureItem_) {
        pictureItem_ = new QGraphicsPixmapItem();
        pictureItem_->setZValue(-100);
        scene()->addItem(pictureItem_);
    }
    chart()->setBackgroundVisible(false);
    // placeFoot scales and positions the picture.
    placeFoot();
}

void ReportChartView::placeFoot() {
    if (pictureItem_) {
        const QRectF area = chart()->geometry();
        // Stretched over the chart's whole geometry; the size is at least 1x1 so scaling never
        // gets an empty size.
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
    // The bottom margin reserves the foot's height plus 4 pixels plus the clearance, so the plot
    // ends above the foot, which sits 2 pixels above the panel's bottom; e.g. height 40 and
    // clearance 0 give a margin of 44 and a top at bottom − 42.
    margins.setBottom(int(height) + 4 + footClearance_);
    chart()->setMargins(margins);
    foot_->setPos(area.left(), area.bottom() - height - 2 - footClearance_);
}
