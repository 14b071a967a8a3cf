// The monitor window's own commands of the popup menu and the keyboard: the corners, the colour,
// the reset (also by Escape) and the end. The report and the info command have files of their own
// (sysinfo/systeminfo.cpp, app/closing.cpp).
#include "app/farbe.h"
#include "app/placement.h"
#include "app/readout_text.h"
#include "app/tform1.h"
#include "platform/system/system.h"

// Each corner is the corner of the primary screen's free room (what the desktop's panels leave),
// computed for the frame the window has and again for each frame the window manager tells of and
// each change of that room, until the window is moved otherwise; the screen is read each time.
void TForm1::Obenlinks1Click(QObject* /*Sender*/)
{
    m_placement.place(
        [this](const QMargins& /*frame*/) { return primaryScreen().area().available.topLeft(); });
}

void TForm1::Untenrechts1Click(QObject* /*Sender*/)
{
    // The caption bar is the frame's top, the window manager's own or the one measured.
    m_placement.place([this](const QMargins& frame) {
        return placement::bottomRightOf(primaryScreen().area().available, size(), frame);
    });
}

void TForm1::Farbe1Click(QObject* /*Sender*/)
{
    if (!ColorDialog1.execute())
        return;
    setColor(platform::fromQColor(ColorDialog1.color()));
    repaint();
    // Saved after every OK, also when the colour stayed the same.
    FarbeSchreiben(m_color);
}

void TForm1::Reset1Click(QObject* /*Sender*/)
{
    Referenzwert = readout::referenceOf(platform::system().freeSpace());
}

void TForm1::FormKeyDown(QObject* /*Sender*/, int& Key, Qt::KeyboardModifiers /*Shift*/)
{
    if (Key == Qt::Key_Escape)
        Reset1Click(this);
}

void TForm1::Ende1Click(QObject* /*Sender*/)
{
    close();
}
