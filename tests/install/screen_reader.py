#!/usr/bin/python3
# What a screen reader user meets in the installed game, read through AT-SPI as Orca reads it:
# run inside a session bus with a display, as the player. Starts the game, walks the hub, opens the
# registration and the arena by pressing their buttons through AT-SPI, and plays a match there.
#
# usage: screen_reader.py GAME_EXECUTABLE
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

game = subprocess.Popen([sys.argv[1]], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def wait_for(find, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Torvo for Win95":
            return app
    return None


def descendants(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        yield from descendants(node.getChildAtIndex(i), depth + 1)


def named(root, name, role=None):
    for node in descendants(root):
        if node.name == name and (role is None or node.getRoleName() == role):
            return node
    return None


def window(app, title):
    return wait_for(lambda: next((w for w in descendants(app) if w.name == title and
                                  w.getRoleName() in ("dialog", "frame")), None))


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click", "Toggle", "toggle"):
            action.doAction(i)
            return
    raise RuntimeError("no press on " + node.name)


try:
    app = wait_for(application)
    check(app is not None, "the game is on the accessibility bus")
    if app is None:
        sys.exit(1)
    hub = window(app, "Ｔｏｒｖｏ！　メイン　－案内所－")
    check(hub is not None, "the hub is there")

    entry = named(hub, "戦士登録", "push button")
    check(entry is not None and entry.description == "Step-1　戦士名簿への登録・変更",
          "the hub's first button tells its step: %r" % (entry and entry.description))
    town = named(hub, "ツインタワーシティの街並み")
    check(town is not None, "the town picture has a name")

    press(entry)
    registry = window(app, "ツインタワー市役所　－戦士の登録所－")
    check(registry is not None, "戦士登録 opens the registration")
    attack = named(registry, "攻撃力", "slider")
    value = attack.queryValue() if attack else None
    # The first warrior of the roster has 60 attack points: before, it read 37 of 100.
    check(value is not None and value.currentValue == 60 and value.maximumValue == 160,
          "攻撃力 is a slider of its points: %r" % (value and value.currentValue))
    check(named(registry, "攻撃力を上げる", "push button") is not None, "its ≫ says what it does")
    check(named(registry, "打撃（強）の名称", "text") is not None, "the attack names are told apart")
    press(named(registry, "戻る", "push button"))

    press(named(hub, "闘技場へ", "push button"))
    arena = window(app, "闘技場・ジークコロシアム")
    check(arena is not None, "闘技場へ opens the arena")
    board = named(arena, "対戦表")
    check(board is not None and board.description.startswith("相手 "),
          "the board tells both line-ups: %r" % (board and board.description[:60]))
    health = named(arena, "味方の体力")
    actions = health.queryAction().nActions if health else -1
    check(health is not None and actions == 0, "a gauge nobody sets offers nothing (%d)" % actions)
    commentary = named(arena, "試合の実況中継", "text")
    check(commentary is not None, "the commentary has a name")

    inserted = []
    pyatspi.Registry.registerEventListener(
        lambda e: inserted.append(e.any_data) if e.source.name == "試合の実況中継" else None,
        "object:text-changed:insert")
    press(named(arena, "大変速い", "radio button"))
    press(named(arena, "試合開始", "push button"))
    # A few lines, and the first pairing on the board.
    deadline = time.time() + 60
    while time.time() < deadline and (len(inserted) < 3 or "第1戦" not in board.description):
        # Events come in through GLib's main loop.
        while GLib.MainContext.default().iteration(False):
            pass
        time.sleep(0.05)
    check(len(inserted) >= 3, "new commentary lines reach the reader (%d)" % len(inserted))
    check("第1戦 相手の先鋒" in board.description,
          "the board follows the match: %r" % board.description[-60:])
finally:
    game.kill()
if failures:
    print("FAIL: " + "; ".join(failures))
    sys.exit(1)
print("PASS: the installed game speaks to a screen reader")
