"""The game's ten tunes, as readable source for make_midi.py.

Melodies: "NOTE:LENGTH" with the length in eighth notes ("C5:2" a quarter note on C5, "r:1" an
eighth rest); every bar holds eight eighths. Chords: one bar per "|", "Dm:4 G:4" splits a bar.
A form item plays one section with the accompaniment styles of its "parts" (see make_midi.py:
play_bass, play_comp, drum_bar) and its melody on the named channels.

General MIDI programs are counted from 0 (0 piano, 73 flute, 56 trumpet, ...); drums are on
channel 10 (index 9).
"""


def ch(channel, program=0, **kw):
    kw.update(channel=channel, program=program)
    return kw


DRUMS = ch(9, velocity=100, volume=100, reverb=40)

# ---------------------------------------------------------------------------------------------
# 1. A bright morning march-pop: setting out on a journey.
M1 = dict(
    file="TORVO_M1.MID", name="Morning Departure", title="旅立ちの朝", tempo=128,
    channels=dict(
        lead=ch(0, 73, velocity=100, volume=112, pan=60, reverb=60),    # flute
        lead2=ch(1, 56, velocity=96, volume=96, pan=70, reverb=60),     # trumpet
        comp=ch(2, 0, velocity=72, volume=88, pan=40, low=55),          # piano
        pad=ch(3, 48, velocity=62, volume=80, pan=90, low=53),          # strings
        bass=ch(4, 33, velocity=96, volume=104),                        # finger bass
        drums=DRUMS),
    sections=dict(
        A=dict(chords="F | C/E | Dm | Bb | F | C | Bb C | F",
               m="C5:2 F5:2 A5:3 G5:1  G5:2 E5:2 C5:4  D5:2 F5:2 A5:2 C6:2  Bb5:3 A5:1 G5:2 F5:2 "
                 "A5:2 C6:2 A5:2 F5:2  G5:3 E5:1 C5:4  D5:2 Bb5:2 A5:2 G5:2  F5:6 r:2"),
        B=dict(chords="Bb | C | Am | Dm | Gm | C | F/A Bb | C7",
               m="D6:3 C6:1 Bb5:2 A5:2  G5:3 A5:1 Bb5:2 C6:2  A5:2 E5:2 C6:3 A5:1  D6:6 r:2 "
                 "Bb5:2 D6:2 C6:2 Bb5:2  A5:2 G5:2 E5:2 C5:2  F5:2 A5:2 Bb5:2 D6:2  C6:4 Bb5:2 G5:2")),
    form=[
        dict(section="A", melody=dict(lead="m"), dynamics=0.9,
             parts=dict(bass="root8", comp="arp8", pad="pad", drums="rock")),
        dict(section="A", melody=dict(lead="m", lead2="m"), transpose=dict(lead2=-12),
             parts=dict(bass="root8", comp="block", pad="pad", drums="rock")),
        dict(section="B", melody=dict(lead="m"),
             parts=dict(bass="rootfifth", comp="arp8", pad="pad", drums="rock")),
        dict(section="B", melody=dict(lead2="m"), transpose=dict(lead2=-12),
             parts=dict(bass="root8", comp="block", pad="pad", drums="rock")),
        dict(section="A", melody=dict(lead="m", lead2="m"), transpose=dict(lead2=-12),
             parts=dict(bass="octave8", comp="arp8", pad="pad", drums="rock")),
    ])

# ---------------------------------------------------------------------------------------------
# 2. A jolly tavern shuffle: fiddle and accordion, two-beat bass.
M2 = dict(
    file="TORVO_M2.MID", name="Merry Night at the Tavern", title="酒場の陽気な夜", tempo=138,
    swing=True,
    channels=dict(
        lead=ch(0, 110, velocity=100, volume=108, pan=50, reverb=50),   # fiddle
        lead2=ch(1, 21, velocity=96, volume=100, pan=80, reverb=50),    # accordion
        comp=ch(2, 25, velocity=74, volume=90, pan=30, low=55),         # steel guitar
        pad=ch(3, 21, velocity=60, volume=70, pan=96, low=55),          # accordion chords
        bass=ch(4, 32, velocity=100, volume=108),                       # acoustic bass
        drums=DRUMS),
    sections=dict(
        A=dict(chords="G | G | C | G | G | Em | A7 | D7",
               m="D5:1 G5:1 B5:2 A5:1 G5:1 A5:2  B5:2 G5:2 D5:4  E5:1 G5:1 C6:2 B5:1 A5:1 G5:2 "
                 "B5:2 A5:2 G5:4  D5:1 G5:1 B5:2 D6:2 B5:2  E6:2 D6:1 B5:1 G5:4 "
                 "A5:1 C#6:1 E6:2 D6:1 C#6:1 A5:2  D6:2 C6:2 A5:2 F#5:2"),
        B=dict(chords="C | G | D | G | C | G/B | Am D7 | G:4 D7:4",
               m="E6:3 D6:1 C6:2 E6:2  D6:3 B5:1 G5:4  F#5:2 A5:2 D6:2 F#6:2  G6:4 D6:4 "
                 "E6:2 C6:2 G5:2 E5:2  D5:2 G5:2 B5:2 D6:2  C6:2 A5:2 F#5:2 A5:2  G5:4 r:2 A5:1 F#5:1")),
    form=[
        dict(section="A", melody=dict(lead="m"),
             parts=dict(bass="twobeat", comp="oompah", drums="shuffle")),
        dict(section="A", melody=dict(lead2="m"),
             parts=dict(bass="twobeat", comp="oompah", drums="shuffle")),
        dict(section="B", melody=dict(lead="m"),
             parts=dict(bass="twobeat", comp="strum", pad="offbeat", drums="shuffle")),
        dict(section="B", melody=dict(lead="m", lead2="m"), transpose=dict(lead2=-12),
             parts=dict(bass="twobeat", comp="strum", pad="offbeat", drums="shuffle")),
        dict(section="A", melody=dict(lead="m", lead2="m"), transpose=dict(lead2=-12),
             parts=dict(bass="twobeat", comp="oompah", drums="shuffle")),
    ])

# ---------------------------------------------------------------------------------------------
# 3. A calm lakeside: broken piano chords, flute, slow strings.
M3 = dict(
    file="TORVO_M3.MID", name="Quiet Lakeside", title="静かな湖畔", tempo=76,
    channels=dict(
        lead=ch(0, 73, velocity=92, volume=108, pan=70, reverb=80),     # flute
        lead2=ch(1, 71, velocity=90, volume=100, pan=56, reverb=80),    # clarinet
        comp=ch(2, 0, velocity=66, volume=96, pan=50, reverb=70),       # piano
        pad=ch(3, 49, velocity=56, volume=78, pan=80, low=57, reverb=90),  # slow strings
        bass=ch(4, 35, velocity=84, volume=98, reverb=50),              # fretless bass
        drums=ch(9, volume=80, reverb=60)),
    sections=dict(
        A=dict(chords="Dmaj7 | Gmaj7 | Bm7 | Gmaj7 A | Dmaj7 | Em7 | Gmaj7 | A7sus4 A7",
               m="F#5:3 E5:1 D5:2 A5:2  B5:4 A5:2 F#5:2  D5:3 E5:1 F#5:2 A5:2  G5:4 E5:4 "
                 "F#5:3 A5:1 D6:2 C#6:2  B5:4 G5:2 E5:2  F#5:2 G5:2 A5:2 B5:2  A5:4 E5:2 C#5:2"),
        B=dict(chords="Bm | F#m | G | D/F# | Em7 | F#m7 | G | A",
               m="D6:4 C#6:2 B5:2  A5:4 F#5:4  G5:2 A5:2 B5:2 D6:2  A5:6 r:2 "
                 "G5:2 F#5:2 E5:2 D5:2  C#5:2 E5:2 A5:4  B5:3 A5:1 G5:2 F#5:2  E5:6 r:2")),
    form=[
        dict(section="A", melody=dict(lead="m"), dynamics=0.9,
             parts=dict(bass="pedal", comp="broken", pad="pad")),
        dict(section="A", melody=dict(lead2="m"), transpose=dict(lead2=-12),
             parts=dict(bass="rootfifth", comp="broken", pad="pad", drums="light")),
        dict(section="B", melody=dict(lead="m"),
             parts=dict(bass="rootfifth", comp="broken", pad="pad", drums="light")),
        dict(section="A", melody=dict(lead="m"), dynamics=0.9,
             parts=dict(bass="rootfifth", comp="broken", pad="pad", drums="light")),
    ])

# ---------------------------------------------------------------------------------------------
# 4. A wistful hill in the wind: ocarina and pan flute over harp, A minor.
M4 = dict(
    file="TORVO_M4.MID", name="Hill in the Wind", title="風の吹く丘", tempo=96,
    channels=dict(
        lead=ch(0, 79, velocity=100, volume=110, pan=60, reverb=80),    # ocarina
        lead2=ch(1, 75, velocity=96, volume=104, pan=72, reverb=80),    # pan flute
        comp=ch(2, 46, velocity=78, volume=98, pan=40, low=52, reverb=70),  # harp
        pad=ch(3, 48, velocity=56, volume=76, pan=90, low=57, reverb=80),   # strings
        bass=ch(4, 32, velocity=90, volume=100),                        # acoustic bass
        drums=ch(9, volume=86, reverb=50)),
    sections=dict(
        A=dict(chords="Am | F | C | G | Am | F | Dm7 | E7",
               m="E5:3 A5:1 B5:2 C6:2  A5:4 F5:2 E5:2  G5:3 E5:1 C5:2 D5:2  D5:4 B4:2 G4:2 "
                 "E5:3 A5:1 B5:2 C6:2  D6:4 C6:2 A5:2  F5:2 A5:2 C6:2 D6:2  B5:4 G#5:4"),
        B=dict(chords="F | G | Em | Am | Dm | G | C F | E7",
               m="C6:3 D6:1 E6:2 C6:2  B5:3 C6:1 D6:2 B5:2  G5:3 A5:1 B5:2 G5:2  A5:6 E5:2 "
                 "F5:2 A5:2 D6:3 C6:1  B5:2 D6:2 G5:4  E5:2 G5:2 A5:2 C6:2  B5:4 G#5:2 E5:2")),
    form=[
        dict(section="A", melody=dict(lead="m"), dynamics=0.9,
             parts=dict(bass="rootfifth", comp="arp8", pad="pad")),
        dict(section="A", melody=dict(lead2="m"),
             parts=dict(bass="rootfifth", comp="arp8", pad="pad", drums="ballad")),
        dict(section="B", melody=dict(lead="m"),
             parts=dict(bass="root4", comp="arp8", pad="pad", drums="ballad")),
        dict(section="B", melody=dict(lead="m", lead2="m"), transpose=dict(lead2=-12),
             parts=dict(bass="root4", comp="arp8", pad="pad", drums="ballad")),
        dict(section="A", melody=dict(lead="m"), dynamics=0.9,
             parts=dict(bass="rootfifth", comp="arp8", pad="pad", drums="ballad")),
    ])

# ---------------------------------------------------------------------------------------------
# 5. Dusk in the city: swing, alto sax and vibraphone, walking bass.
M5 = dict(
    file="TORVO_M5.MID", name="City at Dusk", title="都会の夕暮れ", tempo=112, swing=True,
    channels=dict(
        lead=ch(0, 65, velocity=96, volume=106, pan=56, reverb=60),     # alto sax
        lead2=ch(1, 11, velocity=96, volume=100, pan=76, reverb=70),    # vibraphone
        comp=ch(2, 4, velocity=62, volume=92, pan=40, low=53, reverb=60),  # electric piano
        bass=ch(4, 32, velocity=96, volume=108),                        # acoustic bass
        drums=ch(9, volume=92, reverb=50)),
    sections=dict(
        A=dict(chords="Gm7 | C7 | Fmaj7 | Dm7 | Gm7 | C7 | Am7 D7 | Gm7 C7",
               m="D5:1 F5:1 A5:1 C6:1 Bb5:2 A5:2  G5:3 E5:1 C5:2 Bb4:2  A4:2 C5:2 E5:2 F5:2  A5:6 r:2 "
                 "Bb5:1 A5:1 G5:1 F5:1 D5:2 F5:2  E5:3 G5:1 Bb5:2 D6:2  C6:2 A5:2 F#5:2 A5:2 "
                 "G5:4 r:1 C5:1 D5:1 E5:1"),
        B=dict(chords="Bbmaj7 | Bbm6 | Am7 | D7 | Gm7 | C7 | Fmaj7 | Gm7 C7",
               m="F5:2 A5:2 D6:3 C6:1  Db6:2 Bb5:2 G5:2 F5:2  E5:3 G5:1 C6:4  C6:1 B5:1 A5:1 F#5:1 D5:4 "
                 "Bb4:1 D5:1 F5:1 A5:1 G5:4  E5:2 G5:2 Bb5:2 E6:2  C6:2 A5:4 r:2 "
                 "r:2 A5:1 Bb5:1 B5:1 C6:1 D5:1 E5:1")),
    form=[
        dict(section="A", melody=dict(lead="m"), parts=dict(bass="walk", comp="offbeat", drums="jazz")),
        dict(section="A", melody=dict(lead2="m"), parts=dict(bass="walk", comp="offbeat", drums="jazz")),
        dict(section="B", melody=dict(lead="m"), parts=dict(bass="walk", comp="block", drums="jazz")),
        dict(section="B", melody=dict(lead2="m"), parts=dict(bass="walk", comp="offbeat", drums="jazz")),
        dict(section="A", melody=dict(lead="m", lead2="m"), transpose=dict(lead2=12),
             parts=dict(bass="walk", comp="offbeat", drums="jazz")),
    ])

# ---------------------------------------------------------------------------------------------
# 6. A dark labyrinth: oboe and choir, E phrygian, toms and a low pedal.
M6 = dict(
    file="TORVO_M6.MID", name="Labyrinth of Darkness", title="闇の迷宮", tempo=92,
    channels=dict(
        lead=ch(0, 68, velocity=96, volume=106, pan=60, reverb=90),     # oboe
        lead2=ch(1, 52, velocity=90, volume=100, pan=70, reverb=100),   # choir
        comp=ch(2, 12, velocity=74, volume=92, pan=36, low=52, reverb=80),  # marimba
        pad=ch(3, 49, velocity=60, volume=84, pan=90, low=45, reverb=100),  # slow strings, low
        bass=ch(4, 43, velocity=90, volume=104, reverb=70),             # contrabass
        drums=ch(9, volume=94, reverb=80)),
    sections=dict(
        A=dict(chords="Em | F | Em | Dm | Em | F | G F | Em",
               m="E5:3 F5:1 G5:2 B5:2  A5:4 G5:2 F5:2  E5:2 G5:2 B5:3 C6:1  A5:6 r:2 "
                 "B5:3 C6:1 B5:2 G5:2  A5:3 G5:1 F5:2 E5:2  D5:2 G5:2 F5:2 A5:2  E5:6 r:2"),
        B=dict(chords="Am | Em | F | B7 | Am | Em | C | B7",
               m="C6:2 B5:2 A5:2 E5:2  G5:4 F#5:2 E5:2  F5:2 A5:2 C6:2 A5:2  B5:4 D#5:4 "
                 "E5:2 A5:2 C6:2 E6:2  D6:2 B5:2 G5:4  E5:2 G5:2 C6:2 B5:2  B5:4 A5:2 F#5:2")),
    form=[
        dict(section="A", melody=dict(lead="m"), dynamics=0.9,
             parts=dict(bass="pedal", comp="arp8", pad="pad", drums="toms")),
        dict(section="A", melody=dict(lead2="m"), transpose=dict(lead2=-12),
             parts=dict(bass="pedal", comp="arp8", pad="pad", drums="toms")),
        dict(section="B", melody=dict(lead="m", lead2="m"), transpose=dict(lead2=-12),
             parts=dict(bass="root4", comp="arp8", pad="pad", drums="toms")),
        dict(section="A", melody=dict(lead="m"),
             parts=dict(bass="pedal", comp="arp8", pad="pad", drums="toms")),
    ])

# ---------------------------------------------------------------------------------------------
# 7. A triumphant return: brass march in B flat.
M7 = dict(
    file="TORVO_M7.MID", name="Triumphant Return", title="栄光の凱旋", tempo=112,
    channels=dict(
        lead=ch(0, 61, velocity=100, volume=106, pan=60, reverb=70),    # brass section
        lead2=ch(1, 60, velocity=96, volume=104, pan=76, reverb=70),    # french horn
        comp=ch(2, 48, velocity=70, volume=90, pan=36, low=55, reverb=70),  # strings
        pad=ch(3, 47, velocity=90, volume=84, pan=64, low=41),          # timpani on chord roots
        bass=ch(4, 58, velocity=92, volume=98),                         # tuba
        drums=DRUMS),
    sections=dict(
        A=dict(chords="Bb | F/A | Gm | Eb | Bb/F | F | Eb F | Bb",
               m="F4:2 Bb4:2 D5:3 C5:1  C5:2 A4:2 F4:4  G4:2 Bb4:2 D5:2 G5:2  G5:3 F5:1 Eb5:2 Bb4:2 "
                 "D5:2 F5:2 Bb5:3 A5:1  A5:2 G5:2 F5:2 C5:2  Eb5:2 G5:2 F5:2 A5:2  Bb5:6 r:2"),
        B=dict(chords="Eb | Bb | Cm | F | Gm | Eb | C7 | F7",
               m="G5:3 F5:1 Eb5:2 G5:2  F5:4 D5:4  Eb5:2 G5:2 C5:2 Eb5:2  F5:6 r:2 "
                 "D5:2 G5:2 Bb5:2 D6:2  C6:3 Bb5:1 G5:2 Eb5:2  E5:2 G5:2 Bb5:2 C6:2  A5:4 F5:2 Eb5:2")),
    form=[
        dict(section="A", melody=dict(lead="m"),
             parts=dict(bass="twobeat", comp="block", drums="march")),
        dict(section="A", melody=dict(lead="m", lead2="m"), transpose=dict(lead2=-12),
             parts=dict(bass="twobeat", comp="arp8", pad="timpani", drums="march")),
        dict(section="B", melody=dict(lead2="m"),
             parts=dict(bass="twobeat", comp="arp8", drums="march")),
        dict(section="B", melody=dict(lead="m"),
             parts=dict(bass="twobeat", comp="block", pad="timpani", drums="march")),
        dict(section="A", melody=dict(lead="m", lead2="m"), transpose=dict(lead2=-12),
             parts=dict(bass="twobeat", comp="arp8", pad="timpani", drums="march")),
    ])

# ---------------------------------------------------------------------------------------------
# 8. A gale of rock: overdriven guitar lead, power chords, sixteenth hi-hats.
M8 = dict(
    file="TORVO_M8.MID", name="Gale Rock", title="疾風のロック", tempo=152,
    channels=dict(
        lead=ch(0, 29, velocity=100, volume=100, pan=56, reverb=40),    # overdriven guitar
        lead2=ch(1, 80, velocity=92, volume=84, pan=76, reverb=40),     # square lead
        comp=ch(2, 30, velocity=88, volume=84, pan=30, reverb=30),      # distortion guitar
        pad=ch(3, 18, velocity=56, volume=70, pan=96, low=55),          # rock organ
        bass=ch(4, 34, velocity=100, volume=108),                       # pick bass
        drums=DRUMS),
    sections=dict(
        A=dict(chords="Em | C | D | Em | Em | C | D | B",
               m="E5:1 G5:1 A5:1 B5:3 A5:1 G5:1  E5:2 G5:2 C6:2 B5:2  A5:3 F#5:1 D5:2 F#5:2  E5:6 r:2 "
                 "B5:1 B5:1 D6:2 B5:1 A5:1 G5:2  C6:3 B5:1 A5:2 G5:2  F#5:2 A5:2 D6:2 C6:2  B5:4 D#5:2 F#5:2"),
        B=dict(chords="C | D | Bm | Em | C | D | Em D | B",
               m="G5:2 C6:2 E6:3 D6:1  D6:2 A5:2 F#5:4  B5:2 D6:2 F#6:2 D6:2  E6:6 r:2 "
                 "E6:2 D6:2 C6:2 G5:2  A5:2 D6:2 F#6:2 A6:2  G6:4 F#6:4  F#6:4 D#6:2 B5:2")),
    form=[
        dict(section="A", melody=dict(lead="m"), transpose=dict(lead=-12),
             parts=dict(bass="root8", comp="power", drums="rock16")),
        dict(section="A", melody=dict(lead2="m"),
             parts=dict(bass="root8", comp="power", pad="pad", drums="rock16")),
        dict(section="B", melody=dict(lead="m"), transpose=dict(lead=-12),
             parts=dict(bass="octave8", comp="power", pad="pad", drums="rock16")),
        dict(section="B", melody=dict(lead="m", lead2="m"), transpose=dict(lead=-12),
             parts=dict(bass="octave8", comp="power", pad="pad", drums="rock16")),
        dict(section="A", melody=dict(lead="m"), transpose=dict(lead=-12),
             parts=dict(bass="root8", comp="power", pad="pad", drums="rock16")),
    ])

# ---------------------------------------------------------------------------------------------
# Arena: driving and tense. D minor, string ostinato, brass stabs, driving synth bass.
F1 = dict(
    file="TORVO_F1.MID", name="Arena", tempo=160, master=0.75,
    channels=dict(
        lead=ch(0, 81, velocity=92, volume=88, pan=60, reverb=40),      # saw lead
        lead2=ch(1, 62, velocity=96, volume=96, pan=72, reverb=50),     # synth brass
        comp=ch(2, 48, velocity=72, volume=86, pan=36, low=50, reverb=50),  # strings ostinato
        comp2=ch(5, 61, velocity=92, volume=90, pan=90, low=55, reverb=50),  # brass stabs
        bass=ch(4, 38, velocity=100, volume=106),                       # synth bass
        drums=DRUMS),
    sections=dict(
        A=dict(chords="Dm | Bb | C | A7 | Dm | Bb | Gm A | A7",
               m="D5:3 E5:1 F5:2 A5:2  Bb5:3 A5:1 F5:2 D5:2  E5:3 F5:1 G5:2 C6:2  C#6:4 A5:2 E5:2 "
                 "D6:3 C6:1 A5:2 F5:2  G5:3 F5:1 D5:2 Bb4:2  G4:2 Bb4:2 C#5:2 E5:2  A5:6 r:2"),
        B=dict(chords="Gm | Dm | Bb | A | Gm | Dm | Eb | A7",
               m="Bb5:2 A5:2 G5:2 D5:2  F5:3 E5:1 D5:4  D6:2 C6:2 Bb5:2 F5:2  C#6:6 r:2 "
                 "G5:1 A5:1 Bb5:2 D6:2 G6:2  F6:3 E6:1 D6:2 A5:2  G5:2 Bb5:2 Eb6:2 D6:2  C#6:2 E6:2 A5:4"),
        C=dict(chords="Dm | Dm | Bb | Bb | Gm | Gm | A | A7")),
    form=[
        dict(section="A", melody=dict(lead="m"),
             parts=dict(bass="drive", comp="arpup16", comp2="stabs", drums="drive")),
        dict(section="A", melody=dict(lead2="m"), transpose=dict(lead2=-12),
             parts=dict(bass="drive", comp="arpup16", comp2="stabs", drums="drive")),
        dict(section="B", melody=dict(lead="m"),
             parts=dict(bass="gallop", comp="arpup16", comp2="stabs", drums="drive")),
        dict(section="C", parts=dict(bass="drive", comp="arpup16", comp2="stabs", drums="toms")),
        dict(section="B", melody=dict(lead="m", lead2="m"), transpose=dict(lead2=-12),
             parts=dict(bass="gallop", comp="arpup16", comp2="stabs", drums="drive")),
        dict(section="A", melody=dict(lead="m"),
             parts=dict(bass="drive", comp="arpup16", comp2="stabs", drums="drive")),
    ])

# ---------------------------------------------------------------------------------------------
# Training ground: steady and upbeat. G major funk, brass hooks, slap bass, four on the floor.
F2 = dict(
    file="TORVO_F2.MID", name="Training Ground", tempo=116,
    channels=dict(
        lead=ch(0, 61, velocity=98, volume=100, pan=60, reverb=50),     # brass section
        lead2=ch(1, 73, velocity=96, volume=100, pan=76, reverb=60),    # flute
        comp=ch(2, 27, velocity=84, volume=90, pan=30, low=57),         # clean guitar
        pad=ch(3, 4, velocity=58, volume=80, pan=96, low=53),           # electric piano
        bass=ch(4, 36, velocity=100, volume=104),                       # slap bass
        drums=DRUMS),
    sections=dict(
        A=dict(chords="G | C/G | Am7 | D7 | G | C | Am7 D7 | G",
               m="G5:1 r:1 G5:1 A5:1 B5:2 D6:2  C6:1 B5:1 A5:1 G5:1 E5:4  A5:1 r:1 A5:1 B5:1 C6:2 E6:2 "
                 "D6:3 C6:1 A5:2 F#5:2  G5:1 r:1 G5:1 A5:1 B5:2 G5:2  E6:2 D6:2 C6:2 E5:2 "
                 "A5:2 C6:2 F#5:2 A5:2  G5:4 r:4"),
        B=dict(chords="Em | C | G | D | Em | C | Am7 | D7",
               m="B5:2 G5:1 B5:1 E6:4  D6:2 C6:2 G5:4  B5:1 A5:1 G5:1 A5:1 B5:2 D6:2  A5:4 F#5:4 "
                 "E6:2 D6:1 B5:1 G5:2 B5:2  C6:3 D6:1 E6:4  C6:2 B5:2 A5:2 G5:2  F#5:2 A5:2 C6:2 D6:2")),
    form=[
        dict(section="A", melody=dict(lead="m"), transpose=dict(lead=-12),
             parts=dict(bass="funk", comp="funk", pad="pad", drums="four")),
        dict(section="A", melody=dict(lead2="m"),
             parts=dict(bass="funk", comp="funk", pad="pad", drums="four")),
        dict(section="B", melody=dict(lead="m"), transpose=dict(lead=-12),
             parts=dict(bass="funk", comp="funk", pad="pad", drums="four")),
        dict(section="B", melody=dict(lead2="m", lead="m"), transpose=dict(lead=-12),
             parts=dict(bass="funk", comp="funk", pad="pad", drums="four")),
        dict(section="A", melody=dict(lead="m"), transpose=dict(lead=-12),
             parts=dict(bass="funk", comp="funk", pad="pad", drums="four")),
    ])

TUNES = [M1, M2, M3, M4, M5, M6, M7, M8, F1, F2]
