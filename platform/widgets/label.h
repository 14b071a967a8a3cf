// The label: a caption drawn with the label's font and alignment on an opaque or transparent
// background, optionally sized to its text. Subclasses replace paint() to draw it otherwise.
#pragma once

#include "platform/widgets/canvas.h"
#include "platform/widgets/caption_control.h"
#include "platform/widgets/color.h"

#include <QRect>
#include <QString>
#include <QWidget>

namespace platform {

class Label : public CaptionControl {
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool showAccelChar READ showAccelChar WRITE setShowAccelChar)
    Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)

public:
    explicit Label(QWidget* parent = nullptr);

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool show);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);

    bool showsAccessLetter() const override { return m_showAccelChar; }

protected:
    // The caption as the label draws it and the drawing flags completed for it: at most 255
    // characters, one blank when measuring (dt::CalcRect) a caption that would show nothing,
    // and dt::NoPrefix while showAccelChar is off.
    struct DrawnCaption {
        QString text;
        unsigned flags;
    };
    DrawnCaption drawnCaption(unsigned flags) const;
    // The caption's colour: the font colour, or grey text while the label is disabled.
    Color textColor() const;
    // Fills the client area with the label's colour unless it is transparent, then clears the
    // brush, so that text is drawn without a background.
    void paintBackground(Canvas& canvas);
    // The base label's text output into `rect` by `flags` (dt::CalcRect measures).
    void drawCaption(Canvas& canvas, QRect& rect, unsigned flags);

    void paint(Canvas& canvas) override;
    // The area in the label's colour and the caption on one line, while the label is opaque and
    // keeps its size; a subclass that paints otherwise gives nothing unless it says so itself.
    std::optional<CaptionContent> captionContent() const override;
    void textChanged() override;
    void changeEvent(QEvent* event) override;

private:
    void adjustBounds();

    bool m_autoSize = false;
    bool m_transparent = false;
    bool m_showAccelChar = true;
    bool m_wordWrap = false;
};

} // namespace platform
