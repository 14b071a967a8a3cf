// A drawing surface that keeps its font, font colour and brush between paintings, and draws
// text with the DT_ flags of the layouts' text output; also the off-screen picture and its block
// copy.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QPainter;

namespace platform {

namespace dt {
inline constexpr unsigned Left = 0x0000;
inline constexpr unsigned Center = 0x0001;
inline constexpr unsigned Right = 0x0002;
inline constexpr unsigned VCenter = 0x0004;
inline constexpr unsigned WordBreak = 0x0010;
inline constexpr unsigned SingleLine = 0x0020;
inline constexpr unsigned ExpandTabs = 0x0040;
inline constexpr unsigned CalcRect = 0x0400;
inline constexpr unsigned NoPrefix = 0x0800;
} // namespace dt

// The DT_ alignment flag for a control's horizontal alignment: right, centred, else left.
unsigned alignmentFlag(Qt::Alignment alignment);

// The layouts' rectangle: four 16-bit coordinates, right and bottom exclusive. Coordinates that
// are given or shifted beyond 16 bits wrap, as the layouts' arithmetic does.
struct Rect {
    qint16 left = 0;
    qint16 top = 0;
    qint16 right = 0;
    qint16 bottom = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

Rect makeRect(int left, int top, int right, int bottom);
QRect toQRect(const Rect& rect);
Rect toRect(const QRect& rect);
// Shifts `rect` by (dx, dy).
void offsetRect(Rect& rect, int dx, int dy);

struct TextMetrics {
    int height = 0;          // ascent + descent
    int internalLeading = 0; // room for accents inside `height`
};

class Canvas {
public:
    enum class BrushStyle { Solid, Clear };

    // Binds a painter for the length of one painting; the canvas's state outlives it.
    class Binding {
    public:
        Binding(Canvas& canvas, QPainter& painter);
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

    private:
        Canvas& m_canvas;
        QPainter* m_previous;
    };

    Canvas();

    // The font a canvas holds until someone gives it another.
    static QFont defaultFont();

    const QFont& font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    void setFontColor(const QColor& color) { m_fontColor = color; }
    void setBrushColor(const QColor& color) { m_brushColor = color; }
    void setBrushStyle(BrushStyle style) { m_brushStyle = style; }

    // The painter bound now, or null outside a painting.
    QPainter* painter() const { return m_painter; }

    // Metrics of the font the canvas holds now.
    TextMetrics textMetrics() const;

    // Fills `rect` with the brush colour (a clear brush fills nothing).
    void fillRect(const QRect& rect);

    // Draws `text` into `rect` by `flags`, clipped to `rect`, and returns the height of the text;
    // an empty text counts as one line. With dt::CalcRect nothing is drawn and `rect` receives
    // the text's extent. Returns 0 when there is nothing to draw on (no painting under way, or a
    // picture that could not be made).
    int drawText(const QString& text, QRect& rect, unsigned flags);
    int drawText(const QString& text, Rect& rect, unsigned flags);

    // Copies the block of `width` x `height` pixels at (sx, sy) of the picture `source` belongs to
    // onto this canvas at (x, y), pixel for pixel. Only the part of the block that lies inside the
    // source picture is copied; returns the destination area written (empty if none).
    QRect copyRect(int x, int y, int width, int height, const Canvas& source, int sx, int sy);

private:
    friend class Bitmap;

    // Runs `draw` with the bound painter, or with one on the canvas's own picture.
    bool withPainter(const std::function<void(QPainter&)>& draw);
    // Draws a plain single line as a run of glyphs, without laying it out as formatted text, at
    // the place and with the pixels Qt's formatted text gives it; returns the height drawn, or
    // nothing (and draws nothing) when the text or the font needs Qt's formatted text.
    std::optional<int> drawPlainLine(QPainter& painter, const QString& text, const QRect& rect,
                                     unsigned flags);

    QFont m_font = defaultFont();
    QColor m_fontColor = Qt::black;
    QColor m_brushColor = Qt::white;
    BrushStyle m_brushStyle = BrushStyle::Solid;
    QPainter* m_painter = nullptr;
    QImage* m_image = nullptr; // the picture of a Bitmap's canvas
    // The glyphs of m_font, made when a plain line is first drawn in it.
    QRawFont m_rawFont;
    std::optional<QFont> m_rawFontOf; // the font m_rawFont was made from, if any yet
};

// An off-screen picture in the display's format with its own canvas. Setting a size makes a new
// picture, filled white; a size that cannot be made (zero, negative, out of memory) leaves none.
class Bitmap {
public:
    Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Device pixels per pixel of the picture, so that it stays crisp on a high-DPI screen; sizes
    // and coordinates stay in pixels of the layout.
    qreal devicePixelRatio() const { return m_ratio; }
    void setDevicePixelRatio(qreal ratio);

    int width() const { return m_width; }
    void setWidth(int width);
    int height() const { return m_height; }
    void setHeight(int height);

    // Whether no picture exists (no size set yet, or it could not be made).
    bool isNull() const { return m_image.isNull(); }
    const QImage& image() const { return m_image; }

    Canvas& canvas() { return m_canvas; }
    const Canvas& canvas() const { return m_canvas; }

private:
    void remake();

    qreal m_ratio = 1.0;
    int m_width = 0;
    int m_height = 0;
    QImage m_image;
    Canvas m_canvas;
};

} // namespace platform
