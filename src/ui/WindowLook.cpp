#include "ui/WindowLook.h"
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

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

} // namespace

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
    // Closer letters first, which keep the text's height; a smaller size only past that.
    for (double spacing = -0.25; spacing >= -1.0 && QFontMetrics(font).horizontalAdvance(text) > width;
         spacing -= 0.25)
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    while (QFontMetrics(font).horizontalAdvance(text) > width && font.pointSizeF() > 5.0)
        font.setPointSizeF(font.pointSizeF() - 0.25);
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
