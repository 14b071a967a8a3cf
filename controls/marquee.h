// Module Marquee: TMarquee, a bevelled panel that scrolls its lines of text once through its area
// and then reports that it is done.
#pragma once

#include "platform/runtime/exception.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/panel.h"

#include <QStringList>
#include <QtGlobal>

#include <memory>

class QTimer;

enum TJustification : quint8 { tjCenter = 0, tjLeft = 1, tjRight = 2 };

class EMarqueeError : public platform::Exception {
public:
    using Exception::Exception;
};

// While a run is under way every line is drawn once into TextBitmap, with an empty band of the
// control's height above and below; each step of ScrollTimer moves the copied window down the
// picture by 2 pixels and repaints only ViewRect, so a step does no text layout.
//
// In a .ui layout: scrollDown (bool) and justify (<enum>tjLeft</enum>), besides the panel's
// properties, each with stdset="0", so that the layout sets them through SetScrollDown and
// SetJustify. OnDone is a signal; the window that holds the marquee connects its handler.
class TMarquee : public platform::Panel {
    Q_OBJECT
    Q_PROPERTY(bool scrollDown READ ScrollDown WRITE SetScrollDown)
    Q_PROPERTY(TJustification justify READ Justify WRITE SetJustify)

public:
    using enum TJustification;

    // The tallest picture the 16-bit positions can address, in rows.
    static constexpr int kMaxPictureRows = 32767;

    explicit TMarquee(QWidget* parent = nullptr);
    ~TMarquee() override;

    // The marquee's own list; callers may fill it directly. Each property's write method is
    // named after it, as SetItems is.
    QStringList& Items() { return m_Items; }
    const QStringList& Items() const { return m_Items; }
    void SetItems(const QStringList& Value);

    TJustification Justify() const { return m_Justify; }
    void SetJustify(TJustification Value);
    bool ScrollDown() const { return m_ScrollDown; }
    void SetScrollDown(bool Value) { m_ScrollDown = Value; }

    // Starts a run if there are lines and none is under way. Raises EMarqueeError, with the
    // control left idle, when the picture would be taller than kMaxPictureRows.
    void Activate();
    // Ends a run: stops the timer, signals OnDone, frees the picture, repaints as a plain panel.
    virtual void Deactivate();

    // The scroll timer's handler: one step, then ViewRect is repainted.
    void TimerTick(QObject* Sender);

    bool Active() const { return m_Active; }
    qint16 LineHeight() const { return m_LineHeight; }
    qint16 ScrollPos() const { return m_ScrollPos; }
    const platform::Rect& ViewRect() const { return m_ViewRect; }
    const platform::Rect& BitmapRect() const { return m_BitmapRect; }
    // The picture of the run under way, or null.
    const platform::Bitmap* TextBitmap() const { return m_TextBitmap.get(); }
    const QTimer* ScrollTimer() const { return m_ScrollTimer; }

Q_SIGNALS:
    // A run has ended. The handler must neither destroy the marquee nor call Deactivate.
    void OnDone(QObject* Sender);

protected:
    // Renders the lines into TextBitmap and sets the start position; called by Activate only.
    virtual void BuildBitmap();
    // LineHeight from the font the control's own canvas holds now: the control's font once it
    // has been painted as a plain panel, the canvas default before. Virtual so that a subclass
    // can measure otherwise.
    virtual void MeasureLineHeight();
    void CalcRects();
    void ResetScrollPos();
    void DrawLine(platform::Rect R, int Index);
    void ScrollStep();

    void paint(platform::Canvas& canvas) override;

    std::unique_ptr<platform::Bitmap> m_TextBitmap;
    platform::Rect m_ViewRect;
    QStringList m_Items;
    TJustification m_Justify = tjCenter;
    bool m_ScrollDown = false;
    qint16 m_LineHeight = 0;
    qint16 m_ScrollPos = 0;
    platform::Rect m_BitmapRect;
    QTimer* m_ScrollTimer = nullptr;
    bool m_Active = false;

private:
    // Rows of the picture for the lines now in Items.
    qint64 pictureRows() const;
};
