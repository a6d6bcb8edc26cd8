#pragma once
// A session over a fresh program folder with a recording platform, its start date set to
// Monday 05.03.2007 22:30.
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "util/TempDir.h"
#include <filesystem>
#include <string>
#include <vector>

namespace pw::test {

struct SessionHarness {
    TempDir folder;
    RecordingPlatform platform;
    Session session{ProgramFolder(folder.path().string()), platform};

    static DateTime start() { return makeDateTime(2007, 3, 5, 22, 30, 0).value(); }

    SessionHarness() {
        const char* boxes[] = {"5", "3", "2007", "22", "30"};
        for (int i = 0; i < 5; ++i)
            session.setDateBox(i, boxes[i]);
    }

    void drop(std::initializer_list<UnitId> ids) {
        for (UnitId id : ids)
            session.LV_Bauliste_DragDrop(id);
    }
    void addEvent(int metal, int crystal, int deut) {
        session.setFactorStep(0, metal);
        session.setFactorStep(1, crystal);
        session.setFactorStep(2, deut);
        session.Cmd_AddProdaenderungsevent_Click();
    }
    // A sleep period on the start day, from hh:mm for the given minutes.
    void sleep(const char* hours, const char* minutes, const char* lengthMinutes) {
        session.setSleepDay(makeDateTime(2007, 3, 5).value());
        session.setSleepInput(0, hours);
        session.setSleepInput(1, minutes);
        session.setSleepInput(2, "0");
        session.setSleepInput(3, lengthMinutes);
        session.Cmd_AddSchlafzeit_Click();
    }
    // Start second of every schedule line, counted from the start date.
    std::vector<std::int64_t> lineSeconds() const {
        std::vector<std::int64_t> out;
        for (const ScheduleLine& l : session.schedule().lines)
            out.push_back(l.moment.secs - start().secs);
        return out;
    }
    std::vector<RecordedCall> messages() const { return platform.of("message"); }
};

} // namespace pw::test
