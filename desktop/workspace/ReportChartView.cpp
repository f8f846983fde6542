#include "ReportChartView.h"

#include <QAbstractAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsObject>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHash>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QTimer>
#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>
#include <cmath>

namespace {
QString asHtml(const QStringList& lines) {
    QStringList escaped;
    for (const QString& l : lines)
        escaped << l.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    return escaped.join(QStringLiteral("<br>"));
}
class PointLabels : public QGraphicsItem {
  public:
    PointLabels(QChart* chart, QXYSeries* series, ReportChartView::LabelSide side)
        : QGraphicsItem(chart), chart_(chart), series_(series), side_(side), bounds_(chart->rect()) {
        setZValue(10);
        const auto redraw = [this] { update(); };
        const auto follow = [this] {
            prepareGeometryChange();
            bounds_ = chart_->rect();
        };
        QObject::connect(chart, &QChart::geometryChanged, series, follow);
        QObject::connect(chart, &QChart::plotAreaChanged, series, follow);
        QObject::connect(series, &QXYSeries::pointsReplaced, series, redraw);
        QObject::connect(series, &QXYSeries::pointAdded, series, redraw);
        QObject::connect(series, &QXYSeries::pointReplaced, series, redraw);
        QObject::connect(series, &QXYSeries::pointRemoved, series, redraw);
        QObject::connect(series, &QXYSeries::pointsRemoved, series, redraw);
        QObject::connect(series, &QXYSeries::visibleChanged, series, redraw);
        for (QAbstractAxis* axis : series->attachedAxes())
            if (auto* values = qobject_cast<QValueAxis*>(axis))
                QObject::connect(values, &QValueAxis::rangeChanged, series, redraw);
    }

    QRectF boundingRect() const override { return bounds_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        if (!series_ || !series_->isVisible() || !chart_->series().contains(series_)) return;
        const QRectF plot = chart_->plotArea();
        // In pixels of the chart: a size in points would be taken at a printer's resolution and
        // then scaled up again with the chart.
        QFont font = series_->pointLabelsFont();
        font.setPixelSize(QFontInfo(font).pixelSize());
        const QFontMetricsF metrics(font);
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
            left = std::clamp(left, plot.left(), std::max(plot.left(), plot.right() - width));
            top = std::clamp(top, plot.top(), std::max(plot.top(), plot.bottom() - metrics.height()));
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

// The chart's legend markers drawn in rows: each shown marker's symbol and whole label, laid out
// again when a marker changes (once for many changes: a redraw changes them all) and when the
// chart's width changes.
class LegendRows : public QGraphicsObject {
  public:
    explicit LegendRows(ReportChartView* view) : QGraphicsObject(view->chart()), view_(view) {
        setZValue(10);
    }
    ~LegendRows() override = default;

    QRectF boundingRect() const override { return QRectF(0, 0, width_, height_); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    // Lays the entries out across width, row under row; the height they take.
    qreal arrange(qreal width) {
        const QList<QLegendMarker*> markers = view_->chart()->legend()->markers();
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (markers.contains(it.key())) {
                ++it;
                continue;
            }
            delete it->symbol;
            delete it->text;
            it = entries_.erase(it);
        }
        struct Placed {
            Entry* entry;
            QSizeF size;
        };
        QList<Placed> shown;
        for (QLegendMarker* marker : markers) {
            watch(marker);
            Entry& e = entry(marker);
            const bool visible = marker->isVisible();
            e.symbol->setVisible(visible);
            e.text->setVisible(visible);
            if (!visible) continue;
            const QFont font = marker->font();
            const qreal side = std::floor(QFontMetricsF(font).height() / 2);
            e.symbol->setRect(0, 0, side, side);
            e.symbol->setBrush(marker->brush());
            e.symbol->setPen(marker->pen());
            e.text->setFont(font);
            e.text->setDefaultTextColor(marker->labelBrush().color());
            // As the chart's own legend takes it: rich text.
            if (e.label != marker->label() || e.text->toPlainText().isEmpty()) {
                e.label = marker->label();
                e.text->setHtml(e.label);
            }
            e.text->setTextWidth(-1);
            const qreal room = width - side - Gap;
            // Only an entry wider than the whole chart is broken into lines.
            if (e.text->boundingRect().width() > room) e.text->setTextWidth(std::max<qreal>(room, 1));
            const QRectF text = e.text->boundingRect();
            shown.append({&e, QSizeF(side + Gap + text.width(), std::max(side, text.height()))});
        }
        // Rows as wide as the chart takes, each centred.
        qreal top = 0;
        for (qsizetype first = 0; first < shown.size();) {
            qreal rowWidth = shown[first].size.width();
            qreal rowHeight = shown[first].size.height();
            qsizetype end = first + 1;
            for (; end < shown.size() && rowWidth + Spacing + shown[end].size.width() <= width; ++end) {
                rowWidth += Spacing + shown[end].size.width();
                rowHeight = std::max(rowHeight, shown[end].size.height());
            }
            qreal x = std::max<qreal>(0, (width - rowWidth) / 2);
            for (qsizetype k = first; k < end; ++k) {
                Entry& e = *shown[k].entry;
                const qreal side = e.symbol->rect().width();
                const qreal textHeight = e.text->boundingRect().height();
                e.symbol->setPos(std::round(x), std::round(top + (rowHeight - side) / 2));
                e.text->setPos(std::round(x + side + Gap), std::round(top + (rowHeight - textHeight) / 2));
                x += shown[k].size.width() + Spacing;
            }
            top += rowHeight;
            first = end;
        }
        prepareGeometryChange();
        width_ = width;
        height_ = std::ceil(top);
        return height_;
    }

  private:
    static constexpr qreal Gap = 4;      // between a symbol and its label
    static constexpr qreal Spacing = 14; // between two entries of a row

    struct Entry {
        QGraphicsRectItem* symbol = nullptr;
        QGraphicsTextItem* text = nullptr;
        QString label;
    };

    Entry& entry(QLegendMarker* marker) {
        Entry& e = entries_[marker];
        if (!e.symbol) {
            e.symbol = new QGraphicsRectItem(this);
            e.text = new QGraphicsTextItem(this);
            e.text->document()->setDocumentMargin(1);
        }
        return e;
    }

    void watch(QLegendMarker* marker) {
        if (watched_.contains(marker)) return;
        watched_.insert(marker);
        const auto changed = [this] { later(); };
        connect(marker, &QLegendMarker::labelChanged, this, changed);
        connect(marker, &QLegendMarker::visibleChanged, this, changed);
        connect(marker, &QLegendMarker::fontChanged, this, changed);
        connect(marker, &QLegendMarker::labelBrushChanged, this, changed);
        connect(marker, &QLegendMarker::penChanged, this, changed);
        connect(marker, &QLegendMarker::brushChanged, this, changed);
        connect(marker, &QObject::destroyed, this, [this, marker] {
            watched_.remove(marker);
            later();
        });
    }

    void later() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            view_->placeFoot();
        });
    }

    ReportChartView* view_;
    QHash<QLegendMarker*, Entry> entries_;
    QSet<QLegendMarker*> watched_;
    bool pending_ = false;
    qreal width_ = 0;
    qreal height_ = 0;
};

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
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            text && text != foot_ && !(legendRows_ && legendRows_->isAncestorOf(text)))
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

void ReportChartView::labelPoints(QXYSeries* series, LabelSide side) {
    series->setPointLabelsVisible(false);
    new PointLabels(chart(), series, side);
}

void ReportChartView::setLegendInRows() {
    if (legendRows_) return;
    // The chart's own legend stays, unseen and out of the layout: its markers say which
    // entries show (a hidden legend would hide them all) and what they read.
    QLegend* legend = chart()->legend();
    legend->detachFromChart();
    legend->setGeometry(QRectF());
    legend->setOpacity(0);
    legend->setEnabled(false);
    legendRows_ = new LegendRows(this);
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
    // The legend's rows lie between the day axis and the foot.
    const qreal legendHeight = legendRows_ ? legendRows_->arrange(area.width()) : 0;
    const int legendRoom = legendHeight > 0 ? int(legendHeight) + 6 : 0;
    QMargins margins = chart()->margins();
    margins.setBottom(int(height) + 4 + footClearance_ + legendRoom);
    chart()->setMargins(margins);
    foot_->setPos(area.left(), area.bottom() - height - 2 - footClearance_);
    if (legendRows_)
        legendRows_->setPos(area.left(), area.bottom() - height - 2 - footClearance_ - legendRoom + 4);
}
