/*
 * Paints a label's caption over shifted copies of itself and keeps the shadow's settings in step
 * with the screen. A setter that changes a TShadow value calls the OnChange handler, which the
 * label's constructor points at StyleChanged, and that schedules a repaint. Painting then reads
 * the settings afresh in DoDrawText. Values from a layout arrive as dynamic property events, are
 * converted and range-checked here, and go through the same setters.
 */
#include "controls/dslabel.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QMetaType>
#include <QVariant>

#include <array>
#include <limits>
#include <optional>

using platform::Canvas;
namespace dt = platform::dt;

namespace {

struct Step {
    int dx;
    int dy;
};

// One pixel of shadow depth in each direction, in the order of TShadowDir.
constexpr std::array<Step, 9> kDirectionSteps = {{
    {0, 0},   // tdNone
    {0, -1},  // tdUp
    {1, -1},  // tdUpRight
    {1, 0},   // tdRight
    {1, 1},   // tdDownRight
    {0, 1},   // tdDown
    {-1, 1},  // tdDownLeft
    {-1, 0},  // tdLeft
    {-1, -1}, // tdUpLeft
}};

// The position of a name is its enumerator's ordinal, so this order must match TShadowDir;
// enumeratorIn returns the index as the value.
constexpr std::array<const char*, 9> kDirectionNames = {"tdNone",     "tdUp",        "tdUpRight",
                                                        "tdRight",    "tdDownRight", "tdDown",
                                                        "tdDownLeft", "tdLeft",      "tdUpLeft"};
constexpr std::array<const char*, 2> kStyleNames = {"tsSolid", "tsPlain"};

constexpr QByteArrayView kShadowPrefix = "Shadow.";

Step directionStep(TShadowDir direction)
{
    // A TShadowDir can hold a number outside its enumerators; such a direction gets no shift
    // instead of reading past the table.
    const auto index = static_cast<std::size_t>(direction);
    return index < kDirectionSteps.size() ? kDirectionSteps[index] : Step{0, 0};
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

// The range is checked in 64 bits before narrowing, so 40000 for a qint16 range is refused rather
// than wrapped. Empty or non-numeric text fails through ok.
std::optional<int> numberIn(const QVariant& value, qint64 low, qint64 high)
{
    bool ok = false;
    const qint64 number =
        isText(value) ? value.toString().trimmed().toLongLong(&ok) : value.toLongLong(&ok);
    if (!ok || number < low || number > high)
        return std::nullopt;
    return static_cast<int>(number);
}

// An enumerator given as itself, as its name (qualified or not) or as its ordinal.
template <std::size_t N>
std::optional<int> enumeratorIn(const QVariant& value, const std::array<const char*, N>& names)
{
    // "TShadowDir::tdLeft" is cut to "tdLeft" and found at index 7. Names are case-sensitive. Text
    // that matches no name, such as "7", falls through to the ordinal check.
    if (isText(value)) {
        QString text = value.toString().trimmed();
        if (const qsizetype scope = text.lastIndexOf(u"::"); scope >= 0)
            text = text.mid(scope + 2);
        for (std::size_t i = 0; i < N; ++i)
            if (text == QLatin1StringView(names[i]))
                return static_cast<int>(i);
    }
    return numberIn(value, 0, qint64(N) - 1);
}

} // namespace

void TShadow::SetDirection(TShadowDir Value)
{
    if (Value == m_Direction)
        return;
    m_Direction = Value;
    Changed();
}

void TShadow::SetOffset(qint16 Value)
{
    if (Value == m_Offset)
        return;
    m_Offset = Value;
    Changed();
}

void TShadow::SetStyle(TShadowStyle Value)
{
    if (Value == m_Style)
        return;
    m_Style = Value;
    Changed();
}

void TShadow::SetEnabledColor(platform::Color Value)
{
    if (Value == m_EnabledColor)
        return;
    m_EnabledColor = Value;
    Changed();
}

void TShadow::SetDisabledColor(platform::Color Value)
{
    if (Value == m_DisabledColor)
        return;
    m_DisabledColor = Value;
    Changed();
}

void TShadow::Changed()
{
    if (m_OnChange)
        m_OnChange(this);
}

void TShadow::CopyFrom(const TShadow& Source)
{
    // Each setter notifies on its own, so the handler can run up to five times and sees a partly
    // copied shadow until the last call.
    SetDirection(Source.Direction());
    SetOffset(Source.Offset());
    SetStyle(Source.Style());
    SetEnabledColor(Source.EnabledColor());
    SetDisabledColor(Source.DisabledColor());
}

TDSLabel::TDSLabel(QWidget* parent) : Label(parent)
{
    m_Shadow = std::make_unique<TShadow>();
    // The handler captures this, which is sound because the label owns the TShadow and the two end
    // together.
    m_Shadow->SetOnChange([this](TShadow* Sender) { StyleChanged(Sender); });
    // The change from tdNone already runs the handler and so requests a repaint; the fields below
    // are written directly and do not.
    m_Shadow->SetDirection(tdDown);
    m_Shadow->m_Offset = 3;
    m_Shadow->m_Style = tsSolid;
    m_Shadow->m_EnabledColor = platform::clBtnShadow;
    m_Shadow->m_DisabledColor = platform::clBtnShadow;
}

void TDSLabel::StyleChanged(TShadow* Sender)
{
    Q_UNUSED(Sender);
    update();
}

void TDSLabel::SetShadow(const TShadow& Value)
{
    m_Shadow->CopyFrom(Value);
    update();
}

void TDSLabel::paint(Canvas& canvas)
{
    paintBackground(canvas);
    platform::Rect client = platform::makeRect(0, 0, width(), height());
    DoDrawText(client, static_cast<quint16>(dt::ExpandTabs | dt::WordBreak
                                            | platform::alignmentFlag(alignment())));
}

void TDSLabel::DoDrawText(platform::Rect& Rect, quint16 Flags)
{
    const DrawnCaption drawn = drawnCaption(Flags);
    Canvas& surface = canvas();
    surface.setFont(font());
    // The shadow copies shift this rectangle, so Rect stays in place for the caption drawn last.
    platform::Rect work = Rect;
    surface.setFontColor(
        platform::toQColor(isEnabled() ? m_Shadow->EnabledColor() : m_Shadow->DisabledColor()));
    if (m_Shadow->Offset() >= 1) {
        const Step step = directionStep(m_Shadow->Direction());
        // With offset 3 and tdDown, tsSolid draws copies 3, 2 and 1 pixels lower, nearer ones over
        // farther ones; tsPlain stops after the one at 3.
        for (int k = m_Shadow->Offset(); k >= 1; --k) {
            platform::offsetRect(work, step.dx * k, step.dy * k);
            surface.drawText(drawn.text, work, drawn.flags);
            if (m_Shadow->Style() == tsPlain)
                break;
            // Each shift is counted from the caption's own place; without this reset the second
            // copy would land at 3 + 2 = 5 instead of 2.
            work = Rect;
        }
    }
    surface.setFontColor(platform::toQColor(textColor()));
    surface.drawText(drawn.text, Rect, drawn.flags);
}

bool TDSLabel::event(QEvent* event)
{
    if (event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        if (name.startsWith(kShadowPrefix)) {
            const QVariant value = property(name.constData());
            // Clearing the property below sends this same event again, now with an invalid value;
            // this test ends the recursion there.
            if (value.isValid()) {
                applyShadowProperty(name, value);
                // The TShadow holds the value now; a copy left here would go stale.
                setProperty(name.constData(), QVariant());
            }
            return true;
        }
    }
    return Label::event(event);
}

void TDSLabel::applyShadowProperty(const QByteArray& name, const QVariant& value)
{
    // Needs a name that starts with the prefix, as event() has checked; sliced() must not be asked
    // to go past the end.
    const QByteArrayView field = QByteArrayView(name).sliced(kShadowPrefix.size());
    constexpr qint64 kColorLow = std::numeric_limits<platform::Color>::min();
    constexpr qint64 kColorHigh = std::numeric_limits<platform::Color>::max();
    std::optional<int> number;
    if (field == "Direction") {
        if ((number = enumeratorIn(value, kDirectionNames)))
            m_Shadow->SetDirection(static_cast<TShadowDir>(*number));
    } else if (field == "Offset") {
        if ((number = numberIn(value, std::numeric_limits<qint16>::min(),
                               std::numeric_limits<qint16>::max())))
            m_Shadow->SetOffset(static_cast<qint16>(*number));
    } else if (field == "Style") {
        if ((number = enumeratorIn(value, kStyleNames)))
            m_Shadow->SetStyle(static_cast<TShadowStyle>(*number));
    } else if (field == "EnabledColor") {
        if ((number = numberIn(value, kColorLow, kColorHigh)))
            m_Shadow->SetEnabledColor(*number);
    } else if (field == "DisabledColor") {
        if ((number = numberIn(value, kColorLow, kColorHigh)))
            m_Shadow->SetDisabledColor(*number);
    }
    // number is still empty both for a value that does not fit and for an unknown field name, so
    // either case warns and leaves the shadow as it was.
    if (!number)
        qWarning("TDSLabel %s: %s cannot take the value %s", qPrintable(objectName()),
                 name.constData(), qPrintable(value.toString()));
}
