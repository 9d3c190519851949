/*
 * Lets the player search for a stronger own party, then show it, adopt it or try one warrior of
 * it. Button_designClick copies the ticked teams, the settings and the current line-up into a plan
 * and hands room_.Run two lambdas: one does the search without touching a widget, the other stores
 * the outcome in last_run_ and shows it. Both other buttons work from last_run_, so ClearProposal
 * empties it whenever the parties or the line-up change or a new run begins. EnableControls
 * derives the buttons' state from last_run_, the ticks and room_.running(), and so has to follow a
 * change to any of them.
 */
#include "strategy/design_tab_qt.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QMetaObject>
#include <QPixmap>
#include <QTableWidget>
#include <array>
#include <cmath>

#include "files/roster_file.h"
#include "league/league_export.h"
#include "party/party_chart.h"
#include "state/classes.h"
#include "training/training_ground.h"
#include "ui/ability_chart_qt.h"
#include "ui/accessible_qt.h"
#include "ui/bar_chart_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/qt_box.h"
#include "ui/table_cells_qt.h"
#include "ui/text_qt.h"
#include "ui_design_tab_qt.h"

namespace {

// FillField and ChosenTeams both address cells by these numbers, and the header labels set in the
// constructor have to stay in the same order.
constexpr int kUseColumn = 0, kTeamColumn = 1, kWeightColumn = 2;
const char16_t kCaption[] = u"作戦室";

// The pointers refer to the caller's array, so they are good only while that array lives; the
// image is finished before this returns.
QImage ChartsOf(const std::array<torvo::WarriorSlot, torvo::kPartySize>& warriors) {
  std::vector<const torvo::WarriorSlot*> five;
  for (const torvo::WarriorSlot& w : warriors) five.push_back(&w);
  return DrawAbilityCharts(torvo::WarriorCharts(five));
}

// The five in words for a screen reader: "先鋒 アルス（戦士）攻40 防30 体40 知30 速30 魔30、…".
QString WarriorsInWords(const std::array<torvo::WarriorSlot, torvo::kPartySize>& warriors) {
  QStringList parts;
  for (int p = 0; p < torvo::kPartySize; ++p) {
    const torvo::WarriorSlot& w = warriors[static_cast<std::size_t>(p)];
    QStringList abilities;
    for (int k = 0; k < torvo::AbilitySet::kAbilities; ++k)
      abilities << FromSjis(torvo::AbilityLabel(k)) + QString::number(w.ability[k]);
    parts << StrategyPositionText(p) + QStringLiteral(u" ") + StrategyWarriorText(w) +
                 abilities.join(QStringLiteral(u" "));
  }
  return parts.join(QStringLiteral(u"、"));
}

QString RateText(double rate, const std::array<double, 2>& interval) {
  return QStringLiteral(u"%1（95％ %2）").arg(ChartPercent(rate), IntervalText(interval));
}

// The sign is written separately in full width, so the number itself is formatted from the
// absolute value: 0.034 becomes "＋3.4" and -0.012 becomes "－1.2". Zero takes the plus.
QString PointsText(double share) {
  return (share >= 0 ? QStringLiteral(u"＋") : QStringLiteral(u"－")) +
         QString::number(std::abs(share) * 100, 'f', 1);
}

}  // namespace

DesignTab::DesignTab(StrategyRoom& room, QWidget* tabs, torvo::GameState& state, torvo::Box& box)
    : StrategyTab(room, tabs), ui_(std::make_unique<Ui::DesignTab>()), state_(state), box_(box) {
  ui_->setupUi(this);
  QTableWidget* field = ui_->Table_field;
  field->setColumnCount(3);
  field->setHorizontalHeaderLabels(
      {QStringLiteral(u"使う"), QStringLiteral(u"チーム"), QStringLiteral(u"重み")});
  field->verticalHeader()->hide();
  field->horizontalHeader()->setFixedHeight(22);
  field->setColumnWidth(kUseColumn, 36);
  field->setColumnWidth(kWeightColumn, 48);
  field->horizontalHeader()->setSectionResizeMode(kTeamColumn, QHeaderView::Stretch);
  field->setStyleSheet(
      QStringLiteral("QTableWidget { font-family: 'ＭＳ ゴシック'; font-size: 12px; }"));

  connect(ui_->Button_design, &QPushButton::clicked, this, &DesignTab::Button_designClick);
  connect(ui_->Button_adopt, &QPushButton::clicked, this, &DesignTab::Button_adoptClick);
  connect(ui_->Button_try, &QPushButton::clicked, this, &DesignTab::Button_tryClick);
  // activated comes from the player's own choice, not from a change made in code. FillField
  // silences the table's signals while it works, so the buttons have to be brought up to date here
  // by hand.
  connect(ui_->ComboBox_field, &QComboBox::activated, this, [this] {
    FillField();
    EnableControls();
  });
  // Ticking or unticking a team arrives here, which is how the design button goes grey once no
  // team is left ticked.
  connect(field, &QTableWidget::itemChanged, this, [this] { EnableControls(); });
  // Also sets the buttons' first state, since ClearProposal ends in EnableControls; room_ is
  // already asked whether it is running at this point.
  ClearProposal();
}

// Defined here because destroying the unique_ptr needs the complete Ui::DesignTab, which the
// header only declares.
DesignTab::~DesignTab() = default;

void DesignTab::GrowWith(QWidget* window) { GrowInsideWithWindow(window, this, ui_->Table_field); }

// Reading the field again puts back every tick and weight 1, so the player's choices in the table
// are lost here. The old proposal goes too, since it was found against the former parties.
void DesignTab::PartiesChanged() {
  FillField();
  ShowCurrent();
  ClearProposal();
}

// The field does not depend on the own line-up, so the table with its ticks and weights is left
// alone; only the current picture and the proposal are renewed.
void DesignTab::LineupChanged() {
  ShowCurrent();
  ClearProposal();
}

void DesignTab::EnableControls() {
  const bool running = room_.running();
  // Needed only because ChosenTeams fills it; the weights play no part in whether a design can
  // start.
  std::vector<double> weights;
  ui_->Button_design->setEnabled(!running && !ChosenTeams(weights).empty());
  const bool proposed = last_run_.has_value() && !running;
  ui_->Button_adopt->setEnabled(proposed);
  ui_->Button_try->setEnabled(proposed);
  ui_->ComboBox_try->setEnabled(proposed);
}

// Index 1 is the hill; any other index, including -1 for no selection, reads the folder.
void DesignTab::FillField() {
  const auto source = ui_->ComboBox_field->currentIndex() == 1 ? torvo::FieldSource::kHill
                                                               : torvo::FieldSource::kFolder;
  const torvo::FieldRead read = torvo::ReadField(room_.parties(), source);
  // Row r of the table stands for teams_[r]. ChosenTeams relies on that, so the list and the rows
  // have to be replaced together.
  teams_ = read.teams;
  QTableWidget* field = ui_->Table_field;
  // Without this, placing the ticked cell would emit itemChanged and reach ChosenTeams through
  // EnableControls while the new row still has no weight cell, which is read there without a null
  // check.
  const QSignalBlocker quiet(field);
  // The table owns the items given to setItem and deletes the ones they replace, so nothing has to
  // be freed when the field is read again.
  field->setRowCount(static_cast<int>(teams_.size()));
  for (int r = 0; r < static_cast<int>(teams_.size()); ++r) {
    auto* use = new QTableWidgetItem();
    use->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    use->setCheckState(Qt::Checked);
    field->setItem(r, kUseColumn, use);
    QTableWidgetItem* team =
        TableCell(FromSjis(torvo::LeagueTeamLabel(teams_[static_cast<std::size_t>(r)])),
                  Qt::AlignLeft | Qt::AlignVCenter);
    team->setFlags(Qt::ItemIsEnabled);
    field->setItem(r, kTeamColumn, team);
    QTableWidgetItem* weight = TableCell(QStringLiteral("1"));
    weight->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
    field->setItem(r, kWeightColumn, weight);
  }
  if (teams_.empty())
    ui_->Label_best->setText(read.problem == torvo::FieldProblem::kDamagedHill
                                 ? QStringLiteral(u"HILL.DAT が壊れています")
                                 : QStringLiteral(u"設計の相手になるパーティーがありません"));
}

// The returned teams and weights run in parallel and keep the table's order. With three ticked
// rows holding "2.5", "x" and "-1", three teams come back with the weights 2.5, 0 and 0. Whatever
// weights held before is discarded.
std::vector<torvo::LeagueTeam> DesignTab::ChosenTeams(std::vector<double>& weights) const {
  std::vector<torvo::LeagueTeam> chosen;
  weights.clear();
  const QTableWidget* field = ui_->Table_field;
  for (int r = 0; r < field->rowCount() && r < static_cast<int>(teams_.size()); ++r) {
    if (!field->item(r, kUseColumn) || field->item(r, kUseColumn)->checkState() != Qt::Checked)
      continue;
    bool number = false;
    const double weight = field->item(r, kWeightColumn)->text().toDouble(&number);
    chosen.push_back(teams_[static_cast<std::size_t>(r)]);
    // Text that is no number, or a value not above zero, counts as 0 but does not drop the team,
    // so both vectors stay the same length.
    weights.push_back(number && weight > 0 ? weight : 0.0);
  }
  return chosen;
}

// Takes the line-up from room_.parties(), as Button_designClick does, so the picture shows the
// party a run would start from.
void DesignTab::ShowCurrent() {
  const torvo::Build current = torvo::BuildOfLineup(room_.parties());
  ui_->Image_current->setPixmap(QPixmap::fromImage(ChartsOf(current.warriors)));
  DescribePicture(ui_->Image_current, WarriorsInWords(current.warriors));
}

void DesignTab::ShowProposal(const torvo::Build& build) {
  ui_->Image_proposal->setPixmap(QPixmap::fromImage(ChartsOf(build.warriors)));
  DescribePicture(ui_->Image_proposal, WarriorsInWords(build.warriors));
}

// last_run_ is emptied before EnableControls reads it, which turns off adopting and trying.
// Label_best is not touched, so a new run has to clear it separately.
void DesignTab::ClearProposal() {
  last_run_.reset();
  ui_->Image_proposal->clear();
  DescribePicture(ui_->Image_proposal, QString());
  ui_->Label_rates->setText(
      QStringLiteral(u"「設計する」を押すと、相手の顔ぶれに強い能力と順番を探します"));
  ui_->ComboBox_try->clear();
  EnableControls();
}

void DesignTab::ShowBest(double rate, std::int64_t matches) {
  ui_->Label_best->setText(QStringLiteral(u"これまでの最善：勝率 %1（%2試合目）")
                               .arg(ChartPercent(rate), CountText(matches)));
}

void DesignTab::ShowRates(const torvo::DesignRun& run) {
  const torvo::DesignResult& r = run.result;
  ui_->Label_rates->setText(
      QStringLiteral(u"探索での勝率 %1\n測り直した勝率 %2\n今のパーティー %3（同じ試合で）\n"
                     u"改善 %4 ポイント（95％ %5～%6）")
          .arg(RateText(r.claimed, r.claimed_interval), RateText(r.rechecked, r.rechecked_interval),
               RateText(r.current, r.current_interval), PointsText(r.improvement.mean),
               PointsText(r.improvement.interval[0]), PointsText(r.improvement.interval[1])));
}

// Reads every widget before the run starts, so that the work needs nothing from the screen. The
// guards repeat the conditions of EnableControls because this is a public slot and can be called
// without the button.
void DesignTab::Button_designClick() {
  if (room_.running()) return;
  std::vector<double> weights;
  std::vector<torvo::LeagueTeam> teams = ChosenTeams(weights);
  if (teams.empty()) return;
  torvo::DesignPlan plan;
  plan.search.budget = ui_->SpinBox_budget->value();
  plan.search.threads = torvo::WorkerThreads();
  plan.search.seed = room_.NextRunSeed();
  // The box holds a percentage and the plan a fraction: 50 becomes 0.5.
  plan.play_share = ui_->SpinBox_play_share->value() / 100.0;
  plan.grow = ui_->SpinBox_grow->value();
  // The order of this array has to match the entries of the combo box. The clamp turns -1, no
  // selection, into the first entry, equal weights.
  plan.weights = std::array{torvo::FieldWeights::kEqual, torvo::FieldWeights::kNash,
                            torvo::FieldWeights::kGiven}[static_cast<std::size_t>(
      std::clamp(ui_->ComboBox_weights->currentIndex(), 0, 2))];
  plan.given = weights;
  torvo::Build current = torvo::BuildOfLineup(room_.parties());
  const std::array<QCheckBox*, torvo::kPartySize> locks = {ui_->CheckBox_lock0, ui_->CheckBox_lock1,
                                                           ui_->CheckBox_lock2, ui_->CheckBox_lock3,
                                                           ui_->CheckBox_lock4};
  // Sets the lock of every place from its check box, replacing whatever BuildOfLineup left there.
  for (int p = 0; p < torvo::kPartySize; ++p)
    current.locked[static_cast<std::size_t>(p)] = locks[static_cast<std::size_t>(p)]->isChecked();

  ClearProposal();
  ui_->Label_best->clear();
  // Shared by both lambdas: the work writes the outcome into it and the finishing step reads it,
  // after this function has returned.
  auto run = std::make_shared<torvo::DesignRun>();
  // The queued call hands the figures to the thread the tab lives in, as widgets may not be
  // touched from another. With the tab as its context, a call still waiting when the tab is
  // destroyed is dropped.
  const torvo::DesignReport report = [this](const torvo::Build&, double rate,
                                            std::int64_t matches) {
    QMetaObject::invokeMethod(
        this, [this, rate, matches] { ShowBest(rate, matches); }, Qt::QueuedConnection);
  };
  // The work captures its own copies of the parties, teams, build and plan, so later edits on the
  // tab do not change a run under way.
  room_.Run(
      plan.search.budget,
      [state = room_.parties(), teams, current, plan, run, report](torvo::RunControl& control) {
        *run = torvo::RunDesign(state, teams, current, plan, &control, report);
      },
      [this, run] {
        room_.FillProgress();
        // Stored for a cancelled run as well, so its best build so far can also be adopted or
        // tried.
        last_run_ = *run;
        ShowProposal(run->result.proposal);
        ui_->ComboBox_try->clear();
        // Entries go in by position, so the index chosen in the combo box is directly the place in
        // the proposal that Button_tryClick looks up.
        for (int p = 0; p < torvo::kPartySize; ++p)
          ui_->ComboBox_try->addItem(
              StrategyPositionText(p) + QStringLiteral(u" ") +
              StrategyWarriorText(run->result.proposal.warriors[static_cast<std::size_t>(p)]));
        // After a cancel the measured-again figures are not available, so a notice takes the place
        // of the rates.
        if (run->cancelled) {
          ui_->Label_rates->setText(QStringLiteral(
              u"中止しました。これまでの最善を案として示します（測り直していません）"));
          room_.Say(QStringLiteral(u"設計を中止しました"));
        } else {
          ShowRates(*run);
          room_.Say(QStringLiteral(u"%1試合で設計しました").arg(CountText(run->played)));
        }
        if (!run->grown.empty())
          ui_->Label_best->setText(
              ui_->Label_best->text() +
              QStringLiteral(u"\n練習相手 %1 組を sparring に残しました").arg(run->grown.size()));
        EnableControls();
      });
  EnableControls();
}

// The proposal into the roster, as the registration and party screens store it, only once the
// player has read every change it makes.
void DesignTab::Button_adoptClick() {
  if (room_.running() || !last_run_) return;
  // Refers into last_run_, so it must not be used after anything that ends in ClearProposal.
  const torvo::Build& proposal = last_run_->result.proposal;
  const std::vector<std::string> changes = torvo::BuildChanges(state_, proposal);
  const std::string caption = ScreenSjis(QString::fromUtf16(kCaption));
  if (changes.empty()) {
    box_.Show(ScreenSjis(QStringLiteral(u"この案は今のパーティーと同じです")), caption,
              torvo::BoxIcon::kInformation);
    return;
  }
  std::string question =
      ScreenSjis(QStringLiteral(u"名簿を次のように変えます。よろしいですか？\n"));
  for (const std::string& line : changes) question += "\n" + line;
  // Neither state_ nor the roster file has been changed by this method up to here, so declining
  // leaves both as they were.
  if (!box_.Ask(question, caption)) return;
  torvo::AdoptBuild(state_, proposal);
  // Any result but 0 ends the method before the room is told of a saved roster and before the
  // success message.
  if (torvo::SaveRoster(state_, box_) != 0) return;
  room_.RosterSaved();
  box_.Show(ScreenSjis(QStringLiteral(u"この案を名簿に登録しました\n相手に送るパーティファイルは、"
                                      u"仲間集めで「決定」すると作り直されます")),
            caption, torvo::BoxIcon::kInformation);
}

void DesignTab::Button_tryClick() {
  if (room_.running() || !last_run_) return;
  const int place = ui_->ComboBox_try->currentIndex();
  // An empty combo box gives -1, which would otherwise index the arrays below.
  if (place < 0 || place >= torvo::kPartySize) return;
  const torvo::Build& proposal = last_run_->result.proposal;
  // The place in the line-up is turned into the roster slot of the warrior standing there, as the
  // training copy is addressed by slot.
  const std::int32_t slot = proposal.slots[static_cast<std::size_t>(place)];
  const std::string caption = ScreenSjis(QString::fromUtf16(kCaption));
  if (!torvo::PutInTrainingCopy(state_, slot,
                                proposal.warriors[static_cast<std::size_t>(place)].ability)) {
    box_.Show(ScreenSjis(QStringLiteral(u"その戦士は今コーチです\n訓練場でコーチを替えてから試して"
                                        u"ください")),
              caption, torvo::BoxIcon::kStop);
    return;
  }
  box_.Show(
      ScreenSjis(QStringLiteral(u"案の能力を訓練場の「訓練を受ける人」に入れました\n訓練場で"
                                u"練習試合をして試せます（「能力決定」まで名簿は変わりません）")),
      caption, torvo::BoxIcon::kInformation);
}
