#include "state/mail.h"

#include <filesystem>

#include "state/sjis.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

// The path made absolute, its "." parts dropped (".." stays: under a link it is not the parent the
// text shows).
std::string AbsoluteMailPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  std::filesystem::path kept;
  for (const std::filesystem::path& part : absolute)
    if (part != ".") kept /= part;
  return kept.string();
}

}  // namespace

const char* const kMailCaption = "メールで送る"_sj;

std::vector<std::string> MailProgramArguments(const Mail& mail) {
  std::vector<std::string> args{"--utf8", "--subject", SjisToUtf8(mail.text.subject), "--body",
                                SjisToUtf8(mail.text.body)};
  for (const std::string& path : mail.attachments) {
    args.push_back("--attach");
    args.push_back(AbsoluteMailPath(path));
  }
  return args;
}

}  // namespace torvo
