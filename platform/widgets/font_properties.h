// The font properties a layout sets on a control: the font colour, and the font by name,
// character height and weight. A control takes them by deriving from FontProperties after its
// widget base and declaring them as its Qt properties.
#pragma once

#include "platform/widgets/color.h"
#include "platform/widgets/fonts.h"

#include <QString>

class QWidget;

namespace platform {

class FontProperties {
public:
    FontProperties(const FontProperties&) = delete;
    FontProperties& operator=(const FontProperties&) = delete;

    Color fontColor() const { return m_fontColor; }
    void setFontColor(Color color);
    QString fontName() const { return m_layoutFont.name; }
    void setFontName(const QString& name);
    int fontHeight() const { return m_layoutFont.height; }
    void setFontHeight(int height);
    bool fontBold() const { return m_layoutFont.bold; }
    void setFontBold(bool bold);

protected:
    // `control` is the widget that derives from this; it gets the layout font's defaults at once.
    explicit FontProperties(QWidget& control);
    ~FontProperties() = default;

    // Runs after the control has been given a changed font, before it repaints.
    virtual void fontApplied() {}

private:
    void applyFont();

    QWidget& m_control;
    Color m_fontColor = clBlack;
    LayoutFont m_layoutFont;
};

} // namespace platform
