// The game's command line besides its files: the help, the version, and options it does not know.
#pragma once

#include <QStringList>
#include <string>

// What a command line (the program's own name first) asks for. Only what comes before "--"
// counts: after it, every argument is a file (FileArguments).
struct GameOptions {
  enum class Request {
    kPlay,           // start the game with the files named
    kHelp,           // -h, --help: print GameHelpText and end
    kVersion,        // --version: print GameVersionText and end
    kUnknownOption,  // an option the game does not take: say so and end
  };
  Request request = Request::kPlay;
  QString unknown;  // the first unknown option
};

// The help and the version win over anything else on the line, so that they can be read before
// the application object exists (no display is needed). Qt's own options (-platform, -style...)
// are unknown until the application object has taken them off the line: read the line again then.
GameOptions ReadGameOptions(const QStringList& arguments);

// The texts, in UTF-8: what `torvo --help` and `torvo --version` print. The help is also the
// manual page (help2man makes torvo.6 from it at build time).
std::string GameHelpText();
std::string GameVersionText();
// What `torvo --bogus` says on standard error.
std::string UnknownOptionText(const QString& option);
