// The display platform and the look the program asks for: X11 through XWayland on a Wayland
// session, unless the user named a platform, elsewhere Qt's own choice; the style the user chose
// (-style, QT_STYLE_OVERRIDE) or else Fusion; the user's palette for the system's colours, shown
// around the faces where their light background was.
#include "app/tform1.h"
#include "fakes/fake_system.h"
#include "platform/widgets/application.h"
#include "platform/widgets/image.h"
#include "platform/widgets/platform_choice.h"
#include "support/current_directory.h"
#include "support/pixel_helpers.h"

#include <QProcess>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <vector>

using platform::DisplayEnvironment;

namespace {

// Run as "tst_platform_choice --show-style <arguments>", the suite builds the program's
// application object from the arguments and prints the name of the style it shows.
constexpr char kShowStyle[] = "--show-style";

// Drops the mode switch from the command line and keeps the program name: {prog, --show-style,
// -style, windows} becomes {prog, -style, windows}. Reading from argv + 2 needs argc of at least
// 2, which main() checks before calling.
int showStyle(int argc, char** argv)
{
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    // The count is taken before the closing null is appended, so it is 3 for the three arguments
    // above, the way main() gets argc and argv. Both count and the vector are declared before app
    // and so outlive it.
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    platform::Application app(count, arguments.data());
    std::fputs(qPrintable(QApplication::style()->name()), stdout);
    return 0;
}

// The style a fresh program shows with `arguments` and QT_STYLE_OVERRIDE set to `override`
// (unset when null).
QString styleShownBy(const QStringList& arguments, const QByteArray& override)
{
    // A copy of this process's environment, so the changes reach the child alone. The variable is
    // removed first; otherwise a value set in the tester's own shell would decide the rows that
    // expect none.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_STYLE_OVERRIDE"));
    // Null and empty differ here: a null override leaves the variable unset, an empty one sets it
    // to nothing, and styleShown has a row for each.
    if (!override.isNull())
        environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QString::fromLocal8Bit(override));
    // The child needs no display this way, whatever session the tests run in.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A fresh process is needed because the style is settled while the application object is
    // built, and this process already has its own.
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), QStringList{kShowStyle} + arguments);
    // Fails when the child cannot start, runs longer than 30 seconds or exits with an error. The
    // text returned then matches no style name, so the caller's comparison fails and shows what
    // the child wrote to its error output.
    if (!program.waitForFinished(30000) || program.exitCode() != 0)
        return QStringLiteral("<no answer: %1>")
            .arg(QString::fromLocal8Bit(program.readAllStandardError()));
    return QString::fromLocal8Bit(program.readAllStandardOutput()).trimmed();
}

// The arguments as main() is given them: argc and argv over bytes that live as long as it.
class CommandLine {
public:
    // The pointers are taken in a second pass, once m_bytes no longer grows. They point into
    // m_bytes, so they are good only while this object lives; callers keep it in a named local.
    explicit CommandLine(const QStringList& arguments)
    {
        for (const QString& argument : arguments)
            m_bytes.push_back(argument.toLocal8Bit());
        for (const QByteArray& bytes : m_bytes)
            m_argv.push_back(bytes.constData());
    }
    int count() const { return int(m_argv.size()); }
    // No null follows the last argument, so a reader has to stop at count().
    const char* const* data() const { return m_argv.data(); }

private:
    std::vector<QByteArray> m_bytes;
    std::vector<const char*> m_argv;
};

} // namespace

class PlatformChoiceTest : public QObject {
    Q_OBJECT

    // The light grey the faces are drawn on in their pictures.
    static constexpr QRgb kPictureBackground = 0xFFEFEFEF;

    // pictureThroughMatte writes and reads picture.bmp and matte.bmp by relative name, so they
    // land in the directory that is current while this member lives.
    testing::TemporaryCurrentDirectory m_dir;

    // The monitor window after a readout, in `storedColour` (its saved colour; none when
    // negative), and where its face lies.
    static QImage renderedWindow(int storedColour, QRect* face = nullptr)
    {
        TForm1 form;
        // With the timer stopped, the one readout is the explicit call below, and two renderings
        // under the same fake system can be compared pixel by pixel.
        form.Timer1->stop();
        // Zero is black and counts as a stored colour; only a negative value leaves the form's
        // colour alone.
        if (storedColour >= 0)
            form.setColor(storedColour);
        form.Timer1Timer(form.Timer1);
        // The form is never shown, so isVisible() would be false for all three pictures;
        // isHidden() tells which ones were hidden explicitly. If none is left unhidden, the
        // caller's rectangle stays as it was.
        for (const QWidget* picture : {form.gruenImage, form.gelbImage, form.rotImage})
            if (!picture->isHidden() && face)
                *face = picture->geometry();
        // One fixed format with alpha always 0xFF lets the callers compare raw pixels with
        // constants such as kPictureBackground.
        return form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Puts back what qgetenv() returned: null means the variable was not set, while an empty value
    // is written back as empty.
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

private Q_SLOTS:
    // When this check fails, Qt Test runs none of the other tests.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void choice_data()
    {
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<bool>("platformArgument");
        QTest::addColumn<QByteArray>("chosen");
        // A null array stands for an unset variable in the inputs. In the expected column it also
        // matches an empty result, since QByteArray compares null and empty as equal.
        const QByteArray none;
        // Qt tries the platforms of such a list from left to right, so native Wayland remains the
        // fallback when xcb cannot start.
        const QByteArray x11 = "xcb;wayland";
        QTest::newRow("X11 session") << none << none << QByteArray("x11") << false << none;
        QTest::newRow("no session type, no Wayland") << none << none << none << false << none;
        QTest::newRow("Wayland display") << none << QByteArray("wayland-0") << none << false << x11;
        QTest::newRow("Wayland session type")
            << none << none << QByteArray("wayland") << false << x11;
        QTest::newRow("session type in capitals")
            << none << none << QByteArray("Wayland") << false << x11;
        QTest::newRow("both") << none << QByteArray("wayland-1") << QByteArray("wayland") << false
                              << x11;
        QTest::newRow("user chose wayland") << QByteArray("wayland") << QByteArray("wayland-0")
                                            << QByteArray("wayland") << false << none;
        QTest::newRow("user chose xcb")
            << QByteArray("xcb") << QByteArray("wayland-0") << none << false << none;
        QTest::newRow("platform argument")
            << none << QByteArray("wayland-0") << QByteArray("wayland") << true << none;
        // A variable that is set but empty counts as no choice by the user, so the Wayland display
        // still decides.
        QTest::newRow("empty choice is none")
            << QByteArray("") << QByteArray("wayland-0") << none << false << x11;
        QTest::newRow("tty session") << none << none << QByteArray("tty") << false << none;
    }
    void choice()
    {
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, sessionType);
        QFETCH(bool, platformArgument);
        QFETCH(QByteArray, chosen);
        // The values are filled in by hand rather than read from the real environment, so the rows
        // give the same answer in every session.
        DisplayEnvironment environment;
        environment.qpaPlatform = qpaPlatform;
        environment.waylandDisplay = waylandDisplay;
        environment.sessionType = sessionType;
        environment.platformArgument = platformArgument;
        QCOMPARE(platform::displayPlatformFor(environment), chosen);
    }

    void platformArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("given");
        QTest::newRow("none") << QStringList{"lumirett"} << false;
        QTest::newRow("-platform") << QStringList{"lumirett", "-platform", "wayland"} << true;
        QTest::newRow("--platform") << QStringList{"lumirett", "--platform", "xcb"} << true;
        // An option that merely begins with the same letters must not match.
        QTest::newRow("other option")
            << QStringList{"lumirett", "-platformpluginpath", "/x"} << false;
        // The first entry is the program's name and is never taken for an option.
        QTest::newRow("program named -platform") << QStringList{"-platform"} << false;
        QTest::newRow("later") << QStringList{"lumirett", "-style", "fusion", "-platform", "xcb"}
                               << true;
    }
    void platformArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, given);
        const CommandLine argv(arguments);
        QCOMPARE(platform::hasPlatformArgument(argv.count(), argv.data()), given);
    }

    void chooseSetsTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("unset") << QByteArray() << QByteArray("xcb;wayland");
        QTest::newRow("chosen by the user") << QByteArray("offscreen") << QByteArray("offscreen");
    }
    void chooseSetsTheEnvironment()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        // Both variables are process-wide, so their values are kept before either is changed.
        const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
        const QByteArray savedDisplay = qgetenv("WAYLAND_DISPLAY");
        if (before.isNull())
            qunsetenv("QT_QPA_PLATFORM");
        else
            qputenv("QT_QPA_PLATFORM", before);
        // Makes the session look like Wayland on any machine, so the "unset" row has a reason to
        // choose X11. The argument list below holds the program name alone and adds no choice of
        // its own.
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        const char* argv[] = {"lumirett"};
        platform::chooseDisplayPlatform(1, argv);
        // The result is read and the environment restored before the comparison, because a failing
        // QCOMPARE returns at once and would leave the changed variables to later tests.
        const QByteArray result = qgetenv("QT_QPA_PLATFORM");
        restore("QT_QPA_PLATFORM", saved);
        restore("WAYLAND_DISPLAY", savedDisplay);
        QCOMPARE(result, after);
    }

    void requestedStyle_data()
    {
        QTest::addColumn<QByteArray>("styleOverride");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("requested");
        const QByteArray none;
        QTest::newRow("none") << none << QStringList{"lumirett"} << "";
        QTest::newRow("variable") << QByteArray("windows") << QStringList{"lumirett"} << "windows";
        QTest::newRow("empty variable") << QByteArray("") << QStringList{"lumirett"} << "";
        QTest::newRow("-style name")
            << none << QStringList{"lumirett", "-style", "windows"} << "windows";
        // The name comes back as the user spelled it, capitals included; matching it to Qt's
        // spelling is left to styleToShow.
        QTest::newRow("-style=name")
            << none << QStringList{"lumirett", "-style=Windows"} << "Windows";
        QTest::newRow("--style name")
            << none << QStringList{"lumirett", "--style", "windows"} << "windows";
        QTest::newRow("--style=name")
            << none << QStringList{"lumirett", "--style=fusion"} << "fusion";
        QTest::newRow("argument over variable")
            << QByteArray("windows") << QStringList{"lumirett", "-style", "fusion"} << "fusion";
        // The two spellings share one order: the later "-style=fusion" wins over the earlier
        // "-style windows".
        QTest::newRow("the last argument")
            << none << QStringList{"lumirett", "-style", "windows", "-style=fusion"} << "fusion";
        // An option with no name after it counts as not given, so the variable's "windows" stands.
        QTest::newRow("-style without a name")
            << QByteArray("windows") << QStringList{"lumirett", "-style"} << "windows";
        QTest::newRow("other option")
            << none << QStringList{"lumirett", "-stylesheet", "a.qss"} << "";
        // Scanning starts after the program name, so the "windows" that follows it here is not
        // read as a style.
        QTest::newRow("program named -style") << none << QStringList{"-style", "windows"} << "";
        QTest::newRow("after a platform")
            << none << QStringList{"lumirett", "-platform", "xcb", "-style", "windows"}
            << "windows";
    }
    void requestedStyle()
    {
        QFETCH(QByteArray, styleOverride);
        QFETCH(QStringList, arguments);
        QFETCH(QString, requested);
        const CommandLine argv(arguments);
        QCOMPARE(platform::requestedStyle(styleOverride, argv.count(), argv.data()), requested);
    }

    // The answer is spelled as in the list of available styles, whatever the case of the request:
    // "FUSION" gives "Fusion". An empty or unknown name gives Fusion too.
    void styleToShow_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << ""
                              << "Fusion";
        QTest::newRow("as Qt names it") << "Windows"
                                        << "Windows";
        QTest::newRow("in small letters") << "windows"
                                          << "Windows";
        QTest::newRow("Fusion") << "FUSION"
                                << "Fusion";
        QTest::newRow("a style Qt lacks") << "nosuchstyle"
                                          << "Fusion";
    }
    void styleToShow()
    {
        QFETCH(QString, requested);
        QFETCH(QString, shown);
        // A fixed list instead of QStyleFactory::keys(), so the result does not depend on which
        // styles this Qt was built with.
        const QStringList available{"Windows", "Fusion"};
        QCOMPARE(platform::styleToShow(requested, available), shown);
    }

    // The style a started program shows, as the user chose it.
    void styleShown_data()
    {
        // These arguments leave out the program name and the mode switch, which styleShownBy
        // supplies.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("styleOverride");
        QTest::addColumn<QString>("shown");
        const QByteArray unset;
        QTest::newRow("none chosen") << QStringList{} << unset << "fusion";
        QTest::newRow("empty variable") << QStringList{} << QByteArray("") << "fusion";
        QTest::newRow("-style windows") << QStringList{"-style", "windows"} << unset << "windows";
        QTest::newRow("-style=Windows") << QStringList{"-style=Windows"} << unset << "windows";
        QTest::newRow("--style windows") << QStringList{"--style", "windows"} << unset << "windows";
        QTest::newRow("QT_STYLE_OVERRIDE") << QStringList{} << QByteArray("windows") << "windows";
        QTest::newRow("argument over variable")
            << QStringList{"-style", "fusion"} << QByteArray("windows") << "fusion";
        QTest::newRow("a style Qt lacks")
            << QStringList{"-style", "nosuchstyle"} << unset << "fusion";
    }
    void styleShown()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, styleOverride);
        QFETCH(QString, shown);
        // Without that style the rows that ask for it would show Fusion and fail for a reason
        // outside the program.
        if (!QStyleFactory::keys().contains(QStringLiteral("Windows"), Qt::CaseInsensitive))
            QSKIP("this Qt has no Windows style");
        // The expected names are in small letters, so the case in which Qt reports a style does
        // not matter.
        QCOMPARE(styleShownBy(arguments, styleOverride).toLower(), shown);
    }

    // The window in the system's button face colour, as the user's palette has it, or in the
    // colour the user stored: that colour shows around the face where its light background was,
    // the face's shadow darkens it, and the face itself keeps its own pixels.
    void faceOnTheWindowColour_data()
    {
        QTest::addColumn<unsigned>("resources");
        QTest::addColumn<QColor>("paletteFace");
        // The lowest byte is red: 0x603020 holds red 0x20, green 0x30 and blue 0x60, which is the
        // QColor(0x20, 0x30, 0x60) its row expects.
        QTest::addColumn<int>("storedColour");
        QTest::addColumn<QColor>("windowColour");
        const QColor dark(0x2d, 0x2d, 0x30);
        const QColor fixedFace = QColor::fromRgb(testpixels::kFace);
        const int noColour = -1;
        QTest::newRow("green, dark palette") << 80u << dark << noColour << dark;
        QTest::newRow("yellow, dark palette") << 50u << dark << noColour << dark;
        QTest::newRow("red, dark palette") << 10u << dark << noColour << dark;
        // Stored as red in the low byte: 0x203040 is a dark blue.
        QTest::newRow("green, stored dark blue")
            << 80u << fixedFace << 0x603020 << QColor(0x20, 0x30, 0x60);
        // All three channels differ, so exchanged channels would show in the comparison. None is
        // zero, which the shadow check needs.
        const QColor darkGreen(0x10, 0x40, 0x20);
        QTest::newRow("red, dark green palette") << 10u << darkGreen << noColour << darkGreen;
    }
    // Renders the same readout twice, once in the fixed look and once in the row's colours, then
    // checks the second picture from the outside in: window, corners, background, shadow and face.
    void faceOnTheWindowColour()
    {
        QFETCH(unsigned, resources);
        QFETCH(QColor, paletteFace);
        QFETCH(int, storedColour);
        QFETCH(QColor, windowColour);
        // Must stay alive over both renderings, so that both show the same face.
        fakes::ScopedFakeSystem fake;
        fake->resources = resources;

        // The face as the fixed look shows it, on its grey window.
        testpixels::useFixedLook();
        const QImage fixed = renderedWindow(-1);
        // Starts from the fixed look's palette and replaces just the two roles that colour the
        // window.
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Button, paletteFace);
        palette.setColor(QPalette::Window, paletteFace);
        QApplication::setPalette(palette);
        QRect face;
        const QImage shown = renderedWindow(storedColour, &face);
        // Put back before the first check, since a failing one returns at once and the
        // application-wide palette would carry over to later tests.
        testpixels::useFixedLook();

        const QRgb window = windowColour.rgb();
        QCOMPARE(QColor(shown.pixel(1, shown.height() - 2)), windowColour);
        const QRect inner = face.adjusted(0, 0, -1, -1);
        // The corners of the picture lie outside the round face, so they must show the window's
        // colour.
        for (const QPoint& corner :
             {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()})
            QCOMPARE(QColor(shown.pixel(corner)), windowColour);
        int light = 0;
        // QRect's bottom() and right() are the last row and column inside it, hence <=. The count
        // works only while no row uses kPictureBackground itself as its window colour.
        for (int y = face.top(); y <= face.bottom(); ++y)
            for (int x = face.left(); x <= face.right(); ++x)
                light += shown.pixel(x, y) == kPictureBackground ? 1 : 0;
        QCOMPARE(light, 0);

        // Below right of the face, outside it, lies its shadow.
        const QColor shadow = shown.pixelColor(face.topLeft() + QPoint(59, 50));
        // Each channel must be strictly darker, so a window colour with a channel at zero could
        // never pass.
        QVERIFY2(shadow.red() < windowColour.red() && shadow.green() < windowColour.green()
                     && shadow.blue() < windowColour.blue(),
                 qPrintable(shadow.name()));

        // The face's own pixels, well inside its outline, are the same on every window colour.
        const QPoint centre = face.topLeft() + QPoint(38, 29);
        int differing = 0;
        int compared = 0;
        // Walks a square of 45 by 45 points and keeps those within 22 pixels of the centre, about
        // 1520 of 2025. The circle stays off the outline, where the face blends into the window.
        for (int y = -22; y <= 22; ++y)
            for (int x = -22; x <= 22; ++x) {
                if (x * x + y * y > 22 * 22)
                    continue;
                ++compared;
                const QPoint p = centre + QPoint(x, y);
                differing += fixed.pixel(p) == shown.pixel(p) ? 0 : 1;
                // A face pixel in the exact window colour means the window shows through. A pixel
                // may be counted twice, which does no harm because only a total of zero passes.
                if (shown.pixel(p) == window)
                    ++differing;
            }
        // Keeps the next check from passing on too few points: a radius of 17 would leave only
        // about 900.
        QVERIFY(compared > 1000);
        QCOMPARE(differing, 0);
    }

    // A picture shown through its matte: the matte's grey levels are its opacity over what lies
    // beneath, whether the matte gives each colour of an indexed picture one opacity or not, and
    // for a picture of any format; without a matte of its size the picture is opaque.
    void pictureThroughMatte_data()
    {
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<bool>("levelPerColour");
        QTest::addColumn<QSize>("matteSize");
        QTest::addColumn<bool>("matted");
        const QSize same(4, 2);
        QTest::newRow("indexed, one level per colour") << true << true << same << true;
        QTest::newRow("indexed, levels across a colour") << true << false << same << true;
        QTest::newRow("true colour") << false << true << same << true;
        QTest::newRow("matte of another size") << true << true << QSize(3, 2) << false;
        // A default QSize is invalid, which the test reads as "write no matte".
        QTest::newRow("no matte") << true << true << QSize() << false;
    }
    void pictureThroughMatte()
    {
        QFETCH(bool, indexed);
        QFETCH(bool, levelPerColour);
        QFETCH(QSize, matteSize);
        QFETCH(bool, matted);
        // Two colours in the left and right halves; the matte's levels run along each row.
        const QRgb colours[] = {qRgb(200, 40, 40), qRgb(40, 40, 200)};
        // With one level per colour the row is 0, 0, 255, 255: the left colour is clear
        // throughout. Otherwise it is 0, 255, 255, 255, and the left colour is clear in one column
        // and opaque in the next, so no single opacity per colour table entry could describe it.
        const int levels[] = {0, levelPerColour ? 0 : 255, 255, 255};
        QImage picture(4, 2, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                picture.setPixel(x, y, colours[x / 2]);
        // Threshold dithering takes the nearest colour instead of spreading the error, so the two
        // halves stay flat.
        if (indexed)
            picture = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        QVERIFY(picture.save(QStringLiteral("picture.bmp")));
        // Stays empty in the row without a matte, so a matte.bmp left by an earlier row is not
        // picked up.
        QString mattePath;
        if (matteSize.isValid()) {
            QImage matte(matteSize, QImage::Format_Indexed8);
            matte.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
            // For an indexed image setPixel takes an index into the colour table, 0 for black and
            // 1 for white. The matte may be at most four pixels wide, the length of levels.
            for (int y = 0; y < matte.height(); ++y)
                for (int x = 0; x < matte.width(); ++x)
                    matte.setPixel(x, y, levels[x] == 0 ? 0 : 1);
            mattePath = QStringLiteral("matte.bmp");
            QVERIFY(matte.save(mattePath));
        }

        QWidget beneath;
        beneath.setFixedSize(4, 2);
        QPalette palette;
        // This green is neither of the picture's colours, so a pixel that shows through cannot be
        // mistaken for one that does not.
        palette.setColor(QPalette::Window, QColor(10, 120, 10));
        beneath.setPalette(palette);
        beneath.setAutoFillBackground(true);
        // The parent deletes it when beneath goes out of scope.
        auto* image = new platform::Image(&beneath);
        image->setGeometry(0, 0, 4, 2);
        image->setPicture(QStringLiteral("picture.bmp"));
        image->setMatte(mattePath);
        const QImage shown = beneath.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                // With a matte of 3 by 2 pixels matted is false, so even the columns with level 0
                // are expected in the picture's own colour.
                const bool clear = matted && levels[x] == 0;
                const QRgb expected = clear ? qRgb(10, 120, 10) : colours[x / 2];
                QCOMPARE(QColor(shown.pixel(x, y)), QColor(expected));
            }
    }

    // Painting without shared-memory images, unless the user chose otherwise.
    void plainImageTransfer_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("unset") << false << QByteArray() << QByteArray("1");
        QTest::newRow("user keeps shared memory") << true << QByteArray("0") << QByteArray("0");
        QTest::newRow("user turned it off") << true << QByteArray("1") << QByteArray("1");
    }
    void plainImageTransfer()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, given);
        QFETCH(QByteArray, result);
        // Each row first sets or clears the variable itself, so its result does not depend on the
        // row before.
        if (set)
            qputenv("QT_XCB_NO_MITSHM", given);
        else
            qunsetenv("QT_XCB_NO_MITSHM");
        platform::preferPlainImageTransfer();
        QCOMPARE(qgetenv("QT_XCB_NO_MITSHM"), result);
        qunsetenv("QT_XCB_NO_MITSHM");
    }
};

int main(int argc, char** argv)
{
    // Has to come before the QApplication below, because showStyle builds its own application
    // object and a process can have only one. It also keeps the switch away from Qt Test, which
    // does not know it.
    if (argc > 1 && std::strcmp(argv[1], kShowStyle) == 0)
        return showStyle(argc, argv);
    QApplication app(argc, argv);
    PlatformChoiceTest test;
    // QTEST_MAIN would do this itself; a handwritten main() has to, so that Qt Test can find test
    // data relative to the source file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_platform_choice.moc"
