#include "platform/widgets/composed_text.h"

#include "platform/runtime/tricks.h"
#include "platform/widgets/plain_line.h"

#include <QBackingStore>
#include <QGlyphRun>
#include <QPainter>
#include <QRegion>
#include <QVarLengthArray>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// Positions are worked out in 1/512 device pixel: the layout's pen positions are whole or half
// pixels, the font's ascent is in 1/64 pixel, and a scale that is a whole number of eighths keeps
// their products exact.
constexpr int kSubpixels = 512;
constexpr int kScaleSteps = 8;

// The scale as a whole number of eighths, or 0 where it is none.
int scaleEighths(qreal ratio)
{
    const qreal eighths = ratio * kScaleSteps;
    return eighths >= 1 && eighths == std::floor(eighths) ? int(eighths) : 0;
}

// `value` rounded down to a multiple of `step`.
int alignedDown(int value, int step)
{
    return int(std::floor(qreal(value) / step)) * step;
}

// Whether `value` is a whole number of 1/512 pixel.
bool isExact(qreal value)
{
    const qreal scaled = value * kSubpixels;
    return scaled == std::floor(scaled);
}

// The bounding rectangle of the pixels of `image` that are `color` (or, with `other`, that are
// not `color`) within the rows and columns of `within`; compared as stored, in the picture's own
// format.
QRect pixelsOf(const QImage& image, QRgb color, bool other, const QRect& within)
{
    QImage one(1, 1, image.format());
    one.fill(color);
    const int bytes = image.depth() / 8;
    const uchar* wanted = one.constBits();
    QRect found;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = within.left(); x <= within.right(); ++x)
            if ((std::memcmp(row + x * bytes, wanted, size_t(bytes)) == 0) != other)
                found |= QRect(x, y, 1, 1);
    }
    return found;
}

// Whether a visible widget stacked above `control` or above one of its parents, up to `window`,
// lies over `area` (in the control's coordinates): its painting comes after the control's.
bool isCovered(const QWidget& control, const QWidget& window, const QRect& area)
{
    const QRect inWindow = area.translated(control.mapTo(&window, QPoint(0, 0)));
    for (const QWidget* widget = &control; widget && widget != &window;
         widget = widget->parentWidget()) {
        const QObjectList& siblings = widget->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            if (above && above->isVisible() && !above->isWindow()
                && QRect(above->mapTo(&window, QPoint(0, 0)), above->size()).intersects(inWindow))
                return true;
        }
    }
    return false;
}

} // namespace

void ComposedText::clear()
{
    forgetShown();
    m_faces.clear();
    m_face = nullptr;
}

QImage ComposedText::scratch(const QRect& pixels) const
{
    QImage image(pixels.size(), m_face->look.format);
    image.setDevicePixelRatio(m_face->look.ratio);
    return image;
}

// Learns from QPainter which device pixels the control's painting fills and clips its text to,
// by painting the fill alone, and the clipped fill of everything, into pictures of that part of
// the window.
bool ComposedText::learnLook(const Look& look)
{
    // A face let go may leave its address to the new one: what was shown is forgotten with it.
    forgetShown();
    if (m_faces.size() >= kFaces)
        m_faces.pop_back();
    m_faces.insert(m_faces.begin(), std::make_unique<Face>());
    m_face = m_faces.front().get();
    m_face->look = look;
    const int step = scaleEighths(look.ratio);
    const QRectF area = QRectF(look.area.translated(look.offset));
    const QRect around = QRectF(area.topLeft() * look.ratio, area.size() * look.ratio)
                             .toAlignedRect()
                             .adjusted(-2, -2, 2, 2);
    const QRect pixels(QPoint(alignedDown(around.left(), step), alignedDown(around.top(), step)),
                       around.bottomRight());
    // A colour other than the background, for the pixels nothing paints.
    const QRgb ground = look.background.rgb();
    const QRgb none = ground ^ 0x00FFFFFF;
    QImage image = scratch(pixels);
    auto painted = [&](bool clipped) {
        image.fill(none);
        QPainter painter(&image);
        painter.translate(look.offset - QPointF(pixels.topLeft()) / look.ratio);
        if (clipped) {
            painter.setClipRect(look.area);
            painter.fillRect(QRect(look.area).adjusted(-4, -4, 4, 4), look.background);
        } else
            painter.fillRect(look.area, look.background);
        painter.end();
        return pixelsOf(image, ground, false, image.rect());
    };
    QRect fill = painted(false);
    // The fill is a rectangle of the background alone, and the text shows inside it only.
    if (fill.isEmpty() || pixelsOf(image, ground, true, fill).isValid())
        return false;
    m_face->geometry.ground = image.copy(QRect(fill.left(), fill.top(), fill.width(), 1));
    const QRect text = painted(true);
    if (text.isEmpty() || !fill.contains(text))
        return false;
    m_face->geometry.fill = fill.translated(pixels.topLeft());
    m_face->geometry.text = text.translated(pixels.topLeft());
    m_face->raw = QRawFont::fromFont(look.font);
    return m_face->raw.isValid();
}

ComposedText::Painted ComposedText::paint(std::initializer_list<Pen> pens,
                                          const QPointF& origin) const
{
    const Look& look = m_face->look;
    const int step = scaleEighths(look.ratio);
    const QRect text = m_face->geometry.text;
    const int first = pens.begin()->pixel;
    const int last = (pens.end() - 1)->pixel;
    // Wide enough for any glyph's overhang on either side of its pen.
    const int margin = int(std::ceil(look.font.pixelSize() * look.ratio)) * 3;
    const QRect pixels(QPoint(alignedDown(first - margin, step), alignedDown(text.top(), step)),
                       QPoint(last + margin, text.bottom()));
    QImage image = scratch(pixels);
    image.fill(look.background.rgb());
    QPainter painter(&image);
    painter.translate(look.offset - QPointF(pixels.topLeft()) / look.ratio);
    // The control's painting clips to its text area; this picture clips only far around the
    // pens, so a glyph keeps its whole ink wherever it is copied to later.
    const int wide = 4 * look.font.pixelSize();
    painter.setClipRect(look.area.adjusted(-wide, 0, wide, 0));
    painter.setPen(look.pen);
    QGlyphRun run;
    run.setRawFont(m_face->raw);
    QList<quint32> glyphs;
    QList<QPointF> positions;
    for (const Pen& pen : pens) {
        glyphs.append(pen.glyph);
        positions.append(pen.position);
    }
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(origin, run);
    painter.end();
    return {image.copy(QRect(0, text.top() - pixels.top(), image.width(), text.height())),
            pixels.left() - first};
}

const ComposedText::GlyphPicture& ComposedText::glyph(const Pen& pen, const QPointF& origin)
{
    const quint64 key = (quint64(pen.glyph) << 32) | quint64(pen.within);
    if (const auto found = m_face->glyphs.find(key); found != m_face->glyphs.end())
        return found->second;
    const Painted painted = paint({pen}, origin);
    const QRect ink =
        pixelsOf(painted.image, m_face->look.background.rgb(), true, painted.image.rect());
    GlyphPicture picture;
    if (ink.isValid()) {
        picture.left = painted.left + ink.left();
        picture.columns =
            painted.image.copy(QRect(ink.left(), 0, ink.width(), painted.image.height()));
    }
    return m_face->glyphs.emplace(key, std::move(picture)).first->second;
}

const ComposedText::GlyphPicture& ComposedText::pair(const Pen& first, const Pen& second, int from,
                                                     int to, const QPointF& origin)
{
    const PairKey key{first.glyph, second.glyph, first.within, second.within,
                      second.pixel - first.pixel};
    if (const auto found = m_face->pairs.find(key); found != m_face->pairs.end())
        return found->second;
    const Painted painted = paint({first, second}, origin);
    GlyphPicture picture;
    picture.left = from;
    picture.columns =
        painted.image.copy(QRect(from - painted.left, 0, to - from, painted.image.height()));
    return m_face->pairs.emplace(key, std::move(picture)).first->second;
}

bool ComposedText::write(QImage& target, const CaptionContent& content, QRect& changed)
{
    const std::optional<PlainLine> line =
        layOutPlainLine(m_face->raw, content.font, content.text, content.area, content.flags);
    if (!line)
        return false;
    // Each glyph with ink, and its picture's first column in the window's device pixels.
    struct Placed {
        Pen pen;
        const GlyphPicture* picture;
        int left;
        int right() const { return left + picture->columns.width(); }
    };
    QVarLengthArray<Placed, 24> placed;
    for (qsizetype i = 0; i < line->glyphs.size(); ++i) {
        // The pen as the painter's glyph run works it out: the line's origin plus the glyph's
        // position, in the control's coordinates, then in the window's device pixels.
        const QPointF pen = line->origin + line->positions[i];
        const qreal deviceX = (m_face->look.offset.x() + pen.x()) * m_face->look.ratio;
        if (!isExact(deviceX))
            return false;
        const int pixel = int(std::floor(deviceX));
        const Pen at{line->glyphs[i], line->positions[i], pixel,
                     int(qRound64((deviceX - pixel) * kSubpixels))};
        const GlyphPicture& picture = glyph(at, line->origin);
        if (!picture.columns.isNull())
            placed.append({at, &picture, pixel + picture.left});
    }
    // Where two neighbours' ink shares columns, the pair's own picture holds them; a column
    // that three glyphs share, or a glyph whose ink starts left of the one before it, is left to
    // the painter.
    QVarLengthArray<Placed, 24> shared;
    for (qsizetype i = 1; i < placed.size(); ++i) {
        const Placed& before = placed[i - 1];
        const Placed& glyph = placed[i];
        if (glyph.left >= before.right())
            continue;
        if (glyph.left < before.left || (i > 1 && glyph.left < placed[i - 2].right())
            || (i + 1 < placed.size() && placed[i + 1].left < before.right()))
            return false;
        const int to = std::min(before.right(), glyph.right());
        const GlyphPicture& both = pair(before.pen, glyph.pen, glyph.left - before.pen.pixel,
                                        to - before.pen.pixel, line->origin);
        shared.append({before.pen, &both, before.pen.pixel + both.left});
    }

    // What the area shows now, piece by piece in the order they are copied; the columns where
    // it differs from what the last composition left are all that need writing.
    Shown now{m_face, {}};
    now.pieces.reserve(placed.size() + shared.size());
    for (const Placed& glyph : placed)
        now.pieces.push_back({glyph.left, glyph.picture});
    for (const Placed& both : shared)
        now.pieces.push_back({both.left, both.picture});
    const QRect fill = m_face->geometry.fill;
    const QRect text = m_face->geometry.text;
    int first = fill.left();
    int last = fill.right();
    if (m_shown && m_shown->face == m_face) {
        first = std::numeric_limits<int>::max();
        last = std::numeric_limits<int>::min();
        auto differing = [&](const Shown& one, const Shown& other) {
            for (const Piece& piece : one.pieces)
                if (std::find(other.pieces.begin(), other.pieces.end(), piece)
                    == other.pieces.end()) {
                    first = std::min(first, piece.left);
                    last = std::max(last, piece.left + piece.picture->columns.width() - 1);
                }
        };
        differing(now, *m_shown);
        differing(*m_shown, now);
        first = std::max(first, fill.left());
        last = std::min(last, fill.right());
    }
    m_shown = std::move(now);
    changed = first <= last ? QRect(first, fill.top(), last - first + 1, fill.height()) : QRect();
    if (changed.isEmpty())
        return true;

    const int bytes = target.depth() / 8;
    // One look at the picture's memory: each row from its start and the row's length.
    uchar* const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const uchar* ground = m_face->geometry.ground.constBits();
    // Rows of a few pixels each: copied word by word where a pixel is a word, which spares a
    // call per row.
    auto copyRow = [bytes](uchar* to, const uchar* from, int pixels) {
        if (bytes != 4) {
            std::memcpy(to, from, size_t(pixels) * bytes);
            return;
        }
        // Copies of a constant size, which the compiler writes out in place.
        for (; pixels >= 4; pixels -= 4, to += 16, from += 16)
            std::memcpy(to, from, 16);
        for (; pixels > 0; --pixels, to += 4, from += 4)
            std::memcpy(to, from, 4);
    };
    for (int y = fill.top(); y <= fill.bottom(); ++y)
        copyRow(bits + y * stride + first * bytes, ground + (first - fill.left()) * bytes,
                last - first + 1);
    for (const Piece& piece : m_shown->pieces) {
        const int from = std::max({piece.left, text.left(), first});
        const int to =
            std::min({piece.left + piece.picture->columns.width(), text.right() + 1, last + 1});
        if (from >= to)
            continue;
        const QImage& columns = piece.picture->columns;
        const qsizetype columnsStride = columns.bytesPerLine();
        const uchar* source = columns.constBits() + (from - piece.left) * bytes;
        uchar* row = bits + text.top() * stride + from * bytes;
        for (int y = 0; y < text.height(); ++y, row += stride, source += columnsStride)
            copyRow(row, source, to - from);
    }
    return true;
}

bool ComposedText::compose(QWidget& control, const CaptionContent& content)
{
    QWidget* window = control.window();
    QBackingStore* store = window ? window->backingStore() : nullptr;
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!store || !handle || !handle->isExposed() || !control.isVisible()
        || control.paintingActive() || window->paintingActive())
        return false;
    // Another control over part of the area (the marquee over the verdict) paints after it.
    if (isCovered(control, *window, content.area))
        return false;
    const qreal ratio = window->devicePixelRatioF();
    if (!scaleEighths(ratio))
        return false;

    Look look{content.font, content.pen,           content.background,
              content.area, content.flags,         control.mapTo(window, QPoint(0, 0)),
              ratio,        QImage::Format_Invalid};
    const QRect windowArea = content.area.translated(look.offset);
    // At a scale between whole numbers the area's edges fall inside device pixels: one pixel more
    // on each side holds them.
    const int edge = ratio == std::floor(ratio) ? 0 : 1;
    const QRect shown = windowArea.adjusted(-edge, -edge, edge, edge) & window->rect();

    store->beginPaint(QRegion(shown));
    QPaintDevice* device = store->paintDevice();
    QImage* picture =
        device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    bool composed = false;
    QRect changed;
    if (picture && picture->depth() % 8 == 0 && picture->devicePixelRatio() == ratio) {
        look.format = picture->format();
        const auto known = std::find_if(m_faces.begin(), m_faces.end(),
                                        [&](const auto& face) { return face->look == look; });
        if (known != m_faces.end()) {
            std::rotate(m_faces.begin(), known, known + 1);
            m_face = m_faces.front().get();
        } else
            learnLook(look);
        composed = m_face->geometry.fill.isValid()
                   && picture->rect().contains(m_face->geometry.fill)
                   && write(*picture, content, changed);
    }
    store->endPaint();
    if (!composed) {
        forgetShown();
        return false;
    }
    if (changed.isEmpty())
        return true;
    // The changed device columns in the window's coordinates, whole pixels around them.
    const QRect columns =
        QRectF(QPointF(changed.left() / ratio, changed.top() / ratio),
               QPointF((changed.right() + 1) / ratio, (changed.bottom() + 1) / ratio))
            .toAlignedRect()
            .adjusted(-edge, -edge, edge, edge)
        & shown;
    if (auto* once = window->findChild<ComposedFlush*>(QString(), Qt::FindDirectChildrenOnly))
        once->add(columns);
    else
        store->flush(QRegion(columns), handle);
    return true;
}

// Hooked to the window only while compositions can happen: with the trick off it costs nothing.
ComposedFlush::ComposedFlush(QWidget& window)
    : QObject(tricks::isOn(tricks::Trick::ComposedText) ? &window : nullptr), m_window(window)
{
}

ComposedFlush::~ComposedFlush()
{
    // Unhooked first, so that a composition the flush may cause flushes by itself.
    if (parent())
        setParent(nullptr);
    QBackingStore* store = m_window.backingStore();
    if (!m_region.isEmpty() && store && m_window.windowHandle())
        store->flush(m_region, m_window.windowHandle());
}

void ComposedFlush::add(const QRect& rect)
{
    m_region += rect;
}

} // namespace platform
