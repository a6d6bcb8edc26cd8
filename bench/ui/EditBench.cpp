// Editing in the window: an edit of a 254-entry plan until the window has painted the new
// schedule; with a 9999-entry plan, a key typed into the temperature box until the window has
// painted it, and the run that follows; the history's memory after 200 edits.
//   planwerk_edit_bench FOLDER
#include "app/ProgramFolder.h"
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "persist/PlanFile.h"
#include "ui/frmMain.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// A plan the dragging rules allow: mines, power and a deuterium mine in turn.
std::string writePlan(const std::string& folder, std::size_t entries) {
    // The file is named after its number of entries, so a second call with the same number uses
    // the same path. main() relies on that name when it loads plan9999.pwf directly.
    pw::PlanData data;
    data.uniStartZeitTag = "05";
    data.uniStartZeitMonat = "03";
    data.uniStartZeitJahr = "2007";
    data.uniStartZeitStunden = "22";
    data.uniStartZeitMinuten = "30";
    data.tempMax = "40";
    const char* cycle[] = {"GM", "GS", "GK", "GM", "GS", "GD"};
    for (std::size_t i = 0; i < entries; ++i)
        data.items.push_back(cycle[i % 6]);
    const std::string path = folder + "/plan" + std::to_string(entries) + ".pwf";
    pw::writePlanFile(path, data);
    return path;
}

struct Figures {
    double median = 0, max = 0;
};

// The step gets its index so that it can alternate between two opposite edits. With an even count
// the median is the upper middle value, the 26th smallest of 50. The count must be at least 1, as
// the last lines index the list.
Figures timed(int times, const std::function<void(int)>& step) {
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        step(i);
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

// sendEvent delivers at once and does not take ownership, so the events can live on the stack and
// the box has handled the key when this returns.
void typeKey(QWidget* box, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &release);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The check comes after QApplication has taken its own options, such as the platform choice,
    // out of argc and argv. What is left at argv[1] is the folder.
    if (argc < 2) return 2;
    const std::string folder = argv[1];
    pw::RecordingPlatform platform; // the edits are silent; a box would only wait here
    pw::Session session(pw::ProgramFolder(folder), platform);
    pw::ui::frmMain window(session);
    window.show();

    session.LoadBauliste(writePlan(folder, 254), true);
    // Each odd step takes back the even one before it, so the plan stays the same over the 50
    // edits and the steps are comparable.
    const Figures edit = timed(50, [&](int i) {
        if (i % 2 == 0)
            session.moveEntry(200, 10);
        else
            session.moveEntry(10, 200);
        // repaint() paints before it returns, where update() would only ask for a paint later.
        // That is what brings the painting inside the measured time.
        window.repaint();
    });
    std::printf("254 entries, edit to painted schedule: median %.2f ms, max %.2f ms (%zu lines)\n",
                edit.median, edit.max, session.schedule().lines.size());

    session.LoadBauliste(writePlan(folder, 254), true);
    // The positions run from 3 to 252 and so stay inside the 254 entries. Step 1 moves 4 to 10; at
    // steps 0 and 125 source and target are the same.
    for (int i = 0; i < 200; ++i)
        session.moveEntry(static_cast<std::size_t>(i % 250) + 3, static_cast<std::size_t>((i * 7) % 250) + 3);
    std::printf("254 entries, history after 200 edits: %zu steps, %.1f KiB\n", session.history().steps(),
                static_cast<double>(session.history().memoryBytes()) / 1024.0);

    session.LoadBauliste(writePlan(folder, 9999), true);
    // The box is found by its object name in the window. If that name changes, the lookup gives
    // null and the next line fails.
    auto* temp = window.findChild<QLineEdit*>(QStringLiteral("txt_TempMax"));
    temp->setFocus();
    // A typed 1 is followed by a backspace, so the text does not grow over the 20 steps.
    const Figures key = timed(20, [&](int i) {
        typeKey(temp, i % 2 ? Qt::Key_Backspace : Qt::Key_1, i % 2 ? QString() : QStringLiteral("1"));
        window.repaint();
    });
    const Figures follow = timed(5, [&](int i) {
        // The two values alternate, so no step sets the value of the step before. The event loop
        // never runs in this program, and the run is therefore started by hand on the next line.
        session.setTempMax(i % 2 ? "40" : "41");
        session.runFollow();
        window.repaint();
    });
    const Figures bigEdit = timed(10, [&](int i) {
        session.moveEntry(i % 2 ? 9000 : 5, i % 2 ? 5 : 9000);
        window.repaint();
    });
    // Swaps the neighbours 4999 and 5000 back and forth, starting with the move one place up.
    const Figures up = timed(10, [&](int i) {
        session.moveEntry(i % 2 ? 4999 : 5000, i % 2 ? 5000 : 4999);
        window.repaint();
    });
    pw::Plan plain;
    pw::loadPlanFile(folder + "/plan9999.pwf", plain);
    // The same moves on a plan without session or window. Set against the figure above, they show
    // how much of the time is the edit and how much comes from everything around it.
    const Figures core = timed(10, [&](int i) { plain.move(i % 2 ? 4999 : 5000, i % 2 ? 5000 : 4999); });
    std::printf(
        "9999 entries, Ctrl+Up in the middle to painted list: median %.2f ms, max %.2f ms (the plan's "
        "edit alone %.2f ms)\n",
        up.median, up.max, core.median);
    std::printf("9999 entries, key press to painted window: median %.2f ms, max %.2f ms\n", key.median,
                key.max);
    std::printf("9999 entries, the run that follows, to painted schedule: median %.2f ms, max %.2f ms\n",
                follow.median, follow.max);
    std::printf("9999 entries, a move near the top to painted list: median %.2f ms, max %.2f ms\n",
                bigEdit.median, bigEdit.max);
    return 0;
}
