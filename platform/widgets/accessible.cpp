#include "platform/widgets/accessible.h"

#include "platform/widgets/caption_control.h"
#include "platform/widgets/image.h"

#include <QAccessibleWidget>
#include <QString>

namespace platform {

namespace {

// A hint's short part as one line: its line breaks read as blanks.
QString shortPart(const QWidget* widget)
{
    return widget->toolTip().simplified();
}

// A hint's long part; a hint given without one has the same text for both.
QString longPart(const QWidget* widget)
{
    const QString status = widget->statusTip();
    return status.isEmpty() ? shortPart(widget) : status;
}

// The widget whose hint shows over `widget`: the widget itself or the nearest parent with a hint.
const QWidget* hintOwner(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (!w->toolTip().isEmpty())
            return w;
    }
    return nullptr;
}

// A caption as it reads: "&&" is one "&", a single "&" only marks the access letter.
QString withoutAccessMarks(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        else if (caption[i] == u'&')
            continue;
        text += caption[i];
    }
    return text;
}

class CaptionedControl : public QAccessibleWidget {
public:
    explicit CaptionedControl(CaptionControl* control)
        : QAccessibleWidget(control, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name) {
            if (!widget()->accessibleName().isEmpty())
                return own;
            const QString shown = caption();
            // An empty readout panel is still named by what it will show.
            return shown.isEmpty() ? shortPart(widget()) : shown;
        }
        if (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return longPart(widget());
        return own;
    }

private:
    QString caption() const
    {
        const auto* control = static_cast<const CaptionControl*>(widget());
        return control->showsAccessLetter() ? withoutAccessMarks(control->caption())
                                            : control->caption();
    }
};

class Picture : public QAccessibleWidget {
public:
    explicit Picture(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        const QWidget* owner = hintOwner(widget());
        if (!owner)
            return own;
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return shortPart(owner);
        if (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return longPart(owner);
        return own;
    }
};

} // namespace

QAccessibleInterface* accessibleControl(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // A plain widget made a window (the monitor window) is a frame with its caption for a name;
    // Qt would read it as an unnamed part of a window. Windows of their own kind (dialogs, menus)
    // keep the interfaces Qt gives them before their class reaches here.
    if (className == QLatin1String(QWidget::staticMetaObject.className()) && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    auto* control = qobject_cast<CaptionControl*>(object);
    if (control && className == QLatin1String(CaptionControl::staticMetaObject.className()))
        return new CaptionedControl(control);
    if (className == QLatin1String(Image::staticMetaObject.className()))
        return new Picture(widget);
    return nullptr;
}

void installAccessibility()
{
    QAccessible::installFactory(&accessibleControl);
}

void announceNameChange(QObject* control)
{
    QAccessibleEvent event(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace platform
