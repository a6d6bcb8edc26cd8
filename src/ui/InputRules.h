#pragma once
// What may be typed into a box, as validators, so that the rule holds for keys, pasted text and
// input methods alike, whichever widget the key was first sent to.
#include <QScrollBar>
#include <QValidator>

class QLineEdit;

namespace pw::ui {

// Keeps only the characters a key filter accepts: what a discarded key or the rest of a paste
// would have added never reaches the text.
class CharacterFilter : public QValidator {
    Q_OBJECT
  public:
    using Accept = bool (*)(char32_t);
    CharacterFilter(Accept accept, QObject* parent) : QValidator(parent), accept_(accept) {}
    State validate(QString& input, int& pos) const override;

  private:
    Accept accept_;
};

// Typing stays within limit characters, while a longer text set by the program (a hand-edited
// plan file) is shown in full and may still be shortened: the box's maximum length follows its
// text down to the limit. setTextIfChanged() raises it for a longer text before setting it.
class TypingLimit : public QObject {
    Q_OBJECT
  public:
    TypingLimit(QLineEdit* box, int limit);
};

// A horizontal bar whose arrow keys move the value the way its arrow buttons do (Left less,
// Right more); the wheel and the page keys keep Qt's direction.
class ArrowScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    using QScrollBar::QScrollBar;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace pw::ui
