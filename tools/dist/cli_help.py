"""torvo-cli's commands as its own --help tells them, for what the build makes from them (the
manual page's list of commands, the bash completion), so that neither can drift from the program.

Reads CLI11's help layout: a description line, "Usage: ...", then "Positionals:", "Options:" and
"Subcommands:" sections of entries indented by two spaces, an entry's description from column 30
(on the next line when its left part is longer).
"""
import dataclasses
import re
import subprocess

# A value's type as CLI11 prints it after an option's names: TEXT, UINT, INT:INT, FLOAT:FLOAT.
VALUE_TYPE = re.compile(r"[A-Z]+(?::[A-Z]+)*$")
RANGE = re.compile(r"in \[(-?\d+) - (-?\d+)\]")
DESCRIPTION_COLUMN = 30


@dataclasses.dataclass
class Option:
    names: list            # "-n", "--threads"
    value: str = ""        # the value's type, empty for a flag
    choices: list = dataclasses.field(default_factory=list)  # every value of a small range
    description: str = ""


@dataclasses.dataclass
class Positional:
    name: str
    description: str = ""


@dataclasses.dataclass
class Command:
    path: list             # the words after the program's name: [], ["party"], ["party", "show"]
    description: str = ""
    usage: str = ""        # the usage line without "Usage: " and the program's path
    positionals: list = dataclasses.field(default_factory=list)
    options: list = dataclasses.field(default_factory=list)
    subcommands: list = dataclasses.field(default_factory=list)  # Commands

    def walk(self):
        yield self
        for sub in self.subcommands:
            yield from sub.walk()


def _entries(lines):
    """(left part, description) of a section's entries. An entry whose left part does not fit
    before the description column has its description on the next line."""
    entries = []
    for i, line in enumerate(lines):
        if line.startswith(" " * DESCRIPTION_COLUMN) and entries:
            left, text = entries[-1]
            entries[-1] = (left, (text + " " + line.strip()).strip())
        elif line.startswith("  ") and not line.startswith("   "):
            following = lines[i + 1] if i + 1 < len(lines) else ""
            if following.startswith(" " * DESCRIPTION_COLUMN) or len(line) <= DESCRIPTION_COLUMN:
                entries.append((line.strip(), ""))
            else:
                entries.append((line[2:DESCRIPTION_COLUMN].strip(), line[DESCRIPTION_COLUMN:].strip()))
    return entries


def _option(left, description):
    words = left.split()
    option = Option(names=words[0].split(","), description=description)
    if len(words) > 1 and VALUE_TYPE.match(words[1]):
        option.value = words[1]
        bounds = RANGE.search(left)
        if bounds and option.value.startswith("INT"):
            low, high = int(bounds.group(1)), int(bounds.group(2))
            if high - low < 10:
                option.choices = [str(v) for v in range(low, high + 1)]
    return option


def parse_help(text, path):
    command = Command(path=list(path))
    sections = {}
    current = None
    for line in text.splitlines():
        if line.startswith("Usage: "):
            usage = line[len("Usage: "):].split(None, 1)
            rest = usage[1] if len(usage) > 1 else ""
            words = rest.split()
            # The usage repeats the command's path after the program's own path.
            command.usage = " ".join(words[len(path):] if words[:len(path)] == path else words)
            current = None
        elif re.match(r"^[A-Z][A-Za-z ]*:$", line):
            current = sections.setdefault(line[:-1], [])
        elif current is not None:
            current.append(line)
        elif line.strip() and not command.description and not command.usage:
            command.description = line.strip()
    command.positionals = [Positional(left.split()[0], text)
                           for left, text in _entries(sections.get("Positionals", []))]
    command.options = [_option(left, text) for left, text in _entries(sections.get("Options", []))]
    command.subcommands = [Command(path=list(path) + [left.split()[0]], description=text)
                           for left, text in _entries(sections.get("Subcommands", []))]
    return command


def read_commands(program, path=()):
    """The command at path and every command below it, each from its own --help."""
    text = subprocess.run([program, *path, "--help"], capture_output=True, text=True,
                          check=True).stdout
    command = parse_help(text, list(path))
    command.subcommands = [read_commands(program, sub.path) for sub in command.subcommands]
    return command
