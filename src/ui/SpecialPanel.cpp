/*
 * Shows three factor sliders with captions and a button that adds an event, all backed by the
 * session. Moving a slider sends its index and position to setFactorStep; render writes the
 * session's steps and label texts back when ChangedSpecial is set. One index from 0 to 2 ties
 * together slider, label and session entry.
 */
#include "ui/SpecialPanel.h"
#include "app/Session.h"
#include "ui/FormWidgets.h"
#include "ui/InputRules.h"
#include "ui/UiText.h"
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace pw::ui {

SpecialPanel::SpecialPanel(QWidget* parent, Session& session) : QObject(parent), session_(session) {
    frame_ = makePanel(parent, QStringLiteral("Fra_Special"), QStringLiteral("Special-Events:"),
                       QRect(11, 0, 217, 109));
    QPushButton* hide = makeHideButton(frame_, QStringLiteral("Cmd_HideFraSpecial"));
    hide->setAccessibleName(QStringLiteral("Special-Events ausblenden"));

    QGroupBox* factors =
        makeGroup(frame_, QStringLiteral("Frame14"), QStringLiteral("Minen-Produktionsfaktor-Änderungen:"),
                  QRect(6, 15, 205, 68));
    // These three arrays are parallel to steps_, labels_ and the session's arrays: reordering one
    // alone would attach a name to the wrong mine.
    const char* labelNames[] = {"LBL_MetFaktor", "LBL_Krisfaktor", "LBL_Deutfaktor"};
    const char* barNames[] = {"HSC_MetFaktor", "HSC_Krisfaktor", "HSC_Deutfaktor"};
    const char* spokenNames[] = {"Produktionsfaktor Metallmine", "Produktionsfaktor Kristallmine",
                                 "Produktionsfaktor Deuteriummine"};
    for (std::size_t i = 0; i < 3; ++i) {
        // Rows lie 16 pixels apart: 17, 33 and 49.
        const int top = 17 + static_cast<int>(i) * 16;
        labels_[i] =
            makeLabel(factors, qs(labelNames[i]), qs(session.special().labels[i]), QRect(6, top, 100, 15));
        auto* bar = new ArrowScrollBar(Qt::Horizontal, factors);
        bar->setObjectName(qs(barNames[i]));
        bar->setGeometry(108, top, 91, 15);
        bar->setRange(0, 10);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        // Set before the connect below, so this starting position is not reported to the session
        // as a user's change.
        bar->setValue(10);
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setAccessibleName(qs(spokenNames[i]));
        steps_[i] = bar;
        connect(bar, &QScrollBar::valueChanged, this,
                [this, i](int v) { session_.setFactorStep(static_cast<int>(i), v); });
    }
    QPushButton* add = makeButton(frame_, QStringLiteral("Cmd_AddProdaenderungsevent"),
                                  QStringLiteral("Add Event"), QRect(6, 86, 80, 20));

    connect(hide, &QPushButton::clicked, this, [this] { session_.hidePanel(Panel::Special); });
    add->setAccessibleName(QStringLiteral("Add Event: Produktionsfaktor-Änderung hinzufügen"));
    connect(add, &QPushButton::clicked, this, [this] { session_.Cmd_AddProdaenderungsevent_Click(); });
}

void SpecialPanel::render(unsigned changes) {
    if (!(changes & ChangedSpecial)) return;
    const SpecialInputs& s = session_.special();
    for (std::size_t i = 0; i < 3; ++i) {
        // valueChanged also fires for setValue, so without the blocker each render would call
        // setFactorStep again. The bar still moves, as only its outgoing signals are held back.
        const QSignalBlocker block(steps_[i]);
        // The bar limits the value to its range of 0 to 10; a step of 12 would be shown as 10.
        steps_[i]->setValue(s.steps[i]);
        setTextIfChanged(labels_[i], qs(s.labels[i]));
    }
}

} // namespace pw::ui
