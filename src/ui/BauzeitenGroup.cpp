#include "ui/BauzeitenGroup.h"
#include "app/Session.h"
#include "ui/FormWidgets.h"
#include "ui/InputRules.h"
#include "ui/PictureFile.h"
#include "ui/ScheduleView.h"
#include "ui/UiText.h"
#include "ui/WindowLook.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace pw::ui {

BauzeitenGroup::BauzeitenGroup(QWidget* area, Session& session, std::function<void()> openDonateWindow)
    : QObject(area), session_(session) {
    QGroupBox* g = makeGroup(area, QStringLiteral("Frame6"), QStringLiteral("Optimale Bauzeiten:"),
                             QRect(QPoint(624, 0), kSize));
    group_ = g;

    QLabel* sum = makeLabel(g, QStringLiteral("Images(4)"), QString(), QRect(8, 16, 42, 22));
    sum->setScaledContents(true);
    sum->setToolTip(QStringLiteral(" Punkte "));
    sum->setAccessibleName(QStringLiteral("Punkte"));
    // Both end before the donation button, however large their values.
    punkte_ = makeValueLabel(g, QStringLiteral("LBL_Punkte"), QStringLiteral("0"), QRect(56, 20, 80, 14));
    timegone2_ = makeValueLabel(g, QStringLiteral("LBL_Timegone2"), qs(ResultLabels::kNoDuration),
                                QRect(8, 40, 130, 14));

    donate_ = new ImageButton(g, QStringLiteral("ImgDonate_1"),
                              builtInPixmap(QStringLiteral(":/donate/1.png")), QRect(139, 15, 80, 31));
    ImageButton* donate = donate_;
    donate->setToolTip(QStringLiteral(
        " Zeigt die Spendenmöglichkeiten an, durch welche du das PlanWerk-Projekt unterstützen kannst "));
    donate->setAccessibleName(QStringLiteral("Spenden"));
    donate->setCursor(fileCursor(qs(session.folder().readPath("img/handopen.ico")), Qt::PointingHandCursor));
    connect(donate, &ImageButton::clicked, this, [open = std::move(openDonateWindow)] { open(); });

    schedule_ = new ScheduleView(g, QRect(6, 58, 213, 191));

    alarm_ = new QCheckBox(QStringLiteral("Baustart-Alarm | X-sec vorher:"), g);
    alarm_->setObjectName(QStringLiteral("Chk_BauWeckfunktion"));
    alarm_->setGeometry(4, 256, 180, 20);
    leadTime_ = new QComboBox(g);
    leadTime_->setObjectName(QStringLiteral("Comb_Before"));
    leadTime_->setGeometry(182, 255, 38, 21);
    leadTime_->setEditable(true);
    leadTime_->setInsertPolicy(QComboBox::NoInsert);
    leadTime_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("10"),
                         QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("30"),
                         QStringLiteral("45"), QStringLiteral("60"), QStringLiteral("120")});
    // Only digits, Backspace and 127 may be typed, any number of them; other keys and the other
    // characters of a paste are dropped.
    leadTime_->lineEdit()->setValidator(new CharacterFilter(&Session::acceptLeadTimeKey, leadTime_));
    // Wide enough for the longest choice ("120") beside the arrow, at the group's right edge.
    const int leadWidth = std::max(38, leadTime_->sizeHint().width());
    leadTime_->setGeometry(219 - leadWidth, 255, leadWidth, 21);
    alarm_->resize(leadTime_->x() - alarm_->x(), alarm_->height());
    // What is left for the caption beside the check mark; a smaller font where it is short.
    const int mark = alarm_->sizeHint().width() - alarm_->fontMetrics().horizontalAdvance(alarm_->text());
    alarm_->setFont(fittedFont(alarm_->font(), alarm_->text(), alarm_->width() - mark));

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Tmr_BauWeckfunktion"));
    timer_->setInterval(1000);

    schedule_->setAccessibleName(QStringLiteral("Optimale Bauzeiten"));
    leadTime_->setAccessibleName(QStringLiteral("Sekunden vor dem Baustart"));

    connect(alarm_, &QCheckBox::clicked, this, [this](bool on) { session_.setBauWeckfunktion(on); });
    connect(leadTime_, &QComboBox::editTextChanged, this,
            [this](const QString& t) { session_.setLeadTime(ss(t)); });
    connect(timer_, &QTimer::timeout, this, [this] { session_.tickBauWeckfunktion(); });
}

// The schedule takes every pixel the group gains; the alarm row stays below it, the donation
// button and the lead time at the right edge.
void BauzeitenGroup::place(QRect geometry) {
    group_->setGeometry(geometry);
    const int dx = geometry.width() - kSize.width();
    const int dy = geometry.height() - kSize.height();
    schedule_->setGeometry(6, 58, 213 + dx, 191 + dy);
    donate_->move(139 + dx, donate_->y());
    leadTime_->move(219 + dx - leadTime_->width(), 255 + dy);
    alarm_->move(alarm_->x(), 256 + dy);
}

void BauzeitenGroup::render(unsigned changes) {
    if (changes & ChangedSchedule) schedule_->render(session_.schedule());
    if (changes & ChangedResults) {
        const ResultLabels& r = session_.results();
        setTextIfChanged(punkte_, qs(r.Punkte));
        setToolTipIfChanged(punkte_, qs(r.PunkteToolTip));
        setTextIfChanged(timegone2_, qs(r.Timegone2));
        setAccessibleNameIfChanged(punkte_, QStringLiteral("Punkte: ") + punkte_->text());
        setAccessibleNameIfChanged(timegone2_, QStringLiteral("Optimale Bauzeiten, ") + timegone2_->text());
    }
    if (changes & ChangedAlarms) {
        const AlarmInputs& a = session_.alarms();
        alarm_->setChecked(a.bauWeckfunktion);
        {
            const QSignalBlocker block(leadTime_);
            setTextIfChanged(leadTime_, qs(a.comb_Before));
        }
        // Switching off stops at once; switching on checks again from the next tick.
        if (a.bauWeckfunktion && !timer_->isActive()) timer_->start();
        if (!a.bauWeckfunktion) timer_->stop();
    }
}

} // namespace pw::ui
