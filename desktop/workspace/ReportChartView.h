#pragma once
// The chart of the month report: a chart view with title lines above the plot and foot lines
// below it, both drawn inside the chart so that grabs, prints and exports carry them.
#include <QChartView>
#include <QFont>
#include <QPixmap>
#include <QStringList>
#include <optional>

class QGraphicsPixmapItem;
class QGraphicsTextItem;
class QXYSeries;
class LegendRows;

class ReportChartView : public QChartView {
    Q_OBJECT
  public:
    explicit ReportChartView(QWidget* parent = nullptr);

    void setTitleLines(const QStringList& lines);
    QStringList titleLines() const { return titleLines_; }
    void setFootLines(const QStringList& lines);
    QStringList footLines() const { return footLines_; }
    // Room kept free under the foot for buttons that lie over the chart's bottom edge.
    void setFootClearance(int pixels);
    // A picture stretched behind the whole chart panel; a null pixmap removes it.
    void setBackgroundPicture(const QPixmap& picture);
    bool hasBackgroundPicture() const { return !picture_.isNull(); }
    // Each point of the series labelled with its value, above or below the point and inside the
    // plot area, in the series' label font and colour. Qt Charts draws every label above its
    // point, so two series with close values had their labels on top of each other.
    enum class LabelSide { Above, Below };
    void labelPoints(QXYSeries* series, LabelSide side);
    // The legend's entries in rows under the day axis, as many to a row as the chart's width
    // takes, each entry whole. Beside the plot, long entries took the width the days need.
    void setLegendInRows();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    friend class LegendRows;
    void placeFoot();
    void fitDayLabels();
    bool dayLabelCut() const;

    QStringList titleLines_;
    QStringList footLines_;
    QGraphicsTextItem* foot_ = nullptr;
    LegendRows* legendRows_ = nullptr;
    int footClearance_ = 0;
    std::optional<QFont> dayLabelFont_;
    bool fittingLabels_ = false;
    QPixmap picture_;
    QGraphicsPixmapItem* pictureItem_ = nullptr;
};
