#include "platform/widgets/colordialog.h"

#include "platform/runtime/tricks.h"
#include "platform/system/process.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPixmapCache>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace platform {

namespace {

// Qt's dialog fills its custom colours column by column, two to a column.
constexpr int customRows = 2;

QString dialogText(const char* text)
{
    return QCoreApplication::translate("QColorDialog", text);
}

// The grid of custom colours: the buddy of its label. Null if this Qt lays its dialog out
// otherwise, and then each use starts adding at the first custom colour.
QWidget* customGrid(const QColorDialog& dialog)
{
    const QString title = dialogText("&Custom colors");
    for (const auto* label : dialog.findChildren<QLabel*>())
        if (label->text() == title)
            return label->buddy();
    return nullptr;
}

QPushButton* addCustomButton(const QColorDialog& dialog)
{
    const QString text = dialogText("&Add to Custom Colors");
    for (auto* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Follows, during one use, which custom colour the dialog fills next: the grid's current cell,
// then the one after each added colour, as the dialog itself counts. The grid also tells of its
// marked cell whenever it gains the focus, which the dialog would take as the next custom colour:
// a dialog kept between uses, or one opening on a custom colour, would then fill that cell again
// rather than the one after the last added. The focus leaves the next custom colour as it was.
class NextCustomColor : public QObject {
    Q_OBJECT

public:
    NextCustomColor(int& next, QWidget& grid, QObject* parent)
        : QObject(parent), m_next(next), m_grid(grid)
    {
        grid.installEventFilter(this);
    }

public Q_SLOTS:
    void currentCell(int row, int column) { m_next = row + customRows * column; }
    void added() { m_next = (m_next + 1) % QColorDialog::customCount(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_grid || event->type() != QEvent::FocusIn || m_focusing)
            return false;
        const int next = m_next;
        m_focusing = true;
        QCoreApplication::sendEvent(&m_grid, event);
        m_focusing = false;
        QMetaObject::invokeMethod(&m_grid, "currentChanged", Q_ARG(int, next % customRows),
                                  Q_ARG(int, next / customRows));
        return true;
    }

private:
    int& m_next;
    QWidget& m_grid;
    bool m_focusing = false;
};

// A well of the dialog tells of its current cell by this signal.
constexpr char currentChangedSignature[] = "currentChanged(int,int)";

// The dialog's grid of custom colours where this Qt's dialog can be followed: the grid tells of
// its current cell and the dialog has its button that adds a custom colour.
QWidget* followableGrid(const QColorDialog& dialog)
{
    QWidget* grid = customGrid(dialog);
    if (!grid || !addCustomButton(dialog)
        || grid->metaObject()->indexOfSignal(currentChangedSignature) < 0)
        return nullptr;
    return grid;
}

// Each use fills the custom colour the last one would have filled next, so that a colour added
// in one use is not overwritten by the first one added in the next. After the dialog's colour is
// set, which may make a custom colour's cell the current one.
void placeNextCustomColor(QColorDialog& dialog, int next)
{
    if (QWidget* grid = followableGrid(dialog))
        QMetaObject::invokeMethod(grid, "currentChanged", Q_ARG(int, next % customRows),
                                  Q_ARG(int, next / customRows));
}

// Follows, for the dialog's life, which custom colour it fills next.
void followNextCustomColor(QColorDialog& dialog, int& next)
{
    QWidget* grid = followableGrid(dialog);
    if (!grid)
        return;
    QPushButton* add = addCustomButton(dialog);
    auto* follower = new NextCustomColor(next, *grid, &dialog);
    QObject::connect(grid, SIGNAL(currentChanged(int, int)), follower, SLOT(currentCell(int, int)));
    QObject::connect(add, SIGNAL(clicked()), follower, SLOT(added()));
}

// Gives back what a closed dialog leaves behind: the style's pictures of its buttons and
// fields, which the style would otherwise drop a quarter at a time on a timer of its own, the
// fonts that only its texts used (their layout tables and glyphs; Qt's font cache keeps every
// font it loaded), the pages that its freed memory leaves in the heap, free but still written,
// and the stack pages that its event loop and painting wrote below the caller.
void giveBackWhatTheDialogLeft()
{
    if (tricks::isOn(tricks::Trick::DialogCaches)) {
        QPixmapCache::clear();
        QFont::cleanup();
    }
    giveBackUnusedMemory();
}

} // namespace

ColorDialog::ColorDialog(QWidget* parent) : m_parent(parent) {}

bool ColorDialog::execute()
{
    const bool accepted = run();
    giveBackWhatTheDialogLeft();
    // The dialog was used from a command's handler, deep in the call stack; its stack pages
    // below the event loop are given back once the handler has returned.
    QTimer::singleShot(0, &giveBackUnusedMemory);
    return accepted;
}

bool ColorDialog::run()
{
    // What the dialog has to remember between uses lives outside it: the colour and the next
    // custom colour here, the custom colours themselves in Qt's colour dialog data, which all
    // its dialogs share for the run.
    // Without the trick of a dialog per use, one dialog is kept for every use.
    const bool perUse = tricks::isOn(tricks::Trick::DialogPerUse);
    std::unique_ptr<QColorDialog> dialog = std::move(m_kept);
    if (!dialog) {
        dialog = std::make_unique<QColorDialog>(m_parent);
        // A desktop's own dialog would not keep the custom colours between uses.
        dialog->setOption(QColorDialog::DontUseNativeDialog);
        followNextCustomColor(*dialog, m_nextCustom);
    }
    dialog->setCurrentColor(m_color);
    placeNextCustomColor(*dialog, m_nextCustom);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (accepted)
        m_color = dialog->selectedColor();
    if (!perUse)
        m_kept = std::move(dialog);
    return accepted;
}

} // namespace platform

#include "colordialog.moc"
