// Whether an X server serves a display as Qt's X11 platform will ask for it, asked before Qt
// opens the same display: Qt aborts the program where it cannot open the display or its screen,
// and crashes where the visual the user named is missing.
#pragma once

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace platform::x11 {

enum class DisplayAnswer {
    Opens,    // the server takes a connection and has the screen, and the visual where one is named
    NoServer, // no X server takes a connection on the display
    NoScreen, // the server has no screen of the number the display's name gives
    NoVisual, // the screen has no visual of the id named
};

// A connection to the X server of a display, opened to ask it and held until the probe is
// destroyed: an X server started without -noreset resets when its last client leaves, and a
// client that connects meanwhile is refused. Held until Qt has its own connection, the probe's
// closing leaves the server a client.
class DisplayProbe {
public:
    DisplayProbe() = default;
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    // Asks the server of `display` (as "-display" names it; null for DISPLAY), and on its screen
    // for `visual` where one is given. A connection held from an earlier question is closed
    // first. A build without xcb cannot ask and answers Opens: Qt's own X11 platform, where it has
    // one, tries.
    DisplayAnswer ask(const char* display, std::optional<std::uint32_t> visual = std::nullopt);

private:
    void close();

    xcb_connection_t* m_connection = nullptr;
};

// True when the X server of `display` serves it (DisplayProbe::ask answers Opens); the
// connection is closed again at once.
bool displayOpens(const char* display);

// Whether the build asks the X server at all (it has xcb).
bool asksTheServer();

} // namespace platform::x11
