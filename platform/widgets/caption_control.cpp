/*
 * Turns each real change of caption, alignment or colour into limited drawing: a new caption is
 * first tried as a direct write into the window's picture, and whatever that cannot handle goes
 * through update() to paintEvent().
 */
#include "platform/widgets/caption_control.h"

#include "platform/runtime/tricks.h"
#include "platform/widgets/accessible.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform {

CaptionControl::CaptionControl(Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), FontProperties(static_cast<QWidget&>(*this)), m_alignment(alignment)
{
}

void CaptionControl::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // Must come before composing: a control may resize itself here, and the default areas asked
    // for next follow its size.
    textChanged();
    if (!composeCaption())
        update(captionArea());
    announceNameChange(this);
}

bool CaptionControl::composeCaption()
{
    if (!tricks::isOn(tricks::Trick::ComposedText))
        return false;
    const std::optional<CaptionContent> content = captionContent();
    // The composed area must be all that a new caption repaints.
    if (!content || QRegion(content->area) != captionArea())
        return false;
    // Also false while the control is hidden or covered, for example; setCaption() then schedules
    // a repaint.
    return m_composed.compose(*this, *content);
}

void CaptionControl::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update(captionArea());
}

void CaptionControl::setColor(Color color)
{
    if (color == m_color)
        return;
    m_color = color;
    update(colorArea());
}

void CaptionControl::paintEvent(QPaintEvent* event)
{
    // What is painted now replaces what was composed.
    m_composed.forgetShown();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // Declared after the painter, so it is destroyed first, while the painter still exists.
    const Canvas::Binding binding(m_canvas, painter);
    paint(m_canvas);
}

} // namespace platform
