/*
 * Converts between the program's integer colours and QColor: the sign picks a palette lookup or
 * byte extraction, and fromQColor() yields only the RGB form, so a system colour does not survive
 * a round trip.
 */
#include "platform/widgets/color.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

namespace {

QColor systemColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 5: return palette.color(QPalette::Active, QPalette::Base);
    case 8: return palette.color(QPalette::Active, QPalette::WindowText);
    case 15: return palette.color(QPalette::Active, QPalette::Button);
    case 16: return palette.color(QPalette::Active, QPalette::Dark);
    case 17: return palette.color(QPalette::Disabled, QPalette::WindowText);
    case 20: return palette.color(QPalette::Active, QPalette::Light);
    // An index without a case of its own gets the window background.
    default: return palette.color(QPalette::Active, QPalette::Window);
    }
}

} // namespace

QColor toQColor(Color color)
{
    // For clBtnFace, -(-16 + 1) is 15, the Button case.
    if (color < 0)
        return systemColor(-(color + 1)); // -(color + 1) stays in range for every negative colour
    const auto rgb = static_cast<std::uint32_t>(color);
    // clBlue, 0xFF0000, gives red 0, green 0, blue 255; higher bits are ignored.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

Color fromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return static_cast<Color>(static_cast<std::uint32_t>(rgb.red())
                              | static_cast<std::uint32_t>(rgb.green()) << 8
                              | static_cast<std::uint32_t>(rgb.blue()) << 16);
}

} // namespace platform
