#include "platform/widgets/colordialog.h"

#include <QColorDialog>

#include <memory>

namespace platform {

ColorDialog::ColorDialog(QWidget* parent) : m_parent(parent) {}

bool ColorDialog::execute()
{
    // What the dialog has to remember between uses lives outside it: the colour here, the
    // custom colours in Qt's colour dialog data, which all its dialogs share for the run.
    const auto dialog = std::make_unique<QColorDialog>(m_parent);
    // A desktop's own dialog would not keep the custom colours between uses.
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setCurrentColor(m_color);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    m_color = dialog->selectedColor();
    return true;
}

} // namespace platform
