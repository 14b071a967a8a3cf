/*
 * Measures a window's frame from the X server's window tree. framing() climbs from the client to
 * the window just below the root, reads both outer rectangles and scales them to the window's own
 * pixels; marginsOf() and placementOffset() are plain arithmetic on such results. Nothing is kept
 * between calls, and each request waits for its reply before the next is sent.
 */
#include "platform/widgets/window_tree.h"

#include "platform/widgets/x11.h"

#include <QWindow>

namespace platform::window_tree {

namespace {

using x11::Reply;

// The window's outer rectangle in the root, border included.
std::optional<QRect> outerRect(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root)
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    const int border = geometry->border_width;
    // The translated origin lies inside the border and the reported width leaves the border out:
    // origin 10, width 100 and border 2 give x 8 and width 104.
    return QRect(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                 geometry->height + 2 * border);
}

QRect inLogicalPixels(const QRect& rect, qreal ratio)
{
    return {qRound(rect.x() / ratio), qRound(rect.y() / ratio), qRound(rect.width() / ratio),
            qRound(rect.height() / ratio)};
}

} // namespace

QMargins marginsOf(const Framing& framing)
{
    const QRect& client = framing.client;
    const QRect& frame = framing.frame;
    // QRect's right() is left + width - 1, but the ones cancel: a client at 4, 100 wide, in a
    // frame at 0, 108 wide, gives 107 - 103 = 4.
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

std::optional<QPoint> placementOffset(QPoint madeAt, QPoint clientAt, const QMargins& frame)
{
    const QPoint offset = clientAt - madeAt;
    // Both ends count: with margins of 4 left and 24 top, (0, 0) and (4, 24) pass, (5, 24) does
    // not.
    if (offset.x() < 0 || offset.y() < 0 || offset.x() > frame.left() || offset.y() > frame.top())
        return std::nullopt;
    return offset;
}

bool framesUnreported()
{
    xcb_connection_t* const connection = x11::connection();
    if (!connection)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t supported = x11::atom(connection, "_NET_SUPPORTED", true);
    const xcb_atom_t extents = x11::atom(connection, "_NET_FRAME_EXTENTS", true);
    // A name the server has no atom for cannot stand in the root's list.
    if (supported == XCB_ATOM_NONE || extents == XCB_ATOM_NONE)
        return true;
    return !x11::listHolds(connection, root, supported, extents).value_or(false);
}

std::optional<Framing> framing(const QWindow& window)
{
    xcb_connection_t* const connection = x11::connection();
    // Checked before winId(), which would otherwise create the native window.
    if (!connection || !window.handle())
        return std::nullopt;
    const auto client = static_cast<xcb_window_t>(window.winId());
    // Up the tree to the window just below the root: the frame, or the client itself.
    xcb_window_t outermost = client;
    xcb_window_t root = XCB_WINDOW_NONE;
    for (;;) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, outermost), nullptr));
        if (!tree)
            return std::nullopt;
        root = tree->root;
        // A window manager may nest several windows, so the climb goes on until the parent is the
        // root.
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        outermost = tree->parent;
    }
    const std::optional<QRect> clientRect = outerRect(connection, client, root);
    const std::optional<QRect> frameRect = outerRect(connection, outermost, root);
    if (!clientRect || !frameRect)
        return std::nullopt;
    const qreal ratio = window.devicePixelRatio();
    return Framing{inLogicalPixels(*clientRect, ratio), inLogicalPixels(*frameRect, ratio)};
}

} // namespace platform::window_tree
