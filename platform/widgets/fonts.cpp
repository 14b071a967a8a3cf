#include "platform/widgets/fonts.h"

#include <QFontMetricsF>
#include <QStringList>

namespace platform {

QFont libraryFont(const QString& face, int charHeight, bool bold)
{
    // Both of the layouts' faces are plain sans-serif faces; Liberation Sans keeps their widths
    // closest, DejaVu Sans stands in where it is missing.
    Q_UNUSED(face);
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(charHeight);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    // The program's texts are short Latin lines: they need no shaping, and skipping it spares
    // the font's layout tables (tens of kilobytes per face) and most of the work of a repaint.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

bool lineFits(const QFont& font, const QString& text, int width, Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(text);
    if (advance > width)
        return false;
    if (text.isEmpty())
        return true;
    // The pen starts where the line's advance is placed; the ink may reach beyond the advance.
    qreal start = 0;
    if (alignment & Qt::AlignRight)
        start = width - advance;
    else if (alignment & Qt::AlignHCenter)
        start = (width - advance) / 2;
    const QRectF ink = metrics.tightBoundingRect(text);
    return start + ink.left() >= 0 && start + ink.right() <= width;
}

QFont fittingFont(const QFont& font, const QString& text, int width, Qt::Alignment alignment)
{
    if (font.pixelSize() <= 1 || lineFits(font, text, width, alignment))
        return font;
    QFont smaller = font;
    for (int size = font.pixelSize() - 1; size > 1; --size) {
        smaller.setPixelSize(size);
        if (lineFits(smaller, text, width, alignment))
            return smaller;
    }
    smaller.setPixelSize(1);
    return smaller;
}

} // namespace platform
