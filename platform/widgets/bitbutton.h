// The glyph button: a push button with a picture of its kind beside its caption, the picture at a
// set distance from the left edge and the caption centred in the room between picture and right
// edge.
#pragma once

#include "platform/widgets/font_properties.h"

#include <QPushButton>
#include <QRect>
#include <QString>

namespace platform {

class BitButton : public QPushButton, public FontProperties {
    Q_OBJECT
    Q_PROPERTY(Kind kind READ kind WRITE setKind)
    Q_PROPERTY(int margin READ margin WRITE setMargin)
    Q_PROPERTY(int spacing READ spacing WRITE setSpacing)
    Q_PROPERTY(int fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(bool fontBold READ fontBold WRITE setFontBold)

public:
    // Ok gives the caption "OK", the style's OK glyph and the role of the default button.
    enum Kind { Custom, Ok };
    Q_ENUM(Kind)

    explicit BitButton(QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    // Distance of the glyph from the left edge; -1 centres glyph and caption together.
    int margin() const { return m_margin; }
    void setMargin(int margin);
    // Distance between glyph and caption; -1 centres the caption in the room right of the glyph.
    int spacing() const { return m_spacing; }
    void setSpacing(int spacing);

    // Where the glyph and the caption go inside the button's rectangle.
    QRect glyphRect() const;
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout {
        QRect glyph;
        QRect caption;
    };

    Layout layout() const;
    QSize glyphSize() const;
    int captionWidth() const;

    Kind m_kind = Custom;
    int m_margin = -1;
    int m_spacing = 4;
};

} // namespace platform
