#!/usr/bin/env python3
"""Writes the game's music files from their readable sources in tunes.py.

Python 3 standard library only. Usage:
    python3 tools/music/make_midi.py [OUT_DIR]      (default: assets/)

Each tune is a form of sections; a section has a chord progression (one bar per "|") and a
melody ("C5:2" = C5 for two eighths, "r:4" = a four-eighth rest). Bass, accompaniment and drums
are played from the chords in the styles a section asks for. Every track ends exactly at the
last bar line, so the piece loops without a seam.
"""
import os
import random
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tunes  # noqa: E402

PPQ = 480
EIGHTH = PPQ // 2
BAR = PPQ * 4
DRUM_CHANNEL = 9

NOTE_BASE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

QUALITIES = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
    "maj7": (0, 4, 7, 11), "6": (0, 4, 7, 9), "m6": (0, 3, 7, 9), "sus4": (0, 5, 7),
    "sus2": (0, 2, 7), "dim": (0, 3, 6), "aug": (0, 4, 8), "add9": (0, 4, 7, 14),
    "m9": (0, 3, 7, 10, 14), "9": (0, 4, 7, 10, 14), "m7b5": (0, 3, 6, 10), "5": (0, 7),
    "7sus4": (0, 5, 7, 10), "madd9": (0, 3, 7, 14), "dim7": (0, 3, 6, 9),
}

# General MIDI percussion keys.
KICK, SIDESTICK, SNARE, CLAP = 36, 37, 38, 39
HAT, PEDAL_HAT, OPEN_HAT = 42, 44, 46
LOW_TOM, MID_TOM, HIGH_TOM, FLOOR_TOM = 45, 47, 50, 41
CRASH, RIDE, RIDE_BELL, TAMBOURINE, COWBELL, SHAKER = 49, 51, 53, 54, 56, 70


def pitch_class(name):
    value = NOTE_BASE[name[0]]
    for accidental in name[1:]:
        value += 1 if accidental == "#" else -1
    return value % 12


def note_number(token):
    m = re.fullmatch(r"([A-G][#b]*)(-?\d)", token)
    if not m:
        raise ValueError("bad note " + token)
    return 12 * (int(m.group(2)) + 1) + pitch_class(m.group(1))


def parse_chord(symbol):
    m = re.fullmatch(r"([A-G][#b]?)([^/]*)(?:/([A-G][#b]?))?", symbol)
    if not m or m.group(2) not in QUALITIES:
        raise ValueError("bad chord " + symbol)
    root = pitch_class(m.group(1))
    bass = pitch_class(m.group(3)) if m.group(3) else root
    return {"root": root, "tones": [root + i for i in QUALITIES[m.group(2)]], "bass": bass}


def parse_chords(text):
    """'F | C/E | Dm:4 G:4' -> [(start, length, chord)] in ticks; bars of eight eighths."""
    out = []
    bar_start = 0
    for bar in [b.strip() for b in text.split("|")]:
        items = bar.split()
        lengths = []
        for item in items:
            lengths.append(float(item.split(":")[1]) * EIGHTH if ":" in item else None)
        free = [i for i, n in enumerate(lengths) if n is None]
        rest = BAR - sum(n for n in lengths if n is not None)
        for i in free:
            lengths[i] = rest / len(free)
        t = bar_start
        for item, length in zip(items, lengths):
            out.append((int(t), int(length), parse_chord(item.split(":")[0])))
            t += length
        if abs(t - bar_start - BAR) > 1:
            raise ValueError("chord bar does not fill the bar: " + bar)
        bar_start += BAR
    return out, bar_start


def parse_melody(text):
    """'C5:2 r:1 D5:1' -> [(start, length, note or None)]."""
    out = []
    t = 0
    for token in text.split():
        name, length = token.split(":")
        ticks = int(round(float(length) * EIGHTH))
        out.append((t, ticks, None if name == "r" else note_number(name)))
        t += ticks
    return out, t


class Song:
    def __init__(self, seed):
        self.events = {}  # channel -> list of (tick, order, bytes)
        self.rng = random.Random(seed)

    def add(self, channel, tick, data, order=1):
        self.events.setdefault(channel, []).append((int(tick), order, bytes(data)))

    def note(self, channel, start, length, key, velocity, swing=False):
        if swing:
            start, length = swung(start, length)
        velocity = max(1, min(127, int(velocity + self.rng.randint(-5, 5))))
        key = max(0, min(127, key))
        self.add(channel, start, (0x90 | channel, key, velocity), order=2)
        self.add(channel, start + max(1, length), (0x80 | channel, key, 0), order=0)


def swung(start, length):
    """Moves off-beat eighths to the last third of the beat (shuffle feel)."""
    def move(t):
        beat, inside = divmod(t, PPQ)
        if inside == EIGHTH:
            return beat * PPQ + PPQ * 2 // 3
        return t
    s, e = move(start), move(start + length)
    return s, max(1, e - s)


def voicing(chord, low=55, size=4):
    """Chord tones spread upward from the first tone at or above low."""
    tones = sorted(set(t % 12 for t in chord["tones"]))
    root_pc = chord["root"] % 12
    ordered = [t for t in tones if t >= root_pc] + [t for t in tones if t < root_pc]
    out = []
    base = low
    for pc in ordered * 3:
        n = base + ((pc - base) % 12)
        if out and n <= out[-1]:
            n += 12
        out.append(n)
        base = n
        if len(out) == size:
            break
    return out


def bass_note(pc, low=36):
    return low + ((pc - low) % 12)


# ---- parts --------------------------------------------------------------------------------

def play_bass(song, ch, chords, offset, style, vel, next_root):
    for i, (start, length, chord) in enumerate(chords):
        t0 = offset + start
        root = bass_note(chord["bass"])
        fifth = bass_note(chord["root"] + 7)
        if style == "pedal":
            song.note(ch, t0, length - 10, root, vel)
        elif style == "root4":
            for k in range(0, length, PPQ):
                song.note(ch, t0 + k, PPQ - 40, root, vel if k == 0 else vel - 10)
        elif style == "root8":
            for k in range(0, length, EIGHTH):
                song.note(ch, t0 + k, EIGHTH - 30, root, vel if k % PPQ == 0 else vel - 12)
        elif style == "octave8":
            for j, k in enumerate(range(0, length, EIGHTH)):
                song.note(ch, t0 + k, EIGHTH - 30, root + (12 if j % 2 else 0), vel - (8 if j % 2 else 0))
        elif style == "rootfifth":
            for j, k in enumerate(range(0, length, PPQ * 2)):
                song.note(ch, t0 + k, PPQ * 2 - 40, root if j % 2 == 0 else fifth, vel)
        elif style == "twobeat":
            for j, k in enumerate(range(0, length, PPQ)):
                if j % 2 == 0:
                    song.note(ch, t0 + k, PPQ - 60, root if (j // 2) % 2 == 0 else fifth - 12 if fifth - 12 >= 28 else fifth, vel)
        elif style == "walk":
            nxt = chords[i + 1][2]["bass"] if i + 1 < len(chords) else next_root
            beats = length // PPQ
            third = bass_note(chord["tones"][1])
            line = [root, third, fifth, None][:beats]
            if beats >= 4:
                target = bass_note(nxt)
                line[3] = target + (1 if song.rng.random() < 0.5 else -1)
            for k, n in enumerate(line):
                if n is None:
                    n = fifth
                song.note(ch, t0 + k * PPQ, PPQ - 30, n, vel - (0 if k == 0 else 8))
        elif style == "funk":
            pattern = [(0, 2, 0), (3, 1, 12), (6, 1, 0), (8, 2, 0), (11, 1, 12), (14, 2, 7)]
            for k in range(0, length, BAR // 2 if length < BAR else BAR):
                for s16, l16, up in pattern:
                    t = k + s16 * PPQ // 4
                    if t < length:
                        song.note(ch, t0 + t, l16 * PPQ // 4 - 20, root + up, vel - (10 if up else 0))
        elif style == "drive":
            for j, k in enumerate(range(0, length, EIGHTH)):
                n = root if j % 8 != 7 else root + 12
                song.note(ch, t0 + k, EIGHTH - 20, n, vel if j % 2 == 0 else vel - 6)
        elif style == "gallop":
            for k in range(0, length, PPQ):
                song.note(ch, t0 + k, EIGHTH - 20, root, vel)
                song.note(ch, t0 + k + EIGHTH, PPQ // 4 - 20, root, vel - 10)
                song.note(ch, t0 + k + EIGHTH + PPQ // 4, PPQ // 4 - 20, root, vel - 10)
        else:
            raise ValueError("bass style " + style)


def play_comp(song, ch, chords, offset, style, vel, low):
    for start, length, chord in chords:
        t0 = offset + start
        v = voicing(chord, low)
        if style == "pad":
            for n in v:
                song.note(ch, t0, length - 5, n, vel)
        elif style == "block":
            for k in range(0, length, PPQ):
                for n in v:
                    song.note(ch, t0 + k, PPQ - 60, n, vel if k % (2 * PPQ) == 0 else vel - 10)
        elif style in ("arp8", "arp16", "arpup16"):
            step = EIGHTH if style == "arp8" else PPQ // 4
            seq = v + [v[0] + 12] if style == "arpup16" else v + v[-2:0:-1]
            for j, k in enumerate(range(0, length, step)):
                song.note(ch, t0 + k, step * 2, seq[j % len(seq)], vel - (0 if k % PPQ == 0 else 8))
        elif style == "broken":
            r = bass_note(chord["bass"], 48)
            seq = [r, v[1], v[2], v[1] + 12 if len(v) > 2 else v[0] + 12, v[2], v[1]]
            for j, k in enumerate(range(0, length, EIGHTH)):
                song.note(ch, t0 + k, EIGHTH * 3, seq[j % len(seq)], vel - (0 if j % 4 == 0 else 10))
        elif style == "oompah":
            for k in range(PPQ, length, 2 * PPQ):
                for n in v:
                    song.note(ch, t0 + k, PPQ - 120, n, vel)
        elif style == "offbeat":
            for k in range(EIGHTH, length, PPQ):
                for n in v:
                    song.note(ch, t0 + k, EIGHTH - 60, n, vel)
        elif style == "stabs":
            for s16 in (0, 3, 6, 10, 12):
                for k in range(0, length, BAR):
                    t = k + s16 * PPQ // 4
                    if t < length:
                        for n in v:
                            song.note(ch, t0 + t, PPQ // 4 + 30, n, vel if s16 in (0, 6) else vel - 12)
        elif style == "power":
            r = bass_note(chord["bass"], 40)
            for j, k in enumerate(range(0, length, EIGHTH)):
                for n in (r, r + 7, r + 12):
                    song.note(ch, t0 + k, EIGHTH - 30, n, vel if j % 2 == 0 else vel - 14)
        elif style == "funk":
            hits = (2, 3, 6, 10, 11, 14)
            for k in range(0, length, BAR // 2 if length < BAR else BAR):
                for s16 in hits:
                    t = k + s16 * PPQ // 4
                    if t < length:
                        for n in v[1:]:
                            song.note(ch, t0 + t, PPQ // 4 - 30, n, vel - (0 if s16 in (2, 10) else 12))
        elif style == "strum":
            for k, d, accent in ((0, PPQ + EIGHTH, 0), (PPQ + EIGHTH, EIGHTH, 12), (2 * PPQ, PPQ, 4),
                                 (3 * PPQ, EIGHTH, 10), (3 * PPQ + EIGHTH, EIGHTH, 12)):
                if k < length:
                    for j, n in enumerate(v):
                        song.note(ch, t0 + k + j * 12, min(d, length - k) - 20, n, vel - accent)
        elif style == "timpani":
            r = bass_note(chord["bass"], low)
            for k in range(0, length, 2 * PPQ):
                song.note(ch, t0 + k, PPQ, r, vel if k == 0 else vel - 15)
        else:
            raise ValueError("comp style " + style)


def drum_bar(style, bar_in_section, last_bar, first_bar_of_form):
    """(offset in sixteenths, key, velocity) hits of one bar."""
    h = []
    if style == "none":
        return h
    if style == "rock":
        h += [(s, HAT, 80 if s % 4 == 0 else 62) for s in range(0, 16, 2)]
        h += [(0, KICK, 110), (8, KICK, 100), (10, KICK, 88), (4, SNARE, 105), (12, SNARE, 105)]
    elif style == "rock16":
        h += [(s, HAT, 78 if s % 4 == 0 else 55) for s in range(16)]
        h += [(0, KICK, 112), (6, KICK, 90), (8, KICK, 104), (11, KICK, 86), (4, SNARE, 108), (12, SNARE, 108)]
    elif style == "drive":
        h += [(s, HAT, 82 if s % 2 == 0 else 56) for s in range(16)]
        h += [(s, KICK, 108) for s in (0, 3, 6, 8, 11, 14)] + [(4, SNARE, 112), (12, SNARE, 112)]
    elif style == "four":
        h += [(s, KICK, 108) for s in (0, 4, 8, 12)] + [(4, CLAP, 90), (12, CLAP, 90)]
        h += [(s, OPEN_HAT if s % 4 == 2 else HAT, 72 if s % 4 == 2 else 50) for s in range(0, 16, 2)]
        h += [(s, TAMBOURINE, 45) for s in (2, 6, 10, 14)]
    elif style == "shuffle":
        # triplet positions are marked as negative: handled in play_drums (swung eighths)
        h += [(s, RIDE, 78 if s % 4 == 0 else 60) for s in range(0, 16, 2)]
        h += [(0, KICK, 100), (8, KICK, 92), (4, SNARE, 92), (12, SNARE, 92), (4, PEDAL_HAT, 50), (12, PEDAL_HAT, 50)]
    elif style == "jazz":
        h += [(0, RIDE, 80), (4, RIDE, 84), (10, RIDE, 62), (8, RIDE, 80), (12, RIDE, 84), (14, RIDE, 62)]
        h += [(4, PEDAL_HAT, 60), (12, PEDAL_HAT, 60), (0, KICK, 60), (8, KICK, 52)]
        if bar_in_section % 2 == 1:
            h += [(14, SIDESTICK, 55)]
    elif style == "ballad":
        h += [(s, HAT, 55 if s % 4 == 0 else 40) for s in range(0, 16, 2)]
        h += [(0, KICK, 80), (10, KICK, 60), (4, SIDESTICK, 70), (12, SIDESTICK, 70)]
    elif style == "light":
        h += [(s, SHAKER, 50 if s % 4 == 0 else 36) for s in range(0, 16, 2)]
        h += [(0, KICK, 78), (8, KICK, 70), (12, SIDESTICK, 62)]
    elif style == "march":
        h += [(0, KICK, 100), (8, KICK, 96), (4, SNARE, 100), (12, SNARE, 100)]
        h += [(s, SNARE, 50) for s in (2, 3, 10, 11, 14)] + [(s, HAT, 60) for s in range(0, 16, 4)]
    elif style == "toms":
        h += [(0, FLOOR_TOM, 100), (3, LOW_TOM, 70), (6, FLOOR_TOM, 86), (8, FLOOR_TOM, 96),
              (10, LOW_TOM, 66), (12, MID_TOM, 80), (14, LOW_TOM, 64)]
        h += [(s, SHAKER, 40) for s in range(2, 16, 4)]
    else:
        raise ValueError("drum style " + style)
    if first_bar_of_form or bar_in_section == 0:
        h = [x for x in h if x[1] not in (HAT, RIDE)] + [(0, CRASH, 100 if style not in ("ballad", "light", "jazz") else 70)]
    if last_bar and style not in ("light",):
        h = [x for x in h if x[0] < 8]
        fill = {"ballad": [(8, SIDESTICK, 60), (12, LOW_TOM, 60), (14, FLOOR_TOM, 64)],
                "jazz": [(8, SNARE, 55), (11, SNARE, 60), (14, SNARE, 70)],
                "toms": [(8, HIGH_TOM, 90), (10, MID_TOM, 90), (12, LOW_TOM, 94), (14, FLOOR_TOM, 100)],
                "shuffle": [(8, SNARE, 80), (12, SNARE, 88), (14, SNARE, 96)]}
        h += fill.get(style, [(8, SNARE, 96), (10, SNARE, 100), (12, HIGH_TOM, 104), (13, HIGH_TOM, 96),
                              (14, LOW_TOM, 108), (15, FLOOR_TOM, 112), (8, KICK, 100)])
    return h


def play_drums(song, bars, offset, style, vel_scale, first_section, swing):
    for b in range(bars):
        for s16, key, v in drum_bar(style, b, b == bars - 1, first_section and b == 0):
            t = offset + b * BAR + s16 * PPQ // 4
            if swing and s16 % 4 == 2:
                t = offset + b * BAR + (s16 // 4) * PPQ + PPQ * 2 // 3
            song.note(DRUM_CHANNEL, t, PPQ // 4, key, v * vel_scale)


# ---- whole tune -----------------------------------------------------------------------------

def build(tune, seed):
    song = Song(seed)
    channels = tune["channels"]
    t = 0
    total_bars = 0
    for item in tune["form"]:
        total_bars += len(tune["sections"][item["section"]]["chords"].split("|"))
    form = tune["form"]
    for index, item in enumerate(form):
        section = tune["sections"][item["section"]]
        chords, length = parse_chords(section["chords"])
        bars = length // BAR
        nxt = form[(index + 1) % len(form)]
        next_root = parse_chords(tune["sections"][nxt["section"]]["chords"])[0][0][2]["bass"]
        swing = tune.get("swing", False)
        scale = item.get("dynamics", 1.0)
        for part, style in item.get("parts", {}).items():
            ch = channels[part]["channel"]
            vel = channels[part].get("velocity", 90) * scale
            if part == "drums":
                play_drums(song, bars, t, style, scale, index == 0, swing)
            elif part.startswith("bass"):
                play_bass(song, ch, chords, t, style, vel, next_root)
            else:
                play_comp(song, ch, chords, t, style, vel, channels[part].get("low", 55))
        for part, melody_name in item.get("melody", {}).items():
            ch = channels[part]["channel"]
            shift = item.get("transpose", {}).get(part, 0)
            notes, mlen = parse_melody(section[melody_name])
            if mlen != length:
                raise ValueError("%s: melody %s is %d eighths, chords %d" %
                                 (tune["file"], melody_name, mlen // EIGHTH, length // EIGHTH))
            vel = channels[part].get("velocity", 96) * scale
            for start, ln, key in notes:
                if key is not None:
                    song.note(ch, t + start, ln - 20, key + shift, vel, swing)
        t += length
    return song, t


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def track_chunk(events, end):
    events = sorted(events, key=lambda e: (e[0], e[1]))
    data = bytearray()
    last = 0
    for tick, _, payload in events:
        tick = min(tick, end)
        data += vlq(tick - last) + payload
        last = tick
    data += vlq(end - last) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def write_midi(tune, path, seed):
    song, end = build(tune, seed)
    tempo = int(round(60_000_000 / tune["tempo"]))
    conductor = [(0, 0, b"\xff\x03" + vlq(len(tune["name"].encode())) + tune["name"].encode()),
                 (0, 0, b"\xff\x58\x04\x04\x02\x18\x08"),
                 (0, 0, b"\xff\x51\x03" + struct.pack(">I", tempo)[1:])]
    tracks = [track_chunk(conductor, end)]
    for part, setting in sorted(tune["channels"].items(), key=lambda kv: kv[1]["channel"]):
        ch = setting["channel"]
        volume = int(round(setting.get("volume", 100) * tune.get("master", 1.0)))
        setup = [(0, -3, bytes((0xB0 | ch, 7, volume))),
                 (0, -3, bytes((0xB0 | ch, 10, setting.get("pan", 64)))),
                 (0, -3, bytes((0xB0 | ch, 91, setting.get("reverb", 50)))),
                 (0, -3, bytes((0xB0 | ch, 93, setting.get("chorus", 0))))]
        if ch != DRUM_CHANNEL:
            setup.append((0, -2, bytes((0xC0 | ch, setting["program"]))))
        tracks.append(track_chunk(setup + song.events.pop(ch, []), end))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ)
    with open(path, "wb") as f:
        f.write(header + b"".join(tracks))
    return end / PPQ * 60.0 / tune["tempo"]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets")
    for i, tune in enumerate(tunes.TUNES):
        seconds = write_midi(tune, os.path.join(out_dir, tune["file"]), seed=1000 + i)
        print("%-13s %6.1f s  %s" % (tune["file"], seconds, tune["name"]))
    titles = [t["title"] for t in tunes.TUNES if "title" in t]
    with open(os.path.join(out_dir, "BGM_TITL.CFG"), "wb") as f:
        f.write("".join(t + "\r\n" for t in titles).encode("cp932"))


if __name__ == "__main__":
    main()
