/*
 * Keeps the layout's font values and rebuilds the control's whole font when one changes, while a
 * colour change only queues a repaint.
 */
#include "platform/widgets/font_properties.h"

#include <QWidget>

namespace platform {

FontProperties::FontProperties(QWidget& control) : m_control(control)
{
    // While this base is being constructed, fontApplied() resolves to the empty version here, so
    // the deriving control's override does not run.
    applyFont();
}

void FontProperties::setFontColor(Color color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    m_control.update();
}

void FontProperties::setFontName(const QString& name)
{
    if (name == m_layoutFont.name)
        return;
    m_layoutFont.name = name;
    applyFont();
}

void FontProperties::setFontHeight(int height)
{
    if (height == m_layoutFont.height)
        return;
    m_layoutFont.height = height;
    applyFont();
}

void FontProperties::setFontBold(bool bold)
{
    if (bold == m_layoutFont.bold)
        return;
    m_layoutFont.bold = bold;
    applyFont();
}

void FontProperties::applyFont()
{
    m_control.setFont(m_layoutFont.toFont());
    fontApplied();
    m_control.update();
}

} // namespace platform
