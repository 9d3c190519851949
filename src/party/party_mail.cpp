/*
 * Builds the mail that carries the player's own party file, or a refusal text when there is
 * nothing to send. PreparePartyMail works from the file on disk, gathers the attachments and their
 * shown names side by side, and passes those names to PartyMailText, so the body describes just
 * what is attached.
 */
#include "party/party_mail.h"

#include <filesystem>
#include <memory>

#include "attachment/attachment.h"
#include "fair/fair_book.h"
#include "fair/fair_files.h"
#include "files/game_folders.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

// The name a file has on disk, as the mail's texts show it.
std::string PartyMailShownName(const std::string& path) {
  return ShownFileName(std::filesystem::path(path).filename().string());
}

}  // namespace

MailText PartyMailText(std::string_view party_name, std::string_view party_file_name,
                       std::string_view container_name,
                       const std::vector<FairFileToSend>& fair_files) {
  const std::string party(party_name), file(party_file_name), container(container_name);
  MailText text;
  text.subject = "Torvo! パーティー「"_sj + party + "」"_sj;
  std::string& body = text.body;
  body = "Torvo! のパーティー「"_sj + party + "」をお送りします。\n\n"_sj;
  body += "添付の "_sj + file + " がパーティファイルです。\n"_sj;
  body += "次のどれかでゲームに入れてください。\n"_sj;
  body += "・Torvo! のゲームフォルダに入れる\n"_sj;
  body += "・ゲームのウィンドウにドロップする\n"_sj;
  body += "・ファイルを「Torvo! で開く」で開く\n"_sj;
  // An empty container name means no container goes along, so its paragraph is left out.
  if (!container.empty()) {
    body += "\n添付の "_sj + container + " は添付ファイルの入れ物です。\n"_sj;
    body += file + " と同じフォルダに置くか、一緒にドロップしてください。\n"_sj;
  }
  if (!fair_files.empty()) {
    body += "\n公正な対戦（種をどちらも選べない対戦）のためのファイルです。\n"_sj;
    body += "パーティファイルと一緒にゲームに入れてください。\n"_sj;
    // An entry without an opponent is the pledge; one with an opponent is a challenge to that
    // party.
    for (const FairFileToSend& f : fair_files)
      body += "・"_sj + f.name +
              (f.opponent.empty() ? "（誓約）\n"_sj : "（"_sj + f.opponent + "への挑戦状）\n"_sj);
  }
  return text;
}

Mailing PreparePartyMail(const GameState& state) {
  const std::string_view name = FieldText(state.party_file_name);
  std::optional<std::string> path;
  std::error_code error;
  // With an empty name the path stays unset, and the check below refuses the mail.
  if (!name.empty()) path = GamePath(state.program_dir, name);
  // The error_code overload reports a file system failure as false instead of throwing.
  if (!path || !std::filesystem::is_regular_file(*path, error))
    return {std::nullopt, "パーティファイルはまだありません\n「決定」を押すと作られます"_sj};
  // The file is read before anything is attached: an unreadable one is refused here, and its
  // content supplies the party name and the attachment flag.
  const std::shared_ptr<const Party> sent = ReadParty(state, name);
  if (!sent)
    return {std::nullopt, "パーティファイル "_sj + std::string(name) +
                              " が読めません\n"
                              "「決定」を押して作り直してください"_sj};
  Mail mail;
  mail.attachments.push_back(*path);
  std::string container_shown;
  // Both the trailer and a non-zero condition are needed before a container is looked for. If the
  // container is not on disk, the mail still goes, and container_shown stays empty so that the
  // text does not mention it.
  if (sent->has_trailer && sent->attach_condition != 0) {
    std::optional<std::string> container = GamePath(state.program_dir, ContainerName(name));
    if (container && std::filesystem::is_regular_file(*container, error)) {
      mail.attachments.push_back(*container);
      container_shown = PartyMailShownName(*container);
    }
  }
  std::vector<FairFileToSend> fair_shown;
  // A file whose path cannot be resolved is left out of both lists, which keeps the text and the
  // attachments in step.
  for (const FairFileToSend& f : FairFilesOfPartyFile(state))
    if (std::optional<std::string> p = GamePath(state.program_dir, f.name)) {
      mail.attachments.push_back(*p);
      fair_shown.push_back({PartyMailShownName(*p), f.opponent});
    }
  // The party's name comes from the file just read, since the state's name may have changed after
  // the file was written.
  mail.text =
      PartyMailText(FieldText(sent->name), PartyMailShownName(*path), container_shown, fair_shown);
  return {mail, {}};
}

}  // namespace torvo
