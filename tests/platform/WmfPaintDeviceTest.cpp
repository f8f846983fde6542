// The metafile paint device: the file's structure and object bookkeeping checked record by
// record, and what libwmf's wmf2svg reads back from it.
#include "WmfPaintDevice.h"
#include "TextFile.h"

#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace {
using PaintFn = std::function<void(QPainter&)>;

// The painter is ended before data() is read, because checkedRecords expects a complete file
// ending in its end record.
QByteArray paintWmf(const QSize& size, const PaintFn& paint) {
    WmfPaintDevice device(size);
    QPainter painter(&device);
    paint(painter);
    painter.end();
    return device.data();
}

// One metafile record: its size in 16-bit words including the 6 bytes of size and function, its
// function number, and the parameter bytes that follow.
struct Rec {
    quint32 words;
    quint16 function;
    QByteArray params;
    // Returns parameter word i as a signed little-endian 16-bit value; it does not check that i
    // lies inside params.
    qint16 param(int i) const { return qFromLittleEndian<qint16>(params.constData() + 2 * i); }
};

quint16 u16(const QByteArray& b, int at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray& b, int at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Walks the file and checks what every reader relies on; returns the records.
std::vector<Rec> checkedRecords(const QByteArray& file) {
    std::vector<Rec> recs;
    EXPECT_GE(file.size(), 22 + 18 + 6);
    // The smallest file is 46 bytes: a 22-byte placeable header, an 18-byte standard header and a
    // 6-byte end record. Anything shorter is not parsed further.
    if (file.size() < 46) return recs;
    EXPECT_EQ(u32(file, 0), 0x9AC6CDD7u);
    quint16 sum = 0;
    // The checksum is the XOR of the placeable header's first ten 16-bit words.
    for (int i = 0; i < 20; i += 2)
        sum ^= u16(file, i);
    EXPECT_EQ(u16(file, 20), sum) << "placeable header checksum";
    const int h = 22;
    EXPECT_EQ(u16(file, h), 1);
    EXPECT_EQ(u16(file, h + 2), 9);
    EXPECT_EQ(u16(file, h + 4), 0x0300);
    // The header gives the size in words of everything after the placeable header, so doubling it
    // must give exactly the remaining byte count.
    EXPECT_EQ(qint64(u32(file, h + 6)) * 2, file.size() - h) << "size in words";
    const int objects = u16(file, h + 10);
    const quint32 maxRecord = u32(file, h + 12);

    quint32 largest = 0;
    int at = h + 18;
    while (at < file.size()) {
        const quint32 words = u32(file, at);
        // A record needs at least 3 words for its size and function, and it must not run past the
        // end of the file.
        if (words < 3 || at + qint64(words) * 2 > file.size()) {
            ADD_FAILURE() << "record at " << at << " runs past the end";
            break;
        }
        // The parameters are the record's bytes after the 6-byte size and function.
        recs.push_back({words, u16(file, at + 4), file.mid(at + 6, int(words) * 2 - 6)});
        largest = std::max(largest, words);
        at += int(words) * 2;
        // Function 0 is the end record; stopping there lets the next check catch any bytes after
        // it.
        if (recs.back().function == 0) break;
    }
    EXPECT_EQ(at, file.size()) << "the end record ends the file";
    EXPECT_TRUE(!recs.empty() && recs.back().function == 0 && recs.back().words == 3);
    // The header's maximum record size must equal the largest record found, in words.
    EXPECT_EQ(largest, maxRecord);

    // Object table: a new object takes the lowest free slot; only live objects are selected or
    // deleted; a selected object is not deleted; a restore finds its objects alive; none is left.
    std::vector<bool> live;
    std::map<int, int> selected; // kind -> slot
    std::map<int, int> kindOf;   // slot -> kind
    std::vector<std::map<int, int>> saved;
    // A slot is live only if it lies inside the table and has not been deleted.
    auto isLive = [&](int i) { return i >= 0 && i < int(live.size()) && live[size_t(i)]; };
    for (const Rec& r : recs) {
        switch (r.function) {
        case 0x02FA:
        case 0x02FB:
        // Any of these three kinds creates an object in the lowest free slot, and the table grows
        // only when every slot is taken. For example, after slots 0 and 1 are created and 0 is
        // deleted, the next object goes into 0.
        case 0x02FC: {
            size_t slot = 0;
            while (slot < live.size() && live[slot])
                ++slot;
            if (slot == live.size()) live.push_back(false);
            live[slot] = true;
            kindOf[int(slot)] = r.function;
            break;
        }
        case 0x012D:
            EXPECT_TRUE(isLive(r.param(0))) << "select " << r.param(0);
            // Selecting records the slot as current for its kind, so a later object of the same
            // kind replaces it.
            selected[kindOf[r.param(0)]] = r.param(0);
            break;
        case 0x01F0: {
            const int i = r.param(0);
            EXPECT_TRUE(isLive(i)) << "delete " << i;
            // Deleting an object that some saved state still selects is an error, because a
            // restore would bring back a dead object.
            for (const auto& state : saved)
                EXPECT_NE(state.at(kindOf[i]), i) << "deleting an object a saved state selects";
            if (isLive(i)) live[size_t(i)] = false;
            break;
        }
        case 0x0325: // polyline: the pen
        case 0x0324: // polygon, polypolygon, rectangle: pen and brush
        case 0x0538:
        case 0x041B:
        case 0x0521: // text: the font
            for (int kind : {0x02FA, 0x02FC, 0x02FB}) {
                // The pen kind is needed by every drawing except text. The brush kind is needed by
                // all drawings except text and polyline. The font kind is needed only by text.
                const bool uses = kind == 0x02FA   ? r.function != 0x0521
                                  : kind == 0x02FC ? r.function != 0x0521 && r.function != 0x0325
                                                   : r.function == 0x0521;
                if (uses) {
                    EXPECT_TRUE(selected.count(kind) && isLive(selected[kind])) << "drawn with a dead object";
                }
            }
            break;
        case 0x001E: {
            std::map<int, int> s = selected;
            for (int kind : {0x02FA, 0x02FB, 0x02FC})
                if (!s.count(kind)) s[kind] = -1;
            saved.push_back(s);
            break;
        }
        case 0x0127:
            EXPECT_FALSE(saved.empty()) << "restore without save";
            if (!saved.empty()) {
                // A restore brings back the selections of the most recent save.
                selected = saved.back();
                saved.pop_back();
            }
            break;
        default:
            break;
        }
    }
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(std::count(live.begin(), live.end(), true), 0) << "objects left at the end";
    // The header's object count must be at least the size the slot table reached.
    EXPECT_GE(objects, int(live.size()));
    return recs;
}

QString toSvg(const QByteArray& wmf) {
    QTemporaryDir dir;
    QFile f(dir.filePath("a.wmf"));
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(wmf);
    f.close();
    QProcess p;
    p.start("wmf2svg",
            {"--maxwidth=4000", "--maxheight=4000", "-o", dir.filePath("a.svg"), dir.filePath("a.wmf")});
    // A timeout after 30 seconds or a non-zero exit gives this marker, which callers can tell
    // apart from an empty result.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<wmf2svg failed>");
    QFile svg(dir.filePath("a.svg"));
    return svg.open(QIODevice::ReadOnly) ? QString::fromLatin1(svg.readAll()) : QString();
}

// The numbers in the first element of the SVG that matches pattern.
QList<double> numbersOf(const QString& svg, const QString& pattern) {
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(svg);
    QList<double> out;
    if (!m.hasMatch()) return out;
    // Numbers may have a minus sign and a decimal fraction, but no exponent.
    QRegularExpressionMatchIterator it = QRegularExpression("-?\\d+(\\.\\d+)?").globalMatch(m.captured(1));
    while (it.hasNext())
        out << it.next().captured(0).toDouble();
    return out;
}

// Sizes must match before values are compared; the ASSERT ends only this helper, not the calling
// test.
void expectNear(const QList<double>& got, const QList<double>& want, double tolerance, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (int i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << what << " #" << i;
}
} // namespace

TEST(WmfPaintDevice, FileStructureAndObjectsHoldUnderManyStateChanges) {
    QImage translucent(20, 10, QImage::Format_ARGB32);
    translucent.fill(QColor(0, 0, 255, 100));
    // Across six rounds the pen colour, width and style change, the brush switches between yellow
    // and none, and the clip is dropped whenever i is a multiple of 3. This forces many object
    // creations, deletions, saves and restores.
    const QByteArray file = paintWmf(QSize(500, 400), [&](QPainter& p) {
        for (int i = 0; i < 6; ++i) {
            p.setPen(QPen(QColor::fromHsv(i * 50, 200, 200), i, Qt::PenStyle(1 + i % 5)));
            p.setBrush(i % 2 ? QBrush(Qt::yellow) : QBrush(Qt::NoBrush));
            p.setClipRect(QRect(i * 10, 0, 200, 200), i % 3 ? Qt::ReplaceClip : Qt::NoClip);
            p.drawRect(10 + i, 10, 50, 40);
            p.drawEllipse(QPointF(200, 200), 30 + i, 20);
            p.setFont(QFont("DejaVu Sans", 8 + i, i % 2 ? QFont::Bold : QFont::Normal));
            p.drawText(20, 300 + i * 10, QStringLiteral("Text %1").arg(i));
        }
        QPainterPath curve;
        curve.moveTo(0, 0);
        curve.cubicTo(100, 0, 100, 100, 200, 100);
        p.setClipping(false);
        p.drawPath(curve);
        p.drawImage(QRectF(300, 300, 40, 20), translucent);
        p.drawPixmap(QRect(0, 380, 10, 10), QPixmap::fromImage(translucent));
    });
    const std::vector<Rec> recs = checkedRecords(file);
    int texts = 0, pictures = 0;
    for (const Rec& r : recs) {
        texts += r.function == 0x0521;
        // Both drawImage and drawPixmap must each yield one picture record.
        pictures += r.function == 0x0F43;
    }
    EXPECT_EQ(texts, 6);
    EXPECT_EQ(pictures, 2);
    // Only a successful conversion is required here; the SVG content itself is not checked.
    EXPECT_NE(toSvg(file), "<wmf2svg failed>");
}

TEST(WmfPaintDevice, ShapesAndTextReadBackThroughLibwmf) {
    struct Case {
        const char* name;
        PaintFn paint;
        QString element; // a pattern whose first group holds the numbers compared
        QList<double> numbers;
        QString style; // a pattern that must match in the element's line
    };
    const Case cases[] = {
        {"filled rectangle",
         [](QPainter& p) {
             p.setPen(QPen(Qt::blue, 1));
             p.setBrush(Qt::red);
             p.drawRect(QRectF(10, 20, 100, 50));
         },
         R"re(<rect (x="[^"]+" y="[^"]+" width="[^"]+" height="[^"]+"))re",
         {10, 20, 101, 51},
         "fill:red"},
        {"polyline",
         [](QPainter& p) {
             p.setPen(QPen(Qt::darkGreen, 2));
             const QPointF pts[] = {{10, 10}, {200, 50}, {300, 250}};
             p.drawPolyline(pts, 3);
         },
         R"re(<polyline points="([^"]+)")re",
         {10, 10, 200, 50, 300, 250},
         "stroke:"},
        {"translated line",
         [](QPainter& p) {
             p.setPen(Qt::black);
             p.translate(100, 50);
             p.drawLine(QPointF(0, 0), QPointF(50, 100));
         },
         R"re(<polyline points="([^"]+)")re",
         {100, 50, 150, 150},
         "stroke:black"},
        {"text on its baseline",
         [](QPainter& p) {
             p.setPen(Qt::black);
             p.setFont(QFont("DejaVu Sans", 12));
             p.drawText(QPointF(50, 150), "Hello 42");
         },
         R"re(<text [^>]*transform="matrix\(([^)]+)\)"\s*>Hello 42<)re",
         {1, 0, 0, 1, 50, 150},
         "font-size:1[56]\\."},
        {"text turned upwards",
         [](QPainter& p) {
             p.setPen(Qt::black);
             p.translate(40, 300);
             p.rotate(-90);
             p.drawText(QPointF(0, 0), "Up");
         },
         R"re(<text [^>]*transform="matrix\(([^)]+)\)"\s*>Up<)re",
         {0, -1, 1, 0, 40, 300},
         ""},
    };
    for (const Case& c : cases) {
        const QByteArray wmf = paintWmf(QSize(400, 300), [&](QPainter& p) {
            // A frame of the whole picture keeps libwmf's scale at 1.
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(0, 0, 400, 300);
            c.paint(p);
        });
        checkedRecords(wmf);
        const QString svg = toSvg(wmf);
        // Every number may differ by up to 1.5 units from the expected value.
        expectNear(numbersOf(svg, c.element), c.numbers, 1.5, c.name);
        const QRegularExpressionMatch m = QRegularExpression(c.element).match(svg);
        if (m.hasMatch() && !c.style.isEmpty()) {
            // The style pattern is looked for only in the 600 characters starting at the matched
            // element.
            const QString rest = svg.mid(m.capturedStart(), 600);
            EXPECT_TRUE(rest.contains(QRegularExpression(c.style))) << c.name << "\n" << rest.toStdString();
        }
    }
}

TEST(WmfPaintDevice, PersianTextIsWrittenInTheArabicCodePage) {
    // The Persian yeh has no place in the code page: it is written as the Arabic one.
    const QString text = QStringLiteral("رطوبت یک");
    const QByteArray wmf = paintWmf(QSize(300, 100), [&](QPainter& p) { p.drawText(QPointF(10, 50), text); });
    const std::vector<Rec> recs = checkedRecords(wmf);
    QByteArray bytes;
    int charset = -1;
    for (const Rec& r : recs) {
        // The font record's code page byte comes after five 16-bit fields and three single bytes,
        // at byte 13 of the parameters.
        if (r.function == 0x02FB) charset = quint8(r.params[5 * 2 + 3]);
        // A text record starts with its byte count, followed by the string's bytes.
        if (r.function == 0x0521) bytes += r.params.mid(2, r.param(0));
    }
    EXPECT_EQ(charset, 178);
    EXPECT_EQ(DecodeText(bytes), QStringLiteral("رطوبت يک"));
}

TEST(WmfPaintDevice, SaveWritesTheFileOrSaysWhyNot) {
    QTemporaryDir dir;
    WmfPaintDevice device(QSize(10, 10));
    {
        QPainter p(&device);
        p.drawLine(0, 0, 9, 9);
    }
    QString error;
    EXPECT_TRUE(device.save(dir.filePath("a.wmf"), &error));
    QFile f(dir.filePath("a.wmf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), device.data());
    // Saving into a folder that does not exist fails and fills in the error text.
    EXPECT_FALSE(device.save(dir.filePath("missing/a.wmf"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(WmfPaintDevice, ClipRectanglesFollowThePainter) {
    struct Case {
        const char* name;
        PaintFn paint;
        QList<QRect> clips; // the clip rectangle in force at each drawing, empty for none
    };
    const Case cases[] = {
        {"translated clip",
         [](QPainter& p) {
             p.translate(100, 50);
             p.setClipRect(0, 0, 50, 40);
             p.drawLine(0, 0, 300, 300);
         },
         {QRect(100, 50, 50, 40)}},
        {"intersected, switched off and on again",
         [](QPainter& p) {
             p.setClipRect(10, 10, 100, 100);
             p.setClipRect(50, 0, 100, 30, Qt::IntersectClip);
             p.drawLine(0, 0, 9, 9);
             p.setClipping(false);
             p.drawLine(0, 0, 9, 9);
             p.setClipping(true);
             p.drawLine(0, 0, 9, 9);
         },
         {QRect(50, 10, 60, 20), QRect(), QRect(50, 10, 60, 20)}},
        {"clip removed",
         [](QPainter& p) {
             p.setClipRect(1, 2, 3, 4);
             p.drawLine(0, 0, 9, 9);
             p.setClipRect(QRect(), Qt::NoClip);
             p.drawLine(0, 0, 9, 9);
         },
         {QRect(1, 2, 3, 4), QRect()}},
    };
    for (const Case& c : cases) {
        const std::vector<Rec> recs = checkedRecords(paintWmf(QSize(400, 300), c.paint));
        QList<QRect> seen;
        QList<QRect> stack;
        QRect current;
        for (const Rec& r : recs) {
            // A save pushes the clip in force, and a restore pops it, so a clip set inside a saved
            // state ends at its restore.
            if (r.function == 0x001E) stack << current;
            if (r.function == 0x0127 && !stack.isEmpty()) current = stack.takeLast();
            if (r.function == 0x0416)
                current = QRect(QPoint(r.param(3), r.param(2)), QPoint(r.param(1) - 1, r.param(0) - 1));
            // Each line is written as a polyline record, which samples the clip in force at that
            // drawing.
            if (r.function == 0x0325) seen << current;
        }
        EXPECT_EQ(seen, c.clips) << c.name;
    }
}
