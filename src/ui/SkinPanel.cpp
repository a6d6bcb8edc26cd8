/*
 * Lays out the skin panel once and then works as a two-way link to the session. Clicks and typed
 * text go straight to the session; render copies the session's skin state back into the widgets
 * when ChangedSkinPanel is set. The panel holds no skin data of its own, so what it shows can be
 * rebuilt from the session at each render. renderDownload, called at the end of render, opens or
 * closes the progress dialog to match the downloading flag.
 */
#include "ui/SkinPanel.h"
#include "app/Session.h"
#include "ui/FormWidgets.h"
#include "ui/UiText.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>

namespace pw::ui {
namespace {

// The three buttons get the same parent, and Qt makes radio buttons under one parent exclude each
// other, so no button group is needed.
QRadioButton* option(QWidget* parent, const QString& name, const QString& text, QRect geometry) {
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

} // namespace

SkinPanel::SkinPanel(QWidget* parent, Session& session) : QObject(parent), session_(session) {
    frame_ =
        makePanel(parent, QStringLiteral("Fra_Skin"), QStringLiteral("Skinpfad:"), QRect(11, 0, 241, 65));
    QPushButton* hide = makeHideButton(frame_, QStringLiteral("Cmd_HideSchlafzeiten"));
    hide->setAccessibleName(QStringLiteral("Skin ausblenden"));

    standard_ =
        option(frame_, QStringLiteral("Opt_Standard"), QStringLiteral("Standard"), QRect(6, 16, 72, 19));
    lokal_ = option(frame_, QStringLiteral("Opt_Lokal"), QStringLiteral("Lokal"), QRect(80, 16, 54, 19));
    web_ = option(frame_, QStringLiteral("Opt_Web"), QStringLiteral("Web"), QRect(136, 16, 50, 19));
    standard_->setChecked(true);
    apply_ =
        makeButton(frame_, QStringLiteral("Cmd_ApplySkin"), QStringLiteral("OK"), QRect(192, 15, 43, 21));
    label_ = makeLabel(frame_, QStringLiteral("LBL_Skin"), QStringLiteral(" Standard-Skin benutzen "),
                       QRect(4, 41, 136, 17));
    skins_ = new QComboBox(frame_);
    skins_->setObjectName(QStringLiteral("Comb_Skins"));
    skins_->setGeometry(140, 39, 95, 21);
    skins_->setEditable(true);
    // Pressing Enter in the editable box must not add the typed text as an entry: render compares
    // the entries with the session's list.
    skins_->setInsertPolicy(QComboBox::NoInsert);
    skins_->hide();
    // Takes the same rectangle as the combo box; render shows one or the other through the
    // session's two visibility flags.
    address_ = makeBox(frame_, QStringLiteral("txt_Pfad"), QStringLiteral("http://"), QRect(140, 39, 95, 21));
    address_->hide();
    address_->setEnabled(false);

    apply_->setAccessibleName(QStringLiteral("OK: Skin anwenden"));
    skins_->setAccessibleName(QStringLiteral("Lokaler Skin"));
    address_->setAccessibleName(QStringLiteral("Adresse des Web-Skins"));

    // clicked comes from the user and not from setChecked, so render can set the radio buttons
    // without calling the session back.
    connect(hide, &QPushButton::clicked, this, [this] { session_.hidePanel(Panel::Skin); });
    connect(standard_, &QRadioButton::clicked, this,
            [this] { session_.selectSkinOption(SkinOption::Standard); });
    connect(lokal_, &QRadioButton::clicked, this, [this] { session_.selectSkinOption(SkinOption::Lokal); });
    connect(web_, &QRadioButton::clicked, this, [this] { session_.selectSkinOption(SkinOption::Web); });
    connect(apply_, &QPushButton::clicked, this, [this] { session_.Cmd_ApplySkin_Click(); });
    // Fires for typed text and for a picked entry alike, but also when code changes the text,
    // which is why render blocks this box's signals.
    connect(skins_, &QComboBox::editTextChanged, this,
            [this](const QString& t) { session_.setSkinChoice(ss(t)); });
    connect(address_, &QLineEdit::textEdited, this,
            [this](const QString& t) { session_.setSkinAddress(ss(t)); });
}

void SkinPanel::render(unsigned changes) {
    if (!(changes & ChangedSkinPanel)) return;
    const SkinInputs& s = session_.skin();

    QRadioButton* selected = s.option == SkinOption::Standard ? standard_
                             : s.option == SkinOption::Lokal  ? lokal_
                             : s.option == SkinOption::Web    ? web_
                                                              : nullptr;
    if (selected) {
        selected->setChecked(true);
    } else {
        // No option at all: the exclusive group would keep one, so it is lifted for a moment.
        for (QRadioButton* b : {standard_, lokal_, web_}) {
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
    }
    setTextIfChanged(label_, qs(s.LBL_Skin));

    {
        // Clearing and refilling change the edit text; unblocked, those passing values would reach
        // setSkinChoice as if the user had typed them.
        const QSignalBlocker block(skins_);
        QStringList names;
        for (const std::string& n : s.skins)
            names << qs(n);
        QStringList shown;
        for (int i = 0; i < skins_->count(); ++i)
            shown << skins_->itemText(i);
        // The list is rebuilt only when an entry or the order differs, so an unchanged list keeps
        // its state.
        if (shown != names) {
            skins_->clear();
            skins_->addItems(names);
        }
        // Must follow the refill, because clear also empties the edit line.
        setTextIfChanged(skins_, qs(s.combText));
    }
    skins_->setVisible(s.skinsVisible);
    setTextIfChanged(address_, qs(s.txt_Pfad));
    address_->setVisible(s.pfadVisible);

    for (QWidget* w : std::initializer_list<QWidget*>{standard_, lokal_, web_, apply_, skins_})
        w->setEnabled(!s.downloading);
    // Needs both conditions: with pfadEnabled true the field is still locked during a download,
    // and it opens again afterwards only if the flag still holds.
    address_->setEnabled(s.pfadEnabled && !s.downloading);
    renderDownload(s.downloading);
}

void SkinPanel::renderDownload(bool downloading) {
    if (downloading && !progress_) {
        // Minimum and maximum both 0 give a busy bar without a percentage.
        progress_ = new QProgressDialog(QStringLiteral("Der Web-Skin wird geladen..."),
                                        QStringLiteral("Abbrechen"), 0, 0, frame_->window());
        progress_->setObjectName(QStringLiteral("SkinDownload"));
        progress_->setWindowTitle(qs(Simulation::kProgramName));
        // Without this, Qt would hold the dialog back for its default delay.
        progress_->setMinimumDuration(0);
        // The dialog deletes itself after closing; the QPointer then turns null, which lets the
        // next download build a new one.
        progress_->setAttribute(Qt::WA_DeleteOnClose);
        // The previous skin stays; the file in flight is given up at once.
        connect(progress_, &QProgressDialog::canceled, this, [this] { session_.cancelSkinDownload(); });
        progress_->show();
    } else if (!downloading && progress_) {
        progress_->close();
    }
}

} // namespace pw::ui
