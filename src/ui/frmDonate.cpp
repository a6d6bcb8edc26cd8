/*
 * Lays out a small modeless dialog of fixed size with six picture buttons, five for set amounts
 * and one for a free amount. The constructor registers the pictures first, then places labels and
 * buttons at fixed pixel positions. Each button keeps a code string, and a click passes it to the
 * callback given at construction; the dialog itself opens no page and stays open. One label gets
 * its text only when the window is shown.
 */
#include "ui/frmDonate.h"
#include "ui/FormWidgets.h"
#include "ui/PictureFile.h"
#include "ui/WindowLook.h"
#include <QIcon>
#include <QLabel>
#include <QToolButton>

// The pictures live in a resource file of the ui library; naming its initialiser here links
// them in wherever this window is linked, also from a static library.
static void initDonatePictures() {
    // The macro declares an external function, so it must be used outside any namespace; inside
    // pw::ui the declaration would name a different function and linking would fail.
    Q_INIT_RESOURCE(donate);
}

namespace pw::ui {
namespace {

QLabel* label(QWidget* parent, const char* name, const QRect& where) {
    return makeLabel(parent, QString::fromLatin1(name), QString(), where);
}

QString fixedTooltip(const QString& amount) {
    return QStringLiteral(" Öffnet eine Seite, auf der du ") + amount +
           QStringLiteral(" für das PlanWerk-Projekt spenden kannst ");
}

} // namespace

frmDonate::frmDonate(std::function<void(const std::string&)> donate, QWidget* parent)
    : QDialog(parent), donate_(std::move(donate)) {
    // Must come before the addButton calls, which load their pictures from ":/donate/".
    initDonatePictures();
    setObjectName(QStringLiteral("frmDonate"));
    setWindowTitle(QStringLiteral("PlanWerk unterstützen..."));
    setModal(false);
    setFont(firstInstalledFont({"Tahoma", "DejaVu Sans"}, 8.25));
    setFixedSize(448, 117);

    Label1 = label(this, "Label1", {0, 4, 448, 24});
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(firstInstalledFont({"Comic Sans MS", "Comic Neue", "Comic Relief", "DejaVu Sans"}, 12));
    Label1->setText(QStringLiteral("Auch du kannst das 'PlanWerk'-Projekt unterstützen!"));

    // The codes are already percent-encoded: %2e is a full stop, so "0%2e50" reads 0.50, and
    // encoding it again would turn % into %25. Columns are 88 pixels apart, an 80-pixel button and
    // a gap of 8, so the fifth starts at 8 + 4 * 88 = 360 and ends 8 short of the width of 448.
    addButton("ImgDonate_05", "05", QStringLiteral("0.50€"), "0%2e50", {8, 32},
              fixedTooltip(QStringLiteral("0.50€")));
    addButton("ImgDonate_1", "1", QStringLiteral("1€"), "1%2e00", {96, 32},
              fixedTooltip(QStringLiteral("1€")));
    addButton("ImgDonate_2", "2", QStringLiteral("2€"), "2%2e00", {184, 32},
              fixedTooltip(QStringLiteral("2€")));
    addButton("ImgDonate_5", "5", QStringLiteral("5€"), "5%2e00", {272, 32},
              fixedTooltip(QStringLiteral("5€")));
    addButton("ImgDonate_10", "10", QStringLiteral("10€"), "10%2e00", {360, 32},
              fixedTooltip(QStringLiteral("10€")));
    addButton(
        "ImgDonate_X", "x", QStringLiteral("Freier Betrag"), "", {184, 74},
        QStringLiteral(" Öffnet eine Seite, auf der du einen frei wählbahren Betrag für das PlanWerk-Projekt "
                       "spenden kannst "));

    Label3 = label(this, "Label3", {8, 72, 172, 44});
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setWordWrap(true); // wider faces than the one it was laid out with need a third line
    Label2 = label(this, "Label2", {272, 72, 172, 44});
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setWordWrap(true);
    QPalette darkRed = Label2->palette();
    darkRed.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label2->setPalette(darkRed);
    Label2->setText(QStringLiteral(" Alle Spenden werden über eine sichere https-Verbindung getätigt!"));
}

void frmDonate::addButton(const char* name, const char* picture, const QString& amountShown, std::string code,
                          const QPoint& at, const QString& tooltip) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(at.x(), at.y(), 80, 31);
    b->setIcon(QIcon(
        builtInPixmap(QStringLiteral(":/donate/") + QString::fromLatin1(picture) + QStringLiteral(".png"))));
    b->setIconSize({80, 31});
    // Without border and padding the 80 by 31 icon fills the button exactly.
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(tooltip);
    b->setAccessibleName(amountShown);
    b->setAccessibleDescription(tooltip);
    // Each connection owns its code, since the parameter is gone by the time of a click. Calling
    // an empty std::function would throw, hence the check.
    connect(b, &QToolButton::clicked, this, [this, code = std::move(code)] {
        if (donate_) donate_(code);
    });
}

void frmDonate::showEvent(QShowEvent* event) {
    Label3->setText(QStringLiteral("Schon wider Top100 ;)") + u'\n' +
                    QStringLiteral("Jede(!) Spende hilft dem Projekt..."));
    QDialog::showEvent(event);
}

} // namespace pw::ui
