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
    return font;
}

} // namespace platform
