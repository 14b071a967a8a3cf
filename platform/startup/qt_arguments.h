// The options that Qt 6's application objects and its X11 platform take out of the command line,
// and a walk over the arguments that tells them, with their values, from the program's own.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace platform {

struct QtOption {
    std::string_view name;      // with one dash, as Qt documents it: "-platform"
    std::string_view valueName; // empty for an option without a value
    std::string_view help;      // one line for --help; empty for an option not worth listing
};

// Every option Qt 6.4 takes, in the order --help lists them. Qt reads each with one dash or two.
const QList<QtOption>& qtOptions();

// An option of Qt's that `argument` names ("-style", "--style", "-style=windows"), or nothing.
// An option with its value after "=" is one argument; Qt takes that form for -style and
// -stylesheet only.
const QtOption* qtOptionNamed(std::string_view argument, bool* valueAttached = nullptr);

// What the command line asks of Qt, as Qt reads it: the last value of each option counts.
struct QtArguments {
    std::optional<QByteArray> platform;   // -platform
    std::optional<QByteArray> pluginPath; // -platformpluginpath
    std::optional<QByteArray> display;    // -display
    std::optional<QByteArray> visual;     // -visual
    std::optional<QByteArray> geometry;   // -qwindowgeometry or -geometry
};

// The arguments that are not Qt's, in their order, with argv[0] left out, and what Qt's ask for.
struct SortedArguments {
    QList<QByteArray> own;
    QtArguments qt;
    // An option of Qt's that wants a value but is the last argument.
    std::optional<QByteArray> withoutValue;
};
SortedArguments sortArguments(int argc, const char* const* argv);

// Whether a geometry in X11's form ("[=][<width>x<height>]{+-}<x>{+-}<y>") names a place, as
// Qt puts the first window there; a size alone names none.
bool geometryNamesPlace(const QByteArray& geometry);

// The lines --help shows for Qt's options, each indented by two blanks, the texts in one column.
QString qtOptionsHelp();

} // namespace platform
