// check: the certificate check of a news sheet, read as the check screen reads it.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "certificate/news_sheet.h"
#include "certificate/sheet_reading.h"
#include "cli/cli_context.h"

// Both arrays keep the reading's own order and are printed as [] when empty, so a reader can rely
// on the keys being there.
nlohmann::json SheetReadingJson(const torvo::SheetReading& reading) {
  nlohmann::json undone = nlohmann::json::array(), faults = nlohmann::json::array();
  for (torvo::SheetChange c : reading.undone) undone.push_back(torvo::SheetChangeKey(c));
  for (torvo::SheetFault f : reading.faults) faults.push_back(torvo::SheetFaultKey(f));
  return {{"genuine", reading.genuine},
          {"verdict", Utf8(torvo::SheetVerdictLine(reading))},
          {"reason", Utf8(torvo::SheetReasonLine(reading))},
          {"undone", undone},
          {"faults", faults}};
}

namespace {

// Three branches fill one SheetReading (a name without a CP932 form, the strict check, the full
// reading), and the output below is the same code for all of them.
void CheckSheet(CliContext& ctx, const std::string& file, bool json, bool strict) {
  torvo::GameState state = ctx.MakeState();
  std::string name = file;
  // A path replaces the folder chosen on the command line. "mail/n.txt" has its last slash at 4,
  // so program_dir becomes "mail/" with the slash kept, and the name becomes "n.txt".
  std::size_t slash = file.rfind('/');
  if (slash != std::string::npos) {
    state.program_dir = file.substr(0, slash + 1);
    name = file.substr(slash + 1);
  }
  // A name that CP932 cannot express is reported as an unreadable file, under --strict too, so it
  // still gets a verdict line or JSON before the error.
  std::optional<std::string> sjis = torvo::Utf8ToSjis(name);
  torvo::SheetReading reading;
  if (!sjis) {
    reading.faults = {torvo::SheetFault::kUnreadable};
  } else if (strict) {
    // The check alone, as the sheet lies: nothing the mail changed is undone, no reason given.
    reading.genuine = torvo::CheckCertificate(state, *sjis);
  } else {
    reading = torvo::ReadSheetFile(state, *sjis);
  }
  if (json) {
    nlohmann::json out = SheetReadingJson(reading);
    out["file"] = file;
    // The strict check yields only yes or no and leaves the fault list empty, so a reason worked
    // out from this reading would have nothing to rest on.
    if (strict) out.erase("reason");
    std::cout << out.dump(2) << "\n";
  } else {
    std::cout << Utf8(torvo::SheetVerdictLine(reading)) << "\n";
    const std::string reason = strict ? std::string() : torvo::SheetReasonLine(reading);
    if (!reason.empty()) std::cout << Utf8(reason) << "\n";
  }
  // The verdict is flushed before the throw, so it comes ahead of the error message on stderr.
  // Exit code 1 tells a script the same as the verdict.
  std::cout.flush();
  if (!reading.genuine) throw CliError{file + ": not a genuine certificate", 1};
}

}  // namespace

void AddCheckCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* check = app.add_subcommand(
      "check",
      "Tell whether a news sheet is an untouched, sealed one, once what mail does to a sheet "
      "(line ends, a final line end, ISO-2022-JP or UTF-8) is undone; the check screen's verdict "
      "and the line under it");
  auto file = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  auto strict = std::make_shared<bool>(false);
  check->add_option("FILE", *file, "Text file in the game folder, or a path")->required();
  check->add_flag("--json", *json, "Machine-readable output");
  check->add_flag("--strict", *strict,
                  "Check the sheet exactly as it lies, undoing nothing (CR LF and LF alike)");
  check->callback([&ctx, file, json, strict] { CheckSheet(ctx, *file, *json, *strict); });
}
