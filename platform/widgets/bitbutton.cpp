/*
 * Draws a push button whose glyph and caption are placed by its own arithmetic, not by the style.
 * The setters store a value and ask for a repaint; layout() keeps nothing and works out both
 * rectangles from the current size, icon, text and font. Painting and the two rectangle getters
 * share that result, so they agree.
 */
#include "platform/widgets/bitbutton.h"

#include "platform/widgets/color.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace platform {

BitButton::BitButton(QWidget* parent)
    : QPushButton(parent), FontProperties(static_cast<QWidget&>(*this))
{
}

void BitButton::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    // Going back to Custom keeps the caption, icon and default role that Ok set.
    if (kind == Ok) {
        setText(QStringLiteral("OK"));
        setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, this));
        setDefault(true);
    }
    update();
}

void BitButton::setMargin(int margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    update();
}

void BitButton::setSpacing(int spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    update();
}

QSize BitButton::glyphSize() const
{
    return icon().isNull() ? QSize() : iconSize();
}

int BitButton::captionWidth() const
{
    // Measured as it is drawn: an "&" that marks an access letter adds no width.
    return fontMetrics().size(Qt::TextShowMnemonic, text()).width();
}

BitButton::Layout BitButton::layout() const
{
    const QSize glyph = glyphSize();
    const int caption = captionWidth();
    // A negative spacing never reaches the sums through gap: the branches that use it need a
    // spacing of 0 or more.
    const int gap = glyph.isEmpty() || text().isEmpty() ? 0 : m_spacing;
    int glyphLeft = m_margin;
    int captionLeft = 0;
    if (m_margin < 0 && m_spacing < 0) {
        // Margin and spacing share the free room equally.
        const int share = (width() - glyph.width() - caption) / 3;
        // Width 100, glyph 16 and caption 24 give a share of 20: glyph at 20, caption at 56, 20
        // left on the right.
        glyphLeft = share;
        captionLeft = share + glyph.width() + share;
    } else if (m_margin < 0) {
        // The same sizes with spacing 4 put the glyph at 28 and the caption at 48.
        glyphLeft = (width() - glyph.width() - gap - caption) / 2;
        captionLeft = glyphLeft + glyph.width() + gap;
    } else if (m_spacing < 0) {
        // The caption is centred in the room between the glyph and the right edge.
        const int room = width() - m_margin - glyph.width();
        captionLeft = m_margin + glyph.width() + (room - caption) / 2;
    } else {
        captionLeft = m_margin + glyph.width() + gap;
    }
    return {QRect(QPoint(glyphLeft, (height() - glyph.height()) / 2), glyph),
            QRect(captionLeft, 0, caption, height())};
}

QRect BitButton::glyphRect() const
{
    return layout().glyph;
}

QRect BitButton::captionRect() const
{
    return layout().caption;
}

void BitButton::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the bevel and the focus frame; glyph and caption are placed here.
    option.text.clear();
    // Cleared in the option alone; the button's own icon is painted below.
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    QPoint shift;
    if (isDown() || isChecked())
        shift = QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const Layout placed = layout();
    if (!icon().isNull())
        icon().paint(&painter, placed.glyph.translated(shift), Qt::AlignCenter, mode);
    // A disabled button takes the palette's colour, whatever fontColor() says.
    painter.setPen(isEnabled() ? toQColor(fontColor())
                               : palette().color(QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(placed.caption.translated(shift), Qt::AlignCenter | Qt::TextShowMnemonic,
                     text());
}

} // namespace platform
