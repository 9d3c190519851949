/*
 * Moves abilities between the roster, the training copy and the two combatant buffers.
 * StartTraining or PrepareTraining comes first and brings buffer 0 and the copy into step; each
 * raise or lower then edits the buffer and stores it back, and DecideTraining carries the copy
 * into the trainee's roster entry. A practice bout fights with both buffers and reloads buffer 0
 * from the copy at its end. The coach and trainee choices each refuse the other's warrior, which
 * keeps the two indices different.
 */
#include "training/training_ground.h"

#include "arena/bout_engine.h"
#include "arena/commentary_memo.h"
#include "files/roster_file.h"
#include "files/whole_write.h"
#include "registry/abilities.h"
#include "state/classes.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

constexpr std::size_t kListNameWidth = 16;

// marked is the warrior holding the other role, whose mark takes the place of the class.
std::string ListEntry(const GameState& state, int i, int marked, const char* mark) {
  std::string entry = PadRight(FieldText(state.slots[i].name), kListNameWidth) + "　"_sj;
  if (i == marked) return entry + mark;
  return entry + std::string(ClassName(ClassCodeOf(state.slots[i].ability)));
}

bool InRoster(int i) { return i >= 0 && i < kRosterSlots; }

}  // namespace

std::string CoachListEntry(const GameState& state, int i) {
  return ListEntry(state, i, state.trainee_index, "★訓練中"_sj);
}

std::string TraineeListEntry(const GameState& state, int i) {
  return ListEntry(state, i, state.coach_index, "★コーチ"_sj);
}

// The abilities are left alone: the callers set them on their own.
void CopyTraineeTexts(GameState& state, int i) {
  const WarriorSlot& from = state.slots[i];
  WarriorSlot& copy = state.slots[kTrainingSlot];
  copy.name = from.name;
  copy.use_detail = from.use_detail;
  copy.profile = from.profile;
  copy.start_line = from.start_line;
  copy.win_line = from.win_line;
  copy.lose_line = from.lose_line;
  copy.magic_names = from.magic_names;
  copy.attack_names = from.attack_names;
}

void ResetTrainingCopy(GameState& state) {
  // Going through buffer 0 leaves the buffer and the copy with the same values.
  LoadCombatant(state, state.trainee_index, 0);
  StoreCombatant(state, kTrainingSlot, 0);
  CopyTraineeTexts(state, state.trainee_index);
}

bool PutInTrainingCopy(GameState& state, int slot, const AbilitySet& abilities) {
  // Tested before anything is written, so a refusal leaves the state untouched.
  if (slot < 0 || slot >= kRosterSlots || slot == state.coach_index) return false;
  state.trainee_index = slot;
  CopyTraineeTexts(state, slot);
  AbilitySet& copy = state.slots[kTrainingSlot].ability;
  copy = abilities;
  // The given set may carry the class of other abilities, so it is worked out again.
  copy.class_code = ClassCodeOf(copy);
  // Tells the next PrepareTraining to load this copy instead of resetting it from the roster.
  state.training_copy_kept = true;
  return true;
}

void PrepareTraining(GameState& state) {
  if (state.training_copy_kept) {
    // The flag serves once. After PutInTrainingCopy for slot 3, the next call keeps the copy, and
    // the one after that takes slot 3's stored abilities again.
    state.training_copy_kept = false;
    LoadCombatant(state, kTrainingSlot, 0);
    LoadCombatant(state, state.coach_index, 1);
    return;
  }
  LoadCombatant(state, state.trainee_index, 0);
  StoreCombatant(state, kTrainingSlot, 0);
  LoadCombatant(state, state.coach_index, 1);
  CopyTraineeTexts(state, state.trainee_index);
}

void StartTraining(GameState& state) {
  // The roster reader already brings a damaged coach back; a state built otherwise must not index
  // the table with it either.
  if (!InRoster(state.coach_index)) state.coach_index = 0;
  // Relies on the coach being in range by now: a coach of 12 has become 0, so the trainee is 1.
  state.trainee_index = state.coach_index == 0 ? 1 : 0;
  PrepareTraining(state);
}

void RaiseTrainingAbility(GameState& state, int k) {
  RaiseAbility(state, k);
  // A bout and the decision both load from the copy, so without this store they would miss the
  // press.
  StoreCombatant(state, kTrainingSlot, 0);
}

void LowerTrainingAbility(GameState& state, int k) {
  LowerAbility(state, k);
  StoreCombatant(state, kTrainingSlot, 0);
}

bool ChangeCoach(GameState& state, Box& box, int c) {
  bool accepted = InRoster(c) && c != state.trainee_index;
  // Kept apart from accepted so that only the trainee brings up a message; -1, an empty choice,
  // fails both tests and passes silently.
  if (c == state.trainee_index) {
    box.Show("その人は現在訓練中で任命できません\n他の人を選んでください"_sj, "コーチの選択"_sj,
             BoxIcon::kExclamation);
  } else if (accepted) {
    state.coach_index = c;
    SaveRoster(state, box);
  }
  LoadCombatant(state, state.coach_index, 1);
  return accepted;
}

bool ChangeTrainee(GameState& state, Box& box, int t) {
  bool accepted = InRoster(t) && t != state.coach_index;
  if (t == state.coach_index) {
    box.Show("その人はコーチです\n他の人を選んでください"_sj, "訓練する人の選択"_sj,
             BoxIcon::kExclamation);
  } else if (accepted) {
    state.trainee_index = t;
  }
  // Also runs when the present trainee is picked again, which drops the undecided adjustments.
  ResetTrainingCopy(state);
  return accepted;
}

int DecideTraining(GameState& state, Box& box, const std::function<void()>& refresh) {
  // The copy is the source here; passing it through buffer 0 leaves copy, buffer and roster entry
  // with the same abilities.
  LoadCombatant(state, kTrainingSlot, 0);
  StoreCombatant(state, state.trainee_index, 0);
  if (refresh) refresh();
  return SaveRoster(state, box);
}

VersusPanel TrainingVersusPanel(const GameState& state) {
  const AbilitySet& coach = state.slots[state.coach_index].ability;
  const AbilitySet& copy = state.slots[kTrainingSlot].ability;
  VersusPanel p;
  p.en_class = ClassName(coach.class_code);
  p.en_name = FieldText(state.slots[state.coach_index].name);
  p.en_vit = coach.hp;
  p.en_mag = coach.mp;
  p.my_class = ClassName(copy.class_code);
  p.my_name = FieldText(state.slots[state.trainee_index].name);
  p.my_vit = copy.hp;
  p.my_mag = copy.mp;
  return p;
}

PracticeOutcome RunPracticeBout(GameState& state, const PracticePorts& ports) {
  PracticeOutcome out;
  CommentaryMemo memo(ports.commentary);
  SilentBox silent;
  Box& box = ports.box ? *ports.box : silent;
  if (ports.board) ports.board->SetPracticeRunning(true);
  // A fast-forward left set from before would carry over into this bout.
  state.fast_forward = 0;
  LoadCombatant(state, kTrainingSlot, 0);
  LoadCombatant(state, state.coach_index, 1);
  if (ports.board) ports.board->ShowVersus(TrainingVersusPanel(state));
  memo.Clear();
  if (ports.pacing) ports.pacing->ProcessEvents();
  // The bout gets its own copy of the two settings, taken once before it starts.
  state.bout_detail = state.training_detail;
  state.bout_speed = state.training_speed;

  out.winner =
      RunBout(state, BoutPorts{&memo, ports.pacing, ports.board, ports.box, "練習試合開始"_sj});
  // Added before FileText is taken, so the closing line is in the log too.
  memo.AddLine("＊練習試合終了＊"_sj);
  out.log_written = WriteGameFile(state.program_dir, kPracticeLogFileName, memo.FileText());
  if (!out.log_written)
    box.Show("ファイル "_sj + std::string(kPracticeLogFileName) + " を作成できません"_sj, "",
             BoxIcon::kStop);

  // The buffer is restored before SetPracticeRunning(false) enables the buttons, because the next
  // raise or lower would otherwise store the points left after the bout into the copy.
  LoadCombatant(state, kTrainingSlot, 0);
  state.fast_forward = 0;
  if (ports.board) ports.board->SetPracticeRunning(false);
  return out;
}

}  // namespace torvo
