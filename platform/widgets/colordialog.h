// The colour dialog component: Qt's own colour dialog, built for each use and destroyed after it
// so that its memory is given back, opening on the colour last chosen with OK (black the first
// time) with its custom colours kept for the run.
#pragma once

#include <QColor>
#include <QColorDialog>

#include <memory>

namespace platform {

class ColorDialog {
public:
    explicit ColorDialog(QWidget* parent);

    // Shows the dialog modally; true on OK, when color() holds the choice.
    bool execute();
    QColor color() const { return m_color; }

private:
    bool run();

    QWidget* m_parent;
    QColor m_color = Qt::black;
    // The custom colour that "Add to Custom Colors" fills next, where the last use left it.
    int m_nextCustom = 0;
    // The dialog kept between uses where the trick of a dialog per use is off.
    std::unique_ptr<QColorDialog> m_kept;
};

} // namespace platform
