// The course of placing one top-level window by its outer frame, as a pure function of what the
// window manager tells: the window is put where its target says for the frame known so far, and
// put there again when the manager tells of another frame, until something else moves it. Where
// the manager reports no frames (a compositor's X11 window manager) the frame is measured, and
// since such a manager honours no move of a window it has mapped, and puts a new window where it
// was made offset by a part of its frame, the window is made anew at the place that lands it
// where it belongs, once the frame and that offset are known. A change of the screen that leaves
// the window partly off the area windows may take puts it back where it was last put.
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

namespace platform {

// Where the frames of a window come from.
enum class FrameSource {
    Platform, // the display platform knows them (Qt's frame margins); moves are honoured
    Reported, // the window manager reports them, also before mapping where it answers; moves are
              // honoured
    Measured, // measured from the window tree once the manager frames the window; a mapped
              // window is never moved, only made anew
};

class PlacementCourse {
public:
    // The outer frame's top-left corner for a window framed with these margins.
    using Target = std::function<QPoint(const QMargins& frame)>;

    // What to do with the window: nothing; put its client area at `client`; make its native
    // window at `client` (it is not mapped, or it is made anew: hidden, its native window
    // destroyed, then shown again there).
    struct Step {
        enum class Kind { Nothing, Move, MakeAt };
        Kind kind = Kind::Nothing;
        QPoint client;

        bool operator==(const Step&) const = default;
    };

    explicit PlacementCourse(FrameSource source) : m_source(source) {}

    // Takes the frame and the offset that another window framed by the same manager has shown,
    // until this window's own are known.
    void learnFrom(const PlacementCourse& other);

    // Puts the window at `target`, and keeps it there as its frame becomes known.
    Step place(Target target);
    // The manager reports or the tree shows this frame round the window, `mapped` or not yet.
    Step frameKnown(const QMargins& frame, bool mapped);
    // The window's native window was made with its client area at `client`.
    void made(QPoint client);
    // The manager has the client area at `client` now.
    Step seenAt(QPoint client);
    // The screen changed: a window whose outer frame `outer` is not wholly inside `available` is
    // put back where it was last put.
    Step screenChanged(const QRect& outer, const QRect& available);

    // Whether the window is still where it was put, or on its way there: until a move by someone
    // else where moves are honoured; where the window is made anew, until it is put elsewhere.
    bool holding() const { return m_holding; }
    // The frame known, or the best guess at it.
    QMargins frame() const { return m_frame; }
    // Whether the window manager (or the window tree) has told the frame.
    bool frameConfirmed() const { return m_frameKnown; }
    FrameSource source() const { return m_source; }

private:
    Step step();
    bool asked(QPoint client) const;
    QPoint wantedClient() const;
    QPoint offset() const { return m_offset.value_or(m_offsetGuess); }

    FrameSource m_source;
    Target m_target;
    bool m_holding = false;
    QMargins m_frame;
    bool m_frameKnown = false;
    // The frame and, where the window is made anew, the offset the last step was worked out with.
    QMargins m_placedWith;
    QPoint m_offsetPlacedWith;
    // The client positions asked for since the window was last put: a report of one of them is
    // the manager following the program, not someone moving the window.
    QList<QPoint> m_asked;
    // Where the native window was made, and how far from there a manager that measures its frames
    // puts the client area.
    std::optional<QPoint> m_madeAt;
    std::optional<QPoint> m_offset;
    QPoint m_offsetGuess;
};

// A frame the window manager tells in device pixels, in window coordinates, rounded as Qt rounds
// the frame margins it gives.
QMargins frameInWindowCoordinates(const QMargins& pixels, qreal scale);

// How far from where a window was made its manager put the client area: plausible only between
// a client placed exactly (no offset) and a frame placed where the window was made (the frame's
// left and top margins); anything else is a view of the window before the manager has told where
// it really is, and nothing is learnt from it.
std::optional<QPoint> placementOffset(QPoint madeAt, QPoint clientAt, const QMargins& frame);

} // namespace platform
