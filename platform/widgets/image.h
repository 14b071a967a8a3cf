// The picture control: shows a picture, stretched to the control's size or at its own size.
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace platform {

class Image : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)

public:
    explicit Image(QWidget* parent = nullptr);

    // A resource or file path; the picture is loaded once when it is set.
    QString picture() const { return m_picture; }
    void setPicture(const QString& picture);
    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);

    const QPixmap& pixmap() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_picture;
    QPixmap m_pixmap;
    bool m_stretch = false;
};

} // namespace platform
