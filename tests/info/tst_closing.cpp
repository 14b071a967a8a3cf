// Every way the monitor window closes shows the info window first: the end command, a close
// request, and the desktop session's question before it ends. Runs under the program's own
// application object, which answers the session and reports failures.
#include "app/readout_text.h"
#include "app/tform1.h"
#include "fakes/fake_system.h"
#include "info/info.h"
#include "platform/runtime/exception.h"
#include "platform/widgets/application.h"
#include "resources/resources.h"
#include "support/current_directory.h"
#include "support/modal.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using testing::keyTarget;
using testing::NextModal;

namespace {

// Each slot provokes closes of a window and checks afterwards which info windows opened, when they
// were freed and whether the window under test is still visible. FakeQuestion plays the desktop
// session and counts the calls made on it, AnsweringWindow replaces TForm1 where only the close
// query matters, and ShowCounter catches info windows where none may open. An info window holds up
// its caller in a nested loop, so a NextModal has to be in place before the request is made. Its
// callback drives the window and keeps what it sees in locals, which the slot checks once the
// request has returned.
class FakeQuestion : public platform::SessionQuestion {
public:
    explicit FakeQuestion(bool interaction) : m_interaction(interaction) {}

    bool allowsInteraction() override
    {
        ++asked;
        return m_interaction;
    }
    void release() override { ++released; }
    void cancel() override { ++cancelled; }

    int asked = 0;
    int released = 0;
    int cancelled = 0;

private:
    bool m_interaction;
};

// A window whose close query answers as told and counts how often it ran.
class AnsweringWindow : public QWidget {
public:
    bool mayClose = true;
    bool fails = false;
    int queries = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Counted before the throw, so that a query that fails is counted too.
        ++queries;
        if (fails)
            throw platform::Exception(QStringLiteral("Abfrage gescheitert"));
        // An accepted event lets QWidget::close() hide the window; an ignored one leaves it open
        // and makes close() return false.
        event->setAccepted(mayClose);
    }
};

// Counts the info windows that were shown.
class ShowCounter : public QObject {
public:
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on qApp, the filter sees the events of every object in the main thread, so the
        // cast is what leaves out the monitor window and all controls.
        if (event->type() == QEvent::Show && qobject_cast<TInfoFenster*>(watched))
            ++shown;
        // False passes the event on to its receiver; true would swallow it and change the
        // behaviour being watched.
        return false;
    }
};

// The info command is no close: it opens the info window that a close can come over.
enum class Request { InfoCommand, EndCommand, Close, WindowClose, WindowManager, Session };

// Makes the request; a session request allows interaction.
void request(Request kind, TForm1& form, FakeQuestion* question = nullptr)
{
    // With an info window in the way, these calls return only when that window has closed. Session
    // dereferences `question`, so it must not be null there; the other kinds ignore it.
    // WindowClose needs a native window, so the form must have been shown before.
    switch (kind) {
    case Request::InfoCommand: form.Info1->trigger(); break;
    case Request::EndCommand: form.Ende1->trigger(); break;
    case Request::Close: form.close(); break;
    case Request::WindowClose: form.windowHandle()->close(); break;
    // What the X11 platform hands on of the window manager's WM_DELETE_WINDOW.
    case Request::WindowManager: form.closeRequested(); break;
    case Request::Session: platform::answerSessionQuestion(*question, &form); break;
    }
}

} // namespace

class ClosingTest : public QObject {
    Q_OBJECT

private:
    // A member, so that it lasts through all the slots; if it is not valid, initTestCase fails and
    // Qt Test runs none of them.
    testing::TemporaryCurrentDirectory m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The monitor window is the last window in most cases here; the suite goes on after it.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void infoWindowComesFirst_data()
    {
        QTest::addColumn<Request>("kind");
        QTest::addColumn<bool>("closes");
        QTest::newRow("&Ende") << Request::EndCommand << true;
        QTest::newRow("close") << Request::Close << true;
        QTest::newRow("window's close") << Request::WindowClose << true;
        QTest::newRow("window manager's close") << Request::WindowManager << true;
        // The session ends the program itself once it has its answer.
        QTest::newRow("session question") << Request::Session << false;
    }
    void infoWindowComesFirst()
    {
        QFETCH(Request, kind);
        QFETCH(bool, closes);
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        form.show();
        QPointer<TInfoFenster> info;
        bool formOpenMeanwhile = false;
        // A QVERIFY that fails in here leaves only the callback, not the slot. The slot therefore
        // checks the recorded values again after the request.
        const NextModal answer([&](QWidget* modal) {
            info = qobject_cast<TInfoFenster*>(modal);
            QVERIFY(info);
            formOpenMeanwhile = form.isVisible();
            info->OKButton->click();
        });
        FakeQuestion question(true);
        request(kind, form, &question);
        // Also proves that the callback ran: `info` starts out null, so the check below would pass
        // by itself if no window had opened.
        QVERIFY(formOpenMeanwhile);
        QVERIFY(info.isNull());
        QCOMPARE(form.isVisible(), !closes);
        // Closing the info window counts as consent: the session gets its turn back once and the
        // logout is not cancelled.
        if (kind == Request::Session) {
            QCOMPARE(question.released, 1);
            QCOMPARE(question.cancelled, 0);
        }
    }

    // Without leave to interact, the question ends after allowsInteraction(): no info window, no
    // cancelling, and the monitor stays. A counter is used rather than NextModal because no modal
    // window is expected.
    void sessionWithoutInteraction()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        form.show();
        // Installed after form.show(), and taken off again before the checks, so it covers just
        // the session question.
        ShowCounter counter;
        qApp->installEventFilter(&counter);
        FakeQuestion question(false);
        platform::answerSessionQuestion(question, &form);
        qApp->removeEventFilter(&counter);
        QCOMPARE(question.asked, 1);
        QCOMPARE(counter.shown, 0);
        QCOMPARE(question.cancelled, 0);
        QVERIFY(form.isVisible());
    }

    void sessionAnswer_data()
    {
        QTest::addColumn<bool>("interaction");
        QTest::addColumn<bool>("mayClose");
        QTest::addColumn<int>("queries");
        QTest::addColumn<int>("released");
        QTest::addColumn<int>("cancelled");
        // The last three columns are the expected counts. In "refuses", leave is given, the close
        // query runs once and declines, so the turn is released once and the logout cancelled
        // once. In "no leave to ask" the query never runs, so even mayClose = false cancels
        // nothing.
        QTest::newRow("agrees") << true << true << 1 << 1 << 0;
        QTest::newRow("refuses") << true << false << 1 << 1 << 1;
        QTest::newRow("no leave to ask") << false << false << 0 << 0 << 0;
    }
    void sessionAnswer()
    {
        QFETCH(bool, interaction);
        QFETCH(bool, mayClose);
        QFETCH(int, queries);
        QFETCH(int, released);
        QFETCH(int, cancelled);
        AnsweringWindow window;
        window.mayClose = mayClose;
        window.show();
        FakeQuestion question(interaction);
        platform::answerSessionQuestion(question, &window);
        QCOMPARE(window.queries, queries);
        QCOMPARE(question.released, released);
        QCOMPARE(question.cancelled, cancelled);
        // Asking is not closing.
        QVERIFY(window.isVisible());
    }

    void applicationKnowsItsMainWindow()
    {
        // Holds only because main() builds a platform::Application; under a plain QApplication the
        // cast gives null.
        auto* app = qobject_cast<platform::Application*>(qApp);
        QVERIFY(app);
        {
            // The block destroys the window while it is still registered; the application must
            // then report null and not keep a dangling pointer.
            AnsweringWindow window;
            app->setMainWindow(&window);
            QCOMPARE(app->mainWindow(), &window);
        }
        QCOMPARE(app->mainWindow(), nullptr);
    }

    // An exception from the close query must not leave close() as an exception. The application
    // object shows it in a message box, with a full stop added to the text, and the close counts
    // as refused.
    void failedCloseQueryKeepsTheWindowOpen()
    {
        AnsweringWindow window;
        window.fails = true;
        window.show();
        QString report;
        const NextModal answer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            report = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        // The message box opens inside close(), so `report` is filled by the time the call
        // returns.
        QVERIFY(!window.close());
        QCOMPARE(report, QStringLiteral("Abfrage gescheitert."));
        QVERIFY(window.isVisible());
    }

    void readoutGoesOnBehind()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        form.show();
        // Only the nested loop is under test here, not the readout's pace.
        form.Timer1->setInterval(10);
        // Changed after the form is shown, so the new value reaches Panel4 through a later
        // readout. The text expects KiB: 5 * 1024 * 1024 bytes / 1024 = 5120 = 5 * 1024.
        fake->freeBytes = 5 * 1024 * 1024;
        form.Marquee1->Items() = QStringList{QStringLiteral("eins"), QStringLiteral("zwei")};
        form.Marquee1->setVisible(true);
        form.Marquee1->Activate();
        // Taken after Activate() and before the info window opens, so that any later difference is
        // movement of the running marquee.
        const qint16 startPos = form.Marquee1->ScrollPos();
        QString freeShown;
        bool scrolled = false;
        const NextModal answer([&](QWidget* modal) {
            QSignalSpy readouts(form.Timer1, &QTimer::timeout);
            // Counts only timeouts that come while the info window is open. At the second one the
            // handlers of the first have finished, so the caption read next comes from a readout
            // made behind the modal window.
            QTRY_VERIFY(readouts.count() >= 2);
            freeShown = form.Panel4->caption();
            QTRY_VERIFY(form.Marquee1->ScrollPos() != startPos);
            // Reached only if the wait above succeeded, since a failing QTRY_VERIFY returns from
            // the callback.
            scrolled = true;
            modal->close();
        });
        form.Info1Click(form.Info1);
        QCOMPARE(freeShown, readout::freeMemoryText(5 * 1024));
        QVERIFY(scrolled);
    }

    void secondRequestOpensASecondWindow_data()
    {
        QTest::addColumn<Request>("kind");
        QTest::addColumn<bool>("formStays");
        QTest::newRow("session question") << Request::Session << true;
        QTest::newRow("close request") << Request::Close << false;
    }
    // Two nested loops are at work: Info1Click() waits for the first window, and the request made
    // from its callback waits for the second. Each must end with its own window, the inner one
    // without taking the first window along.
    void secondRequestOpensASecondWindow()
    {
        QFETCH(Request, kind);
        QFETCH(bool, formStays);
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        form.show();
        QPointer<TInfoFenster> first;
        QPointer<TInfoFenster> second;
        bool bothOpen = false;
        bool secondOnTop = false;
        bool secondFreed = false;
        bool firstStillOpen = false;
        FakeQuestion question(true);
        const NextModal answer([&](QWidget* modal) {
            first = qobject_cast<TInfoFenster*>(modal);
            QVERIFY(first);
            // Set up before request(), which does not return until the second window has closed.
            const NextModal answerOver([&](QWidget* over) {
                second = qobject_cast<TInfoFenster*>(over);
                QVERIFY(second);
                bothOpen = first->isVisible() && second->isVisible();
                secondOnTop = QApplication::activeModalWidget() == second;
                // Shift+Escape must close the window just as plain Escape does, and must reach
                // only the upper one.
                QTest::keyClick(keyTarget(second), Qt::Key_Escape, Qt::ShiftModifier);
                if (second->isVisible())
                    second->close(); // keeps a failing case from hanging
            });
            request(kind, form, &question);
            // Read while the first window is still open, to show that the second is freed at the
            // end of its own showing and not with the first. On its own it would also hold if no
            // second window came; `bothOpen` rules that out.
            secondFreed = second.isNull();
            firstStillOpen = first && first->isVisible();
            // The first window may already be gone in a failing case, so the QPointer is tested
            // before each use.
            if (first)
                QTest::keyClick(keyTarget(first), Qt::Key_Return);
            if (first && first->isVisible())
                first->close();
        });
        form.Info1Click(form.Info1);
        QVERIFY(bothOpen);
        QVERIFY(secondOnTop);
        QVERIFY(secondFreed);
        QVERIFY(firstStillOpen);
        QVERIFY(first.isNull());
        // The session question leaves the monitor visible, while the close request hides it,
        // although the close began inside the info command's loop.
        QCOMPARE(form.isVisible(), formStays);
    }

    // The window manager's close while an info window is open, from the info command or from a
    // close under way: a second info window over the first, and the monitor goes once the second
    // is closed; the first closes by itself afterwards.
    void windowManagerCloseOverAnInfoWindow_data()
    {
        QTest::addColumn<Request>("first");
        QTest::newRow("&DRAL-Info") << Request::InfoCommand;
        QTest::newRow("&Ende") << Request::EndCommand;
        QTest::newRow("close") << Request::Close;
        QTest::newRow("window manager's close") << Request::WindowManager;
    }
    void windowManagerCloseOverAnInfoWindow()
    {
        QFETCH(Request, first);
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        form.show();
        QPointer<TInfoFenster> firstWindow;
        QPointer<TInfoFenster> secondWindow;
        bool formOpenWithBoth = false;
        bool secondFreed = false;
        bool firstOpenAfterSecond = false;
        bool formGoneAfterSecond = false;
        const NextModal answer([&](QWidget* modal) {
            firstWindow = qobject_cast<TInfoFenster*>(modal);
            QVERIFY(firstWindow);
            const NextModal answerOver([&](QWidget* over) {
                secondWindow = qobject_cast<TInfoFenster*>(over);
                QVERIFY(secondWindow);
                formOpenWithBoth = form.isVisible() && firstWindow->isVisible();
                QTest::keyClick(keyTarget(secondWindow), Qt::Key_Escape);
                if (secondWindow->isVisible())
                    secondWindow->close(); // keeps a failing case from hanging
            });
            // Returns once the second info window is closed, with the first one's loop still
            // waiting underneath.
            form.closeRequested();
            // A QPointer that was never set is null as well, so ran() is needed to tell a freed
            // window from one that never opened.
            secondFreed = secondWindow.isNull() && answerOver.ran();
            firstOpenAfterSecond = firstWindow && firstWindow->isVisible();
            // The monitor must be hidden at this point, while the first window is still open, and
            // not only after the whole stack has unwound.
            formGoneAfterSecond = !form.isVisible();
            if (firstWindow)
                QTest::keyClick(keyTarget(firstWindow), Qt::Key_Return);
            if (firstWindow && firstWindow->isVisible())
                firstWindow->close();
        });
        // No question is passed, so a Session row must not be added to this test's data.
        request(first, form);
        QVERIFY(formOpenWithBoth);
        QVERIFY(secondFreed);
        QVERIFY(firstOpenAfterSecond);
        QVERIFY(formGoneAfterSecond);
        QVERIFY(firstWindow.isNull());
        // For the rows whose first request is itself a close, that close finishes only now, on a
        // monitor already hidden, and must not bring it back.
        QVERIFY(!form.isVisible());
    }

    // Last: the quit that the session's end sends ends every nested loop started after it.
    void sessionEndClosesWithoutAskingAgain()
    {
        // Qt Test runs slots in the order of their declaration, so new cases belong above this
        // one.
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        form.show();
        ShowCounter counter;
        qApp->installEventFilter(&counter);
        // An info window that opened anyway is closed again, so that a failure cannot hang.
        QTimer closer;
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, &closer, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        // With an interval of 0 the timer fires as soon as a loop takes events, including the
        // nested loop of a window opened by the quit. The counter has recorded the showing by
        // then, so the test still fails.
        closer.start();
        QEvent quit(QEvent::Quit);
        // Delivered synchronously: when the call returns, the windows have been dealt with and the
        // filter can come off.
        QCoreApplication::sendEvent(qApp, &quit);
        qApp->removeEventFilter(&counter);
        QCOMPARE(counter.shown, 0);
        QVERIFY(!form.isVisible());
    }
};

// Written out instead of QTEST_MAIN, which would build a plain QApplication without the session
// answers and failure reports tested here. The application comes first because widgets need it,
// and the resources are set up before any slot builds a form.
int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    initResources();
    ClosingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_closing.moc"
