#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>

// An icon that reads its image file only when it is first drawn or measured. Qt reads an
// icon's file as soon as the icon is made; the window's action icons show only in menus,
// so reading them all while the window is built would only delay its first sight.
class ResourceIconEngine : public QIconEngine
{
public:
    explicit ResourceIconEngine(const QString &path);

    // An icon of the image at path (a resource path such as ":/icons/new.png").
    static QIcon icon(const QString &path);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    QString iconName() override;

private:
    QIcon &loaded();

    QString path;
    QIcon image;
    bool read = false;
};
