#include "platform/widgets/colordialog.h"

#include <QColorDialog>

namespace platform {

ColorDialog::ColorDialog(QWidget* parent) : m_parent(parent) {}

bool ColorDialog::execute()
{
    if (!m_dialog) {
        m_dialog = new QColorDialog(m_parent);
        // A desktop's own dialog would not keep the custom colours between uses.
        m_dialog->setOption(QColorDialog::DontUseNativeDialog);
    }
    m_dialog->setCurrentColor(m_color);
    if (m_dialog->exec() != QDialog::Accepted)
        return false;
    m_color = m_dialog->selectedColor();
    return true;
}

} // namespace platform
