"""The music loop and the three effects: synthesised here, shaped by sox, encoded by lame.

Synthesis is plain Python on seeded generators, so every run writes the same samples.
"""

import array
import math
import operator
import pathlib
import random

import render

RATE = 44100
TABLE_SIZE = 4096

# Music: 60 beats per minute, 8 bars of 4 beats; four chords of two bars each.
BEAT = 1.0
LOOP_SECONDS = 32
CHORDS = [  # (bass note, pad notes, arpeggio notes) as MIDI numbers
    (45, [57, 64, 67, 72], [69, 72, 76, 79, 83, 79, 76, 72]),  # A minor 9
    (41, [53, 60, 64, 69], [65, 69, 72, 76, 79, 76, 72, 69]),  # F major 7
    (48, [55, 60, 64, 71], [67, 72, 76, 79, 83, 79, 76, 72]),  # C major 7
    (40, [52, 55, 59, 62], [64, 67, 71, 74, 78, 74, 71, 67]),  # E minor 7
]
BARS_PER_CHORD = 2

# Effects start at the first sample; levels leave headroom for the MP3 decoder's overshoot.
EFFECT_PEAK_DB = -2.0
MUSIC_PEAK_DB = -3.0
LAME = ["lame", "--quiet", "--noreplaygain", "-q", "2", "--resample", "44.1"]


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def table(harmonics, rolloff):
    """One period of a band-limited tone, peak 1."""
    values = [sum(math.sin(2 * math.pi * k * i / TABLE_SIZE) / k ** rolloff
                  for k in range(1, harmonics + 1)) for i in range(TABLE_SIZE)]
    peak = max(abs(v) for v in values)
    return [v / peak for v in values]


SINE = table(1, 1)
WARM = table(8, 1.4)
BUZZ = table(28, 1.0)


def oscillator(wave, freq, count, phase=0.0):
    step = freq * TABLE_SIZE / RATE
    return [wave[int(phase + i * step) % TABLE_SIZE] for i in range(count)]


def scaled(samples, envelope, gain=1.0):
    return [s * e * gain for s, e in zip(samples, envelope)]


def ramp_envelope(count, attack, release):
    """Raised-cosine attack and release (in samples) around a flat middle."""
    env = [1.0] * count
    for i in range(min(attack, count)):
        env[i] = 0.5 - 0.5 * math.cos(math.pi * i / attack)
    for i in range(min(release, count)):
        env[count - 1 - i] = min(env[count - 1 - i], 0.5 - 0.5 * math.cos(math.pi * i / release))
    return env


def decay_envelope(count, tau, attack=20):
    return [min(1.0, i / attack) * math.exp(-i / (tau * RATE)) for i in range(count)]


def add_circular(buffer, start, samples):
    """Mix samples into buffer from start on, wrapping past its end onto its beginning."""
    n = len(buffer)
    at = start % n
    while samples:
        part = samples[: n - at]
        end = at + len(part)
        buffer[at:end] = array.array("d", map(operator.add, buffer[at:end], part))
        samples = samples[len(part):]
        at = 0


# --- music -------------------------------------------------------------------------------------

def music_channels():
    """Left and right of one loop, exactly periodic: tails of the last notes wrap onto the start."""
    n = LOOP_SECONDS * RATE
    left, right = array.array("d", bytes(8 * n)), array.array("d", bytes(8 * n))
    rng = random.Random(7)
    chord_len = BARS_PER_CHORD * 4 * BEAT
    pad_count = int((chord_len + 3.0) * RATE)
    pad_env = ramp_envelope(pad_count, int(2.5 * RATE), int(3.5 * RATE))
    pluck_count = int(1.4 * RATE)
    pluck_env = decay_envelope(pluck_count, 0.32)
    bell_count = int(2.5 * RATE)
    bell_env = decay_envelope(bell_count, 0.7)
    bass_env = ramp_envelope(int((chord_len + 0.6) * RATE), int(0.25 * RATE), int(1.2 * RATE))
    for c, (bass, pad, arpeggio) in enumerate(CHORDS):
        start = int(c * chord_len * RATE)
        for note in pad:
            f = midi_hz(note)
            for channel, cents in ((left, 5), (right, -5)):
                tone = oscillator(WARM, f * 2 ** (cents / 1200), pad_count, rng.uniform(0, 4096))
                add_circular(channel, start, scaled(tone, pad_env, 0.055))
        low = scaled(oscillator(SINE, midi_hz(bass), len(bass_env)), bass_env, 0.16)
        add_circular(left, start, low)
        add_circular(right, start, low)
        for step in range(int(chord_len / (BEAT / 2))):
            note = arpeggio[step % len(arpeggio)]
            tone = oscillator(SINE, midi_hz(note), pluck_count)
            overtone = oscillator(SINE, 2 * midi_hz(note), pluck_count)
            pluck = scaled([a + 0.25 * b for a, b in zip(tone, overtone)], pluck_env, 0.07)
            pan = 0.3 if step % 2 else -0.3
            at = start + int(step * BEAT / 2 * RATE)
            add_circular(left, at, [s * (1 - pan) for s in pluck])
            add_circular(right, at, [s * (1 + pan) for s in pluck])
        # A soft bell on the second bar of each chord, on the chord's ninth.
        bell_hz = midi_hz(arpeggio[4] + 12)
        bell = [a + 0.3 * b for a, b in zip(oscillator(SINE, bell_hz, bell_count),
                                             oscillator(SINE, bell_hz * 2.76, bell_count))]
        at = start + int(4 * BEAT * RATE)
        add_circular(left, at, scaled(bell, bell_env, 0.035))
        add_circular(right, at, scaled(bell, bell_env, 0.045))
    return left, right


def write_f32(path, channels, repeat=1):
    """Raw interleaved floats at peak 0.5: sox clips float input beyond full scale."""
    frames = len(channels[0])
    peak = max(max(abs(s) for s in data) for data in channels) or 1.0
    out = array.array("f", bytes(4 * frames * len(channels)))
    for c, data in enumerate(channels):
        out[c :: len(channels)] = array.array("f", [s * 0.5 / peak for s in data])
    pathlib.Path(path).write_bytes(out.tobytes() * repeat)


def make_music(out_mp3, work):
    """Reverb over three copies of the loop; the middle copy is the steady, seamless loop."""
    n = LOOP_SECONDS * RATE
    raw, wav = work / "music.f32", work / "music.wav"
    write_f32(raw, music_channels(), repeat=3)
    render.run(["sox", "-R", "-D", "-t", "f32", "-r", str(RATE), "-c", "2", str(raw),
                "-b", "16", "-e", "signed-integer", str(wav),
                "highpass", "35", "reverb", "45", "60", "90", "80",
                "trim", f"{n}s", f"{n}s", "gain", "-n", str(MUSIC_PEAK_DB)])
    render.run([*LAME, "-b", "128", "-m", "j", str(wav), str(out_mp3)])
    return wav


# --- effects -----------------------------------------------------------------------------------

def click():
    """A crisp 45 ms tick: two high partials and a grain of noise, decaying fast."""
    count = int(0.045 * RATE)
    rng = random.Random(11)
    env = decay_envelope(count, 0.007, attack=8)
    tone = [0.7 * a + 0.3 * b for a, b in zip(oscillator(SINE, 2200, count),
                                              oscillator(SINE, 3400, count))]
    grain = [rng.uniform(-1, 1) * max(0.0, 1 - i / 130) for i in range(count)]
    return [(t + 0.5 * g) * e for t, g, e in zip(tone, grain, env)]


def zap():
    """A 0.2 s laser zap: a bright tone sweeping down from 2.4 kHz to 300 Hz."""
    count = int(0.2 * RATE)
    out, phase = [], 0.0
    for i in range(count):
        t = i / RATE
        f = 2400 * (300 / 2400) ** (t / 0.2)
        phase += 2 * math.pi * f / RATE
        wave = math.sin(phase) + 0.35 * math.sin(3 * phase) + 0.15 * math.sin(5 * phase)
        flutter = 0.75 + 0.25 * math.sin(2 * math.pi * 55 * t)
        env = min(1.0, i / 30) * (1 - i / count) ** 1.6
        out.append(wave * flutter * env)
    return out


def buzz():
    """A 0.3 s dull, beating buzz: two detuned low tones, pulsing."""
    count = int(0.3 * RATE)
    env = ramp_envelope(count, 60, int(0.06 * RATE))
    a, b = oscillator(BUZZ, 98, count), oscillator(BUZZ, 104, count, 1000)
    pulse = [0.7 + 0.3 * math.cos(2 * math.pi * 14 * i / RATE) for i in range(count)]
    return [(x + y) * p * e for x, y, p, e in zip(a, b, pulse, env)]


def shape_effect(samples, wav, work, effects):
    raw = work / (wav.stem + ".f32")
    write_f32(raw, [samples])
    render.run(["sox", "-R", "-D", "-t", "f32", "-r", str(RATE), "-c", "1", str(raw),
                "-b", "16", "-e", "signed-integer", str(wav), *effects,
                "gain", "-n", str(EFFECT_PEAK_DB)])


def make_effects(out_dir, work):
    """Click.mp3, Tap_Sound.mp3 and Wrong_tap.wav; returns the PCM sources of the MP3 files."""
    sources = {}
    for name, samples, effects in (("Click", click(), ["highpass", "300"]),
                                   ("Tap_Sound", zap(), ["highpass", "150"])):
        wav = work / f"{name}.wav"
        shape_effect(samples, wav, work, effects)
        render.run([*LAME, "-b", "128", "-m", "m", str(wav), str(out_dir / f"{name}.mp3")])
        sources[f"{name}.mp3"] = wav
    shape_effect(buzz(), out_dir / "Wrong_tap.wav", work, ["lowpass", "3500"])
    return sources
