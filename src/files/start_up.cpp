#include "files/start_up.h"

#include "files/game_path.h"
#include "files/roster_file.h"
#include "files/whole_write.h"
#include "state/sjis_literal.h"

namespace torvo {

const char* const kRosterResetMessage = "人材バンクを初期化します"_sj;

void StartUp(GameState& state, Box& box, Clock& clock) {
  InitGameState(state);
  if (LoadRoster(state) < 0) box.Show(kRosterResetMessage, "", BoxIcon::kNone);
  state.start_seconds = UptimeSeconds(clock);
}

void ClearCutWrites(const std::string& game_dir) {
  RemoveStaleTemporaryFiles(game_dir);
  RemoveStaleTemporaryFiles(game_dir + kRecordsFolder + "/");
  RemoveStaleTemporaryFiles(game_dir + kRecordsFolder + "/" + kReceivedRecordsFolder + "/");
}

}  // namespace torvo
