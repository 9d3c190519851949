#!/usr/bin/env python3
"""Makes a program's manual page (section 6, gzip -9n as Debian keeps it) from the program's own
--help and --version with help2man, at build time, so that the page and the program never say
different things.

  make_man_page.py --program PATH --output NAME.6.gz --source "Torvo! 1.0.0" --date-from CHANGELOG
                   [--locale ja_JP.UTF-8] [--name TEXT | --name-from METAINFO LANG]
                   [--see-also NAME.SECTION]... [--commands]

--locale makes help2man read the help in that language ("使用法:", "オプション:") and head the
sections in it; when the system lacks the locale, it is compiled with localedef into a scratch
folder. --name gives the page's one-line summary (what whatis and apropos show), --name-from takes
it from the AppStream summary in LANG; without either, the help's first line. --commands adds
every subcommand of a CLI11 program, each from its own --help (cli_help.py). The page's date is the
last release's in the change log, so that the same sources give the same page.
"""
import argparse
import email.utils
import gzip
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import cli_help  # noqa: E402

# help2man heads its sections in the page's language; an included section must use the same name.
SECTION_NAMES = {
    "ja": {"NAME": "名前", "SEE ALSO": "関連項目", "COMMANDS": "コマンド"},
}


def release_epoch(changelog):
    """The date of the newest entry of a Debian change log, in seconds since 1970."""
    for line in pathlib.Path(changelog).read_text(encoding="utf-8").splitlines():
        if line.startswith(" -- "):
            return int(email.utils.parsedate_to_datetime(line.split("  ")[-1]).timestamp())
    raise SystemExit(f"{changelog}: no dated entry")


def locale_environment(locale, scratch):
    """The environment in which the locale exists: as it is, or with LOCPATH naming a copy
    compiled by localedef. None when it cannot be had."""
    wanted = locale.lower().replace("-", "")
    have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    if any(h.lower().replace("-", "") == wanted for h in have):
        return dict(os.environ)
    if not shutil.which("localedef"):
        return None
    source, _, charmap = locale.partition(".")
    made = subprocess.run(["localedef", "-i", source, "-f", charmap or "UTF-8",
                           os.path.join(scratch, locale)], capture_output=True, text=True)
    if made.returncode not in (0, 1) or not os.path.isdir(os.path.join(scratch, locale)):
        return None
    return dict(os.environ, LOCPATH=scratch)


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def commands_section(program, program_name):
    """Every subcommand with its usage, arguments and options, as roff."""
    lines = []
    for command in cli_help.read_commands(program).walk():
        if not command.path:
            continue
        usage = " ".join([program_name, *command.path, command.usage])
        lines.append(f'.SS "{roff(usage)}"')
        lines.append(roff(command.description))
        for positional in command.positionals:
            lines += [".TP", f"\\fI{roff(positional.name)}\\fR", roff(positional.description)]
        for option in command.options:
            if option.names == ["-h", "--help"]:
                continue
            names = ", ".join(f"\\fB{roff(n)}\\fR" for n in option.names)
            value = f" \\fI{roff(option.value)}\\fR" if option.value else ""
            lines += [".TP", names + value, roff(option.description)]
    return "\n".join(lines) + "\n"


def is_cjk(c):
    return "\u3000" <= c <= "\u9fff" or "\uff00" <= c <= "\uffef"


# Characters a line may not begin with, and ones it may not end with (kinsoku).
NO_LINE_START = set("、。，．）」』】ー・：；！？々ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ")
NO_LINE_END = set("（「『【")


def breakable_cjk(page):
    """groff breaks lines only at spaces, which Japanese text does not have: a point where a line
    may break is marked between two Japanese characters (\\:), the text is set ragged right (AD l),
    and a line end between two Japanese characters, which groff would turn into a space, is
    dropped. The NAME section stays as it is, for whatis."""
    out = []
    in_name = False
    for line in page.split("\n"):
        if line.startswith(".SH"):
            in_name = line.split(None, 1)[1].strip('"') in ("NAME", "名前")
        is_text = not line.startswith((".", "'")) or line.startswith((".B ", ".I ", ".BR ", ".IR "))
        if in_name or not is_text:
            out.append(line)
            if line.startswith(".TH "):
                out += [".ds AD l", ".ad l"]  # the man macros take AD at every paragraph
            continue
        marked = []
        for i, c in enumerate(line):
            marked.append(c)
            n = line[i + 1] if i + 1 < len(line) else ""
            if is_cjk(c) and is_cjk(n) and n not in NO_LINE_START and c not in NO_LINE_END:
                marked.append("\\:")
        text = "".join(marked)
        previous = out[-1] if out else ""
        if (not line.startswith(".") and previous and not previous.startswith((".", "'"))
                and is_cjk(previous[-1:] or " ") and is_cjk(line[:1] or " ")):
            out[-1] = previous + text
        else:
            out.append(text)
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--date-from", required=True)
    parser.add_argument("--locale")
    parser.add_argument("--name")
    parser.add_argument("--name-from", nargs=2, metavar=("METAINFO", "LANG"))
    parser.add_argument("--see-also", action="append", default=[])
    parser.add_argument("--commands", action="store_true")
    parser.add_argument("--help2man", default="help2man")
    args = parser.parse_args()

    program = os.path.abspath(args.program)
    program_name = os.path.basename(program)
    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ)
        language = ""
        if args.locale:
            env = locale_environment(args.locale, scratch)
            if env is None:
                print(f"make_man_page.py: no locale {args.locale}: the page is headed in English",
                      file=sys.stderr)
                env = dict(os.environ)
                args.locale = None
            else:
                language = args.locale.split("_")[0].split(".")[0]
        names = SECTION_NAMES.get(language, {})
        heading = lambda n: names.get(n, n)  # noqa: E731

        name = args.name
        if args.name_from:
            root = ET.parse(args.name_from[0]).getroot()
            lang_key = "{http://www.w3.org/XML/1998/namespace}lang"
            name = next(s.text for s in root.findall("summary") if s.get(lang_key) == args.name_from[1])
        if not name:
            help_text = subprocess.run([program, "--help"], capture_output=True, text=True,
                                       check=True).stdout
            name = help_text.strip().splitlines()[0]
        include = [f"[{heading('NAME')}]", f"{program_name} \\- {roff(name)}", ""]
        if args.commands:
            include += [f"[{heading('COMMANDS')}]", commands_section(program, program_name)]
        if args.see_also:
            pages = []
            for page in args.see_also:
                page_name, section = page.rsplit(".", 1)
                pages.append(f".BR {roff(page_name)} ({section})")
            include += [f"[{heading('SEE ALSO')}]", ",\n".join(pages), ""]
        include_file = os.path.join(scratch, "include.h2m")
        pathlib.Path(include_file).write_text("\n".join(include) + "\n", encoding="utf-8")

        env["SOURCE_DATE_EPOCH"] = str(release_epoch(args.date_from))
        command = [args.help2man, "--no-info", "--section=6", f"--source={args.source}",
                   f"--include={include_file}"]
        if args.locale:
            command.append(f"--locale={args.locale}")
        made = subprocess.run(command + [program], capture_output=True, env=env)
        if made.returncode != 0:
            sys.stderr.write(made.stderr.decode("utf-8", "replace"))
            raise SystemExit(f"make_man_page.py: help2man failed on {program}")
        page = made.stdout.decode("utf-8")
        if any(is_cjk(c) for c in page):
            page = breakable_cjk(page)

    with open(args.output, "wb") as raw:
        # gzip -9n: the best compression, no name and no time in the header.
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as out:
            out.write(page.encode("utf-8"))


if __name__ == "__main__":
    main()
