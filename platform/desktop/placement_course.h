// The course of placing one top-level window by the frame the user sees, as a pure function of
// the facts the window system tells: the window is put where its target says for the frame known
// so far; once it is mapped and its frame is known, where the window manager really put it is
// compared with the target and corrected once by the difference (once more where that first move
// of the mapped window shows the manager moving it by its frame); a window the program put at its
// target stays there when the free room changes, and a window someone else moved stays where it
// is unless it no longer lies wholly in the free room. The window is made anew only where the
// manager has shown that it ignores a move.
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
    Platform, // the display platform knows them (Qt's frame margins)
    Reported, // the window manager reports them (frame extents), also before mapping where it
              // answers a request for them
    Measured, // measured from the window tree once the manager has reparented the window; what
              // the X server shows of a window just mapped may be a compositor's first view of
              // it, so the manager is asked where it put the window
};

class PlacementCourse {
public:
    // The visible frame's top-left corner for a window framed with these margins.
    using Target = std::function<QPoint(const QMargins& frame)>;

    enum class Phase {
        Unplaced,         // no target yet
        Placed,           // asked for the target; the window is not mapped with a known frame yet
        FrameConfirmed,   // mapped with its frame known: waiting for where the manager put it
        Corrected,        // put again once by the difference: waiting for where it is then
        Held,             // at its target, or where the manager keeps it after the correction
        MovedByUser,      // moved by someone else since it was held
        AwaitingWherePut, // measured frame: mapped and framed, the manager asked where it put it
        MadeAnew,         // the manager ignored a move: made anew, waiting for where it lands
    };

    // What to do with the window.
    struct Step {
        enum class Kind {
            Nothing,
            Move,                // put the client area at `client`
            Recreate,            // hide the window, destroy its native window, show it at `client`
            RequestFrameExtents, // ask the manager, before mapping, for the frame it will give
            AskWherePut,         // ask the manager where it put the window
        };
        Kind kind = Kind::Nothing;
        QPoint client;

        bool operator==(const Step&) const = default;
    };

    explicit PlacementCourse(FrameSource source) : m_source(source) {}

    // Takes what another window framed by the same manager has shown (its frame, until this
    // window's own is known; where the manager puts a window against where it was asked to; that
    // it ignores moves).
    void learnFrom(const PlacementCourse& other);

    // The commands and the facts, each answered with the step to take.
    // Puts the window at `target`.
    Step place(Target target);
    // The native window was made with its client area at `client`.
    void made(QPoint client);
    // The window is shown and about to be mapped.
    Step aboutToMap();
    // The manager reports, or the window tree shows, this frame round the window.
    Step frameReported(const QMargins& frame);
    // The window was mapped, its client area at `client` as the X server has it.
    Step mapped(QPoint client);
    // The window was unmapped (hidden, or its native window destroyed).
    void unmapped();
    // The window's client area is at `client` now (a configure notification of it or its frame).
    Step movedTo(QPoint client);
    // The window's size changed (in window coordinates it does on a screen of another scale),
    // its client area at `client`: a window held at a corner has its target elsewhere now.
    Step resized(QPoint client);
    // The screen or its panels changed: `outer` is the window's visible frame now, `available`
    // the free room of the primary screen.
    Step freeRoomChanged(const QRect& outer, const QRect& available);

    Phase phase() const { return m_phase; }
    // Whether the window is mapped, as last told.
    bool isMapped() const { return m_mapped; }
    // Whether the window is where the program put it or on its way there.
    bool holding() const { return m_phase != Phase::Unplaced && m_phase != Phase::MovedByUser; }
    // The frame known, or the best guess at it.
    QMargins frame() const { return m_frame; }
    // Whether the window manager (or the window tree) has told the frame.
    bool frameConfirmed() const { return m_frameConfirmed; }
    FrameSource source() const { return m_source; }
    // How far from where it was asked to the manager maps a window's client area, as learnt.
    QPoint offset() const { return m_offset; }
    // How far from where it was asked to the manager moves a mapped window's client area, where
    // learnt: a manager may place a window it maps otherwise than one it moves (Enlightenment
    // puts the frame of a new window where its client was asked to go, and the client of a
    // mapped one where its frame was asked to go).
    std::optional<QPoint> moveOffset() const { return m_moveOffset; }
    // Whether the manager was seen to ignore a move of a mapped window.
    bool movesIgnored() const { return m_movesIgnored; }

private:
    Step request();
    Step recreate(QPoint client);
    Step moveMapped(QPoint client);
    Step answer(QPoint client);
    // Puts the window, seen at `client`, at `again` by the difference.
    Step correct(QPoint client, QPoint again);
    // The window held, or moved by someone else, is seen at `client`.
    Step movedAway(QPoint client);
    void learn(QPoint offset);
    Step hold(QPoint client);
    Step afterCorrection(QPoint client);
    QPoint wantedClient() const;
    bool askedBefore(QPoint client) const;

    FrameSource m_source;
    Phase m_phase = Phase::Unplaced;
    Target m_target;
    QMargins m_frame;
    bool m_frameConfirmed = false;
    bool m_mapped = false;
    bool m_movesIgnored = false;
    QPoint m_offset;
    std::optional<QPoint> m_moveOffset;
    // Whether the place last asked for was asked of the mapped window (a move), not of one about
    // to be mapped or made anew.
    bool m_askedMapped = false;
    // The client positions asked for since the window was last put, the latest last: a report of
    // an earlier one is the manager following a request the program made before.
    QList<QPoint> m_asked;
    // Where the native window was last made: a compositor that ignores moves maps a window by
    // where it was made, whatever was asked after.
    std::optional<QPoint> m_madeAt;
    // Where the client area was last seen since the window was mapped.
    QPoint m_seen;
    // Where the client area was when the mapped window was last asked to move.
    QPoint m_beforeMove;
    // Where the client area was before the correction.
    QPoint m_beforeCorrection;
    // Where the client area was when the window was last held at its target.
    QPoint m_heldAt;
    // Whether it was held there at its target, not where the manager keeps it instead.
    bool m_heldAtTarget = false;
};

// A frame the window manager tells in device pixels, in window coordinates, rounded as Qt rounds
// the frame margins it gives.
QMargins frameInWindowCoordinates(const QMargins& pixels, qreal scale);

// How far from where it was asked to a manager put the client area, where that is plausible:
// within the frame's width on each side (a manager that puts the frame, or the client, where the
// other was asked to); anything else is the manager's or the X server's passing view of the
// window, and nothing is learnt from it.
std::optional<QPoint> placementOffset(QPoint asked, QPoint clientAt, const QMargins& frame);

} // namespace platform
