#pragma once
// Small parts the search dialogs share: durations as the plan shows them, named labels and
// buttons that a press of Enter does not trigger, figures that read with their caption.
#include "ui/Accessibility.h"
#include "ui/UiText.h"
#include "util/Nuetzliches.h"
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <cstdint>
#include <string>

namespace pw::ui {

// A count in the figures, rounded, with a dot between each three digits («1.936.746»).
inline QString groupedNumber(double v) {
    std::string digits = std::to_string(static_cast<std::int64_t>(v + 0.5));
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ".");
    return qs(digits);
}

inline QString dauerText(std::int64_t secs) {
    return qs(FormatDauer(static_cast<std::int32_t>(std::clamp<std::int64_t>(secs, 0, INT32_MAX)), "s",
                          "dd(0)hh:mm:ss", "d"));
}

inline QLabel* namedLabel(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

inline QPushButton* namedButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// A figure that reads as «Beste Dauer: 1 T 05:41:25» to a screen reader, not as a bare number.
// It is marked before it has a parent or a text: either would make Qt's interface for it.
inline QLabel* figureLabel(QWidget* parent, const char* name, const QString& caption,
                           const QString& text = {}) {
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(name));
    setAccessibleCaption(l, caption);
    l->setParent(parent);
    l->setText(text);
    return l;
}

// A row «caption figure» of the live figures; the caption is also the figure's buddy.
inline QLabel* addFigure(QFormLayout* form, const QString& caption, const char* name) {
    QLabel* figure = figureLabel(form->parentWidget(), name, caption, QStringLiteral("–"));
    form->addRow(caption, figure);
    return figure;
}

// A result list that shows at least `rows` rows before it scrolls: measured by its first row
// once it has one, by its font before.
inline void keepRows(QListWidget* list, int rows) {
    const int row = list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().lineSpacing() + 4;
    list->setMinimumHeight(rows * row + 2 * list->frameWidth());
}

// A result list that would like half as many rows again as it keeps, so that the dialog's
// preferred height, which it takes where the screen has room, stays within a common screen.
class ResultList : public QListWidget {
  public:
    using QListWidget::QListWidget;
    QSize sizeHint() const override {
        // Wide enough for its longest row where it has one, so that a roomy screen shows it whole.
        const int rows = count() > 0 ? sizeHintForColumn(0) + 2 * frameWidth() +
                                           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)
                                     : 0;
        return {std::max(QListWidget::sizeHint().width(), rows), minimumHeight() * 3 / 2};
    }
};

} // namespace pw::ui
