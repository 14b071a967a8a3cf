// The pictures: every compiled-in one reachable after initResources(), at its exact size, the
// bitmaps with 16 colours, the faces in their own colours; the installed icons in diagonal bands,
// and the program icon of the windows the same pixels as the installed one at every size.
#include "platform/widgets/image.h"
#include "resources/resources.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QResource>
#include <QtEndian>
#include <QtTest>

namespace {

enum class Hue { Red, Yellow, Green };

// The bit count and palette size stored in a Windows bitmap's header, or -1 when it is none.
struct BmpHeader {
    int bitCount = -1;
    int compression = -1;
    int coloursUsed = -1;
};

BmpHeader readBmpHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(54);
    if (head.size() < 54 || !head.startsWith("BM")
        || qFromLittleEndian<quint32>(head.constData() + 14) < 40)
        return {};
    BmpHeader header;
    header.bitCount = qFromLittleEndian<quint16>(head.constData() + 28);
    header.compression = int(qFromLittleEndian<quint32>(head.constData() + 30));
    header.coloursUsed = int(qFromLittleEndian<quint32>(head.constData() + 46));
    return header;
}

bool isHue(const QColor& colour, Hue hue)
{
    if (colour.hsvSaturation() < 120 || colour.value() < 120)
        return false;
    const int h = colour.hsvHue();
    switch (hue) {
    case Hue::Red: return h <= 15 || h >= 345;
    case Hue::Yellow: return h >= 40 && h <= 65;
    case Hue::Green: return h >= 90 && h <= 150;
    }
    return false;
}

// The most frequent strongly coloured pixel of a picture: the colour a face is painted in.
QColor dominantColour(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.hsvSaturation() >= 120)
                ++counts[c.rgb()];
        }
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    return QColor::fromRgb(best);
}

// 0 for clear, 1 for white, 2 for anything else (the dark band edges).
int iconClass(QRgb pixel)
{
    if (qAlpha(pixel) == 0)
        return 0;
    return pixel == qRgba(255, 255, 255, 255) ? 1 : 2;
}

} // namespace

class ResourcesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { initResources(); }

    void bitmapsAreSixteenColours_data();
    void bitmapsAreSixteenColours();
    void facesAreRoundInTheirColours_data();
    void facesAreRoundInTheirColours();
    void infoPictureIsANightSky();
    void iconSizes_data();
    void iconSizes();
    void programIconIsTheInstalledIcon_data();
    void programIconIsTheInstalledIcon();
};

void ResourcesTest::bitmapsAreSixteenColours_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("rot") << kRotFace << QSize(86, 93);
    QTest::newRow("gelb") << kGelbFace << QSize(84, 96);
    QTest::newRow("gruen") << kGruenFace << QSize(88, 94);
    QTest::newRow("info") << kInfoPicture << QSize(240, 180);
}

void ResourcesTest::bitmapsAreSixteenColours()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    const BmpHeader header = readBmpHeader(path);
    QCOMPARE(header.bitCount, 4);
    QCOMPARE(header.compression, 0);
    QVERIFY(header.coloursUsed == 0 || header.coloursUsed == 16);

    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QVERIFY(image.colorCount() <= 16);
}

void ResourcesTest::facesAreRoundInTheirColours_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Hue>("hue");
    QTest::newRow("rot") << kRotFace << Hue::Red;
    QTest::newRow("gelb") << kGelbFace << Hue::Yellow;
    QTest::newRow("gruen") << kGruenFace << Hue::Green;
}

void ResourcesTest::facesAreRoundInTheirColours()
{
    QFETCH(QString, path);
    QFETCH(Hue, hue);

    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!image.isNull());
    QVERIFY2(isHue(dominantColour(image), hue), qPrintable(dominantColour(image).name()));

    // A round face leaves the corners to one plain background, and its face colour sits at
    // the middle of each side's outer third, between the eyes and the mouth.
    const QRgb corner = image.pixel(0, 0);
    QCOMPARE(QColor(corner).hsvSaturation(), 0);
    const int w = image.width() - 1;
    const int h = image.height() - 1;
    for (const QPoint& p : {QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
        QCOMPARE(image.pixel(p), corner);
    const QPoint cheeks[] = {{image.width() / 4, image.height() / 2},
                             {image.width() * 3 / 4, image.height() / 2}};
    for (const QPoint& p : cheeks)
        QVERIFY2(isHue(image.pixelColor(p), hue), qPrintable(image.pixelColor(p).name()));
}

void ResourcesTest::infoPictureIsANightSky()
{
    const QImage image = QImage(kInfoPicture).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!image.isNull());

    // The sky is dark and red: along the top and near the horizon red outweighs green and blue.
    auto rowMean = [&image](int y, int width) {
        qint64 r = 0, g = 0, b = 0;
        for (int x = 0; x < width; ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
        }
        return std::array<int, 3>{int(r / width), int(g / width), int(b / width)};
    };
    const auto top = rowMean(2, image.width());
    QVERIFY2(top[0] < 90 && top[1] < 90 && top[2] < 90, "the top of the sky is dark");
    const auto low = rowMean(image.height() * 3 / 4, image.width() / 3);
    QVERIFY2(low[0] > 110 && low[0] > 2 * low[1] && low[0] > 2 * low[2],
             "the sky near the horizon is red");

    // Stars: bright pale pixels in the upper third of the sky right of the dish.
    int stars = 0;
    for (int y = 0; y < image.height() / 3; ++y)
        for (int x = image.width() * 4 / 5; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.value() > 200 && c.hsvSaturation() < 140)
                ++stars;
        }
    QVERIFY2(stars >= 10, qPrintable(QString::number(stars)));
}

// The icon theme's pictures, installed from the source tree.
QString installedIconPath(int size)
{
    return QStringLiteral(LUMIRETT_ICON_DIR "/lumirett-%1.png").arg(size);
}

void ResourcesTest::iconSizes_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%d", size) << size;
}

void ResourcesTest::iconSizes()
{
    QFETCH(int, size);

    const QImage image = QImage(installedIconPath(size)).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(QImage(installedIconPath(size)).hasAlphaChannel());

    int counts[3] = {0, 0, 0};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            ++counts[iconClass(image.pixel(x, y))];
    QVERIFY2(counts[0] > size * size / 5, "clear bands");
    QVERIFY2(counts[1] > size * size / 5, "white bands");
    QVERIFY2(counts[2] > 0, "dark edges on the white bands");

    // Diagonal bands: away from the icon's border, each pixel equals its upper-right neighbour.
    const int border = std::max(1, size / 24);
    for (int y = border + 1; y < size - border; ++y)
        for (int x = border; x < size - border - 1; ++x)
            if (image.pixel(x, y) != image.pixel(x + 1, y - 1))
                QFAIL(qPrintable(QStringLiteral("not diagonal at %1,%2").arg(x).arg(y)));
}

void ResourcesTest::programIconIsTheInstalledIcon_data()
{
    QTest::addColumn<int>("size");
    for (int size : kIconSizes)
        QTest::addRow("%d", size) << size;
}

void ResourcesTest::programIconIsTheInstalledIcon()
{
    QFETCH(int, size);

    // Read as the program reads it: every pixel, the clear ones included, as installed.
    const QImage compiled = platform::readPicture(iconPath(size));
    QVERIFY(compiled.hasAlphaChannel());
    QCOMPARE(compiled.size(), QSize(size, size));
    const QImage installed = QImage(installedIconPath(size)).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(compiled.convertToFormat(QImage::Format_ARGB32), installed);
}

QTEST_MAIN(ResourcesTest)
#include "tst_resources.moc"
