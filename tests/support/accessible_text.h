// What the accessibility layer tells of an object, as the suites of the windows and the controls
// ask it: its name, its description and its role, or a mark where it has no interface.
#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>

inline QString nameOf(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

inline QString descriptionOf(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Description) : QStringLiteral("<none>");
}

inline QAccessible::Role roleOf(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->role() : QAccessible::NoRole;
}
