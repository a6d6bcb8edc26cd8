#include "ui/WindowLook.h"
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMenuBar>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QProxyStyle>
#include <QRegion>
#include <QStringList>
#include <QStyleOption>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <qdrawutil.h>
#include <utility>
#include <vector>

namespace pw::ui {
namespace {

// Listing the families is costly; the answer does not change while the program runs.
bool isInstalled(const QString& family) {
    static const QStringList installed = QFontDatabase::families();
    return installed.contains(family, Qt::CaseInsensitive);
}

bool hasTahoma() {
    static const bool has = isInstalled(QStringLiteral("Tahoma"));
    return has;
}

// DejaVu Sans runs about a tenth wider than Tahoma, so it is set a little smaller.
QFont font(double tahomaPoints, double fallbackPoints) {
    QFont f(hasTahoma() ? QStringLiteral("Tahoma") : QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(hasTahoma() ? tahomaPoints : fallbackPoints);
    return f;
}

// Device rows per band. A span is a run of one row within the clip: a group box's clip leaves
// out its children, which cuts a row into several spans; a scroll bar's row is one span.
constexpr int kFrameBandRows = 16;
constexpr int kScrollBarBandRows = 64;
// Rows of a group box frame beside its inside, where a row holds the two edges alone and the
// picture's inside two spans of a pixel (a fill of 96 spans or more goes to the pool).
constexpr int kEdgeBandRows = 46;

// The painter's whole-number scale, or 0 where its transformation is more than that: only then
// do the bands' edges fall on rows of the device, so that no row is painted twice or not at all.
int wholeScale(const QPainter* painter) {
    const QTransform& t = painter->deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || t.m11() < 1 || t.m11() != std::floor(t.m11()))
        return 0;
    return static_cast<int>(t.m11());
}

// The rectangle's bands, each at most `deviceRows` rows of the device high.
template <class Band>
bool forEachBand(const QRect& rect, int deviceRows, const QPainter* painter, const Band& band) {
    const int scale = wholeScale(painter);
    const int rows = scale > 0 ? std::max(1, deviceRows / scale) : 0;
    if (rows == 0 || rect.height() <= rows) return false;
    for (int top = rect.top(); top <= rect.bottom(); top += rows)
        band(QRect(rect.left(), top, rect.width(), std::min(rows, rect.bottom() + 1 - top)));
    return true;
}

// The rectangle drawn band by band where bands can be had, else whole; nothing when empty.
template <class Band>
void inBandsOrWhole(const QRect& rect, int deviceRows, const QPainter* painter, const Band& band) {
    if (!rect.isEmpty() && !forEachBand(rect, deviceRows, painter, band)) band(rect);
}

// Gives a button its icon when it is first shown, once.
class IconOnShow : public QObject {
  public:
    IconOnShow(QAbstractButton* button, std::function<QIcon()> icon)
        : QObject(button), icon_(std::move(icon)) {
        setObjectName(name());
        button->installEventFilter(this);
    }

    static QString name() { return QStringLiteral("pw_icon_on_show"); }
    static bool waits(const QAbstractButton* button) {
        return button->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly) != nullptr;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* button = static_cast<QAbstractButton*>(parent());
            button->removeEventFilter(this);
            if (button->icon().isNull()) button->setIcon(icon_());
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<QIcon()> icon_;
};

class BandedStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    // The frame is drawn whole in every band, clipped to it. Where the frame's inside is one
    // even tint (Fusion's is), most of the box is that tint filled, which costs a fraction of
    // the stretched picture it is drawn with; only the edges are drawn.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const auto draw = [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); };
        if (element == PE_FrameGroupBox) {
            QColor tint;
            const QRect inside = evenInside(option, painter, &tint);
            if (inside.isEmpty()) {
                if (forEachBand(option->rect, kFrameBandRows, painter, [&](QRect band) {
                        painter->save();
                        painter->setClipRect(band, Qt::IntersectClip);
                        draw();
                        painter->restore();
                    }))
                    return;
            } else if (wholeScale(painter) > 0) {
                const QRegion edges = QRegion(option->rect).subtracted(inside);
                const auto drawIn = [&](QRect band, const auto& drawing) {
                    painter->save();
                    painter->setClipRegion(edges.intersected(band), Qt::IntersectClip);
                    drawing();
                    painter->restore();
                };
                const int frameTop = ownFrameTop(option, widget);
                if (frameTop >= 0) {
                    drawOwnFrame(option->rect, inside, frameTop, painter, drawIn);
                } else {
                    // Beside the inside, a band's rows hold only the edges, a span or two each.
                    const QRect above(option->rect.left(), option->rect.top(), option->rect.width(),
                                      inside.top() - option->rect.top());
                    const QRect rest(option->rect.left(), inside.top(), option->rect.width(),
                                     option->rect.bottom() + 1 - inside.top());
                    const auto drawBand = [&](QRect band) { drawIn(band, draw); };
                    for (const auto& [part, rows] :
                         {std::pair{above, kFrameBandRows}, std::pair{rest, kEdgeBandRows}})
                        inBandsOrWhole(part, rows, painter, drawBand);
                }
                inBandsOrWhole(inside, kFrameBandRows, painter,
                               [&](QRect band) { painter->fillRect(band, tint); });
                return;
            }
        }
        draw();
    }

    // A scroll bar sets its own clips inside, which would undo a band's: each band is drawn
    // into a picture of its own instead and copied, where the drawing covers every pixel of it
    // (the same on a black and on a white ground), so that the ground under it cannot show.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_ScrollBar && bandedScrollBar(option, painter, widget)) return;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    // The menu bar's extension button, shown only when the bar runs out of room, asks for its
    // icon while it is made, and the style reads the icon's files by content, which loads every
    // picture format's plugin. It is given the same icon when it is first shown; whoever else
    // asks meanwhile gets the icon at once.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton && !option && qobject_cast<const QMenuBar*>(widget))
            if (auto* button = widget->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"),
                                                               Qt::FindDirectChildrenOnly);
                button && button->icon().isNull() && !button->isVisible() && !IconOnShow::waits(button)) {
                new IconOnShow(button, [style = QPointer<const QStyle>(this),
                                        bar = QPointer<const QWidget>(widget)] {
                    return style && bar ? static_cast<const BandedStyle*>(style.data())->extensionIcon(bar)
                                        : QIcon();
                });
                return {};
            }
        return QProxyStyle::standardIcon(icon, option, widget);
    }

  private:
    QIcon extensionIcon(const QWidget* bar) const {
        return QProxyStyle::standardIcon(SP_ToolBarHorizontalExtensionButton, nullptr, bar);
    }

    // What Fusion's frame looks like inside, found once by drawing one: the frame's inset from
    // each side (the top one below a title) and the tint it lays over the inside.
    struct EvenInside {
        int fontHeight = -1;
        QMargins inset;
        QRgb tint = 0; // premultiplied
        bool even = false;
        int frameTop = -1; // where the frame picture starts below a title, when drawn here
    };

    // Fusion draws a titled box's frame as one picture stretched over the box below the title's
    // room, reading the picture anew each time, and every band drew all nine parts of it. Drawn
    // here with the same call, the picture is read once, and a band draws only the three parts
    // along one side of it (the rows above and below the inside lie within the corners' rows):
    // each part is placed and stretched as in the whole picture, since that depends on its own
    // side's margins alone. Used only where a frame drawn so was found to match the style's own
    // (probeInside); an untitled box keeps the style's.
    static constexpr int kFrameMargin = 6;
    enum class FramePart { Whole, Left, Right, Top, Bottom };

    int ownFrameTop(const QStyleOption* option, const QWidget* widget) const {
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        if (box && !box->isCheckable() && box->title().isEmpty()) return -1;
        const int fontHeight = option->fontMetrics.height();
        const auto known = std::find_if(probed_.begin(), probed_.end(),
                                        [&](const EvenInside& e) { return e.fontHeight == fontHeight; });
        return known == probed_.end() ? -1 : known->frameTop;
    }

    // The frame picture with its top at frameTop, as the style draws it, or the parts along one
    // of its sides, where the whole picture has them.
    void drawFramePicture(QPainter* painter, const QRect& rect, int frameTop, FramePart part) const {
        const int m = kFrameMargin;
        // The strip along the part's side, in the frame and in the picture alike.
        const auto strip = [&](QRect r) {
            switch (part) {
            case FramePart::Whole:
                break;
            case FramePart::Left:
                r.setWidth(m);
                break;
            case FramePart::Right:
                r.setLeft(r.right() + 1 - m);
                break;
            case FramePart::Top:
                r.setHeight(m);
                break;
            case FramePart::Bottom:
                r.setTop(r.bottom() + 1 - m);
                break;
            }
            return r;
        };
        // A side's parts reach no further than their own margin: the one across is none.
        const QMargins margins(part == FramePart::Right ? 0 : m, part == FramePart::Bottom ? 0 : m,
                               part == FramePart::Left ? 0 : m, part == FramePart::Top ? 0 : m);
        qDrawBorderPixmap(painter, strip(rect.adjusted(0, frameTop, 0, 0)), margins, framePicture_,
                          strip(framePicture_.rect()), margins);
    }

    // The rows of the frame above the inside and those below it, then the rows between a side
    // at a time: one span a row there, so bands of twice the rows.
    template <class DrawIn>
    void drawOwnFrame(const QRect& rect, const QRect& inside, int frameTop, QPainter* painter,
                      const DrawIn& drawIn) const {
        const int m = kFrameMargin;
        const QRect frame = rect.adjusted(0, frameTop, 0, 0);
        const int top = std::min(frame.top(), inside.top());
        const struct {
            QRect rows;
            FramePart part;
        } ends[] = {{QRect(rect.left(), top, rect.width(), inside.top() - top),
                     inside.top() <= frame.top() + m ? FramePart::Top : FramePart::Whole},
                    {QRect(rect.left(), inside.bottom() + 1, rect.width(), rect.bottom() - inside.bottom()),
                     inside.bottom() >= frame.bottom() - m ? FramePart::Bottom : FramePart::Whole}};
        for (const auto& [rows, part] : ends) {
            const auto drawRows = [&, part = part](QRect band) {
                drawIn(band, [&] { drawFramePicture(painter, rect, frameTop, part); });
            };
            inBandsOrWhole(rows, kFrameBandRows, painter, drawRows);
        }
        for (const FramePart side : {FramePart::Left, FramePart::Right}) {
            const QRect column =
                side == FramePart::Left
                    ? QRect(rect.left(), inside.top(), inside.left() - rect.left(), inside.height())
                    : QRect(inside.right() + 1, inside.top(), rect.right() - inside.right(), inside.height());
            const auto drawSide = [&](QRect band) {
                drawIn(band, [&] { drawFramePicture(painter, rect, frameTop, side); });
            };
            inBandsOrWhole(column, 2 * kEdgeBandRows, painter, drawSide);
        }
    }

    mutable QPixmap framePicture_;

    // The part of the frame's inside that is one even tint, a pixel in from the picture's edge;
    // empty when that is not known or the painter would not lay a tint on as the picture does.
    QRect evenInside(const QStyleOption* option, const QPainter* painter, QColor* tint) const {
        if (painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
            baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
            return {};
        const int fontHeight = option->fontMetrics.height();
        auto known = std::find_if(probed_.begin(), probed_.end(),
                                  [&](const EvenInside& e) { return e.fontHeight == fontHeight; });
        if (known == probed_.end()) known = probed_.insert(probed_.end(), probeInside(option));
        if (!known->even) return {};
        *tint = QColor::fromRgba(qUnpremultiply(known->tint));
        const QRect inside = option->rect.marginsRemoved(known->inset + QMargins(1, 1, 1, 1));
        return inside.isValid() ? inside : QRect();
    }

    // A frame with a title's room at its top (drawn without its widget, the frame keeps it)
    // on a clear picture: the tint is at its middle, and the inset ends where the rows and
    // columns through the middle reach it.
    EvenInside probeInside(const QStyleOption* option) const {
        EvenInside found;
        found.fontHeight = option->fontMetrics.height();
        QImage image(64, 64 + found.fontHeight, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return found;
        image.fill(Qt::transparent);
        readFramePicture();
        {
            QStyleOption probe(*option);
            probe.rect = image.rect();
            QPainter p(&image);
            QProxyStyle::drawPrimitive(PE_FrameGroupBox, &probe, &p, nullptr);
        }
        const int midX = image.width() / 2;
        const int midY = image.height() - 32;
        found.tint = image.pixel(midX, midY);
        if (qAlpha(found.tint) == 255 || qPremultiply(qUnpremultiply(found.tint)) != found.tint) return found;
        const auto tinted = [&](int x, int y) { return image.pixel(x, y) == found.tint; };
        int left = midX, right = midX, top = midY, bottom = midY;
        while (left > 0 && tinted(left - 1, midY))
            --left;
        while (right < image.width() - 1 && tinted(right + 1, midY))
            ++right;
        while (top > 0 && tinted(midX, top - 1))
            --top;
        while (bottom < image.height() - 1 && tinted(midX, bottom + 1))
            ++bottom;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (!tinted(x, y)) return found;
        found.inset = QMargins(left, top, image.width() - 1 - right, image.height() - 1 - bottom);
        found.even = left > 0 && top > 0 && right < image.width() - 1 && bottom < image.height() - 1;
        if (found.even) found.frameTop = ownFrameMatching(image, option);
        return found;
    }

    // Fusion's frame picture, read as the PNG file it is. The style reads it by its name, and a
    // reader given a name asks every picture format's plugin whether it reads the format,
    // loading each one; it finds the picture in Qt's pixmap cache instead, where it is put under
    // the name QPixmap looks for (the file's path, time and size, written byte by byte, low
    // digit first). Were that name to differ, the style would read the file itself as before.
    void readFramePicture() const {
        if (!framePicture_.isNull()) return;
        const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        framePicture_ = QPixmap::fromImage(reader.read());
        if (framePicture_.isNull()) return;
        const QFileInfo file(path);
        const auto hex = [](auto value) {
            QString digits;
            const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
            constexpr char16_t kDigits[] = u"0123456789abcdef";
            for (std::size_t i = 0; i < sizeof(value); ++i) {
                digits += QChar(kDigits[bytes[i] & 0xf]);
                digits += QChar(kDigits[bytes[i] >> 4]);
            }
            return digits;
        };
        const uint pixmapType = 0; // a pixmap, not a bitmap
        QPixmapCache::insert(QLatin1String("qt_pixmap") + file.absoluteFilePath() +
                                 hex(uint(file.lastModified().toSecsSinceEpoch())) +
                                 hex(quint64(file.size())) + hex(pixmapType),
                             framePicture_);
    }

    // The title's room above Fusion's frame picture (the larger of its check box and the font,
    // and a small margin), if the frame drawn here with it gives the probe's pixels.
    int ownFrameMatching(const QImage& probed, const QStyleOption* option) const {
        if (framePicture_.isNull() || framePicture_.devicePixelRatio() != 1.0 ||
            framePicture_.width() < 2 * kFrameMargin || framePicture_.height() < 2 * kFrameMargin)
            return -1;
        constexpr int kTitleMargin = 3;
        const int frameTop =
            std::max(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height()) +
            kTitleMargin;
        QImage own(probed.size(), probed.format());
        own.fill(Qt::transparent);
        {
            QPainter p(&own);
            drawFramePicture(&p, own.rect(), frameTop, FramePart::Whole);
        }
        return own == probed ? frameTop : -1;
    }

    mutable std::vector<EvenInside> probed_; // one for each height of the titles' font

    bool bandedScrollBar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const {
        const int scale = wholeScale(painter);
        if (scale == 0 || !painter->transform().isIdentity() || painter->opacity() != 1.0 ||
            painter->compositionMode() != QPainter::CompositionMode_SourceOver)
            return false;
        std::vector<std::pair<QRect, QImage>> bands;
        bool covered = true;
        const bool banded = forEachBand(option->rect, kScrollBarBandRows, painter, [&](QRect band) {
            if (!covered) return;
            QImage onBlack = drawnBand(option, painter, widget, band, scale, Qt::black);
            covered =
                !onBlack.isNull() && onBlack == drawnBand(option, painter, widget, band, scale, Qt::white);
            if (covered) bands.emplace_back(band, std::move(onBlack));
        });
        if (!banded || !covered) return false;
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        for (const auto& [band, image] : bands)
            painter->drawImage(band.topLeft(), image);
        painter->restore();
        return true;
    }

    QImage drawnBand(const QStyleOptionComplex* option, const QPainter* painter, const QWidget* widget,
                     QRect band, int scale, Qt::GlobalColor ground) const {
        QImage image(band.size() * scale, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return image;
        image.setDevicePixelRatio(scale);
        image.fill(ground);
        QPainter p(&image);
        p.setFont(painter->font());
        p.setPen(painter->pen());
        p.setBrush(painter->brush());
        p.setBackground(painter->background());
        p.setBackgroundMode(painter->backgroundMode());
        p.setBrushOrigin(painter->brushOrigin() - band.topLeft());
        p.setLayoutDirection(painter->layoutDirection());
        p.setRenderHints(painter->renderHints());
        p.translate(-band.topLeft());
        QProxyStyle::drawComplexControl(CC_ScrollBar, option, &p, widget);
        return image;
    }
};

} // namespace

QStyle* bandedStyle(QStyle* base) {
    return new BandedStyle(base);
}

void useBandedStyle() {
    // The style the application chose (the desktop's, or the one asked for on the command line)
    // stays underneath.
    static const bool installed = (QApplication::setStyle(bandedStyle(QApplication::style())), true);
    (void)installed;
}

QFont windowFont() {
    return font(8.25, 7.5);
}
QFont hideButtonFont() {
    return font(6.75, 6.0);
}

// The longest short captions ("Kl. Transport.") must fit the 61-pixel tile.
QFont tileCaptionFont() {
    return font(7.0, 6.5);
}

QFont fittedFont(QFont font, const QString& text, int width) {
    // Each font is measured once: laying the text out is what this costs.
    int advance = QFontMetrics(font).horizontalAdvance(text);
    // Closer letters first, which keep the text's height; a smaller size only past that.
    for (double spacing = -0.25; spacing >= -1.0 && advance > width; spacing -= 0.25) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        advance = QFontMetrics(font).horizontalAdvance(text);
    }
    while (advance > width && font.pointSizeF() > 5.0) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
        advance = QFontMetrics(font).horizontalAdvance(text);
    }
    return font;
}

QFont hoverInfoFont() {
    QFont f = font(6.0, 5.5);
    if (isInstalled(QStringLiteral("Small Fonts"))) f.setFamily(QStringLiteral("Small Fonts"));
    return f;
}

QFont firstInstalledFont(std::initializer_list<const char*> families, double points) {
    QString chosen;
    for (const char* f : families) {
        chosen = QString::fromLatin1(f);
        if (isInstalled(chosen)) break;
    }
    QFont font(chosen);
    font.setPointSizeF(points);
    return font;
}

} // namespace pw::ui
