#pragma once
// One unit object: its level (or number built), what the next one costs and takes, what it
// produces or uses, and how long a run must wait before it can start it. The twenty kinds
// differ only by their row of the unit table; group behaviour (mines, solar plant, satellite,
// buildings, research, ships and defence) is chosen by the row's group.
#include "model/Delay.h"
#include "model/GlobaleVariablen.h"
#include "model/UnitTable.h"
#include <array>
#include <cstdint>
#include <string>

namespace pw {

class Units;

// A waiting time and what decided it.
struct WaitAnswer {
    std::int64_t seconds = 0;
    WaitCause cause = WaitCause::Resources;
    // With WaitCause::Sleep: the wait for the resources before a sleep period moved it.
    std::int64_t resourceSeconds = 0;
    // One of the fixed answers (no deuterium source, busy, not possible), not a computed wait.
    bool fixed = false;
};

class Unit {
  public:
    static constexpr const char* kNoDelay = "Keine Verzögerung wegen der Ressourcen!";
    // Fixed answers of the waiting time.
    static constexpr std::int64_t kNoDeuteriumSource = -1;
    static constexpr std::int64_t kBuildingBusy = 100000000;
    static constexpr std::int64_t kNotPossible = 1000000000;
    // A level argument of -1 means the object's own level (and, for the mines, its own factor).
    static constexpr std::int64_t kOwnLevel = -1;

    Unit(const UnitKind& kind, GlobaleVariablen& state, const Units& all)
        : kind_(&kind), g_(&state), all_(&all) {}

    const UnitKind& kind() const { return *kind_; }

    void SetProdfaktor(float theFaktor);
    bool IsUpgrading() const { return Upgrading; }
    // The stock grows by the hourly rate last refreshed; the run refreshes it after every change
    // of what it depends on (a finished level, a factor change, the reset).
    void Passtime(std::int64_t SecondsToPass);
    void Init(std::int16_t ExterneStufe = 0);
    // A level reached before the plan begins: set without paying for it.
    void setLevel(std::int64_t level);
    // Pays for the next level; the run records the schedule line.
    void UpgradeStart();
    void UpgradeFinished();
    double GetUpgradeTime() const;
    double GetEnergieVerbrauch(std::int64_t ExterneStufe, float externerProduktionsfaktor = 1.0f) const;
    std::int64_t GetTimeUntilUpgradeIsPossible() { return waitingTime().seconds; }
    WaitAnswer waitingTime();
    Currency GetProduktion(std::int64_t ExterneStufe, float externerProduktionsfaktor = 1.0f) const;
    std::uint8_t GetStufe() const;
    void RefreshProduktion();
    // A mine's hourly rate in two parts: what depends on the level (and the temperature), which a
    // run keeps per level, and the rate from it at the production factor and the mine's factor.
    double mineLevelPart(std::int64_t level) const;
    double mineBaseIncome() const;
    static Currency mineRate(double levelPart, double baseIncome, Currency produktionsfaktor, float factor,
                             std::int32_t speed) {
        double a = (levelPart * produktionsfaktor.toDouble()) * static_cast<double>(factor);
        a = a + baseIncome;
        return Currency::fromWhole(satMul(floorToInt(a), speed));
    }
    std::string GetUpgradecostString(std::int64_t extStufe) const;

    std::int64_t KostenMetall(std::int64_t level) const;
    std::int64_t KostenKristall(std::int64_t level) const;
    std::int64_t KostenDeuterium(std::int64_t level) const;

    // What changes during a run, kept and put back by a run that resumes.
    struct Saved {
        std::int64_t Stufe;
        DelayReason VerzoegerungsGrund;
        float Prodfaktor;
        bool Upgrading;
    };
    // Field by field: a whole Saved built and copied stalls (its parts are stored separately and
    // read back as one).
    void saveTo(Saved& s) const {
        s.Stufe = Stufe;
        s.VerzoegerungsGrund = VerzoegerungsGrund;
        s.Prodfaktor = Prodfaktor;
        s.Upgrading = Upgrading;
    }
    void restore(const Saved& s) {
        Stufe = s.Stufe;
        VerzoegerungsGrund = s.VerzoegerungsGrund;
        Prodfaktor = s.Prodfaktor;
        Upgrading = s.Upgrading;
    }

    std::int64_t Stufe = 0;
    DelayReason VerzoegerungsGrund; // kept from the last resource check; fixed answers leave it
    float Prodfaktor = 1.0f;
    bool Upgrading = false;

    // The costs of the own next level, kept until the level changes: the run asks for them at
    // every waiting time and start.
    struct OwnCosts {
        bool valid = false;
        std::int64_t level = 0;
        std::int64_t metall = 0, kristall = 0, deuterium = 0;
        Currency metallC{}, kristallC{}, deuteriumC{}; // as fixed point, to compare with stocks
        // Within the bound where the waiting time is taken in whole numbers (WholeNumbers.h).
        bool metallInBound = false, kristallInBound = false, deuteriumInBound = false;
    };
    // Asked at every waiting time and start: the lookup is inlined, working the costs out is not.
    [[gnu::always_inline]] inline const OwnCosts& ownCosts() const {
        // Constant costs (ships, defence, satellites) are the same at every level: worked out once.
        const std::int64_t level = kind_->rule == CostRule::Constant ? 0 : Stufe;
        OwnCosts& c =
            level >= 0 && level < kCostLevels ? costsByLevel_[static_cast<std::size_t>(level)] : ownCosts_;
        if (!c.valid || c.level != level) workOutOwnCosts(c, level);
        return c;
    }

  private:
    std::int64_t cost(std::int64_t a, std::int64_t level) const;
    [[gnu::noinline]] void workOutOwnCosts(OwnCosts& c, std::int64_t level) const;
    // Kept per level for the first levels, so that a run that resumes at a lower level than the
    // workspace's last run ended finds them again; higher levels share one entry.
    static constexpr std::int64_t kCostLevels = 32;
    mutable std::array<OwnCosts, kCostLevels> costsByLevel_{};
    mutable OwnCosts ownCosts_;
    std::int64_t levelOf(std::int64_t ext) const { return ext == kOwnLevel ? Stufe : ext; }
    Currency* rate() const;
    Currency* stock() const;
    void refreshSharedLevel();
    // The next level's costs, asked once per waiting time.
    using Costs = OwnCosts;
    // A fixed answer, or 0 seconds when ready; small enough to come back in a register.
    struct Readiness {
        std::int32_t seconds = 0;
        WaitCause cause = WaitCause::Resources;
    };
    [[gnu::always_inline]] inline Readiness readinessAnswer(const Costs& c) const;
    // The wait for the short resources (bits 1, 2, 4: metal, crystal, deuterium), all with income.
    std::int64_t resourceWait(const Costs& c, std::uint8_t shortOnes);
    std::int64_t applySleepPeriods(std::int64_t wait) const;

    const UnitKind* kind_;
    GlobaleVariablen* g_;
    const Units* all_;
};

// The twenty unit objects a session owns, addressed by id or code.
class Units {
  public:
    explicit Units(GlobaleVariablen& state);
    Units(const Units&) = delete;
    Units& operator=(const Units&) = delete;

    Unit& operator[](UnitId id) { return units_[static_cast<std::size_t>(id)]; }
    const Unit& operator[](UnitId id) const { return units_[static_cast<std::size_t>(id)]; }
    auto begin() { return units_.begin(); }
    auto end() { return units_.end(); }

  private:
    std::array<Unit, kUnitCount> units_;
};

} // namespace pw
