#include "window_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

class PicturesEngine : public QIconEngine {
public:
    explicit PicturesEngine(std::span<const IconPicture> pictures) : pictures_(pictures) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) override {
        const IconPicture& picture = BestFor(size);
        // Wraps the pixels where they are; kept unpremultiplied, X11 copies them unconverted.
        const QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.size,
                           picture.size, QImage::Format_ARGB32);
        QPixmap pixmap = QPixmap::fromImage(image, Qt::NoFormatConversion);
        if (picture.size > size.width() || picture.size > size.height()) {
            pixmap = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        if (mode != QIcon::Normal && qApp != nullptr) {
            // Disabled and selected icons look as the style draws them.
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        const int side = BestFor(size).size;
        return QSize(side, side).boundedTo(size);
    }

    // In the application's device-independent pixels. Qt's X11 plugin (6.4 to 6.8) writes the
    // window's _NET_WM_ICON from the pixmap of each available size, and a pixmap is asked for
    // at its size times the application's device pixel ratio: offered at their own sizes, the
    // pictures would reach the window manager at twice the scale as 32, 44, 48, 64, 96, 128
    // and 128 pixels, the small ones missing. Offered so, each arrives as it is at any whole
    // scale.
    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
        QList<QSize> sizes;
        for (const IconPicture& picture : pictures_) {
            const int side = qRound(picture.size / ratio);
            sizes << QSize(side, side);
        }
        return sizes;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap shown = pixmap(rect.size() * ratio, mode, state);
        shown.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, shown);
    }

    QString key() const override { return QStringLiteral("KorvellaPictures"); }
    QIconEngine* clone() const override { return new PicturesEngine(pictures_); }

private:
    // The smallest picture that fills the size, else the largest there is; larger ones are
    // scaled down, smaller ones never blown up.
    const IconPicture& BestFor(const QSize& size) const {
        const int wanted = std::max(size.width(), size.height());
        const IconPicture* best = &pictures_.front();
        for (const IconPicture& picture : pictures_) {
            const bool fills = picture.size >= wanted;
            const bool bestFills = best->size >= wanted;
            if ((fills && (!bestFills || picture.size < best->size)) ||
                (!fills && !bestFills && picture.size > best->size)) {
                best = &picture;
            }
        }
        return *best;
    }

    std::span<const IconPicture> pictures_;
};

}  // namespace

QIcon IconFromPictures(std::span<const IconPicture> pictures) {
    if (pictures.empty()) {
        return {};
    }
    return QIcon(new PicturesEngine(pictures));
}
