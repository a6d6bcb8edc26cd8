/*
 * Builds the settings group from fixed pixel positions and keeps it in step with the session,
 * which owns the values. User input goes one way: each edit, click or scroll is handed to the
 * session as it happens, text boxes as raw text without a check here. The way back is render,
 * which copies the session's texts and states into the widgets when the settings bit is set. The
 * two directions must not feed each other, so the constructor mostly listens to signals that only
 * user action raises, and render silences the one that fires on any change.
 */
#include "ui/SettingsPanel.h"
#include "app/Session.h"
#include "ui/FormWidgets.h"
#include "ui/InputRules.h"
#include "ui/UiText.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace pw::ui {
namespace {

// Fills the 8 pixel gap between two date boxes: the day box ends at 6 + 28 = 34, the colon covers
// 34 to 42 and the month box starts at 42. The font is copied, changed and set again because a
// widget's font can't be altered in place.
QLabel* boldColon(QWidget* parent, const QString& name, QRect geometry) {
    QLabel* label = makeLabel(parent, name, QStringLiteral(":"), geometry);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// With left edge 8 and width 137 a group ends at 145, which leaves the same 8 pixels on the right
// of the 153 wide panel. Callers stack the groups 3 pixels apart (16 + 42 = 58, next top 61), so a
// changed height moves every group below it and the panel's own height.
QGroupBox* settingsGroup(QWidget* panel, const char* name, const char* caption, int top, int height,
                         const char* hoverName, const char* hoverTip) {
    QGroupBox* g = makeGroup(panel, qs(name), qs(caption), QRect(8, top, 137, height));
    makeHoverInfo(g, qs(hoverName), qs(hoverTip));
    return g;
}

} // namespace

// The session is kept by reference and used in the handlers, so it must outlive this object. The
// texts given to the boxes here are only what shows until the first render that carries the
// settings bit.
SettingsPanel::SettingsPanel(QWidget* parent, Session& session) : QObject(parent), session_(session) {
    frame_ = makePanel(parent, QStringLiteral("Fra_Einstellungen"), QStringLiteral("Einstellungen:"),
                       QRect(0, 0, 153, 265));
    QPushButton* hide = makeHideButton(frame_, QStringLiteral("Cmd_HideEinstellungen"));
    hide->setAccessibleName(QStringLiteral("Einstellungen ausblenden"));

    QGroupBox* temp = settingsGroup(frame_, "Frame2", "Min/Max-Temp:", 16, 42, "Label7",
                                    "  Minimal und Maximal-Temperatur des Startplaneten  ");
    makeLabel(temp, QStringLiteral("Label(1)"), QStringLiteral("Min:"), QRect(6, 18, 24, 18));
    tempMin_ = makeBox(temp, QStringLiteral("txt_TempMin"), QStringLiteral("-29"), QRect(30, 17, 34, 20));
    makeLabel(temp, QStringLiteral("Label(0)"), QStringLiteral("Max:"), QRect(69, 18, 26, 18));
    tempMax_ = makeBox(temp, QStringLiteral("txt_TempMax"), QStringLiteral("11"), QRect(96, 17, 34, 20));

    QGroupBox* start = settingsGroup(frame_, "Frame5", "Startzeit:", 61, 64, "Label4",
                                     "  Zeitpunkt, an dem das Uni gestartet hat, bzw du eingestiegen bist ");
    // The index in date_ is the order day, month, year, hour, minute. The accessible names, the
    // session's setDateBox and the array in render all rely on it.
    date_[0] =
        makeBox(start, QStringLiteral("txt_UniStartZeitTag"), QStringLiteral("DD"), QRect(6, 17, 28, 20), 2);
    boldColon(start, QStringLiteral("Label1"), QRect(34, 17, 8, 20));
    date_[1] = makeBox(start, QStringLiteral("txt_UniStartZeitMonat"), QStringLiteral("MM"),
                       QRect(42, 17, 28, 20), 2);
    boldColon(start, QStringLiteral("Label3"), QRect(70, 17, 8, 20));
    date_[2] = makeBox(start, QStringLiteral("txt_UniStartZeitJahr"), QStringLiteral("YYYY"),
                       QRect(78, 17, 42, 20), 4);
    weekday_ = makeLabel(start, QStringLiteral("LBL_Weekday"), QStringLiteral("Mo."), QRect(6, 41, 34, 18));
    date_[3] = makeBox(start, QStringLiteral("txt_UniStartZeitStunden"), QStringLiteral("12"),
                       QRect(42, 40, 28, 20), 2);
    boldColon(start, QStringLiteral("Label2"), QRect(70, 40, 8, 20));
    date_[4] = makeBox(start, QStringLiteral("txt_UniStartZeitMinuten"), QStringLiteral("30"),
                       QRect(78, 40, 28, 20), 2);

    QGroupBox* buffer = settingsGroup(frame_, "Frame7", "[Klick-]Puffer:", 128, 42, "Label6",
                                      "  Zeit, die du dir selbst gibst, bis du wirklich geklickt hast. ");
    klickPuffer_ = new ArrowScrollBar(Qt::Horizontal, buffer);
    klickPuffer_->setObjectName(QStringLiteral("HSC_KlickPuffer"));
    klickPuffer_->setGeometry(6, 19, 86, 17);
    // In seconds, so the bar ends at ten minutes. Range and value are set before the signal is
    // connected, so the session hears nothing of this starting value.
    klickPuffer_->setRange(0, 600);
    klickPuffer_->setValue(5);
    // A scroll bar takes no keyboard focus by default; this makes it reachable by Tab and click.
    klickPuffer_->setFocusPolicy(Qt::StrongFocus);
    klickPufferText_ =
        makeLabel(buffer, QStringLiteral("LBL_KlickPuffer"), QStringLiteral("00:05"), QRect(97, 19, 36, 17));

    QGroupBox* names = settingsGroup(frame_, "Frame10", "Beschreibungen:", 173, 42, "Label9",
                                     "  Blendet die Namen der Gebäude/Forschungen/Raumschiffe ein ");
    showDesc_ =
        makeButton(names, QStringLiteral("cmd_ShowDesc"), QStringLiteral("EIN/aus"), QRect(6, 16, 80, 21));

    QGroupBox* speed = settingsGroup(frame_, "Frame13", "Speedfaktor:", 218, 42, "Label15",
                                     "  Gobaler Geschwindigkeits-Multiplikator( für Uni50: 2x Speed )");
    speed_ = new QCheckBox(QStringLiteral("Speedfaktor x2 !"), speed);
    speed_->setObjectName(QStringLiteral("Chk_Speedfaktor"));
    speed_->setGeometry(6, 17, 125, 20);

    // Names that say what each box holds, for assistive technology.
    tempMin_->setAccessibleName(QStringLiteral("Minimal-Temperatur"));
    tempMax_->setAccessibleName(QStringLiteral("Maximal-Temperatur"));
    const char* dateNames[] = {"Startzeit Tag", "Startzeit Monat", "Startzeit Jahr", "Startzeit Stunden",
                               "Startzeit Minuten"};
    for (std::size_t i = 0; i < date_.size(); ++i)
        date_[i]->setAccessibleName(qs(dateNames[i]));
    weekday_->setAccessibleDescription(QStringLiteral("Wochentag der Startzeit"));
    klickPuffer_->setAccessibleName(QStringLiteral("Klick-Puffer in Sekunden"));

    connect(hide, &QPushButton::clicked, this, [this] { session_.hidePanel(Panel::Einstellungen); });
    // textEdited, unlike textChanged, stays silent when render sets the text, so nothing echoes
    // back to the session.
    connect(tempMin_, &QLineEdit::textEdited, this, [this](const QString& t) { session_.setTempMin(ss(t)); });
    connect(tempMax_, &QLineEdit::textEdited, this, [this](const QString& t) { session_.setTempMax(ss(t)); });
    // The index is captured by value, so each box keeps reporting its own position.
    for (int i = 0; i < 5; ++i)
        connect(date_[static_cast<std::size_t>(i)], &QLineEdit::textEdited, this,
                [this, i](const QString& t) { session_.setDateBox(i, ss(t)); });
    connect(klickPuffer_, &QScrollBar::valueChanged, this, [this](int v) { session_.setKlickPuffer(v); });
    connect(showDesc_, &QPushButton::clicked, this, [this] { session_.cmd_ShowDesc_Click(); });
    connect(speed_, &QCheckBox::clicked, this, [this](bool on) { session_.setSpeedfaktor(on); });
}

// StartDate leads to the day box, the first of the five; a field without a box here leaves the
// focus alone. The text is selected explicitly because a line edit does not do so for this focus
// reason, and typing then replaces the old value.
void SettingsPanel::focusField(Session::Field field) {
    QLineEdit* box = field == Session::Field::TempMax     ? tempMax_
                     : field == Session::Field::StartDate ? date_[0]
                                                          : nullptr;
    if (!box) return;
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void SettingsPanel::render(unsigned changes) {
    if (!(changes & ChangedSettings)) return;
    const SettingsInputs& s = session_.settings();
    setTextIfChanged(tempMin_, qs(s.txt_TempMin));
    setTextIfChanged(tempMax_, qs(s.txt_TempMax));
    const std::string* boxes[] = {&s.dateBoxes.Tag, &s.dateBoxes.Monat, &s.dateBoxes.Jahr,
                                  &s.dateBoxes.Stunden, &s.dateBoxes.Minuten};
    for (std::size_t i = 0; i < date_.size(); ++i)
        setTextIfChanged(date_[i], qs(*boxes[i]));
    setTextIfChanged(weekday_, qs(s.weekday.caption));
    setToolTipIfChanged(weekday_, qs(s.weekday.tooltip));
    {
        // valueChanged also fires for setValue: going from 5 to 90 would call setKlickPuffer(90)
        // in the middle of rendering. The inner scope ends the block right after the value is set.
        const QSignalBlocker block(klickPuffer_);
        klickPuffer_->setValue(s.klickPuffer);
    }
    setTextIfChanged(klickPufferText_, qs(s.LBL_KlickPuffer));
    setTextIfChanged(showDesc_, qs(s.showDescCaption));
    // Built from the button's text, so it has to follow the line that sets the caption; the same
    // holds for the buffer label below.
    setAccessibleNameIfChanged(showDesc_, QStringLiteral("Beschreibungen ") + showDesc_->text());
    setAccessibleNameIfChanged(klickPufferText_, QStringLiteral("Klick-Puffer ") + klickPufferText_->text());
    // Needs no blocker: setChecked raises toggled, but the session is connected to clicked.
    speed_->setChecked(s.speedfaktor);
}

} // namespace pw::ui
