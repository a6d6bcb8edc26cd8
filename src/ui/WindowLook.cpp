#include "ui/WindowLook.h"
#include <QFontDatabase>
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
