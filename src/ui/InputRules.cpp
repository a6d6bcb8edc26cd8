/*
 * Applies typing rules inside the widgets: unwanted characters are dropped, a length limit follows
 * the text, and arrow keys step a scroll bar.
 */
#include "ui/InputRules.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace pw::ui {

QValidator::State CharacterFilter::validate(QString& input, int& pos) const {
    QString kept;
    int keptBeforeCursor = 0;
    int index = 0;
    // Walks whole code points, while pos and index count UTF-16 units, so a surrogate pair counts
    // 2. If only digits are accepted, "1a2" with the cursor at 2 becomes "12" with the cursor at
    // 1.
    for (char32_t ch : input.toUcs4()) {
        const QString piece = QString::fromUcs4(&ch, 1);
        if (accept_(ch)) {
            kept += piece;
            if (index < pos) keptBeforeCursor += static_cast<int>(piece.size());
        }
        index += static_cast<int>(piece.size());
    }
    if (kept.size() != input.size()) {
        input = kept;
        pos = keptBeforeCursor;
    }
    return Acceptable;
}

// With limit 10, a text of 14 sets the maximum to 14; deleting one character lowers it to 13.
TypingLimit::TypingLimit(QLineEdit* box, int limit) : QObject(box) {
    box->setMaxLength(std::max(limit, static_cast<int>(box->text().size())));
    connect(box, &QLineEdit::textChanged, this, [box, limit](const QString& text) {
        box->setMaxLength(std::max(limit, static_cast<int>(text.size())));
    });
}

void ArrowScrollBar::keyPressEvent(QKeyEvent* event) {
    if (orientation() == Qt::Horizontal && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // In a right-to-left layout the two keys swap.
        const bool less = (event->key() == Qt::Key_Left) != isRightToLeft();
        triggerAction(less ? SliderSingleStepSub : SliderSingleStepAdd);
        event->accept();
        return;
    }
    QScrollBar::keyPressEvent(event);
}

} // namespace pw::ui
