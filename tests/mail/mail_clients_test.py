#!/usr/bin/env python3
"""A match's sheet and record mailed with real mail clients and saved with real ones.

A fresh seeded match is played in a game folder; its sealed sheet (PT_NEWS.TXT) and its record
(*.TVR) are attached to one mail by mutt (Debian's settings, and Japanese settings), neomutt and
s-nail (the sheet marked cp932, or what it cannot convert sent as binary), and to two mails by
mpack; s-nail with Debian's settings refuses to send the sheet. No mail server runs: the
clients' sendmail is a command that writes the mail it is handed to a file, and mpack writes its
mails to files itself. Each mail is taken twice: as the client handed it over, and as a Postfix
delivery stores it (Postfix's sendmail turns CR LF into LF: sendmail_fix_line_endings = always).
munpack and ripmime save the attachments from each. Of every saved pair: the record is the sent
one byte for byte; torvo-cli check reads the sheet genuine with the exact line under its
verdict; verify finds it the recorded match's sheet; receive keeps the record in a second game
folder's records/received/. The same sheet with one digit changed is refused under every
transport.

A fair exchange goes by mail too, between two game folders (rosters in data/fair/): the challenge
attached by every client and saved by both savers comes in; the result's mail, its body the
game's text with the proof and the next pledge, sent by mutt (Debian's and Japanese settings) and
neomutt, verifies as fair from the mail as handed over, as delivered and as each saver wrote its
text part, and its next pledge can be challenged.

The committed mails of data/mail/ (delivered by a real Postfix) are saved with munpack and
ripmime too: each saved sheet reads as the table of data/mail/README.md says, is byte for byte
the committed .TXT where one is kept, and is what this test's own sending of that match gives
once delivered, which shows the delivery taken here to be Postfix's.

usage: mail_clients_test.py TORVO_CLI DATA_DIR (exit 77, a skip, when a client is missing)
"""
import itertools
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
from typing import NamedTuple

SKIP = 77
# neomutt adds its rows when it is there.
REQUIRED = ["mutt", "s-nail", "mpack", "munpack", "ripmime"]

GENUINE = "◎このファイルは通信対戦の正式認定書です"
REFUSED = "×このファイルは正式認定書ではありません"
CHANGED = "本文か認定番号が書き換えられています"


class Reading(NamedTuple):
    """What torvo-cli check --json says of a sheet."""
    genuine: bool
    undone: tuple
    faults: tuple
    reason: str


def undone_then(undone, said, changed_said):
    """The reading of a sheet as sealed and of one with a changed digit, after the same mail."""
    return (Reading(True, undone, (), said), Reading(False, undone, ("changed",), changed_said))


# What the game's reading makes of a saved sheet, by what the mail and the saver did to it.
OUTCOMES = {
    "as sealed": undone_then((), "", CHANGED),
    "lf": undone_then(
        ("lf",), "メールで変えられた所（改行 LF）を元に戻すと正式認定書です",
        "メールで変えられた所（改行 LF）を元に戻しても、本文か認定番号が書き換えられています"),
    "lf, final line end": undone_then(
        ("lf", "final-line-end"),
        "メールで変えられた所（改行 LF、最後に足された改行）を元に戻すと正式認定書です",
        "メールで変えられた所（改行 LF、最後に足された改行）を元に戻しても、"
        "本文か認定番号が書き換えられています"),
    "iso-2022-jp": undone_then(
        ("iso-2022-jp",), "メールで変えられた所（文字コード ISO-2022-JP）を元に戻すと正式認定書です",
        "メールで変えられた所（文字コード ISO-2022-JP）を元に戻しても、"
        "本文か認定番号が書き換えられています"),
    "iso-2022-jp, lf": undone_then(
        ("iso-2022-jp", "lf"),
        "メールで変えられた所（文字コード ISO-2022-JP、改行 LF）を元に戻すと正式認定書です",
        "メールで変えられた所（文字コード ISO-2022-JP、改行 LF）を元に戻しても、"
        "本文か認定番号が書き換えられています"),
    "final line end": undone_then(
        ("final-line-end",),
        "メールで変えられた所（最後に足された改行）を元に戻すと正式認定書です",
        "メールで変えられた所（最後に足された改行）を元に戻しても、本文か認定番号が書き換えられています"),
    # mutt's ISO-2022-JP ends in JIS X 0208 (no ESC ( B after the last character, as the sheet
    # has no final line end), and ripmime adds its line end there.
    "iso-2022-jp, final line end": undone_then(
        ("iso-2022-jp", "final-line-end"),
        "メールで変えられた所（文字コード ISO-2022-JP、最後に足された改行）を元に戻すと正式認定書です",
        "メールで変えられた所（文字コード ISO-2022-JP、最後に足された改行）を元に戻しても、"
        "本文か認定番号が書き換えられています"),
    "iso-2022-jp, lf, final line end": undone_then(
        ("iso-2022-jp", "lf", "final-line-end"),
        "メールで変えられた所（文字コード ISO-2022-JP、改行 LF、最後に足された改行）を元に戻すと"
        "正式認定書です",
        "メールで変えられた所（文字コード ISO-2022-JP、改行 LF、最後に足された改行）を元に戻しても、"
        "本文か認定番号が書き換えられています"),
}


# The fresh match through each client, each delivery and each saver. ripmime adds one LF after
# the last line and keeps the rest.
MAILED = {
    ("mutt", "sent", "munpack"): "as sealed",
    ("mutt", "sent", "ripmime"): "final line end",
    ("mutt", "delivered", "munpack"): "lf",
    ("mutt", "delivered", "ripmime"): "lf, final line end",
    ("mutt-ja", "sent", "munpack"): "iso-2022-jp",
    ("mutt-ja", "sent", "ripmime"): "iso-2022-jp, final line end",
    ("mutt-ja", "delivered", "munpack"): "iso-2022-jp, lf",
    ("mutt-ja", "delivered", "ripmime"): "iso-2022-jp, lf, final line end",
    ("neomutt", "sent", "munpack"): "as sealed",
    ("neomutt", "sent", "ripmime"): "final line end",
    ("neomutt", "delivered", "munpack"): "lf",
    ("neomutt", "delivered", "ripmime"): "lf, final line end",
    # Quoted-printable keeps the CR (=0D) whatever the delivery; munpack writes a decoded text
    # part with LF line ends.
    ("s-nail cp932", "sent", "munpack"): "lf",
    ("s-nail cp932", "sent", "ripmime"): "final line end",
    ("s-nail cp932", "delivered", "munpack"): "lf",
    ("s-nail cp932", "delivered", "ripmime"): "final line end",
    # s-nail told to send what it cannot convert as application/octet-stream (the way round
    # its refusal that its manual gives), and mpack: base64, the bytes as sealed.
    ("s-nail force-sendout", "sent", "munpack"): "as sealed",
    ("s-nail force-sendout", "sent", "ripmime"): "as sealed",
    ("s-nail force-sendout", "delivered", "munpack"): "as sealed",
    ("s-nail force-sendout", "delivered", "ripmime"): "as sealed",
    ("mpack", "sent", "munpack"): "as sealed",
    ("mpack", "sent", "ripmime"): "as sealed",
    ("mpack", "delivered", "munpack"): "as sealed",
    ("mpack", "delivered", "ripmime"): "as sealed",
}

# The committed mails of data/mail/: the client that sent each, and what each saver gives.
FIXTURES = {
    ("mutt-default.mbox", "mutt", "munpack"): ("lf", "lf.munpack.TXT"),
    ("mutt-default.mbox", "mutt", "ripmime"): ("lf, final line end",
                                               "lf-newline-added.ripmime.TXT"),
    ("mutt-ja.mbox", "mutt-ja", "munpack"): ("iso-2022-jp, lf", "iso2022jp-lf.munpack.TXT"),
    ("mutt-ja.mbox", "mutt-ja", "ripmime"): ("iso-2022-jp, lf, final line end", None),
    ("snail-cp932.mbox", "s-nail cp932", "munpack"): ("lf", None),
    ("snail-cp932.mbox", "s-nail cp932", "ripmime"): ("final line end", None),
    ("mpack.mbox", "mpack", "munpack"): ("as sealed", None),
    ("mpack.mbox", "mpack", "ripmime"): ("as sealed", None),
}


class Mail:
    """A private home with the clients' settings, a sendmail that writes to a file, the mails."""

    def __init__(self, root):
        self.root = root
        self.home = root / "home"
        self.home.mkdir(parents=True)
        self.capture = root / "sendmail"
        self.capture.write_text('#!/bin/sh\n# The mail handed over goes to $TORVO_MAIL_OUT.\n'
                                'exec cat > "$TORVO_MAIL_OUT"\n')
        self.capture.chmod(0o755)
        head = f'set sendmail="{self.capture}"\nset from="alice@torvo.test"\n'
        self.muttrc = self.home / "muttrc"
        self.muttrc.write_text(head)
        self.muttrc_ja = self.home / "muttrc-ja"
        self.muttrc_ja.write_text(head + 'set send_charset="iso-2022-jp:utf-8"\n'
                                  'set attach_charset="iso-2022-jp:euc-jp:shift_jis:utf-8"\n'
                                  'set assumed_charset="iso-2022-jp:euc-jp:shift_jis:utf-8"\n')
        (root / "tmp").mkdir()
        # The clients read Debian's own settings (/etc/Muttrc, /etc/s-nail.rc), the private
        # home's and nothing else of the machine's user.
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(self.home),
                    "LC_ALL": "C.UTF-8", "TZ": "UTC", "TMPDIR": str(root / "tmp")}
        self.count = 0

    def run(self, cmd, out=None, stdin_text=""):
        env = dict(self.env, TORVO_MAIL_OUT=str(out)) if out else self.env
        return subprocess.run([str(c) for c in cmd], input=stdin_text.encode(), env=env,
                              capture_output=True, check=False)

    def next_file(self, name):
        self.count += 1
        return self.root / f"{self.count:02d}-{name}.eml"

    def send(self, client, sheet, record):
        """The mails a client makes of the sheet and the record; fails when it sends nothing."""
        if client == "mpack":
            mails = []
            for path, subject in ((sheet, "sheet"), (record, "record")):
                out = self.next_file("mpack")
                self._sent(client, self.run(["mpack", "-s", subject, "-o", out, path]), out)
                mails.append(out)
            return mails
        out = self.next_file(client.replace(" ", "-"))
        if client in ("mutt", "neomutt", "mutt-ja"):
            program = "neomutt" if client == "neomutt" else "mutt"
            ja = client == "mutt-ja"
            done = self.run([program, "-F", self.muttrc_ja if ja else self.muttrc,
                             "-s", "結果" if ja else "sheet", "-a", sheet, record, "--",
                             "bob@torvo.test"], out, "結果です\n" if ja else "The sheet.\n")
        elif client == "s-nail cp932":
            done = self.snail(out, [f"{sheet}=cp932", record])
        else:
            done = self.snail(out, [sheet, record], ["-S", "mime-force-sendout"])
        self._sent(client, done, out)
        return [out]

    def snail(self, out, attachments, settings=()):
        cmd = ["s-nail", "-S", "nosave", "-S", f"DEAD={self.root / 'dead.letter'}",
               "-S", f"mta={self.capture}", "-S", "from=alice@torvo.test", *settings,
               "-s", "sheet"]
        for a in attachments:
            cmd += ["-a", a]
        return self.run(cmd + ["bob@torvo.test"], out, "The sheet.\n")

    @staticmethod
    def _sent(client, done, out):
        if done.returncode != 0 or not out.is_file():
            raise SystemExit(f"FAIL: {client} sent no mail (exit {done.returncode}): "
                             f"{done.stderr.decode(errors='replace')}")


def delivered(mail):
    """The mail as a Postfix delivery stores it: CR LF line ends become LF."""
    out = mail.with_suffix(".delivered")
    out.write_bytes(mail.read_bytes().replace(b"\r\n", b"\n"))
    return out


def save(saver, mails, folder):
    """Every attachment of the mails as the saver writes it: {file name: path}."""
    saved = {}
    for i, mail in enumerate(mails):
        d = folder / str(i)
        d.mkdir(parents=True)
        cmd = (["munpack", "-q", "-C", d, mail.resolve()] if saver == "munpack"
               else ["ripmime", "-i", mail, "-d", d])
        done = subprocess.run([str(c) for c in cmd], capture_output=True, check=False)
        if done.returncode != 0:
            raise SystemExit(f"FAIL: {saver} on {mail}: exit {done.returncode} "
                             f"{done.stderr.decode(errors='replace')}")
        for f in d.iterdir():
            saved[f.name] = f
    return saved


class Game:
    """torvo-cli and what it says."""

    def __init__(self, cli):
        self.cli = cli

    def run(self, *args):
        return subprocess.run([self.cli, *map(str, args)], capture_output=True,
                              encoding="utf-8", check=False)

    def check(self, sheet):
        done = self.run("check", "--json", sheet)
        j = json.loads(done.stdout)
        reading = Reading(j["genuine"], tuple(j["undone"]), tuple(j["faults"]), j["reason"])
        if done.returncode != (0 if reading.genuine else 1):
            raise AssertionError(f"check exit {done.returncode} for {reading}")
        if j["verdict"] != (GENUINE if reading.genuine else REFUSED):
            raise AssertionError(f"verdict {j['verdict']!r} for {reading}")
        return reading

    def verify(self, sheet, record):
        done = self.run("verify", "--json", sheet, record)
        return done.returncode, json.loads(done.stdout)

    def verify_proof(self, folder, sheet, record, proof):
        """verify --proof in a game folder: (exit code, the JSON, empty when none)."""
        done = self.run("--dir", folder, "verify", "--json", "--proof", proof, sheet, record)
        return done.returncode, json.loads(done.stdout) if done.stdout.strip() else {}

    def must(self, *args):
        done = self.run(*args)
        if done.returncode != 0:
            raise SystemExit(f"FAIL: torvo-cli {' '.join(map(str, args))}: {done.stderr}")
        return done

    def receive(self, record, folder):
        """The record received into a new game folder: (exit code, message, files kept)."""
        folder.mkdir()
        done = self.run("--dir", folder, "receive", record)
        kept = sorted(p for p in (folder / "records").rglob("*") if p.is_file())
        return done.returncode, done.stderr, kept


def play_match(game, folder, data):
    """A fresh seeded match: the sealed sheet and the record it wrote."""
    folder.mkdir()
    shutil.copy(data / "csv_spreadsheet.csv", folder / "roster.csv")
    shutil.copy(data / "mail" / "RIVAL.PFD", folder)
    for args in (("csv", "import", folder / "roster.csv"), ("--seed", "7", "match", "RIVAL.PFD")):
        done = game.run("--dir", folder, *args)
        if done.returncode != 0:
            raise SystemExit(f"FAIL: torvo-cli {' '.join(map(str, args))}: {done.stderr}")
    records = list((folder / "records").glob("*.TVR"))
    if len(records) != 1:
        raise SystemExit(f"FAIL: the match kept {len(records)} records")
    return folder / "PT_NEWS.TXT", records[0]


HP_LINE = "残りＨＰ：".encode("cp932")


def change_a_digit(sheet, out):
    """The sheet with the last full-width digit of its first 残りＨＰ line one higher (or lower,
    for ９): (line number, the line as sealed, the line changed), as text."""
    b = bytearray(sheet.read_bytes())
    at = b.index(HP_LINE) + len(HP_LINE)
    while b[at + 2] == 0x82 and 0x4F <= b[at + 3] <= 0x58:
        at += 2
    assert b[at] == 0x82 and 0x4F <= b[at + 1] <= 0x58, "no full-width digit after 残りＨＰ"
    start = b.rindex(b"\n", 0, at) + 1
    end = b.index(b"\r", at)
    before = b[start:end].decode("cp932")
    b[at + 1] += 1 if b[at + 1] < 0x58 else -1
    out.write_bytes(b)
    return b[:at].count(b"\n") + 1, before, b[start:end].decode("cp932")


class Test:
    """The checks of every saved pair; failures are gathered, each printed where it happens."""

    def __init__(self, game, root, changed_line):
        self.game, self.root = game, root
        self.line, self.sealed_line, self.changed_line = changed_line
        self.failures = []
        self.folders = itertools.count()

    def expect(self, ok, what):
        if not ok:
            self.failures.append(what)
            print(f"    FAIL: {what}")
        return ok

    def saved(self, label, sheet, expected, record=None, munpack_sheet=None):
        """One saved sheet (and record: the sent one and the saved one) against what it should
        read as. munpack_sheet: munpack's sheet of the same mail, beside ripmime's."""
        if not self.expect(sheet is not None, f"{label}: no sheet was saved"):
            return
        reading = self.game.check(sheet)
        verdict = "genuine" if reading.genuine else f"refused {list(reading.faults)}"
        print(f"  {label:<46} {verdict}: {reading.reason or '(nothing to undo)'}")
        self.expect(reading == expected, f"{label}: expected {expected}")
        if label.endswith("ripmime") and "final-line-end" in expected.undone and munpack_sheet:
            # ripmime's file is munpack's of the same mail (CR LF aside: munpack writes a decoded
            # quoted-printable part with LF) and one LF.
            self.expect(sheet.read_bytes().replace(b"\r\n", b"\n") ==
                        munpack_sheet.read_bytes().replace(b"\r\n", b"\n") + b"\n",
                        f"{label}: not munpack's sheet of the same mail and one LF")
        if record is None:
            return
        sent_record, saved_record = record
        if not self.expect(saved_record is not None, f"{label}: no record was saved"):
            return
        self.expect(saved_record.read_bytes() == sent_record.read_bytes(),
                    f"{label}: the record did not arrive byte for byte")
        self.verify(label, sheet, saved_record, reading, expected)
        folder = self.root / f"received{next(self.folders)}"
        code, said, kept = self.game.receive(saved_record, folder)
        self.expect(code == 0 and "ファイルを受け取りました" in said and len(kept) == 1
                    and kept[0].parent.name == "received"
                    and kept[0].read_bytes() == sent_record.read_bytes(),
                    f"{label}: receive exit {code}, {said!r}, kept {kept}")

    def verify(self, label, sheet, record, reading, expected):
        code, v = self.game.verify(sheet, record)
        if expected.genuine:
            self.expect(code == 0 and v["verdict"] == "verified",
                        f"{label}: verify says {v['verdict']} (exit {code})")
        elif "changed" in expected.faults:
            # It names the changed line, as the match wrote it and as the sheet has it.
            d = v.get("difference", {})
            self.expect(code == 1 and v["verdict"] == "differs" and d.get("line") == self.line
                        and d.get("match") == self.sealed_line
                        and d.get("sheet") == self.changed_line,
                        f"{label}: verify says {v['verdict']} {d} (exit {code})")
        else:
            self.expect(code == 1 and v["verdict"] != "verified",
                        f"{label}: verify says {v['verdict']} (exit {code})")
        # check and verify read the sheet alike.
        self.expect(v["sheet"] == {"genuine": reading.genuine, "undone": list(reading.undone),
                                   "faults": list(reading.faults), "reason": reading.reason,
                                   "verdict": GENUINE if reading.genuine else REFUSED},
                    f"{label}: verify reads the sheet otherwise than check: {v['sheet']}")


def fair_round(game, mail, root, data, test, clients):
    """A fair exchange between two game folders whose files go by mail: the challenge as an
    attachment with every client and saver, and the result's mail, its body the game's text with
    the proof and the next pledge, sent by the clients that send a body. The challenge saved
    comes in; the proof read from each mail, as the client handed it over, as Postfix delivered
    it and as each saver wrote its text part, verifies as fair; its next pledge can be
    challenged."""
    alpha, bravo = root / "alpha", root / "bravo"
    for folder, roster in ((alpha, "ALPHA_FDATA.DAT"), (bravo, "BRAVO_FDATA.DAT")):
        folder.mkdir(parents=True)
        shutil.copy(data / "fair" / roster, folder / "FDATA.DAT")
        game.must("--dir", folder, "party", "write")
    game.must("--dir", bravo, "fair", "pledge")
    game.must("--dir", alpha, "receive", bravo / "BRAVO.PFD", bravo / "BRAVO.PLG")
    game.must("--dir", alpha, "fair", "challenge", "BRAVO.PLG")
    challenge = sorted(alpha.glob("*.CHL"))[0]
    print("the fair challenge, client -> delivery -> saver:")
    for client in clients:
        mails = mail.send(client, challenge, alpha / "ALPHA.PFD")
        for leg, legs in (("sent", mails), ("delivered", [delivered(m) for m in mails])):
            for saver in ("munpack", "ripmime"):
                label = f"{client} -> {leg} -> {saver}"
                files = save(saver, legs, root / "saved" / label.replace(" ", ""))
                saved = files.get(challenge.name)
                if not test.expect(saved is not None, f"{label}: no challenge was saved"):
                    continue
                scratch = root / "scratch" / label.replace(" ", "")
                shutil.copytree(bravo, scratch)
                done = game.run("--dir", scratch, "receive", saved)
                print(f"  {label:<46} received: exit {done.returncode}")
                test.expect(done.returncode == 0, f"{label}: the challenge does not come in: "
                                                  f"{done.stderr}")

    game.must("--dir", bravo, "receive", alpha / "ALPHA.PFD", challenge)
    played = game.must("--dir", bravo, "--seed", "9", "match", "ALPHA.PFD")
    test.expect("fair match:" in played.stderr, f"the fair match was not fair: {played.stderr}")
    record = sorted((bravo / "records").glob("*.TVR"))[0]
    body = root / "body.txt"
    fake = root / "bin"
    fake.mkdir()
    (fake / "xdg-email").write_text(
        '#!/bin/sh\nwhile [ $# -gt 0 ]; do\n  [ "$1" = --body ] && printf "%s" "$2" > '
        f'"{body}"\n  shift\ndone\n')
    (fake / "xdg-email").chmod(0o755)
    done = subprocess.run([game.cli, "--dir", bravo, "mail", "record", record.name],
                          env=dict(os.environ, PATH=f"{fake}:{os.environ.get('PATH', '')}"),
                          capture_output=True, encoding="utf-8", check=False)
    if not test.expect(done.returncode == 0 and body.is_file(),
                       f"mail record: exit {done.returncode} {done.stderr}"):
        return
    text = body.read_text(encoding="utf-8")
    print("the fair result's mail (its body the game's text), client -> delivery -> saver:")
    for client in [c for c in clients if c in ("mutt", "mutt-ja", "neomutt")]:
        program = "neomutt" if client == "neomutt" else "mutt"
        out = mail.next_file(f"fair-{client}")
        ja = client == "mutt-ja"
        done = mail.run([program, "-F", mail.muttrc_ja if ja else mail.muttrc, "-s", "result",
                         "-a", record, "--", "bob@torvo.test"], out, text)
        if not test.expect(done.returncode == 0 and out.is_file(), f"{client} sent no result"):
            continue
        for leg, legs in (("sent", [out]), ("delivered", [delivered(out)])):
            texts = {f"{client} -> {leg}": legs[0]}
            for saver in ("munpack", "ripmime"):
                d = root / "saved-result" / f"{client}-{leg}-{saver}"
                d.mkdir(parents=True)
                cmd = (["munpack", "-q", "-t", "-C", d, legs[0].resolve()] if saver == "munpack"
                       else ["ripmime", "-i", legs[0], "-d", d])
                subprocess.run([str(c) for c in cmd], capture_output=True, check=False)
                parts = [f for f in d.iterdir() if f.suffix.upper() != ".TVR"
                         and b"TORVO-PROOF" in f.read_bytes()]
                if test.expect(parts, f"{client} -> {leg} -> {saver}: no text part with the proof"):
                    texts[f"{client} -> {leg} -> {saver}"] = parts[0]
            for label, path in texts.items():
                code, v = game.verify_proof(alpha, bravo / "PT_NEWS.TXT", record, path)
                fair = v.get("fair", {})
                print(f"  {label:<46} {fair.get('text', fair)}")
                test.expect(code == 0 and fair.get("fair") is True,
                            f"{label}: the proof does not verify: {fair} (exit {code})")
                scratch = root / "next" / label.replace(" ", "")
                shutil.copytree(alpha, scratch)
                test.expect(game.run("--dir", scratch, "fair", "challenge", path).returncode == 0,
                            f"{label}: the next pledge cannot be challenged")


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    cli, data = sys.argv[1], pathlib.Path(sys.argv[2])
    missing = [t for t in REQUIRED if shutil.which(t) is None]
    if missing:
        print(f"SKIP: not installed: {' '.join(missing)} (scripts/install-deps.sh installs them)")
        return SKIP
    clients = ["mutt", "mutt-ja", "neomutt", "s-nail cp932", "s-nail force-sendout", "mpack"]
    if shutil.which("neomutt") is None:
        print("neomutt is not installed: its rows are left out")
        clients.remove("neomutt")

    game = Game(cli)
    with tempfile.TemporaryDirectory(prefix="torvo-mail-") as tmp:
        root = pathlib.Path(tmp)
        mail = Mail(root / "mail")
        sheet, record = play_match(game, root / "game", data)
        outbox = root / "outbox"
        (outbox / "changed").mkdir(parents=True)
        shutil.copy(sheet, outbox / "PT_NEWS.TXT")
        shutil.copy(record, outbox / record.name)
        changed = outbox / "changed" / "PT_NEWS.TXT"
        test = Test(game, root, change_a_digit(sheet, changed))
        print(f"match {record.name}; the changed sheet's line {test.line}: {test.sealed_line} -> "
              f"{test.changed_line}")
        test.expect(game.check(outbox / "PT_NEWS.TXT") == OUTCOMES["as sealed"][0],
                    "the sheet as the match sealed it does not read genuine as it lies")
        test.expect(game.check(changed) == OUTCOMES["as sealed"][1],
                    "the changed sheet is not refused before it is mailed")

        # s-nail takes a text attachment to be in the terminal's charset (UTF-8) and converts it
        # to one of its sendcharsets (Debian's: utf-8, iso-8859-1); the sheet is no UTF-8.
        done = mail.snail(root / "snail-default.eml",
                          [outbox / "PT_NEWS.TXT", outbox / record.name])
        said = done.stderr.decode(errors="replace")
        if (root / "snail-default.eml").exists():
            print("SKIP s-nail default: this s-nail sent the sheet (its refusal is not seen)")
        else:
            test.expect(done.returncode != 0 and "Cannot find a usable character set" in said
                        and "message not sent" in said,
                        f"s-nail default: exit {done.returncode}, {said!r}")
            print(f"  {'s-nail default':<46} sends nothing: {said.splitlines()[0]}")

        sent = {}
        for client in clients:
            for which, path in (("sealed", outbox / "PT_NEWS.TXT"), ("changed", changed)):
                mails = mail.send(client, path, outbox / record.name)
                sent[client, which, "sent"] = mails
                sent[client, which, "delivered"] = [delivered(m) for m in mails]
        for which, index in (("sealed", 0), ("changed", 1)):
            print(f"the {'sheet' if which == 'sealed' else 'changed sheet'}, "
                  "client -> delivery -> saver:")
            sheets = {}
            for (client, leg, saver), outcome in MAILED.items():
                if client not in clients:
                    continue
                name = f"{client}-{leg}-{saver}".replace(" ", "-")
                files = save(saver, sent[client, which, leg], root / "saved" / which / name)
                sheets[client, leg, saver] = files.get("PT_NEWS.TXT")
                test.saved(f"{client} -> {leg} -> {saver}", files.get("PT_NEWS.TXT"),
                           OUTCOMES[outcome][index], (outbox / record.name, files.get(record.name)),
                           sheets.get((client, leg, "munpack")))

        print("the mails of data/mail/ (delivered by Postfix), mbox -> saver:")
        ours, sheets = {}, {}
        for (mbox, client, saver), (outcome, kept_copy) in FIXTURES.items():
            label = f"{mbox} -> {saver}"
            files = save(saver, [data / "mail" / mbox], root / "saved" / "fixture" / label)
            sheet = sheets[mbox, saver] = files.get("PT_NEWS.TXT")
            # mpack.mbox holds the sheet alone.
            record_pair = (None if mbox == "mpack.mbox"
                           else (data / "mail" / "MATCH.TVR", files.get("MATCH.TVR")))
            test.saved(label, sheet, OUTCOMES[outcome][0], record_pair,
                       sheets.get((mbox, "munpack")))
            if sheet is None:
                continue
            if kept_copy:
                test.expect(sheet.read_bytes() == (data / "mail" / kept_copy).read_bytes(),
                            f"{label}: not byte for byte the committed {kept_copy}")
            # The same match mailed here and delivered as Postfix does saves the same sheet.
            if client not in ours:
                ours[client] = [delivered(m) for m in mail.send(
                    client, data / "mail" / "PT_NEWS.TXT", data / "mail" / "MATCH.TVR")]
            again = save(saver, ours[client], root / "saved" / "again" / label).get("PT_NEWS.TXT")
            test.expect(again is not None and again.read_bytes() == sheet.read_bytes(),
                        f"{label}: {client} here, delivered, saves another sheet than this mail")

        fair_round(game, mail, root / "fair", data, test, clients)

    if test.failures:
        print(f"{len(test.failures)} failed:")
        for f in test.failures:
            print(f"  {f}")
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
