#include "platform/widgets/fonts.h"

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

} // namespace platform
