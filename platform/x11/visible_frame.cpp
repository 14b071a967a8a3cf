#include "platform/x11/visible_frame.h"

#include "platform/x11/opaque_bounds.h"
#include "platform/x11/xcb_connection.h"

#include <xcb/shape.h>

#include <cstdint>

namespace platform::x11 {

namespace {

constexpr int kArgbDepth = 32;
constexpr int kPixelBytes = 4;

// The bounds of one of the window's shapes, in the window's own coordinates; the whole window
// where it is not shaped (the server then answers with one rectangle of the whole window).
std::optional<QRect> shapeBounds(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_shape_kind_t kind)
{
    const Reply<xcb_shape_get_rectangles_reply_t> reply(xcb_shape_get_rectangles_reply(
        connection, xcb_shape_get_rectangles(connection, window, kind), nullptr));
    if (!reply)
        return std::nullopt;
    const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply.get());
    const int count = xcb_shape_get_rectangles_rectangles_length(reply.get());
    QRect bounds;
    for (int i = 0; i < count; ++i)
        bounds |=
            QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    return bounds;
}

// The opaque part of a frame window with an alpha channel, in its own coordinates; nothing where
// it has none or its picture cannot be read.
std::optional<QRect> opaquePart(xcb_connection_t* connection, xcb_window_t window, QSize size)
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry || geometry->depth != kArgbDepth || size.isEmpty())
        return std::nullopt;
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                      static_cast<std::uint16_t>(size.width()),
                      static_cast<std::uint16_t>(size.height()), ~std::uint32_t{0}),
        nullptr));
    if (!image
        || xcb_get_image_data_length(image.get()) != size.width() * size.height() * kPixelBytes)
        return std::nullopt;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
    const QRect opaque = opaqueBounds(pixels, size.width(), size.height());
    if (opaque.isEmpty())
        return std::nullopt;
    return opaque;
}

} // namespace

QRect visibleFrame(xcb_connection_t* connection, xcb_window_t frame, const QRect& frameRect,
                   const QRect& clientRect)
{
    QRect visible(QPoint(), frameRect.size());
    // A request of an extension the server lacks would close the connection.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    if (shape && shape->present)
        for (const xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT})
            if (const std::optional<QRect> bounds = shapeBounds(connection, frame, kind))
                visible &= *bounds;
    if (const std::optional<QRect> opaque = opaquePart(connection, frame, frameRect.size()))
        visible &= *opaque;
    // The client area is part of what the user sees, whatever the frame window tells of it.
    return visible.translated(frameRect.topLeft()) | clientRect;
}

} // namespace platform::x11
