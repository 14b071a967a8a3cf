// The picture control: it paints opaquely exactly while its stretched picture covers it without
// transparency, so that one face taking another's place paints only itself; its matte's grey
// levels are the picture's opacity.
#include "platform/widgets/image.h"
#include "resources/resources.h"
#include "support/paint_recorder.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using platform::Image;

class ImageTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString picturePath(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        initResources();
        QVERIFY(m_dir.isValid());
        QImage opaque(8, 8, QImage::Format_RGB32);
        opaque.fill(Qt::red);
        QVERIFY(opaque.save(picturePath(QStringLiteral("opaque.png"))));
        QImage seeThrough(8, 8, QImage::Format_ARGB32);
        seeThrough.fill(Qt::transparent);
        QVERIFY(seeThrough.save(picturePath(QStringLiteral("transparent.png"))));
        QImage indexed = opaque.convertToFormat(QImage::Format_Indexed8);
        QVERIFY(indexed.save(picturePath(QStringLiteral("indexed.bmp"))));
    }

    void opaqueWhileThePictureCoversIt_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<bool>("opaque");
        QTest::newRow("face, stretched") << kGruenFace << true << true;
        QTest::newRow("face at its own size") << kGruenFace << false << false;
        QTest::newRow("opaque picture")
            << picturePath(QStringLiteral("opaque.png")) << true << true;
        QTest::newRow("indexed picture")
            << picturePath(QStringLiteral("indexed.bmp")) << true << true;
        QTest::newRow("transparent picture")
            << picturePath(QStringLiteral("transparent.png")) << true << false;
        QTest::newRow("missing picture")
            << picturePath(QStringLiteral("missing.png")) << true << false;
        QTest::newRow("no picture") << QString() << true << false;
    }
    void opaqueWhileThePictureCoversIt()
    {
        QFETCH(QString, picture);
        QFETCH(bool, stretch);
        QFETCH(bool, opaque);
        // Either order of the settings, as a layout may give them.
        Image pictureFirst;
        pictureFirst.setPicture(picture);
        pictureFirst.setStretch(stretch);
        QCOMPARE(pictureFirst.testAttribute(Qt::WA_OpaquePaintEvent), opaque);
        Image stretchFirst;
        stretchFirst.setStretch(stretch);
        stretchFirst.setPicture(picture);
        QCOMPARE(stretchFirst.testAttribute(Qt::WA_OpaquePaintEvent), opaque);
        // Taken back, the control no longer paints opaquely.
        stretchFirst.setPicture(QString());
        QVERIFY(!stretchFirst.testAttribute(Qt::WA_OpaquePaintEvent));
    }

    // Of two stretched faces in one place, showing one and hiding the other paints the face
    // shown, and neither the window beneath nor the face hidden.
    void aFaceTakingAnothersPlacePaintsOnlyItself()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("window"));
        window.resize(100, 80);
        auto face = [&](const QString& name, const QString& picture) {
            auto* image = new Image(&window);
            image->setObjectName(name);
            image->setGeometry(4, 8, 77, 61);
            image->setStretch(true);
            image->setPicture(picture);
            return image;
        };
        Image* green = face(QStringLiteral("green"), kGruenFace);
        Image* yellow = face(QStringLiteral("yellow"), kGelbFace);
        yellow->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();

        testing::PaintRecorder painted;
        green->hide();
        yellow->show();
        QCoreApplication::processEvents();
        QCOMPARE(painted.paintedNames(), QStringList{QStringLiteral("yellow")});
        QCOMPARE(painted.regionOf(yellow), QRegion(yellow->rect()));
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
        const int levels[] = {0, levelPerColour ? 0 : 255, 255, 255};
        QImage picture(4, 2, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                picture.setPixel(x, y, colours[x / 2]);
        if (indexed)
            picture = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        QVERIFY(picture.save(picturePath(QStringLiteral("picture.bmp"))));
        QString mattePath;
        if (matteSize.isValid()) {
            QImage matte(matteSize, QImage::Format_Indexed8);
            matte.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
            for (int y = 0; y < matte.height(); ++y)
                for (int x = 0; x < matte.width(); ++x)
                    matte.setPixel(x, y, levels[x] == 0 ? 0 : 1);
            mattePath = picturePath(QStringLiteral("matte.bmp"));
            QVERIFY(matte.save(mattePath));
        }

        QWidget beneath;
        beneath.setFixedSize(4, 2);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(10, 120, 10));
        beneath.setPalette(palette);
        beneath.setAutoFillBackground(true);
        auto* image = new Image(&beneath);
        image->setGeometry(0, 0, 4, 2);
        image->setPicture(picturePath(QStringLiteral("picture.bmp")));
        image->setMatte(mattePath);
        const QImage shown = beneath.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool clear = matted && levels[x] == 0;
                const QRgb expected = clear ? qRgb(10, 120, 10) : colours[x / 2];
                QCOMPARE(QColor(shown.pixel(x, y)), QColor(expected));
            }
    }
};

QTEST_MAIN(ImageTest)
#include "tst_image.moc"
