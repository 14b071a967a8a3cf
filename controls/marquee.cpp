#include "controls/marquee.h"

#include "platform/runtime/shortstring.h"
#include "platform/widgets/color.h"

#include <QRegion>
#include <QTimer>

#include <array>

using platform::Canvas;
using platform::Rect;

namespace {

constexpr int kScrollInterval = 150; // ms between two steps
constexpr int kStep = 2;             // pixels per step

// The DT_ alignment flag of each TJustification, in its order.
constexpr std::array<unsigned, 3> kAlignment = {platform::dt::Center, platform::dt::Left,
                                                platform::dt::Right};

} // namespace

TMarquee::TMarquee(QWidget* parent) : Panel(parent)
{
    // A new timer is stopped; Active, ScrollDown and Justify start from their initialisers.
    m_ScrollTimer = new QTimer(this);
    m_ScrollTimer->setInterval(kScrollInterval);
    connect(m_ScrollTimer, &QTimer::timeout, this, [this] { TimerTick(m_ScrollTimer); });
    resize(100, height());
    resize(width(), 75);
    setBevelWidth(3);
}

TMarquee::~TMarquee()
{
    // A running marquee ends its run, with OnDone, while its timer and lines still exist.
    Deactivate();
    delete m_ScrollTimer;
    m_ScrollTimer = nullptr;
}

void TMarquee::SetItems(const QStringList& Value)
{
    if (&Value == &m_Items)
        return;
    m_Items = Value;
}

void TMarquee::SetJustify(TJustification Value)
{
    // A layout can hand over any number; only the three alignments index the flag table.
    if (static_cast<std::size_t>(Value) >= kAlignment.size())
        return;
    m_Justify = Value;
}

qint64 TMarquee::pictureRows() const
{
    return qint64(m_Items.count()) * m_LineHeight + 2 * qint64(height());
}

void TMarquee::Activate()
{
    if (m_Items.isEmpty() || m_Active)
        return;
    // Positions in the picture are 16-bit; a taller picture is refused before anything exists.
    MeasureLineHeight();
    if (const qint64 rows = pictureRows(); rows > kMaxPictureRows)
        throw EMarqueeError(
            QStringLiteral("Too many lines to scroll: %1 lines need a picture of %2 rows, "
                           "at most %3 are possible")
                .arg(m_Items.count())
                .arg(rows)
                .arg(kMaxPictureRows));
    m_Active = true;
    m_TextBitmap = std::make_unique<platform::Bitmap>();
    BuildBitmap();
    m_ScrollTimer->start();
}

void TMarquee::BuildBitmap()
{
    MeasureLineHeight();
    CalcRects();
    Rect line;
    line.left = m_ViewRect.left;
    line.right = m_ViewRect.right;
    line.bottom = m_BitmapRect.bottom;
    ResetScrollPos();

    m_TextBitmap->setDevicePixelRatio(devicePixelRatioF());
    m_TextBitmap->setWidth(width());
    m_TextBitmap->setHeight(m_BitmapRect.bottom);
    Canvas& picture = m_TextBitmap->canvas();
    picture.setFont(font());
    picture.setFontColor(platform::toQColor(fontColor()));
    picture.setBrushColor(platform::toQColor(color()));
    picture.setBrushStyle(Canvas::BrushStyle::Solid);
    picture.fillRect(platform::toQRect(m_BitmapRect));
    picture.setBrushStyle(Canvas::BrushStyle::Clear);

    const qsizetype count = m_Items.count();
    qsizetype i = 0;
    do {
        line.top = static_cast<qint16>(height() + i * m_LineHeight);
        DrawLine(line, static_cast<int>(i));
    } while (++i < count);
}

void TMarquee::MeasureLineHeight()
{
    const platform::TextMetrics metrics = canvas().textMetrics();
    m_LineHeight = static_cast<qint16>(metrics.height + metrics.internalLeading);
}

void TMarquee::CalcRects()
{
    m_BitmapRect =
        platform::makeRect(0, 0, width(), int(m_Items.count()) * m_LineHeight + 2 * height());
    const int bevel = bevelWidth();
    m_ViewRect = platform::makeRect(bevel, bevel, width() - 2 * bevel, height() - 2 * bevel);
}

void TMarquee::ResetScrollPos()
{
    m_ScrollPos = m_ScrollDown ? static_cast<qint16>(m_BitmapRect.bottom - height()) : 0;
}

void TMarquee::DrawLine(Rect R, int Index)
{
    QString text = platform::shortString(m_Items.at(Index));
    // The drawn text ends at a zero character, as a zero-terminated line would.
    if (const qsizetype zero = text.indexOf(QChar(u'\0')); zero >= 0)
        text.truncate(zero);
    const unsigned flags = kAlignment[m_Justify] | platform::dt::SingleLine;
    if (m_TextBitmap->canvas().drawText(text, R, flags) < 1)
        throw EMarqueeError(QStringLiteral("Failed to render text"));
}

void TMarquee::TimerTick(QObject* Sender)
{
    Q_UNUSED(Sender);
    ScrollStep();
    invalidateRect(m_ViewRect);
}

void TMarquee::ScrollStep()
{
    if (!m_ScrollDown) {
        // Lines added during the run move the end; the window stops before its position
        // would leave the 16 bits.
        const qint64 end = qint64(m_Items.count()) * m_LineHeight + height() - kStep;
        if (end < m_ScrollPos || m_ScrollPos > kMaxPictureRows - kStep)
            Deactivate();
        else
            m_ScrollPos = static_cast<qint16>(m_ScrollPos + kStep);
    } else {
        if (m_ScrollPos < kStep)
            Deactivate();
        else
            m_ScrollPos = static_cast<qint16>(m_ScrollPos - kStep);
    }
}

void TMarquee::Deactivate()
{
    if (!m_Active)
        return;
    m_ScrollTimer->stop();
    Q_EMIT OnDone(this);
    m_Active = false;
    m_TextBitmap.reset();
    update();
}

void TMarquee::paint(Canvas& canvas)
{
    if (!m_Active) {
        Panel::paint(canvas);
        return;
    }
    const QRect block(0, 0, m_ViewRect.right, m_ViewRect.bottom);
    QRect copied;
    if (m_TextBitmap)
        copied = canvas.copyRect(0, 0, block.width(), block.height(), m_TextBitmap->canvas(), 0,
                                 m_ScrollPos);
    // Rows the picture lacks (the control grew during the run, or no picture could be made)
    // show as the empty band.
    const QRegion missing = QRegion(block).subtracted(copied);
    canvas.setBrushColor(platform::toQColor(color()));
    canvas.setBrushStyle(Canvas::BrushStyle::Solid);
    for (const QRect& rect : missing)
        canvas.fillRect(rect);
}
