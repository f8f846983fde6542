#pragma once
// A paint device that records what is painted on it as a Windows metafile (.wmf, the 16-bit
// format with the placeable header): pens, brushes, fonts, polylines, polygons, rectangles,
// text and pictures, in device pixels at 96 per inch.
#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <memory>

class WmfPaintEngine;

class WmfPaintDevice : public QPaintDevice {
  public:
    explicit WmfPaintDevice(const QSize& size);
    ~WmfPaintDevice() override;

    QPaintEngine* paintEngine() const override;
    QSize size() const { return size_; }

    // The metafile as painted so far (complete once the painter has ended).
    QByteArray data() const;
    // Writes the metafile whole; false with the reason in *error when it cannot be written.
    bool save(const QString& path, QString* error = nullptr) const;

  protected:
    int metric(PaintDeviceMetric metric) const override;

  private:
    QSize size_;
    std::unique_ptr<WmfPaintEngine> engine_;
};
