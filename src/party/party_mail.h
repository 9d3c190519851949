// Sending the own party file by mail: the texts of the mail and the files it carries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fair/fair_files.h"
#include "state/game_state.h"
#include "state/mail.h"

namespace torvo {

// The mail's texts (CP932): the party's name, the party file's name, the container's name
// when the container goes along (empty when not), and the names of the fair match's pledge and
// challenge files that go along.
MailText PartyMailText(std::string_view party_name, std::string_view party_file_name,
                       std::string_view container_name,
                       const std::vector<FairFileToSend>& fair_files = {});

// What the party screen's "メールで送る" and `torvo-cli mail party` send: the party file that
// party_file_name names in the game folder, and its container beside it when the party file carries
// an attachment (a container left from an earlier attachment restores nothing and stays home).
// The pledge and the open challenges of that party file go along (fair/fair_files.h). The texts
// name the party as its file keeps it. No mail, with the reason, when there is no party
// file yet or it does not read.
Mailing PreparePartyMail(const GameState& state);

}  // namespace torvo
