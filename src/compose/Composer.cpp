#include "compose/Composer.h"
#include "compose/ComposeExplain.h"
#include "compose/ComposeSearch.h"
#include <algorithm>
#include <chrono>

namespace pw {

std::vector<UnitId> composeAlphabet(const std::vector<Target>& targets, const StartState& start) {
    const UnitCounters base = startCounters(start);
    const UnitCounters need = requiredCounters(targets, base);
    std::vector<UnitId> out;
    for (std::size_t u = 0; u < kUnitCount; ++u) {
        const auto id = static_cast<UnitId>(u);
        const UnitGroup g = unitKind(id).group;
        // What pays for itself: output, energy, shorter build times; and what the targets need.
        const bool economy =
            g == UnitGroup::Mine || g == UnitGroup::SolarPlant ||
            (g == UnitGroup::Satellite && need[static_cast<std::size_t>(UnitId::RaumschiffWerft)] > 0) ||
            id == UnitId::RoboterFabrik || id == UnitId::Forschungslabor ||
            (id == UnitId::RaumschiffWerft && need[u] > 0);
        if (economy || need[u] > base[u]) out.push_back(id);
    }
    return out;
}

bool isAcceptableRun(const RunOutcome& out) {
    return out.notes.empty() && out.fixedAnswerStarts == 0;
}

namespace {

// Fractions of the budget at which a phase ends: greedy, annealing, a last greedy pass; the
// proof takes the rest.
constexpr double kGreedyShare = 0.2, kAnnealShare = 0.85, kPolishShare = 0.9;
// Without any budget a search must still end.
constexpr std::uint64_t kDefaultEvaluations = 100000;

class Phases {
  public:
    Phases(const ComposeProblem& p, std::uint64_t total) : p_(p), total_(total) {}
    // The limit of a phase that may use up to `share` of the budget in all.
    PhaseLimit upTo(double share, std::uint64_t cap = UINT64_MAX) const {
        PhaseLimit l;
        l.deadline = p_.deadline(share);
        if (total_ != UINT64_MAX) {
            const auto until = static_cast<std::uint64_t>(static_cast<double>(total_) * share);
            l.evaluations = std::min(cap, until > used_ ? until - used_ : 0);
        } else {
            l.evaluations = cap;
        }
        return l;
    }
    // A phase that ran into its own share of the time leaves the rest to the next one; only the
    // flag or the end of the whole budget stops the composition.
    void add(const PhaseResult& r) {
        used_ += r.evaluations;
        const auto end = p_.deadline(1.0);
        stopped_ =
            stopped_ || p_.cancelled() || (r.stopped && end && std::chrono::steady_clock::now() >= *end);
    }
    std::uint64_t used() const { return used_; }
    bool stopped() const { return stopped_; }

  private:
    const ComposeProblem& p_;
    std::uint64_t total_;
    std::uint64_t used_ = 0;
    bool stopped_ = false;
};

void explain(ComposeResult& r, const RunPlan& plan, const ComposeProblem& p) {
    ExplainInput in{plan,          r.entries, r.outcome.totals.secsGone,
                    r.requirement, p.base,    [&p](std::span<const PlanEntry> l) { return p.fits(l); }};
    r.economy = explainEconomy(in);
    r.limits = explainLimits(in);
}

} // namespace

ComposeResult compose(const RunPlan& plan, const std::vector<Target>& targets,
                      const ComposeOptions& options) {
    ComposeResult r;
    if (targets.empty()) {
        r.message = "Kein Ziel angegeben.";
        return r;
    }
    r.message = targetRefusal(targets, plan.startState);
    if (!r.message.empty()) return r;
    if (targetsMet(targets, startCounters(plan.startState))) {
        r.ok = r.metByStart = r.proven = true;
        return r;
    }
    r.requirement = requirementList(targets, plan.startState);
    if (options.length && *options.length < r.requirement.size()) {
        r.message = "Das Ziel braucht mindestens " + std::to_string(r.requirement.size()) + " Einträge.";
        return r;
    }
    ComposeOptions o = options;
    if (o.maxEvaluations == UINT64_MAX && !(o.seconds > 0) && !o.cancel)
        o.maxEvaluations = kDefaultEvaluations;
    ComposeProblem p(plan, targets, o);
    p.bound = composeLowerBound(plan, targets);
    r.bound = p.bound;
    if (o.progress) o.progress->reset();

    Incumbent best;
    {
        ComposeEvaluator eval(p);
        if (const std::optional<std::int64_t> d = eval(r.requirement)) {
            r.requirementDuration = d;
            if (p.fits(r.requirement)) best.offer(*d, r.requirement);
        }
    }
    if (o.progress && best.have) o.progress->offer(Score{best.duration, 0}, best.duration);

    Phases phases(p, o.maxEvaluations);
    if (o.maxEvaluations > 0) {
        bool proven = false;
        if (o.length) { // a small space may be walked whole first
            const PhaseResult walk = provenCompose(p, best, phases.upTo(0.5, o.exactLimit));
            phases.add(walk);
            proven = walk.complete;
        }
        if (!proven && !phases.stopped()) {
            const std::int64_t from = r.requirementDuration.value_or(INT64_MAX);
            phases.add(greedyCompose(p, best, r.requirement, from, phases.upTo(kGreedyShare)));
        }
        if (!proven && !phases.stopped()) phases.add(annealCompose(p, best, phases.upTo(kAnnealShare)));
        // A last best insertion from the best list catches what the random moves passed by.
        if (!proven && !phases.stopped() && best.have) {
            const std::vector<PlanEntry> from = best.entries;
            phases.add(greedyCompose(p, best, from, best.duration, phases.upTo(kPolishShare)));
        }
        if (!proven && !phases.stopped()) {
            // The walk rarely ends for a large target: it gets what the others left, at most a
            // tenth of the budget.
            const std::uint64_t tenth = o.maxEvaluations == UINT64_MAX ? UINT64_MAX : o.maxEvaluations / 10;
            const PhaseResult walk = provenCompose(p, best, phases.upTo(1.0, std::min(o.exactLimit, tenth)));
            phases.add(walk);
            proven = walk.complete;
        }
        r.proven = proven && best.have;
    }
    r.evaluations = phases.used();
    r.cancelled = phases.stopped();
    if (!best.have) {
        r.message = "Ziel nicht erreichbar: " + targetsText(targets) +
                    (o.maxEvaluations == 0 ? " (die Liste der Voraussetzungen ist keine gültige Antwort)"
                                           : " (keine gültige Liste gefunden)");
        return r;
    }
    r.ok = true;
    r.entries = best.entries;
    Simulation sim;
    RunInput in = plan.input();
    in.entries = r.entries;
    sim.run(in, r.outcome);
    explain(r, plan, p);
    return r;
}

} // namespace pw
