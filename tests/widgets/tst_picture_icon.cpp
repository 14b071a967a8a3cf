// The icon read from pictures: which picture a size is drawn from, scaled down but never up,
// its sizes in order, a picture that cannot be read, and painting at two device pixels a pixel.
#include "platform/widgets/picture_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

class PictureIconTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_small; // 16 px, red
    QString m_large; // 32 px, blue

    static QString writePicture(const QString& path, int size, QColor colour)
    {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(colour);
        return image.save(path) ? path : QString();
    }

    // Given the larger picture first: the icon orders its pictures itself.
    QIcon icon() const { return platform::pictureIcon({{32, m_large}, {16, m_small}}); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_small = writePicture(m_dir.filePath(QStringLiteral("small.bmp")), 16, Qt::red);
        m_large = writePicture(m_dir.filePath(QStringLiteral("large.bmp")), 32, Qt::blue);
        QVERIFY(!m_small.isEmpty() && !m_large.isEmpty());
    }

    void pixmapForSize_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("size");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("the small picture") << 16 << 16 << QColor(Qt::red);
        QTest::newRow("the large picture") << 32 << 32 << QColor(Qt::blue);
        QTest::newRow("between: the large one, scaled down") << 20 << 20 << QColor(Qt::blue);
        QTest::newRow("below both: the small one, scaled down") << 8 << 8 << QColor(Qt::red);
        QTest::newRow("above both: the large one, not enlarged") << 64 << 32 << QColor(Qt::blue);
    }
    void pixmapForSize()
    {
        QFETCH(int, asked);
        QFETCH(int, size);
        QFETCH(QColor, colour);
        const QPixmap pixmap = icon().pixmap(QSize(asked, asked), 1.0);
        QCOMPARE(pixmap.size(), QSize(size, size));
        QCOMPARE(pixmap.toImage().pixelColor(size / 2, size / 2), colour);
        QCOMPARE(icon().actualSize(QSize(asked, asked)), QSize(size, size));
    }

    void sizesInOrder() { QCOMPARE(icon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}})); }

    void unreadablePicture()
    {
        const QIcon missing = platform::pictureIcon({{16, m_dir.filePath("none.bmp")}});
        QVERIFY(!missing.isNull());
        QVERIFY(missing.pixmap(QSize(16, 16), 1.0).isNull());
        QVERIFY(platform::pictureIcon({}).isNull());
    }

    void paintsAtTheDevicePixels()
    {
        // A 16-pixel place on a device with two pixels a pixel is drawn from the 32-pixel picture.
        QImage target(32, 32, QImage::Format_RGB32);
        target.fill(Qt::white);
        target.setDevicePixelRatio(2.0);
        {
            QPainter painter(&target);
            icon().paint(&painter, QRect(0, 0, 16, 16));
        }
        QCOMPARE(target.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(target.pixelColor(31, 31), QColor(Qt::blue));
    }
};

QTEST_MAIN(PictureIconTest)
#include "tst_picture_icon.moc"
