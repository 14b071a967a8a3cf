/*
 * Draws a caption over a filled or transparent background and, when auto-sizing, gives the widget
 * the measured size of its text. Painting and measuring both go through drawCaption(), which takes
 * text and flags from drawnCaption(), so both use the same font and the same treatment of "&".
 * Setters that can alter the measured size call adjustBounds(), which does nothing while
 * auto-sizing is off.
 */
#include "platform/widgets/label.h"

#include "platform/runtime/shortstring.h"

#include <QEvent>

namespace platform {

Label::Label(QWidget* parent) : CaptionControl(Qt::AlignLeft, parent)
{
    // Until it is made transparent the label fills its whole area, so Qt need not erase
    // behind it: a new caption repaints the label alone, not the window beneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Label::setAutoSize(bool autoSize)
{
    if (autoSize == m_autoSize)
        return;
    m_autoSize = autoSize;
    // Switching auto-sizing off leaves the label at its last size.
    adjustBounds();
}

void Label::setTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    // Must follow the flag: once paintBackground() stops filling, Qt has to supply what lies
    // beneath, or old pixels would stay.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
    update();
}

void Label::setShowAccelChar(bool show)
{
    if (show == m_showAccelChar)
        return;
    m_showAccelChar = show;
    adjustBounds();
    // Needed besides adjustBounds(), which may leave the size, and so the pixels, untouched.
    update();
}

void Label::setWordWrap(bool wrap)
{
    if (wrap == m_wordWrap)
        return;
    m_wordWrap = wrap;
    adjustBounds();
    update();
}

Label::DrawnCaption Label::drawnCaption(unsigned flags) const
{
    QString text = shortString(caption());
    // With access letters on, a lone "&" draws nothing, so it is measured as a blank just like an
    // empty caption.
    if ((flags & dt::CalcRect) && (text.isEmpty() || (m_showAccelChar && text == u"&")))
        text = QStringLiteral(" ");
    if (!m_showAccelChar)
        flags |= dt::NoPrefix;
    return {text, flags};
}

Color Label::textColor() const
{
    return isEnabled() ? fontColor() : clGrayText;
}

void Label::paintBackground(Canvas& canvas)
{
    if (!m_transparent) {
        canvas.setBrushColor(toQColor(color()));
        canvas.setBrushStyle(Canvas::BrushStyle::Solid);
        canvas.fillRect(rect());
    }
    canvas.setBrushStyle(Canvas::BrushStyle::Clear);
}

void Label::drawCaption(Canvas& canvas, QRect& rect, unsigned flags)
{
    const DrawnCaption drawn = drawnCaption(flags);
    canvas.setFont(font());
    canvas.setFontColor(toQColor(textColor()));
    canvas.drawText(drawn.text, rect, drawn.flags);
}

void Label::paint(Canvas& canvas)
{
    paintBackground(canvas);
    QRect rect = this->rect();
    drawCaption(canvas, rect,
                dt::ExpandTabs | (m_wordWrap ? dt::WordBreak : 0) | alignmentFlag(alignment()));
}

std::optional<CaptionContent> Label::captionContent() const
{
    // A subclass is told apart by its own meta-object, which it has only if it declares Q_OBJECT.
    if (metaObject() != &Label::staticMetaObject || m_transparent || m_autoSize || m_wordWrap)
        return std::nullopt;
    const DrawnCaption drawn = drawnCaption(dt::ExpandTabs | alignmentFlag(alignment()));
    return CaptionContent{rect(), toQColor(color()),     drawn.text,
                          font(), toQColor(textColor()), drawn.flags};
}

void Label::textChanged()
{
    adjustBounds();
}

void Label::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    CaptionControl::changeEvent(event);
}

void Label::adjustBounds()
{
    if (!m_autoSize)
        return;
    // When wrapping, the current width is the limit to break at: a label 120 wide starts from (0,
    // 0, 120, 0). Otherwise measuring starts from an empty rectangle.
    QRect rect(0, 0, m_wordWrap ? width() : 0, 0);
    drawCaption(canvas(), rect, dt::CalcRect | dt::ExpandTabs | (m_wordWrap ? dt::WordBreak : 0));
    resize(rect.width(), rect.height());
}

} // namespace platform
