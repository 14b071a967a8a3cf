// Records, for as long as it lives, the paint events every widget of the application receives:
// the region each widget is asked to paint (in its own coordinates), the events and the pixels.
// The tests read the regions by widget; the benchmarks read the totals.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QString>
#include <QStringList>

namespace testing {

class PaintRecorder : public QObject {
public:
    PaintRecorder() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }
    PaintRecorder(const PaintRecorder&) = delete;
    PaintRecorder& operator=(const PaintRecorder&) = delete;

    // Paint events received, and pixels asked to paint summed over them (a pixel painted twice
    // counts twice).
    long long events() const { return m_events; }
    long long pixels() const { return m_pixels; }

    // The region `widget` was asked to paint, all its paint events together.
    QRegion regionOf(const QObject* widget) const { return m_painted.value(widget).region; }
    // The object names of the widgets that were asked to paint, sorted.
    QStringList paintedNames() const
    {
        QStringList names;
        for (const Painted& painted : m_painted)
            names << painted.name;
        names.sort();
        return names;
    }

    void clear()
    {
        m_painted.clear();
        m_events = 0;
        m_pixels = 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            ++m_events;
            for (const QRect& rect : region)
                m_pixels += qint64(rect.width()) * rect.height();
            // Widgets are told apart by address while they are recorded; their names are taken
            // now, so a widget destroyed since is still reported by name.
            Painted& painted = m_painted[watched];
            painted.name = watched->objectName();
            painted.region += region;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Painted {
        QString name;
        QRegion region;
    };
    QHash<const QObject*, Painted> m_painted;
    long long m_events = 0;
    long long m_pixels = 0;
};

} // namespace testing
