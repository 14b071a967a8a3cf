#include "platform/widgets/label.h"

#include "platform/runtime/shortstring.h"
#include "platform/widgets/accessible.h"
#include "platform/widgets/fonts.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace platform {

Label::Label(QWidget* parent) : QWidget(parent) { applyFont(); }

void Label::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    adjustBounds();
    update();
    announceNameChange(this);
}

void Label::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void Label::setAutoSize(bool autoSize)
{
    if (autoSize == m_autoSize)
        return;
    m_autoSize = autoSize;
    adjustBounds();
}

void Label::setTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
    update();
}

void Label::setShowAccelChar(bool show)
{
    if (show == m_showAccelChar)
        return;
    m_showAccelChar = show;
    adjustBounds();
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

void Label::setColor(Color color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void Label::setFontColor(Color color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    update();
}

void Label::setFontName(const QString& name)
{
    if (name == m_layoutFont.name)
        return;
    m_layoutFont.name = name;
    applyFont();
}

void Label::setFontHeight(int height)
{
    if (height == m_layoutFont.height)
        return;
    m_layoutFont.height = height;
    applyFont();
}

void Label::setFontBold(bool bold)
{
    if (bold == m_layoutFont.bold)
        return;
    m_layoutFont.bold = bold;
    applyFont();
}

void Label::applyFont()
{
    setFont(m_layoutFont.toFont());
    adjustBounds();
    update();
}

void Label::drawCaption(Canvas& canvas, QRect& rect, unsigned flags)
{
    QString text = shortString(m_caption);
    if ((flags & dt::CalcRect) && (text.isEmpty() || (m_showAccelChar && text == u"&")))
        text = QStringLiteral(" ");
    if (!m_showAccelChar)
        flags |= dt::NoPrefix;
    canvas.setFont(font());
    canvas.setFontColor(isEnabled() ? toQColor(m_fontColor) : toQColor(clGrayText));
    canvas.drawText(text, rect, flags);
}

void Label::paint(Canvas& canvas)
{
    QRect rect = this->rect();
    if (!m_transparent) {
        canvas.setBrushColor(toQColor(m_color));
        canvas.setBrushStyle(Canvas::BrushStyle::Solid);
        canvas.fillRect(rect);
    }
    canvas.setBrushStyle(Canvas::BrushStyle::Clear);
    drawCaption(canvas, rect,
                dt::ExpandTabs | (m_wordWrap ? dt::WordBreak : 0) | alignmentFlag(m_alignment));
}

void Label::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const Canvas::Binding binding(m_canvas, painter);
    paint(m_canvas);
}

void Label::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void Label::adjustBounds()
{
    if (!m_autoSize)
        return;
    QRect rect(0, 0, m_wordWrap ? width() : 0, 0);
    drawCaption(m_canvas, rect, dt::CalcRect | dt::ExpandTabs | (m_wordWrap ? dt::WordBreak : 0));
    resize(rect.width(), rect.height());
}

} // namespace platform
