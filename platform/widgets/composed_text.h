// A caption's area written straight into its window's picture from pictures of its glyphs, and
// shown by handing the window system that area alone: a readout's new numbers without a painter.
// The glyph pictures are painted once per look (font, colours, scale, place) by QPainter, where
// and as the control's own painting would paint them, so what is composed equals what the
// control paints, pixel for pixel; where that cannot be promised, nothing is composed and the
// control paints as usual.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QObject>
#include <QRegion>

class QWidget;

namespace platform {

// What a caption control's painting draws in its text area: the area filled in one colour and
// one line of text, clipped to the area.
struct CaptionContent {
    QRect area; // in the control's coordinates
    QColor background;
    QString text;
    QFont font;
    QColor pen;
    unsigned flags = 0; // the DT_ flags of the text

    friend bool operator==(const CaptionContent&, const CaptionContent&) = default;
};

class ComposedText {
public:
    // Writes `content` into the picture of `control`'s window as the control's painting would and
    // shows it. Returns false, having written nothing the control's painting would not write,
    // where it cannot: the control not wholly in view, no window picture in memory, a scale whose
    // pixel positions are not exact in binary, a text the glyphs cannot be copied for (not a plain
    // line, glyphs whose ink shares a column); the caller repaints the control then.
    bool compose(QWidget& control, const CaptionContent& content);

    // Lets the glyph pictures go.
    void clear();

    // Forgets what the last composition left in the window's picture, so that the next one
    // writes the whole area: the control's painting has painted it since.
    void forgetShown() { m_shown.reset(); }

private:
    // What the glyph pictures depend on: the content's look and the place of its area.
    struct Look {
        QFont font;
        QColor pen;
        QColor background;
        QRect area;
        unsigned flags = 0;
        QPoint offset; // the control's place in its window
        qreal ratio = 1;
        QImage::Format format = QImage::Format_Invalid;

        friend bool operator==(const Look&, const Look&) = default;
    };
    // One glyph as painted at one position within a pixel: the columns its ink touches, from
    // `left` device pixels right of the pixel its pen stands in, over the rows text can show in.
    struct GlyphPicture {
        int left = 0;
        QImage columns;
    };
    // The device pixels of the window that the control's painting fills with the background, and
    // those its text shows in (the clip), learnt from QPainter itself.
    struct Geometry {
        QRect fill;
        QRect text;
        QImage ground; // one row of the fill, in the window picture's format
    };

    // Learns the geometry of `look` into a new face, the first of m_faces.
    bool learnLook(const Look& look);
    // Writes the content's fill and glyphs into `target`, the window's picture, where they differ
    // from what the last composition left there, and gives the device pixels written in
    // `changed`; false, having written nothing, where the glyphs cannot be copied.
    bool write(QImage& target, const CaptionContent& content, QRect& changed);
    // One glyph of a line as laid out: its index, its position from the line's origin, where its
    // pen falls in the window's device pixels.
    struct Pen {
        quint32 glyph = 0;
        QPointF position;
        int pixel = 0;  // the device column the pen stands in
        int within = 0; // the pen's place in that column, in 1/512 pixel
    };
    // `pens` painted as the control's painting paints them, on the background, in a picture of
    // the text rows around the first pen; its columns start `left` device columns right of the
    // first pen's pixel.
    struct Painted {
        QImage image;
        int left = 0;
    };
    Painted paint(std::initializer_list<Pen> pens, const QPointF& origin) const;
    const GlyphPicture& glyph(const Pen& pen, const QPointF& origin);
    // The columns from `from` to `to` (device columns right of `first`'s pixel) of two glyphs
    // painted one after the other: where their ink shares columns, the painter blends the second
    // over the first.
    const GlyphPicture& pair(const Pen& first, const Pen& second, int from, int to,
                             const QPointF& origin);
    QImage scratch(const QRect& pixels) const;

    // By both glyphs, both places in their pixels and the columns between their pens.
    struct PairKey {
        quint32 first, second;
        int firstWithin, secondWithin, distance;
        friend bool operator==(const PairKey&, const PairKey&) = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& key) const noexcept
        {
            return (size_t(key.first) * 1000003u) ^ (size_t(key.second) * 7919u)
                   ^ (size_t(key.firstWithin) << 20) ^ (size_t(key.secondWithin) << 8)
                   ^ size_t(key.distance);
        }
    };
    // One look with what was learnt and painted for it.
    struct Face {
        Look look;
        Geometry geometry;
        QRawFont raw;
        // By glyph index and the pen's position within its device pixel, in 1/512 pixel; node
        // maps, so that a picture stays where it is while others are added.
        std::unordered_map<quint64, GlyphPicture> glyphs;
        std::unordered_map<PairKey, GlyphPicture, PairHash> pairs;
    };
    // The looks met last, the latest first: a change panel turns red and back, a number takes
    // the smaller size and gives it up again.
    static constexpr std::size_t kFaces = 3;
    std::vector<std::unique_ptr<Face>> m_faces;
    Face* m_face = nullptr; // the face of the composition under way
    // A glyph's or a pair's picture at its first device column.
    struct Piece {
        int left = 0;
        const GlyphPicture* picture = nullptr;
        friend bool operator==(const Piece&, const Piece&) = default;
    };
    // What the last composition left in the window's picture, while nothing else has painted
    // there since.
    struct Shown {
        const Face* face = nullptr;
        std::vector<Piece> pieces;
    };
    std::optional<Shown> m_shown;
};

// While one lives, the compositions into its window's picture are handed to the window system
// together, once, as it ends: a readout's captions go in one go. It lives on the stack, for one
// handler, as a child of the window.
class ComposedFlush : public QObject {
    Q_OBJECT

public:
    explicit ComposedFlush(QWidget& window);
    ~ComposedFlush() override;
    ComposedFlush(const ComposedFlush&) = delete;
    ComposedFlush& operator=(const ComposedFlush&) = delete;

    void add(const QRect& rect);

private:
    QWidget& m_window;
    QRegion m_region;
};

} // namespace platform
