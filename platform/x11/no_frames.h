// The frames of a window where there is no X server to ask: nothing is told, read or asked, as on
// any display platform but X11.
#pragma once

#include "platform/x11/frames.h"

namespace platform::x11 {

class NoFrames final : public WindowFrames {
public:
    explicit NoFrames(QObject* parent) { setParent(parent); }

    FrameReports reports() const override { return FrameReports::None; }
    void requestFrameExtents() override {}
    void askWherePut() override {}
    bool resize(QSize) override { return false; }
    std::optional<QMargins> frameExtents() const override { return std::nullopt; }
    std::optional<Framing> framing() const override { return std::nullopt; }
};

} // namespace platform::x11
