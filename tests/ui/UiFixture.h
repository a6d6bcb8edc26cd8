#pragma once
// The real main window over a real session on a fresh temporary program folder, started as
// the program starts it; the recording platform answers the dialogs.
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "support/TempDir.h"
#include "ui/UnitLook.h"
#include "ui/UnitTile.h"
#include "ui/frmMain.h"
#include <QAction>
#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <optional>

namespace pw::test {

class UiFixture {
  public:
    UiFixture() {
        platform.clock = *makeDateTime(2007, 3, 5, 12, 0, 0); // a Monday
        session = std::make_unique<Session>(ProgramFolder(folder.path().string()), platform);
        window = std::make_unique<ui::frmMain>(*session);
        session->startup();
    }

    template <class T = QWidget> T* find(const char* name) const {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    QAction* action(const char* name) const { return find<QAction>(name); }
    ui::UnitTile* tile(UnitId id) const { return find<ui::UnitTile>(ui::unitLook(id).imageName.data()); }
    QTreeWidget* list(const char* name) const { return find<QTreeWidget>(name); }
    QString text(const char* label) const { return find<QWidget>(label)->property("text").toString(); }

    // What a drag from a tile delivers to the build list: it enters the list and is released
    // there (Qt hands the drop to the widget that accepted the entering drag). Without a point
    // it is released on the lower half of the last entry, which appends.
    void drop(UnitId id, std::optional<QPoint> where = std::nullopt) const {
        QMimeData mime;
        mime.setData(QLatin1String(ui::kUnitMimeType), QByteArray(unitKind(id).code.data()));
        QWidget* target = list("LV_Bauliste")->viewport();
        const QPoint at = where ? *where : belowTheLastEntry();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    QPoint belowTheLastEntry() const {
        QTreeWidget* l = list("LV_Bauliste");
        const int n = l->topLevelItemCount();
        if (n == 0) return {5, 5};
        l->scrollToBottom();
        return {5, l->visualItemRect(l->topLevelItem(n - 1)).bottom() - 1};
    }
    // The point in the upper half of an entry: a tile dropped there goes before it.
    QPoint onEntry(int row) const {
        QTreeWidget* l = list("LV_Bauliste");
        l->scrollToItem(l->topLevelItem(row));
        return {5, l->visualItemRect(l->topLevelItem(row)).top() + 2};
    }
    // A mouse move with no button held, as the pointer passing over a control.
    static void hover(QWidget* w, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    static QStringList strings(std::initializer_list<const char*> items) {
        QStringList out;
        for (const char* s : items)
            out << QString::fromUtf8(s);
        return out;
    }
    static QStringList row(QTreeWidget* list, int index) {
        QStringList cells;
        const QTreeWidgetItem* item = list->topLevelItem(index);
        for (int c = 0; item && c < item->columnCount(); ++c)
            cells << item->text(c);
        return cells;
    }

    TempDir folder;
    RecordingPlatform platform;
    std::unique_ptr<Session> session;
    std::unique_ptr<ui::frmMain> window;
};

} // namespace pw::test
