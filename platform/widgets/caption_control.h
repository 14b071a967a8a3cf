// The base of the panel and the label: a caption in the control's colours and in the font its
// layout names, painted on a canvas that keeps its state from one painting to the next. A new
// caption is composed straight into the window's picture where the control says what its
// painting draws for it (see ComposedText), and repainted otherwise.
#pragma once

#include "platform/widgets/canvas.h"
#include "platform/widgets/color.h"
#include "platform/widgets/composed_text.h"
#include "platform/widgets/font_properties.h"

#include <QRegion>
#include <QString>
#include <QWidget>

#include <optional>

namespace platform {

class CaptionControl : public QWidget, public FontProperties {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(int color READ color WRITE setColor)
    Q_PROPERTY(int fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(bool fontBold READ fontBold WRITE setFontBold)

public:
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    Color color() const { return m_color; }
    void setColor(Color color);

    Canvas& canvas() { return m_canvas; }

    // Whether an "&" in the caption marks the letter after it as the access letter, as the
    // control draws it, rather than standing for itself; a screen reader then hears "&&" as
    // one "&" and leaves a single "&" out.
    virtual bool showsAccessLetter() const { return true; }

protected:
    CaptionControl(Qt::Alignment alignment, QWidget* parent);

    // The control's painting; runs with a painter bound to canvas().
    virtual void paint(Canvas& canvas) = 0;
    // Runs after the caption or the font has changed, before the repaint; a control that takes
    // its size from its text resizes here.
    virtual void textChanged() {}
    // What a change of the caption repaints, and what a change of the colour repaints: the whole
    // control, unless it draws a frame that neither changes.
    virtual QRegion captionArea() const { return rect(); }
    virtual QRegion colorArea() const { return rect(); }
    // What the control's painting draws in its caption area, where that is all it draws there:
    // the area filled in one colour and the caption on one line. A control that draws its
    // caption otherwise gives nothing (as here), and a new caption repaints it.
    virtual std::optional<CaptionContent> captionContent() const { return std::nullopt; }

    void fontApplied() override { textChanged(); }
    void paintEvent(QPaintEvent* event) override;

private:
    // Writes a new caption into the window's picture without a painter; false where it cannot.
    bool composeCaption();

    Canvas m_canvas;
    ComposedText m_composed;
    QString m_caption;
    Qt::Alignment m_alignment;
    Color m_color = clBtnFace;
};

} // namespace platform
