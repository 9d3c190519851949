#include "app/command_line.h"

GameOptions ReadGameOptions(const QStringList& arguments) {
  GameOptions options;
  bool help = false, version = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a == QStringLiteral("--")) break;
    if (!a.startsWith('-')) continue;
    if (a == QStringLiteral("-h") || a == QStringLiteral("--help"))
      help = true;
    else if (a == QStringLiteral("--version"))
      version = true;
    else if (options.unknown.isEmpty())
      options.unknown = a;
  }
  if (help)
    options.request = GameOptions::Request::kHelp;
  else if (version)
    options.request = GameOptions::Request::kVersion;
  else if (!options.unknown.isEmpty())
    options.request = GameOptions::Request::kUnknownOption;
  return options;
}

// Written for a terminal of 80 columns (a full-width character takes two) and for help2man, which
// reads "使用法:" as the synopsis, "オプション:" and "ファイル:" as sections, and an indented line
// beginning with "-" as an option. Each sentence keeps to a line: the manual page joins the lines
// of a paragraph with a space.
std::string GameHelpText() {
  return "使用法: torvo [オプション]... [ファイル]...\n"
         "Ｔｏｒｖｏ！パーティーバトルゲームを始めます。\n"
         "十人の戦士を登録し、五人でパーティーを組んでパーティファイルを作り、\n"
         "ほかのプレイヤーと交換して、闘技場で勝ち抜き戦を行います。\n"
         "\n"
         "ファイルを指定すると、案内所にドロップしたときと同じように受け取ります。\n"
         "受け取れるのは、ほかのプレイヤーから届いたパーティファイル (*.PFD)、\n"
         "添付ファイル (*.Q7S)、対戦記録 (*.TVR) です。\n"
         "file: で始まる URL も受け付けます。\n"
         "同じゲームフォルダのゲームがもう動いているときは、\n"
         "ファイルをそのゲームに渡して前面に出し、すぐに終了します。\n"
         "\n"
         "オプション:\n"
         "  -h, --help     この使い方を表示して終了します\n"
         "      --version  バージョンとライセンスを表示して終了します\n"
         "      --         これより後ろの引数は、- で始まってもファイルとして扱います\n"
         "\n"
         "Qt の標準オプション (-platform、-style など) も受け付けます。\n"
         "\n"
         "ファイル:\n"
         "ゲームフォルダは、実行ファイルのフォルダにファイルを作れるときはそのフォルダ、\n"
         "作れないとき (システムへのインストール) は $XDG_DATA_HOME/torvo/\n"
         "(ふつうは ~/.local/share/torvo/) です。\n"
         "ゲームフォルダは端末から torvo-cli --game で扱えます (torvo-cli --help)。\n";
}

std::string GameVersionText() {
  return std::string("torvo (Torvo!) ") + TORVO_VERSION +
         "\n"
         "Copyright (C) 2026 The Torvo! developers\n"
         "ライセンス GPLv3+: GNU GPL バージョン 3 以降 <https://gnu.org/licenses/gpl.html>\n"
         "これはフリーソフトウェアです。自由に変更および再配布できます。\n"
         "法律の許す限り、無保証です。\n";
}

std::string UnknownOptionText(const QString& option) {
  return "torvo: 不明なオプションです: " + option.toStdString() +
         "\n使い方は torvo --help で表示します。\n";
}
