#!/usr/bin/env python3
"""Writes the key scripts of the frame corpus, one file a program.

Each program that has a corpus has a descriptor FOLDER/corpus/NAME.viewer in
its viewer's folder (what its scripts need to know of it); its scripts go
beside it, FOLDER/corpus/NAME.scripts, and the hashes of their pages beside
those. The scripts are kept in the repository, so that what the corpus types
never drifts; run this again only to change them or for a new program, then
hash their pages (cmake --build build --target corpus-hashes).
    make_scripts.py [NAME...]      every program with a descriptor, or those named
"""
import json
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

ENTER, BACKSPACE, ESCAPE, TAB = 13, 8, 27, 9


def text(s):
    """A string as a step's TEXT: \\s a space, \\\\ a backslash, \\xHH the rest."""
    out = []
    for ch in s:
        c = ord(ch)
        if ch == " ":
            out.append("\\s")
        elif ch == "\\":
            out.append("\\\\")
        elif 33 <= c <= 126:
            out.append(ch)
        else:
            out.append(f"\\x{c:02x}")
    return "".join(out)


def keys(s):
    return f"keys:{text(s)}"


def line(s):
    return f"line:{text(s)}"


def ext(n):
    return f"ext:{n}"


def wait(n):
    return f"wait:{n}"


class Viewer:
    """What the scripts of one program need to know of it, from its descriptor:
    start (keys typed before the first frame, to leave a help page), zoom_out,
    zoom_in, toggles (the overlay switches), answers (what its prompts read:
    "float" or "int") and stereo (true if it has the two eyes)."""

    def __init__(self, path):
        d = json.loads(path.read_text())
        self.name = path.stem
        self.start = [keys(d["start"])] if d["start"] else []
        self.zoom_out, self.zoom_in = d["zoom_out"], d["zoom_in"]
        self.toggles = d["toggles"]
        self.prompt_answers = {"float": FLOAT_ANSWERS, "int": INT_ANSWERS}[d["answers"]]
        self.stereo = bool(d["stereo"])


FLOAT_ANSWERS = [
    "0", "-0", "-5", "2.5", "0.001", "-720.25", "90", "180", "359", "360", "361", "1e6", "1e30",
    "3.4e38", "-3.4e38", "1e39", "-1e39", "1e-50", "nan", "NaN", "-nan", "inf", "-inf",
    "infinity", "abc", "5abc", "", "   7", "+3", "1e2", ".5", "-", "+", "e5", "1,5", "0x10",
    "9" * 40, "-" + "9" * 60,
]
INT_ANSWERS = [
    "0", "-0", "-5", "1", "25", "90", "359", "360", "-360", "361", "720", "-1000", "32767",
    "32768", "-32768", "-32769", "99999999999", "2.5", "-2.5", "nan", "inf", "-inf", "abc",
    "7x", "", "   12", "+3", "1e2", "0x10", "-", "+", "9" * 40,
]
# Typed with Backspace: what stays is the answer.
EDITED_ANSWERS = [
    "12\b3", "\b\b5", "abc\b\b\b9", "9\b\b\b\b", "1\b", "-\b4", "555\b\b", "3\b\b\b\b\b\b-2",
    "1" * 90 + "\b" * 89,
]

CURSOR = {"left": 75, "right": 77, "up": 72, "down": 80, "pgup": 73, "pgdn": 81}
QUIT_CODES = {ord("q")}


def scripts_of(v):
    """(name, pages, steps) of every script of viewer v."""
    out = []

    def add(name, pages, *steps):
        out.append((name, pages, list(v.start) + list(steps)))

    # Every plain code and every extended code, on its own, then a key that
    # leaves a help page (and selects the eye, which is already selected).
    for code in range(1, 256):
        add(f"code-{code:03d}", 14, wait(3), f"key:{code}", wait(4), keys("e"))
    for code in range(256):
        add(f"ext-{code:03d}", 14, wait(3), ext(code), wait(4), keys("e"))

    # Help pages: how they close, on which page, over what.
    add("help-close-plain", 30, wait(2), keys("h"), wait(5), keys("1"), wait(10))
    for name, scan in CURSOR.items():
        add(f"help-close-{name}", 30, wait(2), keys("h"), wait(5), ext(scan), wait(10))
    add("help-f1-again", 30, wait(2), keys("h"), wait(5), ext(59), wait(5), keys("h"), wait(10))
    for frame in range(1, 4):
        add(f"help-after-{frame}", 20, wait(frame), keys("h"), wait(3), keys("e"))
    for t in v.toggles:
        add(f"help-without-{ord(t)}", 24, keys(t), wait(3), keys("h"), wait(3), keys("e"))
    add("help-escape-enter-tab", 40, wait(2), f"key:{ESCAPE}", wait(3), f"key:{ENTER}", wait(3),
        f"key:{TAB}", wait(3), keys("e"), wait(3), keys("e"))
    add("help-in-p1", 30, keys("1MMM"), wait(5), keys("h"), wait(3), ext(77))

    # The two prompts: every answer, typed whole or edited, then keys that
    # show what it did.
    for prompt, key in (("angle", "a"), ("step", " ")):
        answers = [(f"{i:02d}", a) for i, a in enumerate(v.prompt_answers)]
        answers += [(f"edit-{i:02d}", a) for i, a in enumerate(EDITED_ANSWERS)]
        for label, answer in answers:
            add(f"{prompt}-{label}", 70, wait(3), keys(key), wait(4), line(answer), wait(4),
                keys("1MMPQ"), keys(v.zoom_in + "<"), wait(8), keys("eMI"))
        add(f"{prompt}-ext-keys", 40, wait(3), keys(key), ext(72), ext(75), keys("4"), ext(83),
            keys("2"), f"key:{ENTER}", wait(5), keys("MM"))
        add(f"{prompt}-escape", 40, wait(3), keys(key), keys("1"), f"key:{ESCAPE}", keys("2"),
            f"key:{ENTER}", wait(5), keys("MM"))
        add(f"{prompt}-twice", 50, wait(3), keys(key), line("7"), wait(4), keys(key), line("x"),
            wait(5), keys("MM"))
        add(f"{prompt}-after-frame-2", 40, wait(2), keys(key), line("3"), wait(5), keys("MM"))
        add(f"{prompt}-unanswered", 20, wait(3), keys(key), keys("12"))

    # Zoom held down for 400 frames, in and out, through 0 and on.
    for d, k in (("out", v.zoom_out), ("in", v.zoom_in)):
        add(f"zoom-held-{d}", 440, keys(k * 420))
        add(f"zoom-held-{d}-step-1", 440, keys(" "), line("1"), keys(k * 410))
        add(f"zoom-held-{d}-axis-moved", 440, keys("2KKHH"), keys(k * 400))
    add("zoom-to-0-then-keys", 120, keys(" "), line("1"), keys(v.zoom_out * 80), wait(2),
        keys("MMHHQQ" + v.zoom_out * 2 + v.zoom_in * 4))
    add("zoom-to-0-exactly", 120, keys(v.zoom_out * 8), wait(5), keys(v.zoom_out * 5), wait(5),
        keys(" "), line("1"), keys(v.zoom_out * 10), wait(5), keys("MMHH"))

    # The eye through the toroid and behind it, and the plane through 0.
    for step in ("10", "1", "7", "35"):
        add(f"eye-z-step-{step}", 420, keys(" "), line(step), keys("Q" * 400))
    add("eye-z-back", 300, keys("Q" * 30 + "I" * 60))
    add("eye-x-through", 300, keys("Q" * 14 + "K" * 20 + "M" * 40))
    add("eye-y-through", 300, keys("Q" * 14 + "H" * 20 + "P" * 40))
    add("eye-behind-turned", 200, keys("Q" * 40), wait(30), keys("KKKKHHHH"), wait(30), keys(v.zoom_in * 10))
    add("eye-on-axis-point", 100, keys(" "), line("5"), keys("K" * 16 + "H" * 14 + "Q" * 18))
    add("eye-behind-plane-negative", 200, keys("<" * 15 + "Q" * 30))
    add("plane-through-0", 200, keys("<" * 30), wait(20), keys(">" * 60))
    add("plane-0", 80, keys("<" * 10), wait(40), keys("MM"))
    add("plane-far", 200, keys(">" * 150))

    # The axis points: moved, onto each other, reset.
    add("p1-moves", 120, keys("1"), keys("MMMMHHHHQQII"), wait(20), keys("KKPP"))
    add("p2-moves", 120, keys("2"), keys("KKKKPPPPQQQQ"), wait(20), keys("MMHH"))
    add("p1-onto-p2", 120, keys("1"), keys("M" * 17 + "P" * 15 + "Q" * 5), wait(40), keys("M"))
    add("p2-onto-p1", 120, keys("2"), keys("K" * 17 + "H" * 15 + "I" * 5), wait(40), keys("r"))
    add("reset-after-moves", 150, wait(20), keys("r"), wait(10), keys("1MMMM"), wait(10), keys("r"),
        wait(10), keys("2PPPPr"), wait(10), keys("r" * 20))
    add("axis-through-eye", 150, keys("1"), keys("M" * 8 + "P" * 7 + "Q" * 9), wait(30))
    for name, scan in CURSOR.items():
        add(f"cursor-{name}-p2", 60, keys("2"), *[ext(scan)] * 12, wait(10), keys("e"), *[ext(scan)] * 12)

    # Overlays on and off, and the rotation step.
    for t in v.toggles:
        add(f"toggle-{ord(t)}", 60, wait(5), keys(t), wait(10), keys(t), wait(10), keys(t * 9))
    add("toggles-all", 60, keys(v.toggles), wait(10), keys("1"), wait(5), keys(v.toggles), wait(5),
        keys("2" + v.toggles))
    for angle in ("0", "-5", "1", "179", "180", "-361", "1000"):
        add(f"angle-run-{angle}", 200, keys("a"), line(angle), wait(100), keys("r"))
    add("step-0-moves", 80, keys(" "), line("0"), keys("MMHHQQ<>" + v.zoom_in + v.zoom_out), wait(10),
        keys("1MMPP2QQ"))
    add("step-negative", 120, keys(" "), line("-25"), keys("MMHHQQ<<" + v.zoom_in * 4), wait(10),
        keys("1MMPP2QQ"))

    # Stereo: on, the eyes apart and crossed, with everything else.
    if v.stereo:
        add("stereo-on", 80, keys("+"), wait(30), keys("+"), wait(10), keys("+"))
        add("stereo-eyes-closer", 100, keys("+" + "d" * 25))
        add("stereo-eyes-apart", 100, keys("+" + "D" * 40))
        add("stereo-f10", 60, keys("+"), *[ext(68)] * 10, wait(10), keys("+"), *[ext(68)] * 3)
        add("stereo-d-plain", 60, keys("dDdD"), ext(68), wait(10), keys("dd"))
        add("stereo-zoom", 300, keys("+" + "z" * 250))
        add("stereo-eye-through", 300, keys("+" + "Q" * 40 + "K" * 20))
        add("stereo-overlays", 80, keys("+#"), wait(10), keys("i"), wait(10), keys("#i"))
        add("stereo-help", 40, keys("+"), wait(5), keys("h"), wait(5), ext(80))
        add("stereo-prompts", 80, keys("+ "), line("2.5"), keys("DDDa"), line("-3"), wait(20))

    # Quitting: only q (and a scan code of 113) ends the program.
    add("quit-first", 20, keys("q"))
    add("quit-alt-f10", 20, wait(5), ext(113))
    add("quit-in-help", 30, wait(3), keys("h"), wait(3), keys("q"), wait(5))
    add("quit-in-prompt", 30, wait(3), keys("a"), keys("q"), f"key:{ENTER}", wait(5), keys("q"))
    add("quit-capital-q", 30, keys("QQQ"), wait(10), keys("q"))
    add("close-window", 30, wait(5), "close")
    add("close-in-help", 30, wait(3), keys("h"), wait(3), "close")

    # Key storms: fixed seeds, a command-rich alphabet, prompts answered
    # now and then; no quit.
    alphabet = list("12eKMHPIQ<>zZdD+#iraxh- ") + list("0123456789.-")
    for seed in range(40):
        rnd = random.Random(seed)
        steps, typed = [], 0
        while typed < 300:
            r = rnd.random()
            if r < 0.55:
                steps.append(keys("".join(rnd.choice(alphabet) for _ in range(rnd.randint(1, 12)))))
            elif r < 0.7:
                code = rnd.randrange(256)
                steps.append(ext(code if code not in QUIT_CODES else 114))
            elif r < 0.8:
                code = rnd.randrange(1, 256)
                steps.append(f"key:{code if code not in QUIT_CODES else 105}")
            elif r < 0.9:
                steps.append(f"key:{ENTER}")
            else:
                steps.append(wait(rnd.randint(1, 20)))
            typed += 1
        add(f"storm-{seed:02d}", 500, *steps)
    return out


def main():
    found = {p.stem: p for p in sorted(ROOT.glob("*/corpus/*.viewer"))}
    wanted = sys.argv[1:] or list(found)
    missing = [n for n in wanted if n not in found]
    if missing:
        sys.exit(f"make_scripts.py: no descriptor for {', '.join(missing)} "
                 f"(write FOLDER/corpus/NAME.viewer in its viewer's folder)")
    for name in wanted:
        v = Viewer(found[name])
        folder = found[name].parent
        lines = [f"# The key scripts of {v.name}'s frame corpus, written by make_scripts.py."]
        names = set()
        for name, pages, steps in scripts_of(v):
            assert name not in names, name
            names.add(name)
            lines.append(" ".join([name, v.name, str(pages)] + steps))
        (folder / f"{v.name}.scripts").write_text("\n".join(lines) + "\n")
        print(f"{folder / (v.name + '.scripts')}: {len(names)} scripts")


if __name__ == "__main__":
    main()
