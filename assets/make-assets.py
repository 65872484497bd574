#!/usr/bin/env python3
"""Makes the files that ship beside Tallivox from the sources in src/:

  tallivox.ico   program icon, from src/program-icon.svg
  sales.ico      new-sale icon, from src/sales-icon.svg
  default.txt    licence text, from src/license.txt
  cha-ching.wav  cash-register sound, synthesised here
  default.brn    the shipped brand, written by the tallivox-brand tool from src/brand-values.txt
  hicolor/       the program icon for the desktop's menus, at the usual sizes, from src/program-icon.svg

The results are committed beside this script, so that building the program needs none of the tools used here
(rsvg-convert from librsvg2-bin, and a built tallivox-brand).

Usage: make-assets.py --brand-tool BUILD/bin/tallivox-brand
"""

import argparse
import math
import os
import random
import struct
import subprocess
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "src")
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def render_png(svg, size):
    return subprocess.run(
        ["rsvg-convert", "--width", str(size), "--height", str(size), "--format", "png", svg],
        check=True, stdout=subprocess.PIPE).stdout


def write_ico(svg, target):
    """An icon file with one PNG-compressed entry for each size: the format that Windows Vista and later, and
    Qt's icon reader, take at every size."""
    images = [(size, render_png(svg, size)) for size in ICON_SIZES]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    directory = b""
    for size, png in images:
        dimension = 0 if size >= 256 else size  # 0 stands for 256 in an icon directory
        directory += struct.pack("<BBBBHHII", dimension, dimension, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    with open(target, "wb") as out:
        out.write(header + directory + b"".join(png for _, png in images))


def write_hicolor(svg, folder):
    """The icon theme's layout: one PNG a size under hicolor/SIZExSIZE/apps, and the drawing itself as the scalable
    one, for an install to copy as it stands."""
    for size in ICON_SIZES:
        target = os.path.join(folder, "%dx%d" % (size, size), "apps")
        os.makedirs(target, exist_ok=True)
        with open(os.path.join(target, "tallivox.png"), "wb") as out:
            out.write(render_png(svg, size))
    target = os.path.join(folder, "scalable", "apps")
    os.makedirs(target, exist_ok=True)
    with open(svg, "rb") as source, open(os.path.join(target, "tallivox.svg"), "wb") as out:
        out.write(source.read())


def cash_register(rate=44100):
    """'Cha': the drawer's rattle, a few clipped noise clicks and a low thump. 'Ching': two strikes of a small
    bell, whose inharmonic partials decay at their own speeds."""
    rnd = random.Random(1997)
    length = int(rate * 1.25)
    samples = [0.0] * length

    def add(start, values):
        first = int(start * rate)
        for i, value in enumerate(values):
            if first + i < length:
                samples[first + i] += value

    for start, gain in ((0.000, 0.55), (0.028, 0.8), (0.052, 0.45), (0.085, 0.65), (0.110, 0.35)):
        n = int(rate * 0.018)
        previous = 0.0
        burst = []
        for i in range(n):
            white = rnd.uniform(-1.0, 1.0)
            previous = 0.55 * previous + 0.45 * white  # soften the hiss into a metallic click
            burst.append(gain * previous * math.exp(-i / (rate * 0.004)))
        add(start, burst)
    add(0.0, [0.5 * math.sin(2 * math.pi * 95 * i / rate) * math.exp(-i / (rate * 0.03))
              for i in range(int(rate * 0.15))])

    partials = ((1.0, 1.0, 0.45), (2.0, 0.45, 0.30), (2.76, 0.35, 0.22), (3.92, 0.22, 0.15), (5.4, 0.12, 0.09))
    for start, base, gain in ((0.14, 2093.0, 0.8), (0.30, 2637.0, 1.0)):
        n = length - int(start * rate)
        strike = []
        for i in range(n):
            t = i / rate
            attack = min(1.0, t / 0.002)
            value = sum(level * math.sin(2 * math.pi * base * ratio * t) * math.exp(-t / decay)
                        for ratio, level, decay in partials)
            strike.append(gain * attack * value)
        add(start, strike)

    peak = max(abs(s) for s in samples)
    scale = 0.89 * 32767 / peak  # about -1 dBFS
    tail = int(rate * 0.05)
    for i in range(tail):  # fade the last moment so the end does not click
        samples[length - tail + i] *= 1.0 - i / tail
    return rate, b"".join(struct.pack("<h", int(round(s * scale))) for s in samples)


def write_wav(target):
    rate, frames = cash_register()
    with wave.open(target, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(frames)


def write_license(target):
    with open(os.path.join(SRC, "license.txt"), encoding="utf-8") as source:
        lines = source.read().rstrip("\n").split("\n")
    with open(target, "wb") as out:
        out.write("\r\n".join(lines).encode("utf-8") + b"\r\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--brand-tool", required=True, help="the built tallivox-brand program")
    args = parser.parse_args()

    write_ico(os.path.join(SRC, "program-icon.svg"), os.path.join(HERE, "tallivox.ico"))
    write_ico(os.path.join(SRC, "sales-icon.svg"), os.path.join(HERE, "sales.ico"))
    write_hicolor(os.path.join(SRC, "program-icon.svg"), os.path.join(HERE, "hicolor"))
    write_license(os.path.join(HERE, "default.txt"))
    write_wav(os.path.join(HERE, "cha-ching.wav"))
    subprocess.run([args.brand_tool, "make", os.path.join(SRC, "brand-values.txt"), os.path.join(HERE, "default.brn"),
                    "--images", HERE, "--license", os.path.join(HERE, "default.txt")], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
