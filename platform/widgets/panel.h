// The bevelled panel: outer bevel, border, inner bevel, an interior in its colour and a caption.
// Its plain painting gives its canvas the panel's font, which subclasses may rely on.
#pragma once

#include "platform/widgets/canvas.h"
#include "platform/widgets/caption_control.h"

#include <QWidget>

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

protected:
    // The plain panel: bevels, border, interior and caption; sets the canvas's font.
    void paint(Canvas& canvas) override;

private:
    Bevel m_bevelOuter = BevelRaised;
    Bevel m_bevelInner = BevelNone;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
};

} // namespace platform
