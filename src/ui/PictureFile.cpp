#include "ui/PictureFile.h"
#include "util/Budgets.h"
#include "util/FileRead.h"
#include "util/PictureCheck.h"
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cstdint>
#include <string_view>

namespace pw::ui {
namespace {

constexpr int kMaxIconPictures = 16;

// A picture file the program names, with the format its name gives, and only when its
// structure (every frame) is within the budget.
struct PictureBytes {
    QByteArray bytes;
    PictureFormat format;
};

std::optional<PictureBytes> pictureBytes(const QString& path) {
    const std::string name = QFile::encodeName(path).toStdString();
    const std::optional<PictureFormat> format = pictureFormatOfName(name);
    if (!format) return std::nullopt;
    FileRead read = readRegularFile(name, budget::kPictureFileBytes);
    if (!read.ok() || !pictureWithinBudget(read.bytes, *format, budget::kPictureSide)) return std::nullopt;
    return PictureBytes{QByteArray::fromStdString(read.bytes), *format};
}

// Whether a picture of that size fits the side, the pixel budget and what is left of it.
bool withinBudget(QSize size, const qint64* pixelsLeft) {
    if (!size.isValid() || size.width() > budget::kPictureSide || size.height() > budget::kPictureSide)
        return false;
    const qint64 pixels = qint64(size.width()) * size.height();
    return pixels <= budget::kPicturePixels && (!pixelsLeft || pixels <= *pixelsLeft);
}

// The reader's current picture, if the size it declares is within every budget.
QImage readChecked(QImageReader& reader, qint64* pixelsLeft) {
    const QSize size = reader.size(); // from the header, nothing decoded yet
    if (!withinBudget(size, pixelsLeft)) return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    QImage image = reader.read();
    // A header that lied about the size is no better than one over budget.
    if (image.isNull() || image.width() > size.width() || image.height() > size.height()) return {};
    if (pixelsLeft) *pixelsLeft -= pixels;
    return image;
}

// The reader is told the format and guesses none: the content cannot choose another decoder
// (an SVG reader, say, that inflates what it is given without a limit).
void knownFormat(QImageReader& reader, PictureFormat format) {
    reader.setFormat(pictureFormatName(format));
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
}

void prepare(QImageReader& reader, PictureFormat format) {
    reader.setAllocationLimit(budget::kDecoderAllocationMiB);
    knownFormat(reader, format);
}

// A plain GIF decoded without Qt's reader (util/PictureCheck), within the same budgets; a null
// image when it is not plain, for Qt's reader to take.
QImage plainGif(const QByteArray& bytes, qint64* pixelsLeft, bool* refused) {
    std::optional<GifFrame> frame = plainGifFrame(std::string_view(bytes.constData(), bytes.size()));
    if (!frame) return {};
    if (!withinBudget(QSize(frame->width, frame->height), pixelsLeft)) {
        *refused = true;
        return {};
    }
    const qint64 pixels = qint64(frame->width) * frame->height;
    // The formats Qt's reader gives: with alpha where the frame names a transparent colour.
    QImage image(frame->width, frame->height,
                 frame->transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return {};
    for (int y = 0; y < frame->height; ++y)
        std::copy_n(frame->pixels.data() + static_cast<std::size_t>(y) * frame->width, frame->width,
                    reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    if (pixelsLeft) *pixelsLeft -= pixels;
    return image;
}

} // namespace

QImage readPicture(const QString& path, qint64* pixelsLeft) {
    std::optional<PictureBytes> picture = pictureBytes(path);
    if (!picture) return {};
    if (picture->format == PictureFormat::Gif) {
        bool refused = false;
        QImage image = plainGif(picture->bytes, pixelsLeft, &refused);
        if (!image.isNull() || refused) return image;
    }
    QBuffer buffer(&picture->bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    prepare(reader, picture->format);
    return readChecked(reader, pixelsLeft);
}

QPixmap readPixmap(const QString& path) {
    return QPixmap::fromImage(readPicture(path));
}

QIcon readIcon(const QString& path) {
    QIcon icon;
    std::optional<PictureBytes> picture = pictureBytes(path);
    if (!picture) return icon;
    QBuffer buffer(&picture->bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    prepare(reader, picture->format);
    for (int i = 0; i < kMaxIconPictures; ++i) {
        const QImage image = readChecked(reader, nullptr);
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
        if (!reader.jumpToNextImage()) break;
    }
    return icon;
}

QPixmap builtInPixmap(const QString& path) {
    const std::optional<PictureFormat> format = pictureFormatOfName(path.toStdString());
    if (!format) return {};
    QImageReader reader(path);
    knownFormat(reader, *format);
    return QPixmap::fromImage(reader.read());
}

} // namespace pw::ui
