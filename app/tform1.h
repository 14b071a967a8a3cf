// The monitor window TForm1: its layout, its module state and its handlers, which six files
// define (grouped below by file).
#pragma once

#include "platform/desktop/screen.h"
#include "platform/desktop/window_placement.h"
#include "platform/widgets/color.h"
#include "platform/widgets/colordialog.h"
#include "platform/x11/close_requests.h"
#include "ui_tform1.h"

#include <QWidget>

#include <cstdint>

class QTimer;

class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    // The window reads `screen` where it places itself and in its report; Qt's primary screen
    // when none is given.
    explicit TForm1(QWidget* parent = nullptr, platform::Screen* screen = nullptr);
    ~TForm1() override;

    // Components the layout file cannot hold, made in the layout's order.
    platform::ColorDialog ColorDialog1{this};
    QTimer* Timer1 = nullptr;

    platform::Color color() const { return m_color; }
    void setColor(platform::Color color);
    // The screen the window reads, and the windows it opens.
    platform::Screen& primaryScreen() const { return *m_screen; }
    // The window's placement, which the windows it opens learn its frame from.
    const platform::WindowPlacement& placement() const { return m_placement; }

    // app/tform1.cpp: start-up.
    void FormCreate(QObject* Sender);
    // app/readout.cpp: the readout every two seconds.
    void Timer1Timer(QObject* Sender);
    // app/commands.cpp: the corners, the colour, the reset (also by Escape) and the end.
    void Obenlinks1Click(QObject* Sender);
    void Untenrechts1Click(QObject* Sender);
    void Farbe1Click(QObject* Sender);
    void Reset1Click(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void Ende1Click(QObject* Sender);
    // app/closing.cpp: the info window, shown by its command and before every close.
    void Info1Click(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    // A request of the window manager to close the window, as the display platform hands it on;
    // it runs the close query also while an info window is open, and while the window is closing.
    void closeRequested();
    // sysinfo/systeminfo.cpp: the system report scrolling through the marquee.
    void System1Click(QObject* Sender);
    void Marquee1Done(QObject* Sender);
    // sysinfo/prozessor.cpp: the processor's name for the report.
    QString ProzessorTyp();
    std::int8_t ProzessorTest();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void connectHandlers();

    platform::Color m_color = platform::clBtnFace;
    platform::PrimaryScreen m_primaryScreen;
    platform::Screen* m_screen;
    // The corner the window was last put in, kept until it is moved otherwise.
    platform::WindowPlacement m_placement;
    // Close queries of this window's closes that are still running (each shows an info window).
    int m_closeQueries = 0;
    platform::x11::CloseRequests m_closeRequests{this, [this] { return windowHandle(); },
                                                 [this] { closeRequested(); }};
};

// The monitor window; set while a TForm1 is being built, before its start-up runs.
extern TForm1* Form1;
// The Windows-mode flags, taken once at start-up.
extern std::uint32_t WinFlags;
// Free bytes at start-up or at the last reset: the reference of the change panel.
extern std::int64_t Referenzwert;
