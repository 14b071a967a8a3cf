// The bevelled panel: outer bevel, border, inner bevel, an interior in its colour and a caption.
// Its plain painting gives its canvas the panel's font, which subclasses may rely on. A change of
// caption or colour repaints only what it changes: the interior (and the border, in the colour),
// never the bevels. A caption too wide for the interior is drawn in a smaller size of the font.
#pragma once

#include "platform/widgets/canvas.h"
#include "platform/widgets/caption_control.h"
#include "platform/widgets/fonts.h"

#include <QFont>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <optional>

namespace platform {

class Panel : public CaptionControl {
    Q_OBJECT
    Q_PROPERTY(Bevel bevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(Bevel bevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(int bevelWidth READ bevelWidth WRITE setBevelWidth)
    Q_PROPERTY(int borderWidth READ borderWidth WRITE setBorderWidth)

public:
    enum Bevel { BevelNone, BevelLowered, BevelRaised };
    Q_ENUM(Bevel)

    explicit Panel(QWidget* parent = nullptr);

    Bevel bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(Bevel bevel);
    Bevel bevelInner() const { return m_bevelInner; }
    void setBevelInner(Bevel bevel);
    int bevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int width);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);

    // Asks for `rect` to be repainted later without erasing it first: the panel paints opaquely,
    // so what lies outside the painted pixels keeps what it showed.
    void invalidateRect(const Rect& rect);

    // The rectangle inside the bevels and the border, where the caption is drawn.
    QRect interior() const { return rings().interior; }

    // The font the caption is drawn in: the panel's font, or where the caption would not fit the
    // interior in it, the largest smaller size of it in which it does.
    QFont captionFont() const;

protected:
    // The plain panel: bevels, border, interior and caption; sets the canvas's font.
    void paint(Canvas& canvas) override;
    QRegion captionArea() const override { return interior(); }
    // The interior and the border: the bevels take their colours from the palette.
    QRegion colorArea() const override;
    // The interior in the panel's colour and the caption in its caption font; a subclass that
    // paints otherwise gives nothing unless it says so itself.
    std::optional<CaptionContent> captionContent() const override;

private:
    // The rectangles left inside each ring, from the edge inwards.
    struct Rings {
        QRect insideOuter;  // inside the outer bevel: the border's outer edge
        QRect insideBorder; // inside the border: the inner bevel's outer edge
        QRect interior;     // inside the inner bevel
    };
    Rings rings() const;
    // What the plain painting draws inside the bevels.
    CaptionContent interiorContent() const;

    // The last caption font worked out, with what it was worked out from.
    struct FittedFont {
        QString caption;
        QFont font;
        int width = 0;
        Qt::Alignment alignment;
        QFont fitted;
    };
    mutable std::optional<FittedFont> m_fitted;
    // Measures captions in the panel's font quickly.
    mutable LineMeasure m_measure;

    Bevel m_bevelOuter = BevelRaised;
    Bevel m_bevelInner = BevelNone;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
};

} // namespace platform
