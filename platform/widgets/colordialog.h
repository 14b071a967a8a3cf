// The colour dialog component: Qt's own colour dialog, made at its first use and kept, opening on
// the colour last chosen with OK (black the first time) with its custom colours kept for the run.
#pragma once

#include <QColor>

class QColorDialog;
class QWidget;

namespace platform {

class ColorDialog {
public:
    explicit ColorDialog(QWidget* parent);

    // Shows the dialog modally; true on OK, when color() holds the choice.
    bool execute();
    QColor color() const { return m_color; }

    // The dialog while it exists (for tests that answer it); null before the first use.
    QColorDialog* dialog() const { return m_dialog; }

private:
    QWidget* m_parent;
    QColorDialog* m_dialog = nullptr;
    QColor m_color = Qt::black;
};

} // namespace platform
