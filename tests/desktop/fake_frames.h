// A window manager of the test's own behind the frames interface: it frames the window with the
// margins the display platform gives it, maps it when it shows, and puts its client area where
// its way of placing says, answering every request and every question with where it has it.
#pragma once

#include "platform/x11/frames.h"

#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <functional>

namespace testing {

class FakeFrames final : public platform::x11::WindowFrames {
public:
    enum class Placing {
        AsAsked,       // the client where asked, the frame round it
        ClientAtFrame, // the client where the frame was asked to go, once the frame is reported
        OffTopPanel,   // as asked, but never above a panel of `panel` px at the top
        WhereMadeOnly, // a compositor: maps the window by where it was made, ignores moves
    };

    FakeFrames(QWindow& window, platform::x11::FrameReports reports, Placing placing)
        : m_window(window), m_reports(reports), m_placing(placing)
    {
        setParent(&window);
        window.installEventFilter(this);
        if (window.handle())
            made();
        connect(&window, &QWindow::xChanged, this, [this] { requested(); });
        connect(&window, &QWindow::yChanged, this, [this] { requested(); });
    }

    int panel = 30;
    int requests = 0;
    int recreated = 0;

    // Where the manager has the client area.
    QPoint at() const { return m_at; }
    bool isMapped() const { return m_mapped; }
    QMargins margins() const { return m_window.frameMargins(); }

    // The manager reports the frame extents (late, where the test says so).
    void reportExtents()
    {
        m_extentsReported = true;
        Q_EMIT frameExtentsChanged();
    }
    // Another manager takes the window on: it reports its frame from now on and places as
    // `placing` says.
    void managerComes(Placing placing)
    {
        m_reports = platform::x11::FrameReports::Reported;
        m_placing = placing;
        reportExtents();
    }
    // Someone else moves the window: the user, or the manager for a panel that came.
    void moveBySomeoneElse(QPoint client)
    {
        m_at = client;
        Q_EMIT configured();
    }

    platform::x11::FrameReports reports() const override { return m_reports; }
    void requestFrameExtents() override {}
    void askWherePut() override { Q_EMIT configured(); }
    bool resize(QSize pixels) override
    {
        m_window.resize(pixels / m_window.devicePixelRatio());
        return true;
    }
    std::optional<QMargins> frameExtents() const override
    {
        if (!m_extentsReported)
            return std::nullopt;
        return margins();
    }
    std::optional<platform::x11::Framing> framing() const override
    {
        const QRect client(m_at, m_window.size());
        const QRect frame = m_mapped ? client.marginsAdded(margins()) : client;
        return platform::x11::Framing{client, frame, frame};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window)
            return false;
        if (event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
                   == QPlatformSurfaceEvent::SurfaceCreated)
            made();
        if (event->type() == QEvent::Show)
            QMetaObject::invokeMethod(
                this, [this] { map(); }, Qt::QueuedConnection);
        if (event->type() == QEvent::Hide)
            m_mapped = false;
        return false;
    }

private:
    void made()
    {
        m_madeAt = m_window.position();
        m_at = m_madeAt;
        ++recreated;
    }

    void map()
    {
        m_mapped = true;
        m_at = m_placing == Placing::WhereMadeOnly
                   ? m_madeAt + QPoint(margins().left(), margins().top())
                   : placed(m_window.position());
        Q_EMIT mapped();
    }

    // A request of the program: the window's position changed in Qt.
    void requested()
    {
        ++requests;
        if (!m_mapped)
            return;
        if (m_placing != Placing::WhereMadeOnly)
            m_at = placed(m_window.position());
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT configured(); }, Qt::QueuedConnection);
    }

    QPoint placed(QPoint asked) const
    {
        const QMargins frame = margins();
        switch (m_placing) {
        case Placing::AsAsked:
        case Placing::WhereMadeOnly: return asked;
        case Placing::ClientAtFrame:
            return m_extentsReported ? asked - QPoint(frame.left(), frame.top()) : asked;
        case Placing::OffTopPanel: return {asked.x(), std::max(asked.y(), panel + frame.top())};
        }
        return asked;
    }

    QWindow& m_window;
    platform::x11::FrameReports m_reports;
    Placing m_placing;
    bool m_extentsReported = false;
    bool m_mapped = false;
    QPoint m_madeAt;
    QPoint m_at;
};

} // namespace testing
