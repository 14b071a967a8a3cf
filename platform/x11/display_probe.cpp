/*
 * Opens an xcb connection to a display and turns its state and setup data into one DisplayAnswer.
 * The screen and its visuals are looked up in what the server sent while connecting, with no
 * further request. ask() leaves m_connection open unless connecting failed. close() runs before
 * each new question, after a failed connection and from the destructor, and sets null so that it
 * can run again.
 */
#include "platform/x11/display_probe.h"

#include <xcb/xcb.h>

namespace platform::x11 {

namespace {

bool screenHasVisual(const xcb_screen_t& screen, std::uint32_t visual)
{
    for (auto depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem;
         xcb_depth_next(&depth))
        for (auto type = xcb_depth_visuals_iterator(depth.data); type.rem;
             xcb_visualtype_next(&type))
            if (type.data->visual_id == visual)
                return true;
    return false;
}

} // namespace

DisplayProbe::~DisplayProbe()
{
    close();
}

void DisplayProbe::close()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

DisplayAnswer DisplayProbe::ask(const char* display, std::optional<std::uint32_t> visual)
{
    close();
    int screenNumber = 0;
    // xcb gives a connection object even when it fails, to be asked and freed.
    m_connection = xcb_connect(display, &screenNumber);
    const int error = xcb_connection_has_error(m_connection);
    if (error != 0) {
        close();
        // xcb checks the screen number against the server's screens as it connects.
        return error == XCB_CONN_CLOSED_INVALID_SCREEN ? DisplayAnswer::NoScreen
                                                       : DisplayAnswer::NoServer;
    }
    auto screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // The iterator only steps forward: for ":1.2" screenNumber is 2, so two steps reach the third
    // screen; rem is 0 where the list ends first.
    for (int skipped = 0; skipped < screenNumber && screen.rem; ++skipped)
        xcb_screen_next(&screen);
    if (screenNumber < 0 || screen.rem == 0)
        return DisplayAnswer::NoScreen;
    if (visual && !screenHasVisual(*screen.data, *visual))
        return DisplayAnswer::NoVisual;
    return DisplayAnswer::Opens;
}

bool displayOpens(const char* display)
{
    return DisplayProbe().ask(display) == DisplayAnswer::Opens;
}

bool asksTheServer()
{
    return true;
}

} // namespace platform::x11
