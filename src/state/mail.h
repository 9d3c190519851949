// A mail for the player's own mail program: its texts, the files it carries, and the command line
// of xdg-email (xdg-utils) that opens it there, ready for the player to add an address and send.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace torvo {

// The program that hands a mail to the player's mail program, looked up on PATH. It exits 0 when
// the mail program took the mail; 3 when it found none, 4 when handing it over failed.
inline constexpr const char* kMailProgram = "xdg-email";

// Subject and body in CP932; the body's lines end with "\n".
struct MailText {
  std::string subject, body;
};

struct Mail {
  MailText text;
  std::vector<std::string> attachments;  // paths on disk
};

// What a "メールで送る" found: the mail to send, or why there is none (CP932, for the player).
struct Mailing {
  std::optional<Mail> mail;
  std::string refusal;
};

// The caption of the messages about sending by mail (CP932).
extern const char* const kMailCaption;

// The arguments of kMailProgram for the mail: the texts in UTF-8, each attachment as an absolute
// path (so that none can be taken for an option).
std::vector<std::string> MailProgramArguments(const Mail& mail);

}  // namespace torvo
