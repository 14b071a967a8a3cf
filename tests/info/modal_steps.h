// Runs test steps inside the nested loop of a modal window, once the window is shown and modal.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testing {

// Calls `step` with the next modal window other than `over` from within that window's own loop.
// Posted before the modal showing starts, the call runs as soon as the loop takes events; it
// gives up after `attempts` turns of the loop without such a window.
inline void whenModalOpens(std::function<void(QWidget*)> step, QWidget* over = nullptr,
                           int attempts = 1000)
{
    QTimer::singleShot(0, qApp, [step = std::move(step), over, attempts]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != over) {
            step(modal);
            return;
        }
        if (attempts <= 0) {
            QFAIL("no modal window opened");
            return;
        }
        whenModalOpens(std::move(step), over, attempts - 1);
    });
}

// The widget a key typed into `window` goes to first: its focused control, else the window.
inline QWidget* keyTarget(QWidget* window)
{
    QWidget* focused = window->focusWidget();
    return focused ? focused : window;
}

} // namespace testing
