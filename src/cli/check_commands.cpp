// check: the certificate check of a news sheet.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "certificate/news_sheet.h"
#include "cli/cli_context.h"

namespace {

void CheckSheet(CliContext& ctx, const std::string& file) {
  torvo::GameState state = ctx.MakeState();
  std::string name = file;
  std::size_t slash = file.rfind('/');
  // A path moves the state's folder to its directory part: "sheets/A.TXT" gives the folder
  // "sheets/" and the name "A.TXT". A bare name keeps the folder chosen by MakeState.
  if (slash != std::string::npos) {
    state.program_dir = file.substr(0, slash + 1);
    name = file.substr(slash + 1);
  }
  std::optional<std::string> sjis = torvo::Utf8ToSjis(name);
  // A name that CP932 cannot express counts as not genuine, without a file being looked for.
  bool genuine = sjis && torvo::CheckCertificate(state, *sjis);
  std::cout << (genuine ? "◎このファイルは通信対戦の正式認定書です"
                        : "×このファイルは正式認定書ではありません")
            << "\n";
  // Pushes the verdict out before the error is thrown, so it precedes the message on stderr.
  std::cout.flush();
  if (!genuine) throw CliError{file + ": not a genuine certificate", 1};
}

}  // namespace

void AddCheckCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* check =
      app.add_subcommand("check", "Tell whether a news sheet is an untouched, sealed one");
  auto file = std::make_shared<std::string>();
  check->add_option("FILE", *file, "Text file in the game folder, or a path")->required();
  check->callback([&ctx, file] { CheckSheet(ctx, *file); });
}
