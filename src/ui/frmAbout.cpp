/*
 * Lays out a small box of fixed size once, in the constructor, and fills in the icon, version and
 * credits in showEvent(), so those three labels stay blank until the first show. A plain label
 * serves as the homepage link: its mouse events pass through eventFilter(), which runs the
 * callback handed to the constructor. The same object can be hidden and shown repeatedly, and
 * centred_ carries over from one showing to the next.
 */
#include "ui/frmAbout.h"
#include "app/Session.h"
#include "ui/FormWidgets.h"
#include "ui/PictureFile.h"
#include "ui/WindowLook.h"
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace pw::ui {
namespace {

// The box was laid out with Tahoma; DejaVu Sans stands in where it is not installed.
QFont boxFont(double points) {
    return firstInstalledFont({"Tahoma", "DejaVu Sans"}, points);
}

QLabel* label(QWidget* parent, const char* name, const QRect& where) {
    return makeLabel(parent, QString::fromLatin1(name), QString(), where);
}

// One half of the etched separator: a grey line with a white one just below it.
void line(QWidget* parent, const char* name, int y, const QColor& colour) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    // From x = 4, a width of 224 ends at 228 and leaves the same 4 pixels free on the right of the
    // 232-pixel box.
    f->setGeometry(4, y, 224, 1);
    // A child widget does not paint its Window colour by itself; without this the line would be
    // invisible.
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, colour);
    f->setPalette(p);
}

} // namespace

frmAbout::frmAbout(QString iconPath, QString programmer1, QString programmer2,
                   std::function<void()> openHomepage, QWidget* parent)
    : QDialog(parent), iconPath_(std::move(iconPath)), programmer1_(std::move(programmer1)),
      programmer2_(std::move(programmer2)), openHomepage_(std::move(openHomepage)) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About PlanWerk"));
    setModal(false);
    setFont(boxFont(8.25));
    setFixedSize(232, 162);

    Img_About = label(this, "Img_About", {8, 8, 32, 32});
    lblTitle = label(this, "lblTitle", {48, 2, 180, 38});
    lblTitle->setText(QStringLiteral("PlanWerk"));
    lblTitle->setFont(boxFont(21.75));
    lblVersion = label(this, "lblVersion", {48, 40, 180, 16});
    lblDescription = label(this, "lblDescription", {8, 60, 220, 46});
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    line(this, "Line1_0", 112, QColor(128, 128, 128));
    line(this, "Line1_1", 113, Qt::white);

    Label1 = label(this, "Label1", {8, 124, 124, 28});
    Label1->setText(QStringLiteral("Homepage"));
    Label1->setFont(boxFont(14.25));
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);
    Label1->setToolTip(QStringLiteral(" Visit "));
    Label1->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the click is picked out of its events in eventFilter().
    Label1->installEventFilter(this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(152, 124, 72, 28);
    cmdOK->setDefault(true); // Return presses it; Escape closes the box as a dialog does
    // accept() only hides the box, as delete-on-close is not set, so it can be shown again.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAbout::showEvent(QShowEvent* event) {
    // Filled each time the box opens, as the icon file may have changed in between.
    Img_About->setPixmap(readIcon(iconPath_).pixmap(32, 32));
    lblVersion->setText(QStringLiteral(" Version ") + QString::fromLatin1(Session::kVersion));
    const QString indent(15, u' ');
    lblDescription->setText(QStringLiteral(" Programming:") + u'\n' + indent + programmer1_ + u'\n' + indent +
                            programmer2_);
    // Only the first showing centres the box; later ones leave it where the user moved it.
    if (!centred_) {
        centred_ = true;
        // An available area of 1920 x 1040 at the origin has its centre at (959, 519); less the
        // box's own (115, 80), the corner goes to (844, 439).
        if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, since only a mouse event may be read as QMouseEvent.
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Calling an empty std::function would throw.
        if (openHomepage_) openHomepage_();
        return true;
    }
    // Whatever is not a left-button release goes on as usual, so the label still paints and shows
    // its tooltip.
    return QDialog::eventFilter(watched, event);
}

} // namespace pw::ui
