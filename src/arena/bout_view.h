// What the bout engine and the match series need from the screen that runs them.
//
// The arena screen and the training ground implement these on their widgets, the terminal prints,
// tests record. Texts are CP932. The engine calls the view on the one thread that owns the state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvo {

class BoutView {
 public:
  virtual ~BoutView() = default;
  // False: the engine builds no commentary text at all (simulations). Every draw, pause and gauge
  // call still happens, so a bout's course does not depend on this.
  virtual bool WantsText() const { return true; }
  // Appends one line to the commentary memo.
  virtual void AddLine(std::string_view line) = 0;
  // The "試合前に" choice, read afresh at every use: 0 "停止する" (a message box), 1 "自動進行".
  virtual int StepChoice() = 0;
  // The four gauges in percent (value * 5 / 8; above 100 for values above 160).
  virtual void SetGauges(int en_vit, int en_mag, int my_vit, int my_mag) = 0;
  // Lets pending window events run (the fast-forward button among them).
  virtual void ProcessEvents() = 0;
  // Waits one pacing slice of 40 ms; a view that must not wait returns at once.
  virtual void WaitSlice() = 0;
};

// The versus panel of the arena for one bout, texts ready to show (CP932).
struct VersusPanel {
  std::string en_order, my_order;  // position names
  std::string en_class, my_class;  // class names padded with spaces to 8 bytes
  std::string en_name, my_name;    // warrior names padded with spaces to 16 bytes
  int en_vit = 0, en_mag = 0, my_vit = 0, my_mag = 0;  // gauges in percent
};

// What the arena adds for a whole match.
class MatchView : public BoutView {
 public:
  // True: disable "試合開始", "戻る", "中継", "ニュース", enable ">>" and "早送り"; false: the
  // reverse. Either way the screen repaints.
  virtual void SetMatchRunning(bool running) = 0;
  virtual void ClearMemo() = 0;
  // Every line of the memo, for ALL_LOG.TXT.
  virtual std::vector<std::string> MemoLines() const = 0;
  virtual void ShowVersus(const VersusPanel& panel) = 0;
  // The pairing board: a line from the opponent's row to the own row, red while active.
  virtual void DrawPairingLine(int opponent_row, int own_row, bool active) = 0;
  // Crosses out the loser: column 0 the opponent's row, column 1 the own row.
  virtual void DrawLoserCross(int row, int column) = 0;
  // Switches the looping background music to piece n.
  virtual void PlayMusic(int piece) = 0;
  // After a restored attachment: the opponent choice rebuilt (ReloadOpponents has run and loaded
  // the first entry), the versus panel and the pairing board redrawn.
  virtual void RefreshOpponents() = 0;
};

// A view for runs nobody watches: no text, no waits, nothing shown.
class NullMatchView : public MatchView {
 public:
  bool WantsText() const override { return false; }
  void AddLine(std::string_view) override {}
  int StepChoice() override { return 1; }
  void SetGauges(int, int, int, int) override {}
  void ProcessEvents() override {}
  void WaitSlice() override {}
  void SetMatchRunning(bool) override {}
  void ClearMemo() override {}
  std::vector<std::string> MemoLines() const override { return {}; }
  void ShowVersus(const VersusPanel&) override {}
  void DrawPairingLine(int, int, bool) override {}
  void DrawLoserCross(int, int) override {}
  void PlayMusic(int) override {}
  void RefreshOpponents() override {}
};

}  // namespace torvo
