#pragma once
// The controls of a dialog under test by their object names, and the end of its search.
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QWidget>

namespace pw::test {

// The named control; a missing one ends the test at once rather than crashing it later.
template <class T> T* in(QWidget* d, const char* name) {
    T* w = d->findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
}

// A search dialog whose job has ended with a result (a plain pointer or a QPointer to it).
template <class DialogPointer> bool finished(const DialogPointer& d) {
    return !d->running() && d->result().has_value();
}

// Why a finished search dialog does not give its results the room they need, or an empty text:
// it is off the screen's free area, it scrolls though the screen
// has room, a list shows fewer than `rows` rows, a wrapped text is
// squeezed below its height, or the foot's buttons are outside the dialog.
inline QString roomFault(QWidget* d, const QList<QPair<const char*, int>>& lists) {
    const QRect free = d->screen()->availableGeometry();
    if (!free.contains(d->frameGeometry())) return QStringLiteral("off the screen");
    // Lower than the screen, it shows its whole body without scrolling.
    const auto* area = in<QScrollArea>(d, "fraErgebnisRaum");
    if (d->frameGeometry().height() < free.height() && area->verticalScrollBar()->maximum() > 0)
        return QStringLiteral("scrolls");
    for (const auto& [name, rows] : lists) {
        auto* list = in<QListWidget>(d, name);
        const int row = list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().lineSpacing();
        if (list->viewport()->height() < rows * row) return QStringLiteral("too low: ") + QLatin1String(name);
    }
    for (const QLabel* l : d->findChildren<QLabel*>())
        if (l->isVisible() && l->wordWrap() && !l->text().isEmpty() &&
            l->height() < l->heightForWidth(l->width()))
            return QStringLiteral("squeezed: ") + l->objectName();
    for (const char* name : {"cmdUebernehmen", "cmdVerwerfen"}) {
        const QWidget* b = in<QWidget>(d, name);
        if (!d->rect().contains(QRect(b->mapTo(d, QPoint(0, 0)), b->size())))
            return QStringLiteral("outside: ") + QLatin1String(name);
    }
    return {};
}

} // namespace pw::test
