// Steps of a test that run inside a modal window, from that window's own loop, where an answer
// to it has to come from: the window's exec() returns only once the step has closed it.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace testing {

// Runs `step` once with the next modal window that is shown, as soon as the window's loop takes
// its first event. Watches from construction until the step has run or the object is destroyed,
// so that a window that never opened cannot be answered by a later case's step. A modal window
// opened from within a step is the next one for a NextModal made inside that step.
class NextModal : public QObject {
public:
    explicit NextModal(std::function<void(QWidget*)> step);
    NextModal(const NextModal&) = delete;
    NextModal& operator=(const NextModal&) = delete;

    bool ran() const { return m_ran; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run();

    std::function<void(QWidget*)> m_step;
    QPointer<QWidget> m_window;
    bool m_ran = false;
};

// The widget a key typed into `window` goes to first: its focused control, else the window.
QWidget* keyTarget(QWidget* window);

} // namespace testing
