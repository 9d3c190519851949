// What the bout engine and the match series need from the front end that runs them, in a few
// narrow roles. A front end implements only what it shows; a role left null is not shown:
//   commentary  the lines as they come (null: no text is built at all, as in simulations)
//   pacing      the "試合前に" choice, pending events and the 40 ms pacing slice (null: no wait,
//               automatic progress)
//   gauges      the four gauges of the versus panel during a bout
//   board       the arena's versus panel, pairing picture and running state (a match only)
//   music       the background music switch (a match only)
//   box         message boxes (null: nothing shown, every question answered No)
//   actions     what each strike and spell of a bout dealt (null: nobody counts)
// Texts are CP932. The engine calls the ports on the one thread that owns the state. Every draw,
// pause and gauge update happens whichever ports are given, so a bout's course never depends on
// what is shown.
#pragma once

#include <string>
#include <string_view>

#include "music/play_music.h"
#include "state/box.h"

namespace torvo {

class Commentary {
 public:
  virtual ~Commentary() = default;
  // The memo starts afresh (a match clears it before its first line).
  virtual void Clear() {}
  virtual void AddLine(std::string_view line) = 0;
};

class Pacing {
 public:
  virtual ~Pacing() = default;
  // The "試合前に" choice, read afresh at every use: 0 "停止する" (a message box), 1 "自動進行".
  virtual int StepChoice() = 0;
  // Lets pending window events run (the fast-forward button among them).
  virtual void ProcessEvents() = 0;
  // Waits one pacing slice of 40 ms.
  virtual void WaitSlice() = 0;
};

class BoutGauges {
 public:
  virtual ~BoutGauges() = default;
  // The four gauges: the hit points and magic points left, as the warriors hold them. A gauge
  // draws GaugePercent of its length (full from 160 on) and says the points to a screen reader.
  virtual void SetGauges(int en_vit, int en_mag, int my_vit, int my_mag) = 0;
};

// The versus panel of the arena for one bout, texts ready to show (CP932).
struct VersusPanel {
  std::string en_order, my_order;  // position names
  std::string en_class, my_class;  // class names, padded with spaces to 8 bytes during a match
  std::string en_name, my_name;    // warrior names, padded with spaces to 16 bytes during a match
  int en_vit = 0, en_mag = 0, my_vit = 0, my_mag = 0;  // hit points and magic points
};

class MatchBoard : public BoutGauges {
 public:
  // True: disable "試合開始", "戻る", "中継", "ニュース", enable ">>" and "早送り"; false: the
  // reverse. Either way the screen repaints.
  virtual void SetMatchRunning(bool running) = 0;
  virtual void ShowVersus(const VersusPanel& panel) = 0;
  // The pairing board: a line from the opponent's row to the own row, red while active.
  virtual void DrawPairingLine(int opponent_row, int own_row, bool active) = 0;
  // Crosses out the loser: column 0 the opponent's row, column 1 the own row.
  virtual void DrawLoserCross(int row, int column) = 0;
  // After a restored attachment: the opponent choice rebuilt (ReloadOpponents has run and loaded
  // the first entry), the versus panel and the pairing board redrawn.
  virtual void RefreshOpponents() = 0;
};

// One strike or spell as the engine carried it out: the acting side, the spell level (0 a strike),
// the power and counter-attack it was dealt with, and the damage before the target's hit points
// were lowered.
struct ActionReport {
  int side = 0;
  int level = 0;
  int power = 1;
  bool counter = false;
  int damage = 0;
};

class ActionWatch {
 public:
  virtual ~ActionWatch() = default;
  virtual void Acted(const ActionReport& action) = 0;
};

struct BoutPorts {
  Commentary* commentary = nullptr;
  Pacing* pacing = nullptr;
  BoutGauges* gauges = nullptr;
  Box* box = nullptr;
  // The caption of the pre-bout notice of "停止する" (CP932); the arena's when null.
  const char* notice_caption = nullptr;
  ActionWatch* actions = nullptr;
};

struct MatchPorts {
  Commentary* commentary = nullptr;
  Pacing* pacing = nullptr;
  MatchBoard* board = nullptr;
  MusicSwitch* music = nullptr;
  Box* box = nullptr;
};

}  // namespace torvo
