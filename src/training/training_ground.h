// The training ground: a coach and a trainee among the ten roster warriors, the trainee's points
// reshaped in a working copy, practice bouts against the coach, and the decision that writes the
// copy back into the roster.
//
// The training copy is slots[15]: the trainee's texts and the abilities being shaped. No file
// stores it. The edit buffer is combatant_ability[0]; while the training ground is idle it holds
// the same six abilities as the training copy, every adjustment acts on the buffer and is then
// stored into the copy. The list texts derive classes without touching the buffer, and a practice
// bout loads the buffer from the copy again before it returns, so nothing spent in the bout
// reaches the copy or the roster.
//
// coach_index and trainee_index are different roster indices 0..9.
#pragma once

#include <functional>
#include <string>

#include "arena/match_ports.h"
#include "files/file_names.h"
#include "state/box.h"
#include "state/game_state.h"

namespace torvo {

// An entry of the coach list: the name padded with half-width spaces to 16 bytes (a longer name
// is kept whole), a full-width space, then "★訓練中" for the trainee or else the class derived
// from the stored abilities. CP932.
std::string CoachListEntry(const GameState& state, int i);
// The same for the trainee list, with "★コーチ" for the coach.
std::string TraineeListEntry(const GameState& state, int i);

// Copies name, detail flag, profile, the three lines and the ten spell and attack names of roster
// entry i into the training copy.
void CopyTraineeTexts(GameState& state, int i);
// The training copy and the edit buffer take the trainee's stored abilities (class derived) and
// texts: every adjustment not decided is gone.
void ResetTrainingCopy(GameState& state);
// ResetTrainingCopy and combatant 1 loaded with the coach: what showing the training ground does.
// Once after PutInTrainingCopy the copy keeps what was put there.
void PrepareTraining(GameState& state);

// Roster warrior slot becomes the trainee, and the training copy takes its texts and the given
// abilities (class derived) to be tried in practice bouts; nothing is stored until the training
// ground's decision. Refused (false, nothing changed) for the coach or a slot outside 0..9.
bool PutInTrainingCopy(GameState& state, int slot, const AbilitySet& abilities);
// Building the training ground at start-up, after the roster file was read: a coach out of range
// becomes 0, the trainee is warrior 1 when the coach is warrior 0 and warrior 0 otherwise, then
// PrepareTraining.
void StartTraining(GameState& state);

// One press of "≫" (raise) or "≪" (lower) on ability k: the point move on the edit buffer, then
// the training copy takes the new values and class.
void RaiseTrainingAbility(GameState& state, int k);
void LowerTrainingAbility(GameState& state, int k);

// The coach choice c, a roster index (the list's row). The trainee is refused with
// "その人は現在訓練中で任命できません…" (caption "コーチの選択"), an index outside 0..9 (no row
// chosen) without a message; any other warrior, the first and the last included, becomes the coach
// and the roster file is saved. Either way combatant 1 is the coach afterwards; the training copy
// stays. True when accepted.
bool ChangeCoach(GameState& state, Box& box, int c);
// The trainee choice t, a roster index (the list's row). The coach is refused with
// "その人はコーチです…" (caption "訓練する人の選択"), an index outside 0..9 without a message;
// nothing is saved. Either way, refused or not, ResetTrainingCopy. True when accepted.
bool ChangeTrainee(GameState& state, Box& box, int t);
// "能力決定": the trainee's roster abilities and class become those of the training copy; the edit
// buffer holds them too. Nothing else of the trainee changes. Then refresh runs (the screen's lists
// and versus panel take the new class before a failed write can be reported over them) and the
// roster file is saved. SaveRoster's result.
int DecideTraining(GameState& state, Box& box, const std::function<void()>& refresh = {});

// The versus panel at rest: the coach's stored class, name, hit and magic points on the en side;
// the training copy's class, hit and magic points and the trainee's name on the my side. Gauges in
// percent, unpadded texts, no positions.
VersusPanel TrainingVersusPanel(const GameState& state);

// The training ground's buttons and versus panel during a practice bout. The gauges after every
// action are those of UpdateBoutGauges (clamped hit and magic points of both sides).
class PracticeBoard : public BoutGauges {
 public:
  // True: disable "戻る", "試合開始", "能力決定" and whatever could change the combatants, enable
  // ">>" and "早送り"; false: the reverse. Either way the screen repaints.
  virtual void SetPracticeRunning(bool running) = 0;
  virtual void ShowVersus(const VersusPanel& panel) = 0;
};

struct PracticePorts {
  Commentary* commentary = nullptr;
  Pacing* pacing = nullptr;
  PracticeBoard* board = nullptr;
  Box* box = nullptr;
};

struct PracticeOutcome {
  int winner = 0;  // 0 the trainee, 1 the coach
  bool log_written = false;
};

// One practice bout of the training copy (side 0) against the coach (side 1) on the bout engine,
// at training_speed and training_detail, with the pre-bout notice captioned "練習試合開始". The
// memo ends with "＊練習試合終了＊" and is written whole as MOGI_LOG.TXT; a failed write is
// reported through the box. Afterwards the edit buffer holds the training copy again and
// fast_forward is 0.
PracticeOutcome RunPracticeBout(GameState& state, const PracticePorts& ports);

}  // namespace torvo
