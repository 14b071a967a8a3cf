// The bevelled panel: outer bevel, border, inner bevel, an interior in its colour and a caption.
// Its plain painting gives its canvas the panel's font, which subclasses may rely on.
#pragma once

#include "platform/widgets/canvas.h"
#include "platform/widgets/color.h"
#include "platform/widgets/fonts.h"

#include <QString>
#include <QWidget>

namespace platform {

class Panel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(Bevel bevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(Bevel bevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(int bevelWidth READ bevelWidth WRITE setBevelWidth)
    Q_PROPERTY(int borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(int color READ color WRITE setColor)
    Q_PROPERTY(int fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(bool fontBold READ fontBold WRITE setFontBold)

public:
    enum Bevel { BevelNone, BevelLowered, BevelRaised };
    Q_ENUM(Bevel)

    explicit Panel(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    Bevel bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(Bevel bevel);
    Bevel bevelInner() const { return m_bevelInner; }
    void setBevelInner(Bevel bevel);
    int bevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int width);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    Color color() const { return m_color; }
    void setColor(Color color);
    Color fontColor() const { return m_fontColor; }
    void setFontColor(Color color);
    QString fontName() const { return m_layoutFont.name; }
    void setFontName(const QString& name);
    int fontHeight() const { return m_layoutFont.height; }
    void setFontHeight(int height);
    bool fontBold() const { return m_layoutFont.bold; }
    void setFontBold(bool bold);

    Canvas& canvas() { return m_canvas; }

    // Asks for `rect` to be repainted later without erasing it first: the panel paints opaquely,
    // so what lies outside the painted pixels keeps what it showed.
    void invalidateRect(const Rect& rect);

protected:
    // The panel's painting; runs with a painter bound to canvas().
    virtual void paint(Canvas& canvas);
    // The plain panel: bevels, border, interior and caption; sets the canvas's font.
    void paintPanel(Canvas& canvas);

    void paintEvent(QPaintEvent* event) override;

private:
    void applyFont();

    Canvas m_canvas;
    QString m_caption;
    Bevel m_bevelOuter = BevelRaised;
    Bevel m_bevelInner = BevelNone;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    Color m_color = clBtnFace;
    Color m_fontColor = clBlack;
    LayoutFont m_layoutFont;
};

} // namespace platform
