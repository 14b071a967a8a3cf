// The picture control: it paints opaquely exactly while its stretched picture covers it without
// transparency, so that one face taking another's place paints only itself.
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
};

QTEST_MAIN(ImageTest)
#include "tst_image.moc"
