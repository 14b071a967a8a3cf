// Module Info: the info window TInfoFenster with the program picture, name, version and maker,
// shown modally by the monitor window's info command and before every close of that window.
#pragma once

#include "platform/desktop/screen.h"
#include "platform/desktop/window_placement.h"
#include "ui_info.h"

#include <QDialog>

class TInfoFenster : public QDialog, public Ui::TInfoFenster {
    Q_OBJECT

public:
    // The window is centred on `screen`; on Qt's primary screen when none is given.
    explicit TInfoFenster(QWidget* parent = nullptr, const platform::Screen* screen = nullptr);

    // The window opens centred for the frame that `placement`'s window has, until its own is known:
    // the same window manager frames both.
    void learnFrameFrom(const platform::WindowPlacement& placement);
    // Centred on the screen at each showing, before it is shown.
    void setVisible(bool visible) override;

    void OKButtonClick(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

protected:
    // The window previews every key before the control it is meant for.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void previewKeysOf(QWidget* widget);
    bool isFirstReceiver(const QObject* watched) const;
    void centreOnScreen();

    platform::PrimaryScreen m_primaryScreen;
    const platform::Screen* m_screen;
    // Centred for the frame it is expected to get, and again for the frame it really gets.
    platform::WindowPlacement m_placement;
};
