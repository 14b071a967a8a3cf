// What a screen reader hears of the program's own controls: a panel or a label is read as its
// caption, a picture by its own name or else the hint it shows, each described by the long part
// of its hint; a window built from a plain widget is a frame named by its caption.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace platform {

// Adds the program's controls to Qt's accessibility; the application object runs it once.
void installAccessibility();

// The factory that installAccessibility() installs: an interface for platform::CaptionControl
// (the panels, the labels and the controls built on them), platform::Image and a plain QWidget
// that is a window, else none.
QAccessibleInterface* accessibleControl(const QString& className, QObject* object);

// Tells a screen reader that `control` reads differently now (its caption changed), so a new
// readout is heard as it comes. Costs nothing while no screen reader listens.
void announceNameChange(QObject* control);

} // namespace platform
