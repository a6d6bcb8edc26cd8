#pragma once
// The controls of a dialog under test by their object names, and the end of its search.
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

} // namespace pw::test
