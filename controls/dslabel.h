// Module Dslabel: TDSLabel, a label that draws its caption over a drop shadow, and TShadow, the
// shadow's settings that the label owns and publishes.
#pragma once

#include "platform/widgets/canvas.h"
#include "platform/widgets/color.h"
#include "platform/widgets/label.h"

#include <QtGlobal>

#include <functional>
#include <memory>

enum TShadowDir : quint8 {
    tdNone = 0,
    tdUp,
    tdUpRight,
    tdRight,
    tdDownRight,
    tdDown,
    tdDownLeft,
    tdLeft,
    tdUpLeft
};

enum TShadowStyle : quint8 { tsSolid = 0, tsPlain = 1 };

// A new TShadow holds zeros (tdNone, offset 0, tsSolid, colour 0, no OnChange) until its owner
// sets it up. Every setter stores and notifies only when the value changes; copying goes through
// CopyFrom, so the object a label publishes is never replaced.
class TShadow {
public:
    using Handler = std::function<void(TShadow* Sender)>;

    TShadow() = default;
    TShadow(const TShadow&) = delete;
    TShadow& operator=(const TShadow&) = delete;

    TShadowDir Direction() const { return m_Direction; }
    void SetDirection(TShadowDir Value);
    // Depth in pixels; below 1 means no shadow.
    qint16 Offset() const { return m_Offset; }
    void SetOffset(qint16 Value);
    TShadowStyle Style() const { return m_Style; }
    void SetStyle(TShadowStyle Value);
    platform::Color EnabledColor() const { return m_EnabledColor; }
    void SetEnabledColor(platform::Color Value);
    platform::Color DisabledColor() const { return m_DisabledColor; }
    void SetDisabledColor(platform::Color Value);

    // Called after any of the five values has changed; assigning replaces the handler.
    const Handler& OnChange() const { return m_OnChange; }
    void SetOnChange(Handler Value) { m_OnChange = std::move(Value); }

    // Takes Source's five values through the setters, in the order of the properties; OnChange
    // is not copied.
    void CopyFrom(const TShadow& Source);

private:
    friend class TDSLabel; // sets up the defaults without notifying

    void Changed();

    TShadowDir m_Direction = tdNone;
    qint16 m_Offset = 0;
    TShadowStyle m_Style = tsSolid;
    platform::Color m_EnabledColor = 0;
    platform::Color m_DisabledColor = 0;
    Handler m_OnChange;
};

// Paints copies of the caption in the shadow colour, from the farthest to the nearest (tsSolid)
// or one at the full depth (tsPlain), then the caption itself on top. AutoSize measures the text
// alone, without the shadow.
//
// In a .ui layout the shadow's values are dynamic properties (stdset="0") named
// Shadow.Direction, Shadow.Offset, Shadow.Style, Shadow.EnabledColor and Shadow.DisabledColor.
// The label hands each to its TShadow's setter and drops the dynamic property again. Direction
// and Style take an enumerator (<enum>tdDownRight</enum>, or its name as text) or its ordinal;
// Offset and the colours take numbers, colours as colour values (-17 is clBtnShadow). A value
// that fits none of these is ignored with a warning.
class TDSLabel : public platform::Label {
    Q_OBJECT

public:
    using enum TShadowDir;
    using enum TShadowStyle;

    explicit TDSLabel(QWidget* parent = nullptr);

    TShadow& Shadow() { return *m_Shadow; }
    const TShadow& Shadow() const { return *m_Shadow; }
    // Copies Value's settings into the label's own TShadow, then repaints.
    void SetShadow(const TShadow& Value);

protected:
    // Draws the caption with its shadow into Rect; with dt::CalcRect in Flags nothing is drawn
    // and Rect receives the extent of the text.
    void DoDrawText(platform::Rect& Rect, quint16 Flags);
    void StyleChanged(TShadow* Sender);

    void paint(platform::Canvas& canvas) override;
    bool event(QEvent* event) override;

private:
    void applyShadowProperty(const QByteArray& name, const QVariant& value);

    std::unique_ptr<TShadow> m_Shadow;
};
