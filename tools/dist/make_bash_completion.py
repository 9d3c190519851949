#!/usr/bin/env python3
"""Writes the bash completion of torvo-cli from the program's own --help (every command's, through
cli_help.py), at build time, so that the completion knows exactly the commands and options the
program has.

  make_bash_completion.py TORVO_CLI OUTPUT

What completes: after the program and after each command, its subcommands, or with a leading "-"
its options; after an option that takes a value, that value: a folder for --dir, the values of a
small range (--detail 0 1 2), a file for other text values, nothing for numbers; a command's
arguments are files.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import cli_help  # noqa: E402

FUNCTION = "_torvo_cli"


def quote(words):
    return '"' + " ".join(words) + '"'


def value_completion(option):
    if option.choices:
        return f'mapfile -t COMPREPLY < <(compgen -W {quote(option.choices)} -- "$cur")'
    if "--dir" in option.names:
        return 'compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- "$cur")'
    if option.value == "TEXT":
        return 'compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- "$cur")'
    return "COMPREPLY=()"


def script(root):
    commands = list(root.walk())
    lines = [
        "# bash completion for torvo-cli                               -*- shell-script -*-",
        "# Made by the build from torvo-cli's own --help (tools/dist/make_bash_completion.py);",
        "# do not edit.",
        "",
        "# The subcommands, options, options that take a value, and whether arguments follow, of the",
        "# command named by the words after torvo-cli (set in the caller's locals).",
        f"{FUNCTION}_command()",
        "{",
        '    case "$1" in',
    ]
    for command in commands:
        options = [n for o in command.options for n in o.names]
        valued = [n for o in command.options if o.value for n in o.names]
        subcommands = [s.path[-1] for s in command.subcommands]
        lines += [
            f'        {quote(command.path)})',
            f"            subcommands={quote(subcommands)}",
            f"            options={quote(options)}",
            f"            valued={quote(valued)}",
            f"            arguments={'1' if command.positionals else quote([])} ;;",
        ]
    lines += [
        '        *) subcommands="" options="" valued="" arguments="" ;;',
        "    esac",
        "}",
        "",
        "# Completes the value of an option: $1 is the command's words and the option.",
        f"{FUNCTION}_value()",
        "{",
        '    case "$1" in',
    ]
    for command in commands:
        for option in command.options:
            if not option.value:
                continue
            keys = " | ".join(quote(command.path + [n]) for n in option.names)
            lines.append(f"        {keys}) {value_completion(option)} ;;")
    lines += [
        "        *) COMPREPLY=() ;;",
        "    esac",
        "}",
        "",
        f"{FUNCTION}()",
        "{",
        '    local cur=${COMP_WORDS[COMP_CWORD]} path="" word i value=""',
        "    local subcommands options valued arguments",
        "    COMPREPLY=()",
        "    for ((i = 1; i < COMP_CWORD; i++)); do",
        "        word=${COMP_WORDS[i]}",
        '        if [[ -n $value ]]; then value=""; continue; fi',
        f'        {FUNCTION}_command "$path"',
        "        if [[ $word == -* ]]; then",
        '            [[ $word != *=* && " $valued " == *" $word "* ]] && value=$word',
        '        elif [[ " $subcommands " == *" $word "* ]]; then',
        '            path="${path:+$path }$word"',
        "        fi",
        "    done",
        "    if [[ -n $value ]]; then",
        f'        {FUNCTION}_value "${{path:+$path }}$value"',
        "        return 0",
        "    fi",
        f'    {FUNCTION}_command "$path"',
        "    if [[ $cur == -* ]]; then",
        '        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")',
        "    elif [[ -n $subcommands ]]; then",
        '        mapfile -t COMPREPLY < <(compgen -W "$subcommands" -- "$cur")',
        "    elif [[ -n $arguments ]]; then",
        "        compopt -o filenames 2>/dev/null",
        '        mapfile -t COMPREPLY < <(compgen -f -- "$cur")',
        "    fi",
        "    return 0",
        "}",
        f"complete -F {FUNCTION} torvo-cli",
    ]
    return "\n".join(lines) + "\n"


def main():
    program, output = sys.argv[1], sys.argv[2]
    pathlib.Path(output).write_text(script(cli_help.read_commands(program)), encoding="utf-8")


if __name__ == "__main__":
    main()
