// The picture control: shows a picture, stretched to the control's size or at its own size, and
// through its matte where it has one, so that what lies beneath shows around it. A stretched
// picture without matte or transparency covers every pixel of the control, which then paints
// opaquely: a change from one such control to another in its place paints only the new one.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace platform {

// Reads the picture at `path` in the format its suffix names ("bmp", "png"), with Qt's own
// readers: guessing the format would load and ask every image plugin first.
QImage readPicture(const QString& path);
// Whether the picture at `path` can be read and has no transparency, told from its header where
// the format's reader says it there, else from the picture read.
bool isOpaquePicture(const QString& path);

class Image : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)
    Q_PROPERTY(QString matte READ matte WRITE setMatte)

public:
    explicit Image(QWidget* parent = nullptr);

    // A resource or file path.
    QString picture() const { return m_picture; }
    void setPicture(const QString& picture);
    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);
    // A picture of the same size whose grey levels are the picture's opacity (black transparent,
    // white opaque), or none for an opaque picture. A resource or file path.
    QString matte() const { return m_matte; }
    void setMatte(const QString& matte);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Paints opaquely while the picture, stretched, covers the control without matte or
    // transparency.
    void updateOpaque();

    QString m_picture;
    bool m_stretch = false;
    QString m_matte;
};

} // namespace platform
