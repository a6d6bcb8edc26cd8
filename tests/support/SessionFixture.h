#pragma once
// The one session fixture: a real session on a fresh temporary program folder, with the
// recording platform standing in for the user, and the few steps the tests take through it.
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "support/PlanText.h"
#include "support/TempDir.h"
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace pw::test {

class SessionFixture {
  public:
    SessionFixture() { std::filesystem::create_directories(dir.path() / "saves"); }

    Session& session() {
        if (!session_) session_ = std::make_unique<Session>(ProgramFolder(dir.path().string()), platform);
        return *session_;
    }
    const Session& session() const { return const_cast<SessionFixture*>(this)->session(); }
    // A new session on the same folder, as at the next program start.
    Session& restart() {
        session_.reset();
        platform.calls.clear();
        return session();
    }

    std::string path(const std::string& relative) const { return dir.file(relative); }
    void write(const std::string& relative, const std::string& bytes) const { dir.write(relative, bytes); }
    // Writes the bytes to a plan file and loads it as the menu's load command does.
    bool load(const std::string& bytes, const std::string& name = "plan.pwf") {
        write(name, bytes);
        return session().LoadBauliste(path(name), false);
    }

    // The start-date boxes set to Monday 05.03.2007 22:30, the start of the run tests.
    static DateTime monday2230() { return makeDateTime(2007, 3, 5, 22, 30, 0).value(); }
    void startOnMonday2230() {
        const char* boxes[] = {"5", "3", "2007", "22", "30"};
        for (int i = 0; i < 5; ++i)
            session().setDateBox(i, boxes[i]);
    }

    void drop(std::initializer_list<UnitId> ids) {
        for (UnitId id : ids)
            session().LV_Bauliste_DragDrop(id);
    }
    void addEvent(int metal, int crystal, int deut) {
        session().setFactorStep(0, metal);
        session().setFactorStep(1, crystal);
        session().setFactorStep(2, deut);
        session().Cmd_AddProdaenderungsevent_Click();
    }
    // A sleep period on Monday 05.03.2007, from hh:mm for the given minutes.
    void sleep(const char* hours, const char* minutes, const char* lengthMinutes) {
        session().setSleepDay(makeDateTime(2007, 3, 5).value());
        session().setSleepInput(0, hours);
        session().setSleepInput(1, minutes);
        session().setSleepInput(2, "0");
        session().setSleepInput(3, lengthMinutes);
        session().Cmd_AddSchlafzeit_Click();
    }
    // Start second of every schedule line, counted from Monday 05.03.2007 22:30.
    std::vector<std::int64_t> lineSeconds() const {
        std::vector<std::int64_t> out;
        for (const ScheduleLine& l : session().schedule().lines)
            out.push_back(l.moment.secs - monday2230().secs);
        return out;
    }

    // The message boxes shown, in order: whole, and as their texts.
    std::vector<RecordedCall> messageCalls() const { return platform.of("message"); }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& c : platform.of("message"))
            out.push_back(c.text);
        return out;
    }

    TempDir dir;
    RecordingPlatform platform;

  private:
    std::unique_ptr<Session> session_;
};

inline constexpr const char* kNotLoaded = "Die Bauliste konnte nicht geladen werden...";

} // namespace pw::test
