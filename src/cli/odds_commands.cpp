// odds: the exact damage odds of two warriors on each other, strike by strike and spell by spell,
// beside the damage the real engine deals in seeded bouts between the two.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "arena/combat_rules.h"
#include "arena/match_simulation.h"
#include "cli/cli_context.h"
#include "files/roster_file.h"
#include "registry/abilities.h"
#include "strategy/damage_odds.h"

namespace {

// A and B stay as typed, because "3" and "o3" name different warriors. SlotOf turns them into
// slots when the command runs.
struct OddsOptions {
  std::string a, b;
  std::string opponent;
  int actions = 5;
  int bouts = torvo::kMeasuredBouts;
  bool json = false;
};

// "0".."9" is a roster index, "o0".."o4" an opponent position; the table slot, or -1.
int SlotOf(const std::string& arg) {
  const bool opponent = !arg.empty() && (arg[0] == 'o' || arg[0] == 'O');
  const std::string digits = opponent ? arg.substr(1) : arg;
  // Just one digit is accepted, so "", "o", "10" and "o12" give -1.
  if (digits.size() != 1 || digits[0] < '0' || digits[0] > '9') return -1;
  const int n = digits[0] - '0';
  // "o3" becomes kOpponentFirst + 3, while an opponent digit at or past the party size, such as
  // "o9", gives -1.
  if (opponent) return n < torvo::kPartySize ? torvo::kOpponentFirst + n : -1;
  return n;
}

// Level 0 marks the plain strike. A spirit's spell is labelled without its level, other spells
// with it, so a level 2 spell with the war god reads "spell level 2, war god".
std::string Label(const torvo::CombatAction& a) {
  std::string label = a.level == 0 ? "strike"
                      : a.summon == torvo::Summon::kSpirit
                          ? "spell"
                          : "spell level " + std::to_string(a.level);
  if (a.summon == torvo::Summon::kWarGod) label += ", war god";
  if (a.summon == torvo::Summon::kSpirit) label += ", counter-attack";
  return label;
}

const char* MatchUpName(torvo::Standing m) {
  switch (m) {
    case torvo::Standing::kFavoured:
      return "favoured";
    case torvo::Standing::kUnfavoured:
      return "unfavoured";
    // kNone leaves the switch and shares the final return, which also gives a result for a value
    // outside the enumerators.
    case torvo::Standing::kNone:
      break;
  }
  return "none";
}

// The inverse of SlotOf: slot kOpponentFirst + 2 prints as "o2", and a roster slot prints as its
// plain number.
std::string SlotName(int slot) {
  return slot >= torvo::kOpponentFirst ? "o" + std::to_string(slot - torvo::kOpponentFirst)
                                       : std::to_string(slot);
}

nlohmann::json WarriorOf(const torvo::GameState& state, int slot) {
  nlohmann::json w = WarriorJson(state.slots[slot]);
  w["slot"] = SlotName(slot);
  return w;
}

// One action of the attacker with its exact odds and its measured damage. knock_out[k] is the
// chance within k actions, so element 0 carries nothing to report and both outputs start at 1.
struct Row {
  torvo::ActionChoice choice;
  torvo::DamageDistribution damage;
  std::vector<double> knock_out;
  torvo::MeasuredDamage measured;
};

std::vector<Row> RowsOf(const torvo::GameState& state, int attacker, int defender, int actions,
                        const torvo::MeasuredOdds& measured) {
  std::vector<Row> rows;
  const auto choices = torvo::UsableActions(state.slots[attacker].ability);
  // The index r also selects from measured.by_action, so the measurement must list its actions in
  // the order UsableActions gives them for this same attacker. A different order would put
  // measured means beside the wrong action.
  for (std::size_t r = 0; r < choices.size(); ++r) {
    const torvo::ActionChoice& c = choices[r];
    torvo::DamageDistribution d = torvo::ActionOdds(state, attacker, defender, c.action);
    // Must come before the push_back, which moves d away. The chance is taken against the hit
    // points in the defender's ability set.
    std::vector<double> ko = torvo::KnockOutChance(d, state.slots[defender].ability.hp, actions);
    rows.push_back({c, std::move(d), std::move(ko), measured.by_action[r]});
  }
  return rows;
}

// With no actions the mean is given as 0.0, so m.mean() is not called. The interval needs at least
// two actions and is null below that, which a reader can tell from an interval of zero width.
nlohmann::json MeasuredJson(const torvo::MeasuredDamage& m) {
  nlohmann::json out = {{"actions", m.actions}, {"mean", m.actions ? m.mean() : 0.0}};
  const auto ci = m.interval();
  out["mean_95"] = m.actions > 1 ? nlohmann::json{ci[0], ci[1]} : nlohmann::json(nullptr);
  return out;
}

// "7.31+-0.05", "7.00" from one action, "-" from none.
std::string MeasuredText(const torvo::MeasuredDamage& m) {
  if (m.actions == 0) return "-";
  std::ostringstream out;
  out << std::fixed << std::setprecision(2) << m.mean();
  if (m.actions > 1) {
    const auto ci = m.interval();
    // Prints half the width of the interval: bounds of 7.26 and 7.36 give "+-0.05".
    out << "+-" << (ci[1] - ci[0]) / 2;
  }
  return out.str();
}

// Actions the attacker cannot use are listed too, with "available" false. Since element 0 of
// knock_out is dropped, the first entry of the JSON array is the chance within one action, the
// second within two. The vector must therefore hold at least one element.
nlohmann::json RowsJson(const std::vector<Row>& rows) {
  nlohmann::json out = nlohmann::json::array();
  for (const Row& r : rows) {
    const torvo::CombatAction& a = r.choice.action;
    out.push_back({{"action", a.level == 0 ? "strike" : "spell"},
                   {"level", a.level},
                   {"power", a.power()},
                   {"counter", a.counter()},
                   {"available", r.choice.usable},
                   {"summon_cost", r.choice.summon_cost},
                   {"spell_cost", r.choice.spell_cost},
                   {"match_up", MatchUpName(r.damage.match_up)},
                   {"min", r.damage.min()},
                   {"max", r.damage.max()},
                   {"mean", r.damage.mean()},
                   {"dodge", r.damage.dodge},
                   {"graze", r.damage.graze},
                   {"probability", r.damage.probability},
                   {"knock_out", std::vector<double>(r.knock_out.begin() + 1, r.knock_out.end())},
                   {"measured", MeasuredJson(r.measured)}});
  }
  return out;
}

// The name is padded before Utf8 converts it, because setw counts bytes and would misalign names
// whose characters take several bytes in UTF-8.
void PrintWarrior(const torvo::GameState& state, int slot) {
  const torvo::WarriorSlot& s = state.slots[slot];
  std::cout << std::setw(2) << SlotName(slot) << "  "
            << Utf8(torvo::PadRight(torvo::FieldText(s.name), 16)) << " ";
  // The values come in index order and must match the column titles that ShowOdds prints above the
  // two warriors.
  for (int a = 0; a < torvo::AbilitySet::kAbilities; ++a)
    std::cout << ' ' << std::setw(3) << s.ability[a];
  std::cout << "  " << Utf8(torvo::ClassName(torvo::ClassCodeOf(s.ability))) << "\n";
}

// The match-up in the heading is read from the first row, so rows must not be empty. A first table
// gives the summary of each action and a second the full distribution.
void PrintRows(const torvo::GameState& state, int attacker, int defender,
               const std::vector<Row>& rows, int actions) {
  std::cout << "\n"
            << SlotName(attacker) << " on " << SlotName(defender) << " ("
            << state.slots[defender].ability.hp << " hit points), match-up "
            << MatchUpName(rows.front().damage.match_up) << "\n"
            << "action                            range    mean  dodge  graze  knock-out within 1.."
            << actions << "   real mean (95%)\n";
  for (const Row& r : rows) {
    // The range is built as one string so that setw(6) pads "3-12" as a whole. Applied to the
    // stream directly, the width would affect just the first number.
    std::ostringstream range;
    range << r.damage.min() << "-" << r.damage.max();
    // std::left stays in force until changed, so the label is followed by std::right for the
    // numbers. The width lasts for one output and is set again for each column.
    std::cout << (r.choice.usable ? "  " : "* ") << std::left << std::setw(32)
              << Label(r.choice.action) << std::right << std::setw(6) << range.str() << std::fixed
              << std::setprecision(2) << std::setw(8) << r.damage.mean() << std::setw(7)
              << Percent(r.damage.dodge) << std::setw(7) << Percent(r.damage.graze) << " ";
    for (std::size_t k = 1; k < r.knock_out.size(); ++k)
      std::cout << std::setw(7) << Percent(r.knock_out[k]);
    std::cout << "   real " << MeasuredText(r.measured) << "\n";
  }
  std::cout << "damage in percent by value:\n";
  for (const Row& r : rows) {
    std::cout << "  " << std::left << std::setw(32) << Label(r.choice.action) << std::right;
    // Values within the range that cannot occur are left out. A probability of 0.125 for damage 7
    // prints as " 7:12.50".
    for (int x = r.damage.min(); x <= r.damage.max(); ++x)
      if (r.damage.at(x) > 0)
        std::cout << " " << x << ":" << std::fixed << std::setprecision(2) << 100 * r.damage.at(x);
    std::cout << "\n";
  }
}

// Arguments are checked before any file is read, so a mistyped warrior is reported at once. Then
// the state is loaded, both directions are computed, and the same rows feed either the JSON or the
// tables.
void ShowOdds(CliContext& ctx, const OddsOptions& o) {
  const int a = SlotOf(o.a), b = SlotOf(o.b);
  // Pairs each argument with its slot so that the error can quote what was typed.
  for (const auto& [arg, slot] : {std::pair{o.a, a}, std::pair{o.b, b}})
    if (slot < 0)
      throw CliError{"not a warrior: " + arg +
                     " (a roster index 0-9 or an opponent position o0-o4)"};
  // Opponent slots are filled from a party file, so naming one without --opponent stops here. The
  // reverse is allowed: with a party file given, both warriors may still come from the roster.
  if ((a >= torvo::kOpponentFirst || b >= torvo::kOpponentFirst) && o.opponent.empty())
    throw CliError{"opponent positions o0-o4 need the party file: --opponent FILE.PFD"};

  torvo::GameState state;
  // With a party file, LoadMatchState supplies the whole state. Without one the roster alone is
  // enough, loaded over a freshly initialised state.
  if (!o.opponent.empty()) {
    state = LoadMatchState(ctx, o.opponent);
  } else {
    ctx.RequireReadableFolder();
    state = ctx.MakeState();
    torvo::InitGameState(state);
    torvo::LoadRoster(state);
  }
  const int threads = torvo::WorkerThreads();
  // The measured column is reproducible without --seed, and then the strategy room's.
  const std::uint32_t seed = ctx.seed.value_or(torvo::kMeasuredSeed);
  // The two directions are computed separately, with attacker and defender swapped in both calls.
  // They share the number of bouts and the seed, so one seed in the report describes both.
  const std::vector<Row> a_on_b =
      RowsOf(state, a, b, o.actions, torvo::MeasureDamage(state, a, b, o.bouts, threads, seed));
  const std::vector<Row> b_on_a =
      RowsOf(state, b, a, o.actions, torvo::MeasureDamage(state, b, a, o.bouts, threads, seed));

  if (o.json) {
    nlohmann::json out = {{"a", WarriorOf(state, a)},  {"b", WarriorOf(state, b)},
                          {"actions", o.actions},      {"measured_bouts", o.bouts},
                          {"measured_seed", seed},     {"a_on_b", RowsJson(a_on_b)},
                          {"b_on_a", RowsJson(b_on_a)}};
    // The key is present just when a party file was given, so its absence tells a reader that both
    // warriors come from the roster.
    if (!o.opponent.empty()) out["opponent_file"] = o.opponent;
    std::cout << out.dump(2) << "\n";
    return;
  }
  std::cout << "     name               at  df  hp  in  dx  mp  class\n";
  PrintWarrior(state, a);
  PrintWarrior(state, b);
  PrintRows(state, a, b, a_on_b, o.actions);
  PrintRows(state, b, a, b_on_a, o.actions);
  std::cout << "\n* not open to the attacker at full magic points\n"
            << "mean, dodge, graze, knock-out: exact, every draw taken as independent; real: the "
               "mean damage in "
            << o.bouts << " bouts of the two through the game's own generator (seed " << seed
            << ")\n";
}

}  // namespace

void AddOddsCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* odds = app.add_subcommand(
      "odds",
      "Exact damage odds of two warriors on each other: strikes, spells, knock-outs; beside "
      "them the mean damage the real engine deals in seeded bouts of the two");
  // One shared object receives the parsed values and is read by the callback, which runs after
  // this function has returned.
  auto o = std::make_shared<OddsOptions>();
  odds->add_option("A", o->a, "Roster index 0-9, or opponent position o0-o4")->required();
  odds->add_option("B", o->b, "Roster index 0-9, or opponent position o0-o4")->required();
  odds->add_option("--opponent", o->opponent,
                   "Party file of the game folder whose five are o0-o4 (needed for o0-o4)");
  // Starts at 1 because the printed table has a knock-out column for each step from 1 to K.
  odds->add_option("-k", o->actions, "Knock-out chances within 1..K actions (default 5)")
      ->check(CLI::Range(1, 100));
  odds->add_option("--bouts", o->bouts,
                   "Bouts of the two for the measured column (default 2000; seed 1 unless --seed)")
      ->check(CLI::Range(1, 10000000));
  odds->add_flag("--json", o->json, "One JSON object");
  odds->callback([&ctx, o] { ShowOdds(ctx, *o); });
}
