// A primary screen whose area, size and palette a test sets and changes, so window tests place
// and report deterministically.
#pragma once

#include "fakes/fake_system.h"
#include "platform/desktop/screen.h"

#include <QString>

namespace fakes {

class FakeScreen : public platform::Screen {
public:
    // A screen of 1280 x 1024 with a panel of 20 pixels at the bottom.
    platform::screen::Area areaValue{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1004)};
    QSize pixelsValue{1280, 1024};
    int palette = 0;
    // Where given, told of the report's readings ("screenSize", "paletteSize") in the order they
    // are taken with the system's own.
    FakeSystem* system = nullptr;

    platform::screen::Area area() const override { return areaValue; }
    QSize pixels() const override
    {
        read(QStringLiteral("screenSize"));
        return pixelsValue;
    }
    int paletteSize() const override
    {
        read(QStringLiteral("paletteSize"));
        return palette;
    }

    // The screen becomes `area`, as a change of the primary screen or of its panels would make it.
    void change(const platform::screen::Area& area)
    {
        areaValue = area;
        Q_EMIT changed();
    }

private:
    void read(const QString& reading) const
    {
        if (system)
            system->reportRead(reading);
    }
};

} // namespace fakes
