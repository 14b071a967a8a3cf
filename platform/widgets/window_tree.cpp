#include "platform/widgets/window_tree.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform::window_tree {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* connection()
{
    const auto* app =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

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
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

std::optional<QPoint> placementOffset(QPoint madeAt, QPoint clientAt, const QMargins& frame)
{
    const QPoint offset = clientAt - madeAt;
    if (offset.x() < 0 || offset.y() < 0 || offset.x() > frame.left() || offset.y() > frame.top())
        return std::nullopt;
    return offset;
}

bool framesUnreported()
{
    xcb_connection_t* const x11 = connection();
    if (!x11)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x11)).data->root;
    const xcb_atom_t supported = atom(x11, "_NET_SUPPORTED");
    const xcb_atom_t extents = atom(x11, "_NET_FRAME_EXTENTS");
    if (supported == XCB_ATOM_NONE || extents == XCB_ATOM_NONE)
        return true;
    constexpr std::uint32_t kMostHints = 1024;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x11, xcb_get_property(x11, 0, root, supported, XCB_ATOM_ATOM, 0, kMostHints), nullptr));
    if (!reply || reply->format != 32)
        return true;
    const auto* hints = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (hints[i] == extents)
            return false;
    }
    return true;
}

std::optional<Framing> framing(const QWindow& window)
{
    xcb_connection_t* const x11 = connection();
    if (!x11 || !window.handle())
        return std::nullopt;
    const auto client = static_cast<xcb_window_t>(window.winId());
    // Up the tree to the window just below the root: the frame, or the client itself.
    xcb_window_t outermost = client;
    xcb_window_t root = XCB_WINDOW_NONE;
    for (;;) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(x11, xcb_query_tree(x11, outermost), nullptr));
        if (!tree)
            return std::nullopt;
        root = tree->root;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        outermost = tree->parent;
    }
    const std::optional<QRect> clientRect = outerRect(x11, client, root);
    const std::optional<QRect> frameRect = outerRect(x11, outermost, root);
    if (!clientRect || !frameRect)
        return std::nullopt;
    const qreal ratio = window.devicePixelRatio();
    return Framing{inLogicalPixels(*clientRect, ratio), inLogicalPixels(*frameRect, ratio)};
}

} // namespace platform::window_tree
