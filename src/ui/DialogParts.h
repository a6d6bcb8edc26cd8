#pragma once
// Small parts the search dialogs share: durations as the plan shows them, named labels and
// buttons that a press of Enter does not trigger, figures that read with their caption.
#include "ui/Accessibility.h"
#include "ui/UiText.h"
#include "util/Nuetzliches.h"
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdint>

namespace pw::ui {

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

// A row «caption figure»: the caption is the figure's buddy, and a screen reader reads the
// figure as «Beste Dauer: 1 T 05:41:25», not as a bare number.
inline void addFigure(QFormLayout* form, const QString& caption, QLabel* figure) {
    form->addRow(caption, figure);
    setAccessibleCaption(figure, caption);
}

} // namespace pw::ui
