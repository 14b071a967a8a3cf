// A small reparenting window manager for the placement's test against a real X server. It frames
// each window with a border of 2 px and a caption of 20 px, reports that frame only once the
// window is mapped (never in answer to a request for it), puts the client area where a window
// asked its frame to go, as some managers do, publishes no work area, and pushes the windows it
// manages off a dock's strut when the dock appears. With --shadow <width> it is a compositor's
// manager instead: it reports no frames, and its frame windows have an alpha channel and a
// translucent shadow of that width round the opaque frame the user sees. With --dock <height> it
// is a dock of that height along the bottom of the screen, until it is ended; with --dock <height>
// --framed, one the manager puts in a frame window of its own and lists nowhere, as i3 does with
// its bar (the manager then leaves its windows where they are, as i3 does). With --work-area it
// publishes the whole screen as the work area, leaving out the docks as xfwm4's does after the
// screen shrinks, until it is ended.
// It prints "ready" once it manages the screen (or the dock is mapped).
#include <xcb/xcb.h>

#include <csignal>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int kBorder = 2;
constexpr int kCaption = 20;

xcb_connection_t* connection = nullptr;
xcb_screen_t* screen = nullptr;
// The shadow round each frame, where the manager draws one; its frames' visual and colours.
int shadow = 0;
xcb_visualid_t argbVisual = 0;
xcb_colormap_t argbColormap = 0;
constexpr std::uint32_t kShadowPixel = 0x40000000;
constexpr std::uint32_t kFramePixel = 0xFF303030;

xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

void setCardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                  const std::uint32_t* values, std::uint32_t count)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 32, count,
                        values);
}

struct Client {
    xcb_window_t frame = XCB_WINDOW_NONE;
    int x = 0; // the client area's place in the root
    int y = 0;
    int width = 0;
    int height = 0;
};

std::map<xcb_window_t, Client> clients;
int strutBottom = 0;
// The docks shown, each with the frame the manager put it in (none for a dock on the root).
std::map<xcb_window_t, xcb_window_t> docks;
// The class of a dock that asks to be framed.
constexpr char kFramedDock[] = "framed-dock\0Dock";

// Tells the client where its area is in the root, as a manager that moved its frame does.
void tellWhere(xcb_window_t window, const Client& client)
{
    xcb_configure_notify_event_t event{};
    event.response_type = XCB_CONFIGURE_NOTIFY;
    event.event = window;
    event.window = window;
    event.x = static_cast<std::int16_t>(client.x);
    event.y = static_cast<std::int16_t>(client.y);
    event.width = static_cast<std::uint16_t>(client.width);
    event.height = static_cast<std::uint16_t>(client.height);
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// Puts the frame round the client's area and tells the client.
void place(xcb_window_t window, Client& client)
{
    // Off the dock's strut at the bottom.
    const int frameBottom = client.y + client.height + kBorder;
    const int room = screen->height_in_pixels - strutBottom;
    if (frameBottom > room)
        client.y -= frameBottom - room;
    const std::array<std::uint32_t, 4> frame{
        static_cast<std::uint32_t>(client.x - kBorder - shadow),
        static_cast<std::uint32_t>(client.y - kCaption - shadow),
        static_cast<std::uint32_t>(client.width + 2 * kBorder + 2 * shadow),
        static_cast<std::uint32_t>(client.height + kCaption + kBorder + 2 * shadow)};
    xcb_configure_window(connection, client.frame,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                             | XCB_CONFIG_WINDOW_HEIGHT,
                         frame.data());
    tellWhere(window, client);
}

bool isDock(xcb_window_t window)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 8),
        nullptr);
    bool dock = false;
    if (reply && reply->format == 32) {
        const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const xcb_atom_t wanted = atom("_NET_WM_WINDOW_TYPE_DOCK");
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            dock = dock || types[i] == wanted;
    }
    std::free(reply);
    return dock;
}

// Paints a frame window with an alpha channel: the shadow translucent, the frame opaque.
void paint(const Client& client)
{
    if (shadow == 0)
        return;
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, client.frame, XCB_GC_FOREGROUND, &kShadowPixel);
    const xcb_rectangle_t whole{
        0, 0, static_cast<std::uint16_t>(client.width + 2 * kBorder + 2 * shadow),
        static_cast<std::uint16_t>(client.height + kCaption + kBorder + 2 * shadow)};
    xcb_poly_fill_rectangle(connection, client.frame, gc, 1, &whole);
    xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &kFramePixel);
    const xcb_rectangle_t visible{static_cast<std::int16_t>(shadow),
                                  static_cast<std::int16_t>(shadow),
                                  static_cast<std::uint16_t>(client.width + 2 * kBorder),
                                  static_cast<std::uint16_t>(client.height + kCaption + kBorder)};
    xcb_poly_fill_rectangle(connection, client.frame, gc, 1, &visible);
    xcb_free_gc(connection, gc);
}

void manage(xcb_window_t window)
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return;
    Client client;
    // The client area where the window asked its frame to go.
    client.x = geometry->x;
    client.y = geometry->y;
    client.width = geometry->width;
    client.height = geometry->height;
    std::free(geometry);
    client.frame = xcb_generate_id(connection);
    const std::uint32_t frameEvents = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT
                                      | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY
                                      | XCB_EVENT_MASK_EXPOSURE;
    const auto x = static_cast<std::int16_t>(client.x - kBorder - shadow);
    const auto y = static_cast<std::int16_t>(client.y - kCaption - shadow);
    const auto width = static_cast<std::uint16_t>(client.width + 2 * kBorder + 2 * shadow);
    const auto height = static_cast<std::uint16_t>(client.height + kCaption + kBorder + 2 * shadow);
    if (shadow > 0) {
        const std::array<std::uint32_t, 4> values{kShadowPixel, 0, frameEvents, argbColormap};
        xcb_create_window(connection, 32, client.frame, screen->root, x, y, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, argbVisual,
                          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK
                              | XCB_CW_COLORMAP,
                          values.data());
    } else {
        const std::array<std::uint32_t, 2> values{screen->black_pixel, frameEvents};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, client.frame, screen->root, x, y, width,
                          height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values.data());
    }
    xcb_reparent_window(connection, window, client.frame,
                        static_cast<std::int16_t>(kBorder + shadow),
                        static_cast<std::int16_t>(kCaption + shadow));
    place(window, client);
    xcb_map_window(connection, window);
    xcb_map_subwindows(connection, client.frame);
    xcb_map_window(connection, client.frame);
    paint(client);
    // The frame, reported only now that the window is mapped, by a manager that reports frames.
    if (shadow == 0) {
        const std::array<std::uint32_t, 4> extents{kBorder, kBorder, kCaption, kBorder};
        setCardinals(window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, extents.data(), 4);
    }
    clients[window] = client;
}

// Whether the dock's class asks to be framed.
bool asksForFrame(xcb_window_t dock)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, dock, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 16), nullptr);
    const bool framed =
        reply && xcb_get_property_value_length(reply) == sizeof kFramedDock
        && std::memcmp(xcb_get_property_value(reply), kFramedDock, sizeof kFramedDock) == 0;
    std::free(reply);
    return framed;
}

// Puts the dock in a frame window of the same place and size, and shows both.
void frameDock(xcb_window_t dock)
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, dock), nullptr);
    if (!geometry)
        return;
    const xcb_window_t frame = xcb_generate_id(connection);
    const std::uint32_t frameEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, frame, screen->root, geometry->x,
                      geometry->y, geometry->width, geometry->height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                      &frameEvents);
    std::free(geometry);
    xcb_reparent_window(connection, dock, frame, 0, 0);
    xcb_map_window(connection, dock);
    xcb_map_window(connection, frame);
    docks[dock] = frame;
}

void dockAppeared(xcb_window_t dock)
{
    if (asksForFrame(dock)) {
        frameDock(dock);
        return;
    }
    docks[dock] = XCB_WINDOW_NONE;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, dock, atom("_NET_WM_STRUT_PARTIAL"),
                                                XCB_ATOM_CARDINAL, 0, 12),
                               nullptr);
    if (reply && xcb_get_property_value_length(reply) == 48)
        strutBottom =
            static_cast<int>(static_cast<const std::uint32_t*>(xcb_get_property_value(reply))[3]);
    std::free(reply);
    xcb_map_window(connection, dock);
    for (auto& [window, client] : clients)
        place(window, client);
}

void configureRequest(const xcb_configure_request_event_t& request)
{
    const auto found = clients.find(request.window);
    if (found == clients.end()) {
        std::array<std::uint32_t, 7> values{};
        int count = 0;
        const std::uint16_t mask = request.value_mask
                                   & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y
                                      | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT);
        if (mask & XCB_CONFIG_WINDOW_X)
            values[count++] = static_cast<std::uint32_t>(request.x);
        if (mask & XCB_CONFIG_WINDOW_Y)
            values[count++] = static_cast<std::uint32_t>(request.y);
        if (mask & XCB_CONFIG_WINDOW_WIDTH)
            values[count++] = request.width;
        if (mask & XCB_CONFIG_WINDOW_HEIGHT)
            values[count++] = request.height;
        xcb_configure_window(connection, request.window, mask, values.data());
        return;
    }
    // The client area where the frame was asked to go, whatever the window's gravity.
    Client& client = found->second;
    if (request.value_mask & XCB_CONFIG_WINDOW_X)
        client.x = request.x;
    if (request.value_mask & XCB_CONFIG_WINDOW_Y)
        client.y = request.y;
    place(request.window, client);
}

// A visual with an alpha channel for the frames, and a colour map of it.
bool findArgbVisual()
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths)) {
        if (depths.data->depth != 32)
            continue;
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals))
            if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
                argbVisual = visuals.data->visual_id;
                argbColormap = xcb_generate_id(connection);
                xcb_create_colormap(connection, XCB_COLORMAP_ALLOC_NONE, argbColormap, screen->root,
                                    argbVisual);
                return true;
            }
    }
    std::fprintf(stderr, "test_wm: no visual with an alpha channel\n");
    return false;
}

int runManager()
{
    const std::uint32_t events =
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        connection,
        xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &events));
    if (error) {
        std::fprintf(stderr, "test_wm: another window manager runs\n");
        return 1;
    }
    // A check window with a name, and the hints: frame extents, no request for them, no work area.
    const xcb_window_t check = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, check, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    setCardinals(screen->root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, &check, 1);
    setCardinals(check, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, &check, 1);
    const std::array<xcb_atom_t, 3> supported{atom("_NET_SUPPORTED"), atom("_NET_WM_STRUT_PARTIAL"),
                                              atom("_NET_FRAME_EXTENTS")};
    setCardinals(screen->root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, supported.data(),
                 shadow > 0 ? 2 : 3);
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        switch (event->response_type & ~0x80) {
        case XCB_MAP_REQUEST: {
            const xcb_window_t window = reinterpret_cast<xcb_map_request_event_t*>(event)->window;
            if (isDock(window))
                dockAppeared(window);
            else if (!clients.count(window))
                manage(window);
            break;
        }
        case XCB_EXPOSE:
            for (const auto& [window, client] : clients)
                if (client.frame == reinterpret_cast<xcb_expose_event_t*>(event)->window)
                    paint(client);
            break;
        case XCB_CONFIGURE_REQUEST:
            configureRequest(*reinterpret_cast<xcb_configure_request_event_t*>(event));
            break;
        case XCB_UNMAP_NOTIFY: {
            const xcb_window_t window = reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window;
            // A dock gone: its frame with it, and no more room kept for it.
            const auto dock = docks.find(window);
            if (dock != docks.end()) {
                if (dock->second != XCB_WINDOW_NONE)
                    xcb_destroy_window(connection, dock->second);
                else
                    strutBottom = 0;
                docks.erase(dock);
            }
            const auto found = clients.find(window);
            if (found != clients.end()) {
                xcb_reparent_window(connection, window, screen->root, 0, 0);
                xcb_destroy_window(connection, found->second.frame);
                clients.erase(found);
            }
            break;
        }
        default: break;
        }
        std::free(event);
        xcb_flush(connection);
    }
    return 0;
}

int runDock(int height, bool framed)
{
    const xcb_window_t dock = xcb_generate_id(connection);
    const int width = screen->width_in_pixels;
    const int top = screen->height_in_pixels - height;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, dock, screen->root, 0,
                      static_cast<std::int16_t>(top), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const xcb_atom_t dockType = atom("_NET_WM_WINDOW_TYPE_DOCK");
    setCardinals(dock, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, &dockType, 1);
    const std::array<std::uint32_t, 12> strut{0, 0, 0, static_cast<std::uint32_t>(height),
                                              0, 0, 0, 0,
                                              0, 0, 0, static_cast<std::uint32_t>(width - 1)};
    setCardinals(dock, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, strut.data(), 12);
    if (framed)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, dock, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, sizeof kFramedDock, kFramedDock);
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, dock, XCB_CW_EVENT_MASK, &events);
    xcb_map_window(connection, dock);
    xcb_flush(connection);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool mapped = (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
        std::free(event);
        if (mapped) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
    return 0;
}

int runWorkArea()
{
    // Ended by SIGTERM, which is waited for so that the work area goes with the program.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    const std::array<std::uint32_t, 4> whole{0, 0, screen->width_in_pixels,
                                             screen->height_in_pixels};
    const xcb_atom_t workArea = atom("_NET_WORKAREA");
    setCardinals(screen->root, workArea, XCB_ATOM_CARDINAL, whole.data(), 4);
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&ending, &signal);
    xcb_delete_property(connection, screen->root, workArea);
    xcb_flush(connection);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "test_wm: no X server\n");
        return 1;
    }
    screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--dock")
        return runDock(std::atoi(argv[2]), argc == 4 && std::string(argv[3]) == "--framed");
    if (argc == 2 && std::string(argv[1]) == "--work-area")
        return runWorkArea();
    if (argc == 3 && std::string(argv[1]) == "--shadow") {
        shadow = std::atoi(argv[2]);
        if (!findArgbVisual())
            return 1;
    }
    return runManager();
}
