#include "ui/Accessibility.h"
#include "ui/BuildListView.h"
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace pw::ui {
namespace {

constexpr const char* kCaptionProperty = "pwAccessibleCaption";

// On Linux Qt 6.4 names a combo box by its current text and ignores its accessible name, so
// that a screen reader says the value twice and never what the box is for. Here the name is
// the caption (the accessible name, else the buddy label) and the current text the value.
class ComboAccessible : public QAccessibleWidget {
  public:
    explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    int childCount() const override { return combo()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->lineEdit())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == combo()->view()) return 0;
        if (combo()->lineEdit() && child->object() == combo()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QLineEdit* edit = combo()->lineEdit();
        if (edit && edit->isVisible() && QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y))
            return QAccessible::queryAccessibleInterface(edit);
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return combo()->lineEdit() ? combo()->lineEdit()->text() : combo()->currentText();
        return QAccessibleWidget::text(t); // the name: accessible name, else the buddy's caption
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        s.editable = combo()->isEditable();
        return s;
    }
    QStringList actionNames() const override {
        return {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString& action) override {
        if (action != QAccessibleActionInterface::showMenuAction() &&
            action != QAccessibleActionInterface::pressAction())
            return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A figure's name is its caption and its text; its text alone would be a number without a meaning.
class FigureAccessible : public QAccessibleWidget {
  public:
    explicit FigureAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const auto* label = static_cast<const QLabel*>(widget());
        return accessibleCaption(label) + QLatin1Char(' ') + label->text();
    }
};

// A status line is a notification: Orca and other readers speak a notification when it is
// shown, which works with the bridge of Qt 6.4 (it has no event that announces a text).
class StatusAccessible : public QAccessibleWidget {
  public:
    explicit StatusAccessible(StatusLine* line) : QAccessibleWidget(line, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* windowAccessibleFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (className == QLatin1String("QComboBox")) return new ComboAccessible(static_cast<QComboBox*>(object));
    if (className == QLatin1String(StatusLine::staticMetaObject.className()))
        return new StatusAccessible(static_cast<StatusLine*>(object));
    if (className == QLatin1String("QLabel") && object->property(kCaptionProperty).isValid())
        return new FigureAccessible(static_cast<QLabel*>(object));
    return nullptr;
}

// Qt makes a widget's interface as soon as the widget is made and keeps it; one made before the
// widget was marked (or, in a base class's constructor, took its own type) is dropped, so that
// the next question goes through the factories again.
void renewInterface(QObject* object) {
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

// Qt asks the factories installed last first, so this must run after the application object
// (which installs Qt's own) and before the first widget: an interface once made stays.
void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(windowAccessibleFactory);
        QAccessible::installFactory(buildListAccessibleFactory);
        return true;
    }();
    (void)installed;
}

void setAccessibleCaption(QLabel* figure, const QString& caption) {
    figure->setProperty(kCaptionProperty, caption);
    renewInterface(figure);
}

QString accessibleCaption(const QObject* figure) {
    return figure->property(kCaptionProperty).toString();
}

StatusLine::StatusLine() {
    renewInterface(this); // the base class's constructor may have made a plain label's
}

void StatusLine::announce(const QString& text, const QString& spoken) {
    // Hidden and shown again, so that the same text said twice is announced twice.
    setVisible(false);
    setText(text);
    setAccessibleName(spoken);
    setVisible(true); // Qt tells the bridge that the notification is showing
}

} // namespace pw::ui
