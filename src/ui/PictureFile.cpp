#include "ui/PictureFile.h"
#include "util/Budgets.h"
#include "util/FileRead.h"
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace pw::ui {
namespace {

constexpr int kMaxIconPictures = 16;

std::optional<QByteArray> pictureBytes(const QString& path) {
    FileRead read = readRegularFile(QFile::encodeName(path).toStdString(), budget::kPictureFileBytes);
    if (!read.ok()) return std::nullopt;
    return QByteArray::fromStdString(read.bytes);
}

// The reader's current picture, if the size it declares is within every budget.
QImage readChecked(QImageReader& reader, qint64* pixelsLeft) {
    const QSize size = reader.size(); // from the header, nothing decoded yet
    if (!size.isValid() || size.width() > budget::kPictureSide || size.height() > budget::kPictureSide)
        return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > budget::kPicturePixels || (pixelsLeft && pixels > *pixelsLeft)) return {};
    QImage image = reader.read();
    // A header that lied about the size is no better than one over budget.
    if (image.isNull() || image.width() > size.width() || image.height() > size.height()) return {};
    if (pixelsLeft) *pixelsLeft -= pixels;
    return image;
}

void prepare(QImageReader& reader) {
    reader.setAllocationLimit(budget::kDecoderAllocationMiB);
    reader.setDecideFormatFromContent(true); // the name's extension proves nothing
}

} // namespace

QImage readPicture(const QString& path, qint64* pixelsLeft) {
    std::optional<QByteArray> bytes = pictureBytes(path);
    if (!bytes) return {};
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    prepare(reader);
    return readChecked(reader, pixelsLeft);
}

QPixmap readPixmap(const QString& path) {
    return QPixmap::fromImage(readPicture(path));
}

QIcon readIcon(const QString& path) {
    QIcon icon;
    std::optional<QByteArray> bytes = pictureBytes(path);
    if (!bytes) return icon;
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    prepare(reader);
    for (int i = 0; i < kMaxIconPictures; ++i) {
        const QImage image = readChecked(reader, nullptr);
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
        if (!reader.jumpToNextImage()) break;
    }
    return icon;
}

} // namespace pw::ui
