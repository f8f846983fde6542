/*
 * Records QPainter drawing as 16-bit metafile records in memory and turns them into a placeable
 * metafile when painting ends. begin resets the engine and writes the mapping mode, window origin
 * and extent, a transparent background and baseline text alignment. updateState only stores the
 * pen, brush, font flag, transform and clip. Each drawing call maps its points through the stored
 * transform to device pixels, creates and selects pens, brushes and fonts only when they are
 * needed, and then appends its record. Clipping wraps drawing in a saved DC state, so object
 * deletions are held back until that state is restored. end releases the clip and every live
 * object, adds the end record and builds the file, which the device then hands out or writes.
 */
#include "WmfPaintDevice.h"

#include "TextFile.h"

#include <QFont>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <iconv.h>
#include <vector>

namespace {
// Record functions of the metafile format.
enum : quint16 {
    META_EOF = 0x0000,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETPOLYFILLMODE = 0x0106,
    META_RESTOREDC = 0x0127,
    META_SETTEXTALIGN = 0x012E,
    META_SELECTOBJECT = 0x012D,
    META_DELETEOBJECT = 0x01F0,
    META_SAVEDC = 0x001E,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_INTERSECTCLIPRECT = 0x0416,
    META_RECTANGLE = 0x041B,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_STRETCHDIB = 0x0F43,
};

// Device pixels per inch; it is also the units per inch in the placeable header and the factor
// that turns point sizes into pixels for fonts.
constexpr int Dpi = 96;
constexpr quint16 MM_ANISOTROPIC = 8;
constexpr quint16 TRANSPARENT = 1;
constexpr quint16 TA_BASELINE = 24;
constexpr quint16 ALTERNATE = 1;
constexpr quint16 WINDING = 2;
constexpr quint16 PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5;
constexpr quint16 BS_SOLID = 0, BS_NULL = 1;
constexpr quint8 ANSI_CHARSET = 0, ARABIC_CHARSET = 178;
constexpr quint32 SRCCOPY = 0x00CC0020;

// Rounds to the nearest whole device unit and clamps to the signed 16-bit range that records hold:
// 12.5 gives 13, -2.5 gives -3 (halves round away from zero), and 40000 gives 32767.
qint16 coord(double v) {
    return qint16(std::clamp(std::lround(v), -32768L, 32767L));
}

// Packs a colour as a metafile colour value, with red in the low byte, blue in the third byte and
// the top byte zero: red 0x12, green 0x34, blue 0x56 gives 0x00563412. Alpha is dropped, so
// callers test it themselves.
quint32 colorRef(const QColor& c) {
    const QColor rgb = c.toRgb();
    return quint32(rgb.red()) | quint32(rgb.green()) << 8 | quint32(rgb.blue()) << 16;
}

// Text in the font's 8-bit code page: Western text as Latin-1 (the "ANSI" page agrees on it),
// anything else, Persian above all, as Windows-1256.
QByteArray encodeText(const QString& text, quint8* charset) {
    // A string counts as Western when every code unit is below 256, so Latin-1 holds it byte for
    // byte; an empty string counts as Western and gives an empty array.
    const bool western = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
    *charset = western ? ANSI_CHARSET : ARABIC_CHARSET;
    if (western) return text.toLatin1();
    // The code page has the Arabic yeh only, which Persian pages show the same.
    QString mapped = text;
    mapped.replace(QChar(0x06CC), QChar(0x064A));
    QByteArray out;
    iconv_t cd = iconv_open("CP1256//TRANSLIT", "UTF-8");
    // Without the converter the text falls back to Latin-1, which loses every character above 255.
    if (cd == iconv_t(-1)) return text.toLatin1();
    // Each character is converted on its own, so one that the code page cannot hold becomes a
    // single '?' while the rest still convert.
    for (const QString& ch : mapped.split(QString(), Qt::SkipEmptyParts)) {
        QByteArray in = ch.toUtf8();
        char buf[8];
        char* src = in.data();
        size_t srcLeft = size_t(in.size());
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
            // After a failure, the reset clears whatever the converter kept from the failed input
            // before the next character is converted.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += '?';
        } else {
            out.append(buf, int(dst - buf));
        }
    }
    iconv_close(cd);
    return out;
}

// One metafile record built word by word: a 32-bit size in words that counts the three header
// words, then the 16-bit function, then the parameters in the order they were added. Callers add
// parameters last argument first, as the format stores them, so a height comes before its width
// and y before x.
class Record {
  public:
    explicit Record(quint16 function) : function_(function) {}
    // Keeps only the low 16 bits, so negative coordinates go in as two's complement: -1 becomes
    // 0xFFFF.
    Record& w(qint32 v) {
        words_.push_back(quint16(v & 0xFFFF));
        return *this;
    }
    // The low word goes first, matching the little-endian order of every word in the file.
    Record& dw(quint32 v) {
        words_.push_back(quint16(v & 0xFFFF));
        words_.push_back(quint16(v >> 16));
        return *this;
    }
    // Bytes padded to whole words.
    Record& bytes(const QByteArray& b) {
        // Two bytes go into each word, the first in the low byte; an odd last byte gets a zero
        // high byte, so "abc" gives 0x6261 then 0x0063.
        for (int i = 0; i < b.size(); i += 2)
            words_.push_back(quint16(quint8(b[i])) | quint16(i + 1 < b.size() ? quint8(b[i + 1]) : 0) << 8);
        return *this;
    }
    // A record with no parameters, such as the end record, is 3 words; the window-origin record
    // with its two parameters is 5.
    quint32 sizeInWords() const { return quint32(3 + words_.size()); }
    void appendTo(QByteArray& out) const {
        char head[6];
        qToLittleEndian<quint32>(sizeInWords(), head);
        qToLittleEndian<quint16>(function_, head + 4);
        out.append(head, 6);
        for (quint16 word : words_) {
            char two[2];
            qToLittleEndian<quint16>(word, two);
            out.append(two, 2);
        }
    }

  private:
    quint16 function_;
    std::vector<quint16> words_;
};
} // namespace

class WmfPaintEngine : public QPaintEngine {
  public:
    explicit WmfPaintEngine(const QSize& size) : QPaintEngine(AllFeatures), size_(size) {}

    // Filled only by end, so it holds the last finished painting and stays empty until a painting
    // ends.
    QByteArray file;

    // Clears what a previous painting left, so one device can be painted more than once. The -1
    // handles mean nothing is selected, and the dirty flags force the first drawing to create its
    // pen, brush and font. The window extent equals the device size, so one logical unit is one
    // device pixel.
    bool begin(QPaintDevice*) override {
        records_.clear();
        slots_.clear();
        maxRecord_ = 0;
        pen_ = brush_ = font_ = -1;
        penDirty_ = brushDirty_ = fontDirty_ = true;
        clipSaved_ = hasClip_ = clipEnabled_ = false;
        add(Record(META_SETMAPMODE).w(MM_ANISOTROPIC));
        add(Record(META_SETWINDOWORG).w(0).w(0));
        add(Record(META_SETWINDOWEXT).w(size_.height()).w(size_.width()));
        add(Record(META_SETBKMODE).w(TRANSPARENT));
        add(Record(META_SETTEXTALIGN).w(TA_BASELINE));
        return true;
    }

    // The clip is dropped first so that deferred deletions happen and the engine's own objects are
    // selected again; then every live object is deleted before the end record closes the list.
    bool end() override {
        dropClip();
        for (int* handle : {&pen_, &brush_, &font_})
            if (*handle >= 0) deleteObject(*handle);
        add(Record(META_EOF));
        file = buildFile();
        return true;
    }

    Type type() const override { return QPaintEngine::User; }

    // Writes nothing itself. Pen and brush are stored and marked dirty for selectTools, and a font
    // change only marks the font dirty, because drawTextItem takes the font from each text item.
    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags flags = state.state();
        if (flags & DirtyTransform) transform_ = state.transform();
        if (flags & DirtyPen) {
            penState_ = state.pen();
            penDirty_ = true;
        }
        if (flags & DirtyBrush) {
            brushState_ = state.brush();
            brushDirty_ = true;
        }
        if (flags & DirtyFont) fontDirty_ = true;
        if (flags & (DirtyClipRegion | DirtyClipPath)) {
            // The clip is kept as a rectangle in device pixels: its bounds under the transform
            // in force when it was set.
            const QRectF area = flags & DirtyClipPath
                                    ? transform_.map(state.clipPath()).boundingRect()
                                    : transform_.map(regionPath(state.clipRegion())).boundingRect();
            switch (state.clipOperation()) {
            case Qt::NoClip:
                hasClip_ = false;
                break;
            case Qt::ReplaceClip:
                clipRect_ = area;
                hasClip_ = true;
                break;
            case Qt::IntersectClip:
                // An intersection narrows the kept rectangle; the first intersection, with no clip
                // yet, simply takes the new area.
                clipRect_ = hasClip_ ? clipRect_.intersected(area) : area;
                hasClip_ = true;
                break;
            }
            // Setting a clip also turns clipping on, unless the same state update turns it off
            // again below.
            clipEnabled_ = hasClip_;
        }
        if (flags & DirtyClipEnabled) clipEnabled_ = state.isClipEnabled();
        // Only clip changes reach setClip, which writes records only when the result differs from
        // the clip already in force.
        if (flags & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled))
            setClip(clipEnabled_ && hasClip_, clipRect_);
    }

    // Without a brush, every subpath is drawn as an open outline with the pen. With a brush, all
    // subpaths go into one polypolygon, so holes and overlaps follow the path's fill rule.
    void drawPath(const QPainterPath& path) override {
        const QList<QPolygonF> polygons = path.toSubpathPolygons(transform_);
        if (polygons.isEmpty()) return;
        if (brushState_.style() == Qt::NoBrush) {
            for (const QPolygonF& p : polygons)
                polyline(p);
            return;
        }
        selectTools(true);
        fillMode(path.fillRule());
        Record r(META_POLYPOLYGON);
        // Layout: the polygon count, then each polygon's point count, then all points as x, y
        // pairs; two triangles give 2, 3, 3 and twelve coordinates.
        r.w(qint32(polygons.size()));
        for (const QPolygonF& p : polygons)
            r.w(qint32(p.size()));
        for (const QPolygonF& p : polygons)
            for (const QPointF& pt : p)
                r.w(coord(pt.x())).w(coord(pt.y()));
        add(r);
    }

    // Points are mapped to device pixels first. Polyline mode draws only the outline; the other
    // modes fill with the matching fill rule and outline with the pen.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        QPolygonF poly;
        for (int i = 0; i < count; ++i)
            poly << transform_.map(points[i]);
        if (mode == PolylineMode) {
            polyline(poly);
            return;
        }
        selectTools(true);
        fillMode(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        add(points16(Record(META_POLYGON), poly));
    }

    // Each line becomes its own two-point polyline, which is drawn only when a pen is set.
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i)
            polyline(QPolygonF{transform_.map(lines[i].p1()), transform_.map(lines[i].p2())});
    }

    void drawRects(const QRectF* rects, int count) override {
        // A rotation, shear or perspective cannot be expressed by an axis-aligned rectangle
        // record, so such rectangles go to the base class, which draws them through the other
        // drawing calls.
        if (transform_.type() > QTransform::TxScale) {
            QPaintEngine::drawRects(rects, count);
            return;
        }
        selectTools(true);
        for (int i = 0; i < count; ++i) {
            // normalized swaps the edges that a negative scale has turned around, so left stays at
            // most right and top at most bottom.
            const QRectF r = transform_.mapRect(rects[i]).normalized();
            // The right and bottom edges lie outside a metafile rectangle: one pixel more.
            add(Record(META_RECTANGLE)
                    .w(coord(r.bottom() + 1))
                    .w(coord(r.right() + 1))
                    .w(coord(r.top()))
                    .w(coord(r.left())));
        }
    }

    // No ellipse record is written: the ellipse goes through drawPath, which flattens its curves
    // into a polygon.
    void drawEllipse(const QRectF& r) override {
        QPainterPath path;
        path.addEllipse(r);
        drawPath(path);
    }

    // The encoding is chosen before the font because the font's character set must match the
    // bytes. The text colour follows the pen colour and is written only when it changes.
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QString text = item.text();
        if (text.isEmpty()) return;
        quint8 charset = ANSI_CHARSET;
        const QByteArray bytes = encodeText(text, &charset);
        selectFont(item.font(), charset);
        if (textColor_ != penState_.color()) {
            textColor_ = penState_.color();
            add(Record(META_SETTEXTCOLOR).dw(colorRef(textColor_)));
        }
        const QPointF at = transform_.map(p);
        // The record holds the byte count, the bytes padded to whole words, then y before x of the
        // start point, which the earlier text-align record made the baseline.
        add(Record(META_TEXTOUT).w(qint32(bytes.size())).bytes(bytes).w(coord(at.y())).w(coord(at.x())));
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        // Converted to an image and drawn through drawImage, with automatic colour conversion.
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override {
        if (image.isNull()) return;
        // The picture is stored at the size it takes in the metafile: no larger than needed.
        const QRectF target = transform_.mapRect(r);
        QImage part = image.copy(sr.toAlignedRect());
        // The picture is shrunk to the target's size in device pixels but never enlarged, and is
        // at least 1x1. A 400x300 source drawn at 100x75 is stored at 100x75; drawn at 800x600 it
        // stays 400x300 and the record stretches it.
        const QSize want = target.size().toSize().expandedTo(QSize(1, 1));
        if (part.width() > want.width() || part.height() > want.height())
            part = part.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A picture with transparency is laid over white: the format has no alpha.
        QImage rgb(part.size(), QImage::Format_RGB888);
        rgb.fill(Qt::white);
        {
            QPainter over(&rgb);
            over.drawImage(0, 0, part);
        }
        // Each bitmap row is padded to a multiple of four bytes: 5 pixels take 15 bytes, padded to
        // 16.
        const int stride = (rgb.width() * 3 + 3) & ~3;
        // A 40-byte bitmap info header holding the header size, width, height, one plane, 24 bits
        // per pixel and the pixel data size; compression and the remaining fields stay zero.
        QByteArray dib(40, '\0');
        qToLittleEndian<quint32>(40, dib.data());
        qToLittleEndian<qint32>(rgb.width(), dib.data() + 4);
        qToLittleEndian<qint32>(rgb.height(), dib.data() + 8);
        qToLittleEndian<quint16>(1, dib.data() + 12);
        qToLittleEndian<quint16>(24, dib.data() + 14);
        qToLittleEndian<quint32>(quint32(stride * rgb.height()), dib.data() + 20);
        // Rows go in from the bottom up, as a positive height in the header requires, and each
        // pixel's bytes are swapped from red-green-blue order to blue-green-red.
        for (int y = rgb.height() - 1; y >= 0; --y) {
            const uchar* line = rgb.constScanLine(y);
            QByteArray row(stride, '\0');
            for (int x = 0; x < rgb.width(); ++x) {
                row[3 * x] = char(line[3 * x + 2]);
                row[3 * x + 1] = char(line[3 * x + 1]);
                row[3 * x + 2] = char(line[3 * x]);
            }
            dib += row;
        }
        // Parameters last first: raster operation, colour usage 0, source height and width, source
        // origin 0,0, then target height, width, top and left, and finally the bitmap itself.
        add(Record(META_STRETCHDIB)
                .dw(SRCCOPY)
                .w(0)
                .w(rgb.height())
                .w(rgb.width())
                .w(0)
                .w(0)
                .w(coord(target.height()))
                .w(coord(target.width()))
                .w(coord(target.top()))
                .w(coord(target.left()))
                .bytes(dib));
    }

  private:
    // Turns a region into a path so that the transform can map it the same way as a clip path.
    static QPainterPath regionPath(const QRegion& region) {
        QPainterPath path;
        path.addRegion(region);
        return path;
    }

    // Every record passes through here, so the size in words of the largest record, which the
    // metafile header needs, is always tracked.
    void add(const Record& r) {
        maxRecord_ = std::max(maxRecord_, r.sizeInWords());
        r.appendTo(records_);
    }

    Record points16(Record r, const QPolygonF& poly) {
        r.w(qint32(poly.size()));
        for (const QPointF& pt : poly)
            r.w(coord(pt.x())).w(coord(pt.y()));
        return r;
    }

    // A line of fewer than two points, or one drawn with no pen, writes nothing; the brush is left
    // alone because a polyline fills nothing.
    void polyline(const QPolygonF& poly) {
        if (poly.size() < 2 || penState_.style() == Qt::NoPen) return;
        selectTools(false);
        add(points16(Record(META_POLYLINE), poly));
    }

    // The fill mode is written only when it changes; 0 means unknown, as after a restore, and
    // forces the next mode to be written.
    void fillMode(Qt::FillRule rule) {
        const quint16 mode = rule == Qt::WindingFill ? WINDING : ALTERNATE;
        if (mode == fillMode_) return;
        fillMode_ = mode;
        add(Record(META_SETPOLYFILLMODE).w(mode));
    }

    // An object takes the lowest free slot of the object table.
    int createObject(const Record& r) {
        add(r);
        // The slot index is the handle that later records use. With slots in use, free and in use,
        // the new object gets 1; a full table grows by one. The slot count also sets the object
        // count in the header.
        auto it = std::find(slots_.begin(), slots_.end(), false);
        if (it == slots_.end()) {
            slots_.push_back(true);
            return int(slots_.size()) - 1;
        }
        *it = true;
        return int(it - slots_.begin());
    }

    // Frees the slot for the next object and sets the caller's handle to -1, so the same object is
    // not deleted twice.
    void deleteObject(int& handle) {
        add(Record(META_DELETEOBJECT).w(handle));
        slots_[size_t(handle)] = false;
        handle = -1;
    }

    // Selects a new object in place of *handle; the old one goes once nothing can select it again.
    void replaceObject(int* handle, const Record& create) {
        // The new object is created before the old one is deleted, so it takes a different slot
        // and the old object is never deleted while selected. Under a saved clip the restore would
        // select the old object again, so its deletion waits for dropClip.
        int old = *handle;
        *handle = createObject(create);
        add(Record(META_SELECTOBJECT).w(*handle));
        if (old < 0) return;
        if (clipSaved_)
            pendingDeletes_.push_back(old);
        else
            deleteObject(old);
    }

    // Pen and brush records are written only when marked dirty, so a run of drawings with one
    // state writes each of them once; the brush waits until a fill needs it.
    void selectTools(bool withBrush) {
        if (penDirty_) {
            penDirty_ = false;
            quint16 style = PS_SOLID;
            switch (penState_.style()) {
            case Qt::NoPen:
                style = PS_NULL;
                break;
            case Qt::DashLine:
                style = PS_DASH;
                break;
            case Qt::DotLine:
                style = PS_DOT;
                break;
            case Qt::DashDotLine:
                style = PS_DASHDOT;
                break;
            case Qt::DashDotDotLine:
                style = PS_DASHDOTDOT;
                break;
            default:
                break;
            }
            // A transparent pen colour, or a pen with no brush, draws nothing, so it becomes the
            // null style.
            if (penState_.color().alpha() == 0 || penState_.brush().style() == Qt::NoBrush) style = PS_NULL;
            // A non-cosmetic width scales with the transform's average linear scale: a 2x scale
            // has determinant 4, so a width of 0.5 becomes 1. Widths below one pixel are raised to
            // one.
            const double scale = penState_.isCosmetic() ? 1.0 : std::sqrt(std::abs(transform_.determinant()));
            const qint16 width = coord(std::max(1.0, penState_.widthF() * scale));
            replaceObject(
                &pen_, Record(META_CREATEPENINDIRECT).w(style).w(width).w(0).dw(colorRef(penState_.color())));
        }
        if (withBrush && brushDirty_) {
            brushDirty_ = false;
            QColor colour = brushState_.color();
            // A gradient is written as a solid brush of its first stop's colour, because only
            // solid and null brushes are written.
            if (const QGradient* g = brushState_.gradient(); g && !g->stops().isEmpty())
                colour = g->stops().first().second;
            const bool none = brushState_.style() == Qt::NoBrush || colour.alpha() == 0;
            replaceObject(
                &brush_,
                Record(META_CREATEBRUSHINDIRECT).w(none ? BS_NULL : BS_SOLID).dw(colorRef(colour)).w(0));
        }
    }

    void selectFont(const QFont& font, quint8 charset) {
        // A point size becomes pixels at 96 per inch, so 12 points give 16 pixels; the transform's
        // vertical scale then scales it. The height is written negative, which in this format asks
        // for the character height rather than the cell height.
        const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * Dpi / 72.0;
        const double scaleY = std::hypot(transform_.m21(), transform_.m22());
        const qint16 height = coord(-px * scaleY);
        // Counter-clockwise tenths of a degree, as the page shows it (y grows downwards).
        const qint16 escapement = coord(-std::atan2(transform_.m12(), transform_.m11()) * 1800.0 / M_PI);
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                                .arg(font.family())
                                .arg(height)
                                .arg(escapement)
                                .arg(font.weight())
                                .arg(font.italic())
                                .arg(charset);
        // The key covers everything the record depends on except underline and strike-out. A new
        // font is created only when the key changes; a dirty flag alone, with an unchanged key and
        // an existing font, just clears the flag.
        if (!fontDirty_ && key == fontKey_) return;
        fontDirty_ = false;
        if (key == fontKey_ && font_ >= 0) return;
        fontKey_ = key;
        // The face name takes at most 31 Latin-1 bytes and is padded with zeros to 32 bytes, so it
        // always ends in a zero byte.
        QByteArray face = font.family().toLatin1().left(31);
        face.append(32 - face.size(), '\0');
        Record r(META_CREATEFONTINDIRECT);
        // Height, width 0 for the default width, escapement and orientation both set to the text
        // angle, then weight.
        r.w(height).w(0).w(escapement).w(escapement).w(int(font.weight()));
        // Italic, underline, strike-out and character set, then output precision, clip precision,
        // quality and pitch, all left 0.
        r.bytes(QByteArray(1, char(font.italic() ? 1 : 0)) + char(font.underline() ? 1 : 0) +
                char(font.strikeOut() ? 1 : 0) + char(charset) + char(0) + char(0) + char(0) + char(0));
        r.bytes(face);
        replaceObject(&font_, r);
    }

    void setClip(bool clipped, const QRectF& rect) {
        // A clip rectangle can only narrow a saved state, so any change first restores the earlier
        // state and then saves and intersects afresh; an unchanged state writes nothing.
        if (clipped == clipSaved_ && (!clipped || rect == appliedClip_)) return;
        dropClip();
        if (!clipped) return;
        appliedClip_ = rect;
        add(Record(META_SAVEDC));
        clipSaved_ = true;
        add(Record(META_INTERSECTCLIPRECT)
                .w(coord(rect.bottom()))
                .w(coord(rect.right()))
                .w(coord(rect.top()))
                .w(coord(rect.left())));
    }

    // Restoring the saved state also restores its selections: select ours again, then delete what
    // was replaced while the clip was on.
    void dropClip() {
        if (!clipSaved_) return;
        add(Record(META_RESTOREDC).w(-1));
        clipSaved_ = false;
        for (int handle : {pen_, brush_, font_})
            if (handle >= 0) add(Record(META_SELECTOBJECT).w(handle));
        for (int handle : pendingDeletes_)
            deleteObject(handle);
        pendingDeletes_.clear();
        // The restore also brings back the fill mode and text colour of the saved state, so both
        // are marked unknown and are written again when next needed.
        fillMode_ = 0;
        textColor_ = QColor();
    }

    // The placeable header comes first and is not counted in the metafile's own size; the 9-word
    // metafile header follows, then the records in the order they were written.
    QByteArray buildFile() const {
        QByteArray out;
        auto put16 = [&out](quint16 v) {
            char b[2];
            qToLittleEndian<quint16>(v, b);
            out.append(b, 2);
        };
        auto put32 = [&out](quint32 v) {
            char b[4];
            qToLittleEndian<quint32>(v, b);
            out.append(b, 4);
        };
        // Placeable header: key, handle, bounding box, units per inch, reserved, checksum.
        put32(0x9AC6CDD7u);
        put16(0);
        put16(0);
        put16(0);
        put16(quint16(size_.width()));
        put16(quint16(size_.height()));
        put16(Dpi);
        put32(0);
        quint16 sum = 0;
        // The checksum is the XOR of the ten 16-bit words written before it.
        for (int i = 0; i < 20; i += 2)
            sum ^= qFromLittleEndian<quint16>(out.constData() + i);
        put16(sum);
        // Metafile header: memory metafile, 9 words, version 3.0, size in words, objects, largest record.
        put16(1);
        put16(9);
        put16(0x0300);
        // Total size in words: the 9 header words plus the records, whose byte count is always
        // even.
        put32(quint32(9 + records_.size() / 2));
        // Object table size: the most slots ever in use at once, and at least 1.
        put16(quint16(std::max<size_t>(slots_.size(), 1)));
        put32(maxRecord_);
        put16(0);
        return out + records_;
    }

    QSize size_;
    QByteArray records_;
    std::vector<bool> slots_;
    std::vector<int> pendingDeletes_;
    quint32 maxRecord_ = 0;
    int pen_ = -1, brush_ = -1, font_ = -1;
    bool penDirty_ = true, brushDirty_ = true, fontDirty_ = true;
    bool clipSaved_ = false;
    bool hasClip_ = false;
    bool clipEnabled_ = false;
    QRectF clipRect_;
    QRectF appliedClip_;
    QString fontKey_;
    quint16 fillMode_ = 0;
    QColor textColor_;
    QPen penState_;
    QBrush brushState_;
    QTransform transform_;
};

// The size is raised to at least 1x1, and the engine receives that adjusted size because size_ is
// declared before engine_ and so is set first.
WmfPaintDevice::WmfPaintDevice(const QSize& size)
    : size_(size.expandedTo(QSize(1, 1))), engine_(std::make_unique<WmfPaintEngine>(size_)) {}

WmfPaintDevice::~WmfPaintDevice() = default;

QPaintEngine* WmfPaintDevice::paintEngine() const {
    return engine_.get();
}

QByteArray WmfPaintDevice::data() const {
    return engine_->file;
}

// Writes the result of the last end, which is empty if no painting has ended yet.
bool WmfPaintDevice::save(const QString& path, QString* error) const {
    return WriteWhole(path, engine_->file, error);
}

int WmfPaintDevice::metric(PaintDeviceMetric m) const {
    switch (m) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        // Millimetres at 96 per inch, truncated: 960 pixels give 254 and 96 give 25.
        return size_.width() * 254 / (Dpi * 10);
    case PdmHeightMM:
        return size_.height() * 254 / (Dpi * 10);
    case PdmNumColors:
        return 0x7FFFFFFF;
    case PdmDepth:
        return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return Dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return 0;
    }
}
