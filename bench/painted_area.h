// Counts, for a benchmark, the paint events every widget of the application receives and the
// pixels they ask to paint, for as long as it lives.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

class PaintedArea : public QObject {
public:
    PaintedArea() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintedArea() override { QCoreApplication::instance()->removeEventFilter(this); }
    PaintedArea(const PaintedArea&) = delete;
    PaintedArea& operator=(const PaintedArea&) = delete;

    long long events() const { return m_events; }
    long long pixels() const { return m_pixels; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++m_events;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                m_pixels += qint64(rect.width()) * rect.height();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    long long m_events = 0;
    long long m_pixels = 0;
};
