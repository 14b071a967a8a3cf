#include "platform/widgets/canvas.h"

#include <QFontMetrics>
#include <QPainter>

namespace platform {

namespace {

int qtTextFlags(unsigned flags)
{
    int qt = Qt::AlignTop;
    if (flags & dt::Center)
        qt |= Qt::AlignHCenter;
    else if (flags & dt::Right)
        qt |= Qt::AlignRight;
    else
        qt |= Qt::AlignLeft;
    if ((flags & dt::VCenter) && (flags & dt::SingleLine))
        qt = (qt & ~Qt::AlignTop) | Qt::AlignVCenter;
    if (flags & dt::SingleLine)
        qt |= Qt::TextSingleLine;
    else if (flags & dt::WordBreak)
        qt |= Qt::TextWordWrap;
    if (flags & dt::ExpandTabs)
        qt |= Qt::TextExpandTabs;
    if (!(flags & dt::NoPrefix))
        qt |= Qt::TextShowMnemonic;
    return qt;
}

} // namespace

Canvas::Binding::Binding(Canvas& canvas, QPainter& painter)
    : m_canvas(canvas), m_previous(canvas.m_painter)
{
    m_canvas.m_painter = &painter;
}

Canvas::Binding::~Binding() { m_canvas.m_painter = m_previous; }

Canvas::Canvas() = default;

TextMetrics Canvas::textMetrics() const
{
    const QFontMetrics metrics(m_font);
    const int height = metrics.ascent() + metrics.descent();
    return {height, qMax(0, height - m_font.pixelSize())};
}

void Canvas::fillRect(const QRect& rect)
{
    if (!m_painter || m_brushStyle == BrushStyle::Clear)
        return;
    m_painter->fillRect(rect, m_brushColor);
}

int Canvas::drawText(const QString& text, QRect& rect, unsigned flags)
{
    const QFontMetrics metrics(m_font);
    const int qtFlags = qtTextFlags(flags);
    if (flags & dt::CalcRect) {
        const QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
        const int width = (flags & dt::WordBreak) && !(flags & dt::SingleLine) ? rect.width() : 0;
        const QRect extent = metrics.boundingRect(QRect(rect.left(), rect.top(), width, 0),
                                                  qtFlags & ~(Qt::AlignHCenter | Qt::AlignRight),
                                                  measured);
        rect.setWidth(extent.width());
        rect.setHeight(extent.height());
        return extent.height();
    }
    if (!m_painter)
        return 0;
    m_painter->save();
    m_painter->setClipRect(rect, Qt::IntersectClip);
    m_painter->setFont(m_font);
    m_painter->setPen(m_fontColor);
    QRect drawn;
    m_painter->drawText(rect, qtFlags, text, &drawn);
    m_painter->restore();
    return text.isEmpty() ? metrics.height() : drawn.height();
}

} // namespace platform
