// A drawing surface that keeps its font, font colour and brush between paintings, and draws
// text with the DT_ flags of the layouts' text output. It draws only while a painter is bound.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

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

    const QFont& font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& color) { m_fontColor = color; }
    QColor brushColor() const { return m_brushColor; }
    void setBrushColor(const QColor& color) { m_brushColor = color; }
    BrushStyle brushStyle() const { return m_brushStyle; }
    void setBrushStyle(BrushStyle style) { m_brushStyle = style; }

    // The painter bound now, or null outside a painting.
    QPainter* painter() const { return m_painter; }

    // Metrics of the font the canvas holds now.
    TextMetrics textMetrics() const;

    // Fills `rect` with the brush colour (a clear brush fills nothing).
    void fillRect(const QRect& rect);

    // Draws `text` into `rect` by `flags`, clipped to `rect`, and returns the height of the text.
    // With dt::CalcRect nothing is drawn and `rect` receives the text's extent.
    int drawText(const QString& text, QRect& rect, unsigned flags);

private:
    QFont m_font;
    QColor m_fontColor = Qt::black;
    QColor m_brushColor = Qt::white;
    BrushStyle m_brushStyle = BrushStyle::Solid;
    QPainter* m_painter = nullptr;
};

} // namespace platform
