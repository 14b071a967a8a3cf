// Module Info: the info window TInfoFenster with the program picture, name, version and maker,
// shown modally by the monitor window's info command and before every close of that window.
#pragma once

#include "platform/widgets/frame_placement.h"
#include "ui_info.h"

#include <QDialog>

class TInfoFenster : public QDialog, public Ui::TInfoFenster {
    Q_OBJECT

public:
    explicit TInfoFenster(QWidget* parent = nullptr);

    void OKButtonClick(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

protected:
    // The window previews every key before the control it is meant for.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void previewKeysOf(QWidget* widget);
    bool isFirstReceiver(const QObject* watched) const;
    void centreOnScreen();

    // Centred for the frame it is expected to get, and again for the frame it really gets.
    platform::FramePlacement m_placement{*this};
};
