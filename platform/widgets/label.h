// The label: a caption drawn with the label's font and alignment on an opaque or transparent
// background, optionally sized to its text. Subclasses replace paint() to draw it otherwise.
#pragma once

#include "platform/widgets/canvas.h"
#include "platform/widgets/color.h"
#include "platform/widgets/fonts.h"

#include <QString>
#include <QWidget>

namespace platform {

class Label : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool showAccelChar READ showAccelChar WRITE setShowAccelChar)
    Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(int color READ color WRITE setColor)
    Q_PROPERTY(int fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(bool fontBold READ fontBold WRITE setFontBold)

public:
    explicit Label(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool show);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);
    Color color() const { return m_color; }
    void setColor(Color color);
    Color fontColor() const { return m_fontColor; }
    void setFontColor(Color color);
    QString fontName() const { return m_layoutFont.name; }
    void setFontName(const QString& name);
    int fontHeight() const { return m_layoutFont.height; }
    void setFontHeight(int height);
    bool fontBold() const { return m_layoutFont.bold; }
    void setFontBold(bool bold);

    Canvas& canvas() { return m_canvas; }

protected:
    // The label's painting; runs with a painter bound to canvas().
    virtual void paint(Canvas& canvas);
    // The base label's text output into `rect` by `flags` (dt::CalcRect measures).
    void drawCaption(Canvas& canvas, QRect& rect, unsigned flags);

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyFont();
    void adjustBounds();

    Canvas m_canvas;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_autoSize = false;
    bool m_transparent = false;
    bool m_showAccelChar = true;
    bool m_wordWrap = false;
    Color m_color = clBtnFace;
    Color m_fontColor = clBlack;
    LayoutFont m_layoutFont;
};

} // namespace platform
