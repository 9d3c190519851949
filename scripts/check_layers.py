#!/usr/bin/env python3
"""Checks that every include of the game's sources points down its layers, and prints the graph.

Layers, bottom up:
  core    src/<subsystem>/ but its Qt side     rules and file formats: no Qt, no FluidSynth
  audio   src/audio/                           the FluidSynth player: core and FluidSynth, no Qt
  ui      src/ui/                              Qt adapters shared by screens: core and Qt
  screen  src/<subsystem>/*_screen.*, *_qt.*   a subsystem's Qt side: core, ui, its own forms
  app     src/app/                             start-up and hub: may use everything
  cli     src/cli/                             the terminal: core and audio, no Qt

The subsystems and the suffixes of their Qt side are read from src/subsystems.txt, the list the
build reads too. A subsystem's Qt side may span several files, which use each other freely; it
never uses another subsystem's Qt side.

A node of the graph is a folder's part in one layer ("arena" for its rules, "arena[screen]" for
its Qt side), so that a subsystem's screen may use the ui adapters that use its rules. The graph
of those nodes must have no cycle.

  check_layers.py SRC_DIR            check; exit 1 and a line per fault
  check_layers.py SRC_DIR --graph    print the dependency graph (one "from -> to" line per edge)
"""
import pathlib
import re
import sys


def read_subsystems(src):
    """The subsystem folders and the Qt suffixes, from src/subsystems.txt."""
    fields = {}
    for line in (src / "subsystems.txt").read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            key, _, value = line.partition(":")
            fields[key.strip()] = value.split()
    return set(fields["subsystems"]), tuple(fields["qt-suffixes"])


SUBSYSTEMS, QT_SUFFIXES = set(), ()
ALLOWED = {
    "core": {"core"},
    "audio": {"core", "audio"},
    "ui": {"core", "ui"},
    "screen": {"core", "ui"},
    "app": {"core", "audio", "ui", "screen", "app"},
    "cli": {"core", "audio", "cli"},
}
# Headers the build writes (see CMakeLists.txt), with the layer of their folder.
GENERATED = {"files/shipped_files.h"}
QT = re.compile(r"^(Q[A-Za-z]|Qt[A-Za-z]*/)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def layer_of(rel):
    folder = rel.parts[0]
    if folder in SUBSYSTEMS:
        return "screen" if rel.stem.endswith(QT_SUFFIXES) else "core"
    return {"audio": "audio", "ui": "ui", "app": "app", "cli": "cli"}.get(folder)


def node_of(rel):
    layer = layer_of(rel)
    folder = rel.parts[0]
    return folder if layer in ("core", "audio", "ui", "app", "cli") else f"{folder}[{layer}]"


def main():
    global SUBSYSTEMS, QT_SUFFIXES
    src = pathlib.Path(sys.argv[1])
    SUBSYSTEMS, QT_SUFFIXES = read_subsystems(src)
    faults, edges = [], set()
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp", ".inc"))
    for path in files:
        rel = path.relative_to(src)
        layer = layer_of(rel)
        if layer is None:
            continue
        for kind, name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            where = f"{rel}: #include {kind}{name}"
            if kind == "<":
                if QT.match(name) and layer in ("core", "audio", "cli"):
                    faults.append(f"{where}: Qt in the {layer} layer")
                if name.startswith("fluidsynth") and layer != "audio":
                    faults.append(f"{where}: FluidSynth outside the audio layer")
                continue
            if name.startswith("ui_") or name.endswith(".moc"):
                if layer not in ("screen", "app"):
                    faults.append(f"{where}: a form outside the screens and the app")
                continue
            target = pathlib.Path(name)
            if not (src / target).exists() and name not in GENERATED:
                if "/" in name:
                    faults.append(f"{where}: no such file under src/")
                continue
            to_layer = layer_of(target)
            if to_layer == "screen" and layer == "screen":
                if target.parts[0] == rel.parts[0]:
                    continue  # the subsystem's own Qt side
                faults.append(f"{where}: a screen may not use another subsystem's screen")
                continue
            if to_layer not in ALLOWED[layer]:
                faults.append(f"{where}: the {layer} layer may not use the {to_layer} layer")
            a, b = node_of(rel), node_of(target)
            if a != b:
                edges.add((a, b))

    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    state, stack = {}, []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in sorted(graph.get(n, ())):
            if state.get(m) == 1:
                faults.append("folder cycle: " + " -> ".join(stack[stack.index(m):] + [m]))
            elif m not in state:
                visit(m)
        stack.pop()
        state[n] = 2

    for n in sorted(graph):
        if n not in state:
            visit(n)

    if "--graph" in sys.argv[2:]:
        for a, b in sorted(edges):
            print(f"{a} -> {b}")
    for f in faults:
        print(f, file=sys.stderr)
    if faults:
        return 1
    if "--graph" not in sys.argv[2:]:
        print(f"layers: {len(files)} files, {len(edges)} edges, no upward include, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
