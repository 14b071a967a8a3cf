#include "platform/runtime/tricks.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tricks {

namespace {

QString nameOf(Trick trick)
{
    switch (trick) {
    case Trick::ComposedText: return QStringLiteral("composed-text");
    }
    return {};
}

} // namespace

bool isOn(Trick trick)
{
    static const QStringList off =
        qEnvironmentVariable("LUMIRETT_TRICKS_OFF").split(u',', Qt::SkipEmptyParts);
    for (const QString& entry : off) {
        const QString word = entry.trimmed();
        if (word == u"all" || word == nameOf(trick))
            return false;
    }
    return true;
}

} // namespace tricks
