#!/usr/bin/env python3
"""Writes the measured-run fixtures of the laboratory's tests: synthetic runs
of springs of known k, m and b, with noise, an offset and the hand's start,
in the layouts of the files a class brings (a phone's CSV export and its
variants, a motion sensor's text, a data logger's, bare columns), and the
driven and heavily damped runs. Fixed seeds: the files are committed and
this script makes them again byte for byte. Usage: make_fixtures.py DIR"""
import math
import random
import re
import sys
from pathlib import Path


class Spring:
    """x(t) = A e^(-g tau) cos(w tau + phi), tau = t - release, held still
    at x = A cos(phi) before the release."""

    def __init__(self, k, m, b, amplitude, release):
        self.k, self.m, self.b = k, m, b
        self.g = b / (2 * m)
        self.w = math.sqrt(k / m - self.g ** 2)
        self.A = amplitude
        self.phi = math.atan2(-self.g, self.w)  # starts from rest
        self.release = release

    def x(self, t):
        tau = max(t - self.release, 0.0)
        return self.A * math.exp(-self.g * tau) * math.cos(self.w * tau + self.phi)

    def v(self, t):
        if t < self.release:
            return 0.0
        tau = t - self.release
        e = self.A * math.exp(-self.g * tau)
        th = self.w * tau + self.phi
        return e * (-self.g * math.cos(th) - self.w * math.sin(th))

    def a(self, t):
        if t < self.release:
            return 0.0
        return -(self.k * self.x(t) + self.b * self.v(t)) / self.m


def times(start, rate, seconds, rng, jitter=0.0):
    n = int(seconds * rate)
    return [start + i / rate + (rng.uniform(-jitter, jitter) if jitter else 0.0) for i in range(n)]


def comma(text):
    return text.replace(".", ",")


def phyphox(out, sep, decimal_comma, name, seed):
    rng = random.Random(seed)
    s = Spring(k=12.0, m=0.2, b=0.04, amplitude=0.05, release=1.0)
    lines = [sep.join(f'"{h}"' for h in (
        "Time (s)", "Acceleration x (m/s^2)", "Acceleration y (m/s^2)", "Acceleration z (m/s^2)",
        "Absolute acceleration (m/s^2)"))]
    for t in times(9.364549e-3, 50, 14, rng):
        ax = rng.gauss(0, 0.05) + 0.02
        ay = s.a(t) + rng.gauss(0, 0.05) + 0.12
        az = rng.gauss(0, 0.05) - 0.03
        # exponents as the phone writes them: "9.364549000E-3"
        cells = [re.sub(r"E([+-])0(\d)", r"E\1\2", f"{v:.9E}")
                 for v in (t, ax, ay, az, math.sqrt(ax * ax + ay * ay + az * az))]
        if decimal_comma:
            cells = [comma(c) for c in cells]
        lines.append(sep.join(cells))
    (out / name).write_text("\n".join(lines) + "\n", encoding="utf-8")


def vernier(out):
    rng = random.Random(2)
    s = Spring(k=25.0, m=0.5, b=0.15, amplitude=0.08, release=0.6)
    lines = ["Vernier Format 2", "Mola.cmbl 02/01/2027 10:15:07 .", "Dados mais recentes",
             "Time\tPosition\tVelocity", "t\tx\tv", "s\tm\tm/s"]
    for t in times(0.0, 30, 12, rng):
        x = 0.45 + s.x(t) + rng.gauss(0, 0.0008)
        v = s.v(t) + rng.gauss(0, 0.01)
        lines.append(f"{t:.6g}\t{x:.6f}\t{v:.5f}")
    lines += ["", "#", "# Comentário: sensor de movimento, mola pendurada no suporte", "#"]
    (out / "vernier.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")


def pasco(out):
    rng = random.Random(3)
    runs = [Spring(k=18.0, m=0.3, b=0.09, amplitude=0.04, release=0.5),
            Spring(k=18.0, m=0.3, b=0.30, amplitude=0.06, release=0.3)]
    lengths = [9.0, 12.0]
    rate = 20
    head = []
    for i, _ in enumerate(runs):
        head += [f"Tempo (s) Série #{i + 1}", f"Posição (m) Série #{i + 1}", f"Velocidade (m/s) Série #{i + 1}"]
    lines = [";".join(head)]
    n = int(max(lengths) * rate)
    for row in range(n):
        cells = []
        for s, length in zip(runs, lengths):
            t = row / rate
            if t >= length:
                cells += ["", "", ""]
                continue
            x = 0.2 + s.x(t) + rng.gauss(0, 0.0005)
            cells += [comma(f"{t:.2f}"), comma(f"{x:.5f}"), comma(f"{s.v(t) + rng.gauss(0, 0.01):.4f}")]
        lines.append(";".join(cells))
    (out / "pasco.csv").write_bytes("\ufeff".encode() + ("\n".join(lines) + "\n").encode("utf-8"))


def logger(out):
    rng = random.Random(4)
    s = Spring(k=40.0, m=1.0, b=0.5, amplitude=0.1, release=13.0)
    lines = ["Experimento da mola - laboratório 2", "Time (s)\tDistance (cm)\tDist Error (cm)"]
    for t in times(12.34, 25, 14, rng):
        d = 60.0 + 100 * s.x(t) + rng.gauss(0, 0.08)
        lines.append(f"{t:.3f}\t{d:.2f}\t0.05")
    (out / "logger.txt").write_bytes(("\r\n".join(lines) + "\r\n").encode("utf-8"))


def bare(out, sep, name, seed):
    rng = random.Random(seed)
    # a stopwatch and a ruler: a few points a period, in centimetres
    s = Spring(k=5.0, m=0.25, b=0.05, amplitude=8.0, release=0.0)
    lines = []
    for t in times(0.0, 10, 15, rng):
        lines.append(f"{t:.2f}{sep}{20 + s.x(t) + rng.gauss(0, 0.1):.2f}")
    (out / name).write_text("\n".join(lines) + "\n", encoding="utf-8")


def driven(out):
    """A driven spring from rest: beats of the free and the forced motion."""
    rng = random.Random(6)
    k, m, b = 12.0, 0.2, 0.02
    g = b / (2 * m)
    w0 = math.sqrt(k / m)
    wd = math.sqrt(w0 ** 2 - g ** 2)
    W = 0.8 * w0
    F = 0.5  # N
    amp = (F / m) / math.sqrt((w0 ** 2 - W ** 2) ** 2 + (2 * g * W) ** 2)
    delta = math.atan2(2 * g * W, w0 ** 2 - W ** 2)
    # x = amp cos(W t - delta) + e^(-g t)(C1 cos wd t + C2 sin wd t), x(0) = v(0) = 0
    c1 = -amp * math.cos(-delta)
    c2 = (-amp * W * math.sin(delta) + g * c1) / wd
    lines = ['"Time (s)","Position (m)"']
    for t in times(0.0, 50, 20, rng):
        x = amp * math.cos(W * t - delta) + math.exp(-g * t) * (c1 * math.cos(wd * t) + c2 * math.sin(wd * t))
        lines.append(f"{t:.9E},{x + rng.gauss(0, 0.0005):.9E}")
    (out / "driven.csv").write_text("\n".join(lines) + "\n", encoding="utf-8")


def heavy(out):
    rng = random.Random(7)
    s = Spring(k=12.0, m=0.2, b=0.9, amplitude=0.05, release=0.5)
    lines = ['"Time (s)","Position (m)"']
    for t in times(0.0, 50, 6, rng):
        lines.append(f"{t:.9E},{s.x(t) + rng.gauss(0, 0.001):.9E}")
    (out / "heavy.csv").write_text("\n".join(lines) + "\n", encoding="utf-8")


def glitches(out):
    """A position run with a duplicate time, empty cells, a blank row and
    three dropouts."""
    rng = random.Random(8)
    s = Spring(k=12.0, m=0.2, b=0.04, amplitude=0.05, release=0.0)
    lines = ['"Time (s)","Position (m)"']
    ts = times(0.0, 50, 10, rng)
    for i, t in enumerate(ts):
        x = s.x(t) + rng.gauss(0, 0.0003)
        if i in (100, 250, 400):
            x += 0.3  # the sensor lost the target
        lines.append(f"{t:.9E},{x:.9E}")
        if i == 150:
            lines.append(f"{t:.9E},{x:.9E}")  # the same instant twice
        if i == 200:
            lines.append("")
            lines.append(f"{t + 0.01:.9E},")
    (out / "glitches.csv").write_text("\n".join(lines) + "\n", encoding="utf-8")


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    phyphox(out, ",", False, "phyphox.csv", 1)
    phyphox(out, "\t", False, "phyphox_tab.txt", 11)
    phyphox(out, "\t", True, "phyphox_tab_virgula.txt", 12)
    phyphox(out, ";", True, "phyphox_ponto_e_virgula.csv", 13)
    vernier(out)
    pasco(out)
    logger(out)
    bare(out, "\t", "duas_colunas.txt", 5)
    bare(out, ";", "duas_colunas_pv.txt", 15)
    driven(out)
    heavy(out)
    glitches(out)


if __name__ == "__main__":
    main()
