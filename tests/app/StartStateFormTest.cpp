// The dialog's texts: what is read as the start state, and the message for the first wrong field.
#include "app/StartStateForm.h"
#include <gtest/gtest.h>

namespace pw {
namespace {

// The numeric value of a UnitId is its index in the form's levels array, so the tests name a box
// by its unit and not by a bare number.
std::size_t at(UnitId id) {
    return static_cast<std::size_t>(id);
}

// An untouched planet is not blank: its metal box reads 500, and reading the form back must give
// an equal StartState. A level box of spaces counts as 0, whereas an empty stock box is an error
// (the StockEmpty case below).
TEST(StartStateForm, EmptyPlanetRoundTripsAndEmptyBoxesAreZero) {
    const StartStateForm empty = formOf(StartState{});
    EXPECT_EQ(empty.levels[at(UnitId::MetallMine)], "0");
    EXPECT_EQ(empty.metall, "500");
    EXPECT_EQ(std::get<StartState>(readStartStateForm(empty)), StartState{});
    StartStateForm blank = empty;
    blank.levels[at(UnitId::Forschungslabor)] = "  ";
    EXPECT_EQ(std::get<StartState>(readStartStateForm(blank)), StartState{});
}

// Blanks around a number are ignored, and the deuterium value is the largest stock the messages
// below permit. Job slots 0, 1 and 2 are the building, research and shipyard queues. A remaining
// time is plain seconds or colon-separated: "90" is 90, "2:05" is 2 x 60 + 5 = 125, "1:00:00" is
// 3600.
TEST(StartStateForm, ReadsLevelsStocksAndJobs) {
    StartStateForm f = formOf(StartState{});
    f.levels[at(UnitId::MetallMine)] = "15";
    f.levels[at(UnitId::Solarsatellit)] = " 40 ";
    f.deuterium = "999999999999";
    f.jobs[0] = {"GM", "1:00:00"};
    f.jobs[1] = {"FE", "90"};
    f.jobs[2] = {"WKSK", "2:05"};
    const StartState s = std::get<StartState>(readStartStateForm(f));
    EXPECT_EQ(s.level(UnitId::MetallMine), 15);
    EXPECT_EQ(s.level(UnitId::Solarsatellit), 40);
    EXPECT_EQ(s.deuterium, 999999999999);
    EXPECT_EQ(s.gebaeude, (QueueJob{UnitId::MetallMine, 3600}));
    EXPECT_EQ(s.forschung, (QueueJob{UnitId::Energietechnik, 90}));
    EXPECT_EQ(s.werft, (QueueJob{UnitId::KleineSchildkuppel, 125}));
    // The form writes times in the colon notation, so the round trip compares the states and not
    // the typed texts.
    EXPECT_EQ(formOf(s).jobs[0].remaining, "1:00:00");
    EXPECT_EQ(std::get<StartState>(readStartStateForm(formOf(s))), s);
}

// The edit is a plain function pointer, which a lambda converts to only while it captures nothing.
struct Wrong {
    const char* name;
    void (*edit)(StartStateForm&);
    const char* message;
};

// Each row spoils a form that was valid before, so the expected message can come from no other
// field. The upper limit depends on the unit: 99 for a building level, 9999999 for launchers, 1
// for the small dome.
const Wrong kWrong[] = {
    {"LevelTooHigh", [](StartStateForm& f) { f.levels[at(UnitId::MetallMine)] = "100"; },
     "Metallmine: Die Stufe muss eine ganze Zahl von 0 bis 99 sein."},
    {"LevelFraction", [](StartStateForm& f) { f.levels[at(UnitId::Forschungslabor)] = "4,5"; },
     "Forschungslabor: Die Stufe muss eine ganze Zahl von 0 bis 99 sein."},
    {"CountNegative", [](StartStateForm& f) { f.levels[at(UnitId::Raketenwerfer)] = "-1"; },
     "Raketenwerfer: Die Anzahl muss eine ganze Zahl von 0 bis 9999999 sein."},
    {"TwoDomes", [](StartStateForm& f) { f.levels[at(UnitId::KleineSchildkuppel)] = "2"; },
     "Kleine Schildkuppel: Die Anzahl muss eine ganze Zahl von 0 bis 1 sein."},
    {"StockText", [](StartStateForm& f) { f.kristall = "viel"; },
     "Kristall: Der Vorrat muss eine ganze Zahl von 0 bis 999999999999 sein."},
    {"StockEmpty", [](StartStateForm& f) { f.metall = ""; },
     "Metall: Der Vorrat muss eine ganze Zahl von 0 bis 999999999999 sein."},
    {"JobWrongQueue",
     [](StartStateForm& f) {
         // FE is a research code, valid in slot 1, so the slot is what makes it wrong here.
         f.jobs[0] = {"FE", "60"};
     },
     "Laufender Auftrag (Gebäude): Diese Einheit gehört nicht in diese Bauschleife."},
    {"JobNoTime",
     [](StartStateForm& f) {
         f.jobs[1] = {"FE", ""};
     },
     "Laufender Auftrag (Forschung): Die Restzeit muss als Sekunden oder h:mm:ss angegeben werden und "
     "mindestens 1 Sekunde betragen."},
    {"JobBadMinutes",
     [](StartStateForm& f) {
         f.jobs[1] = {"FE", "1:75:00"};
     },
     "Laufender Auftrag (Forschung): Die Restzeit muss als Sekunden oder h:mm:ss angegeben werden und "
     "mindestens 1 Sekunde betragen."},
    {"JobTooLong",
     [](StartStateForm& f) {
         // 999999 hours are 3,599,996,400 seconds, more than a signed 32-bit integer holds. The
         // text is well formed, yet it gets the same message as an unreadable time.
         f.jobs[2] = {"WS", "999999:00:00"};
     },
     "Laufender Auftrag (Raumschiffwerft): Die Restzeit muss als Sekunden oder h:mm:ss angegeben werden und "
     "mindestens 1 Sekunde betragen."},
    {"JobBeyondTheLimit",
     [](StartStateForm& f) {
         // Both entries are valid by themselves. Level 1 plus the running job would make 2 domes,
         // so the check has to combine the level with the job.
         f.levels[at(UnitId::KleineSchildkuppel)] = "1";
         f.jobs[2] = {"WKSK", "60"};
     },
     "Laufender Auftrag (Raumschiffwerft): Kleine Schildkuppel kann nicht über 1 hinaus gebaut werden."},
};

class WrongField : public ::testing::TestWithParam<Wrong> {};

TEST_P(WrongField, IsNamed) {
    StartStateForm f = formOf(StartState{});
    GetParam().edit(f);
    const auto read = readStartStateForm(f);
    // This must be an ASSERT: std::get on the other alternative would throw instead of reporting a
    // plain failure.
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Fields, WrongField, ::testing::ValuesIn(kWrong),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pw
