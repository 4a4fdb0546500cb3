#!/usr/bin/env python3
"""Writes src/app/assets/sounds/notification.wav, the chime that comes with a notification.

Two soft bell-like notes (G5, then C6), each a sine with a quieter octave, a short attack and an
exponential decay; 0.5 s of 16-bit mono at 44.1 kHz, peaking at about -8 dBFS. Made here from
nothing but this script, so the sound is the project's own (see the LICENSE beside it).

    tools/make_notification_sound.py [output.wav]
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 44100
LENGTH_S = 0.5
PEAK = 0.4  # of full scale
NOTES = [  # (start s, frequency Hz, loudness)
    (0.0, 783.99, 1.0),
    (0.11, 1046.50, 0.85),
]
ATTACK_S = 0.006
DECAY_PER_S = 9.0


def sample(t: float) -> float:
    value = 0.0
    for start, frequency, loudness in NOTES:
        local = t - start
        if local < 0:
            continue
        envelope = min(1.0, local / ATTACK_S) * math.exp(-DECAY_PER_S * local)
        tone = math.sin(2 * math.pi * frequency * local) + 0.25 * math.sin(
            4 * math.pi * frequency * local)
        value += loudness * envelope * tone / 1.25
    return value


def main() -> None:
    default = Path(__file__).resolve().parent.parent / "src/app/assets/sounds/notification.wav"
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    count = int(RATE * LENGTH_S)
    values = [sample(i / RATE) for i in range(count)]
    # The last 20 ms fade to silence, so the file ends without a click.
    fade = int(RATE * 0.02)
    for i in range(fade):
        values[count - fade + i] *= 1 - i / fade
    top = max(abs(v) for v in values)
    frames = b"".join(struct.pack("<h", round(v / top * PEAK * 32767)) for v in values)
    with wave.open(str(out), "wb") as file:
        file.setnchannels(1)
        file.setsampwidth(2)
        file.setframerate(RATE)
        file.writeframes(frames)


if __name__ == "__main__":
    main()
