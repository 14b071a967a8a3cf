#include "platform/startup/platform_check.h"

#include "platform/system/common/wayland_socket.h"
#include "platform/x11/display_probe.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QList>
#include <QPluginLoader>
#include <QtGlobal>

#include <limits>
#include <memory>

namespace platform {

namespace {

// Qt's platform when neither QT_QPA_PLATFORM nor -platform names one, as Debian builds it.
constexpr char kDefaultPlatform[] = "xcb";

// What a plugin's metadata names as its interface when it is a display platform.
constexpr char kPlatformInterface[] = "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface";

QString quoted(const QByteArray& text)
{
    return u'"' + QString::fromLocal8Bit(text) + u'"';
}

QString missingPlatform(const QByteArray& name, const QStringList& installed)
{
    const QString package = debianPackageOf(name);
    if (!package.isEmpty())
        return QStringLiteral("the display platform %1 is not installed (Debian package %2)")
            .arg(quoted(name), package);
    QStringList sorted = installed;
    sorted.sort();
    return QStringLiteral("Qt has no display platform %1 (installed: %2)")
        .arg(quoted(name), sorted.isEmpty() ? QStringLiteral("none") : sorted.join(u", "));
}

// Why X11 gives no display, or nothing when it does.
std::optional<QString> x11Problem(const PlatformRequest& request, const PlatformProbes& probes)
{
    if (request.x11Display.isEmpty())
        return QStringLiteral(
            "no display: DISPLAY is not set (name one in DISPLAY or with -display)");
    const QString where = request.x11DisplayArgument
                              ? QStringLiteral("with -display")
                              : QStringLiteral("in DISPLAY or with -display");
    switch (probes.x11Server(request.x11Display, request.x11Visual)) {
    case x11::DisplayAnswer::Opens: return std::nullopt;
    case x11::DisplayAnswer::NoServer:
        return QStringLiteral("cannot open display %1 (name another %2)")
            .arg(quoted(request.x11Display), where);
    case x11::DisplayAnswer::NoScreen:
        return QStringLiteral("the X server of display %1 has no such screen (name another %2)")
            .arg(quoted(request.x11Display), where);
    case x11::DisplayAnswer::NoVisual:
        return QStringLiteral("the X server of display %1 has no visual 0x%2 (name one that "
                              "xdpyinfo lists with -visual)")
            .arg(quoted(request.x11Display))
            .arg(request.x11Visual.value_or(0), 0, 16);
    }
    return std::nullopt;
}

// Why Wayland gives no display, or nothing when it does.
std::optional<QString> waylandProblem(const PlatformRequest& request, const PlatformProbes& probes)
{
    if (request.waylandSocketGiven)
        return std::nullopt;
    const auto socket = wayland::socketPath(request.waylandDisplay, request.runtimeDirectory);
    if (!socket)
        return QStringLiteral("no Wayland display: XDG_RUNTIME_DIR is not set");
    if (probes.waylandCompositorListens(*socket))
        return std::nullopt;
    return QStringLiteral("no Wayland compositor at %1 (name one in WAYLAND_DISPLAY)")
        .arg(quoted(*socket));
}

} // namespace

std::optional<QString> platformProblem(const PlatformRequest& request, const PlatformProbes& probes)
{
    QStringList reasons;
    std::optional<QStringList> installed;
    for (const QByteArray& entry : request.platforms.split(';')) {
        // Qt takes the name before the first colon, in small letters, and skips empty entries.
        const qsizetype colon = entry.indexOf(':');
        const QByteArray name = (colon < 0 ? entry : entry.first(colon)).toLower();
        if (name.isEmpty())
            continue;
        if (!installed)
            installed = probes.installedPlatforms(request.pluginFolders);
        if (!installed->contains(QString::fromLocal8Bit(name))) {
            reasons << missingPlatform(name, *installed);
            continue;
        }
        // Every other platform Qt has starts without a display to open, or fails in ways only
        // Qt itself can tell.
        std::optional<QString> problem;
        if (name == "xcb")
            problem = x11Problem(request, probes);
        else if (name.startsWith("wayland"))
            problem = waylandProblem(request, probes);
        if (!problem)
            return std::nullopt;
        reasons << *problem;
    }
    if (reasons.isEmpty())
        return QStringLiteral("no display platform named (QT_QPA_PLATFORM or -platform)");
    return reasons.join(QStringLiteral("; "));
}

QString debianPackageOf(const QByteArray& platform)
{
    // Debian 12's packages of Qt 6.4, as dpkg -S names them for each plugin file, and the names
    // the plugins give themselves.
    static const struct {
        const char* package;
        QList<QByteArray> platforms;
    } packages[] = {
        {"libqt6gui6", {"xcb", "offscreen", "minimal", "linuxfb", "vkkhrdisplay"}},
        {"libqt6opengl6", {"eglfs", "minimalegl"}},
        {"qt6-qpa-plugins", {"vnc"}},
        {"qt6-wayland", {"wayland", "wayland-egl"}},
    };
    for (const auto& entry : packages)
        if (entry.platforms.contains(platform))
            return QString::fromLatin1(entry.package);
    return {};
}

PlatformRequest platformRequest(const std::optional<QByteArray>& platform,
                                const std::optional<QByteArray>& pluginPath,
                                const std::optional<QByteArray>& display,
                                const std::optional<QByteArray>& visual)
{
    PlatformRequest request;
    // Qt takes an empty QT_QPA_PLATFORM as none given, an empty -platform value as it stands.
    request.platforms = platform.value_or(qgetenv("QT_QPA_PLATFORM"));
    if (!platform && request.platforms.isEmpty())
        request.platforms = kDefaultPlatform;

    // Qt looks in the folder the user gives and its platforms/ folder, then in platforms/ of
    // every folder of QT_PLUGIN_PATH and of Qt's own plugin folder.
    const QByteArray given = pluginPath.value_or(qgetenv("QT_QPA_PLATFORM_PLUGIN_PATH"));
    QStringList roots;
    if (!given.isEmpty()) {
        request.pluginFolders << QFile::decodeName(given);
        roots << QFile::decodeName(given);
    }
    const QString pluginPathVariable = qEnvironmentVariable("QT_PLUGIN_PATH");
    roots << pluginPathVariable.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    roots << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& root : roots)
        request.pluginFolders << root + QStringLiteral("/platforms");

    // The X11 platform takes -display where it is given with a name, else DISPLAY.
    request.x11DisplayArgument = display && !display->isEmpty();
    request.x11Display = request.x11DisplayArgument ? *display : qgetenv("DISPLAY");
    if (visual)
        request.x11Visual = visualIdOf(*visual);
    request.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    request.runtimeDirectory = qgetenv("XDG_RUNTIME_DIR");
    request.waylandSocketGiven = !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET");
    return request;
}

std::optional<std::uint32_t> visualIdOf(const QByteArray& value)
{
    // Qt reads the number as an unsigned int in C notation and takes its largest value for none.
    bool ok = false;
    const uint id = value.toUInt(&ok, 0);
    if (!ok || id == std::numeric_limits<uint>::max())
        return std::nullopt;
    return id;
}

PlatformProbes systemProbes()
{
    PlatformProbes probes;
    probes.installedPlatforms = [](const QStringList& folders) {
        QStringList names;
        for (const QString& folder : folders) {
            const QDir dir(folder);
            for (const QString& file : dir.entryList(QDir::Files)) {
                if (!QLibrary::isLibrary(file))
                    continue;
                // The metadata is read from the file without loading it.
                const QJsonObject metaData = QPluginLoader(dir.absoluteFilePath(file)).metaData();
                if (!metaData.value(u"IID").toString().startsWith(
                        QLatin1String(kPlatformInterface)))
                    continue;
                const QJsonArray keys =
                    metaData.value(u"MetaData").toObject().value(u"Keys").toArray();
                for (const QJsonValue& key : keys)
                    if (!names.contains(key.toString().toLower()))
                        names << key.toString().toLower();
            }
        }
        return names;
    };
    probes.x11Server = [held = std::make_shared<x11::DisplayProbe>()](
                           const QByteArray& display, std::optional<std::uint32_t> visual) {
        return held->ask(display.constData(), visual);
    };
    probes.waylandCompositorListens = [](const QByteArray& socketPath) {
        return wayland::compositorListens(socketPath);
    };
    return probes;
}

} // namespace platform
