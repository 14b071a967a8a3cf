#include "support/modal.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace testing {

NextModal::NextModal(std::function<void(QWidget*)> step) : m_step(std::move(step))
{
    qApp->installEventFilter(this);
}

bool NextModal::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && !m_window) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && widget->isModal()) {
            m_window = widget;
            qApp->removeEventFilter(this);
            // The show event comes before exec() starts the window's loop, and closing the
            // window from here would leave that loop without an end: the step is posted, and the
            // first loop to take events is the window's own.
            QTimer::singleShot(0, this, [this] { run(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void NextModal::run()
{
    if (!m_window)
        return;
    m_ran = true;
    m_step(m_window);
}

QWidget* keyTarget(QWidget* window)
{
    QWidget* focused = window->focusWidget();
    return focused ? focused : window;
}

} // namespace testing
