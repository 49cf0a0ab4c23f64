#!/usr/bin/env python3
"""Compares where the letters of two PDF files stand (mutool's text
extraction: each letter's origin on its baseline).

    compare_pdf.py [--line-starts] TOLERANCE_MM REFERENCE.pdf OTHER.pdf

Every letter of the reference (spaces aside) must stand in the other file, on
the same page, with its origin within the tolerance (millimetres), and the
other file may hold no other letters. With --line-starts only the first
letter of each line of text is held to the tolerance: where a text was put,
while a printer driver may space the letters after it its own way. A page the other file holds turned a
quarter (a printer driver's landscape as a portrait page) is turned back
first. Prints one line: how many letters and the largest difference; exit
code 1 when they differ.
"""

import html
import re
import subprocess
import sys

MM_PER_PT = 25.4 / 72

PAGE = re.compile(r'<page id="[^"]*" width="([\d.]+)" height="([\d.]+)">')
CHAR = re.compile(r'<char quad="[^"]*" x="([-\d.]+)" y="([-\d.]+)"[^>]*c="([^"]*)"')
LINE = re.compile(r'<line .*?</line>', re.S)


def pages(path):
    text = subprocess.run(["mutool", "draw", "-F", "stext", "-o", "-", path], check=True, capture_output=True,
                          text=True).stdout
    result = []
    for chunk in text.split("</page>"):
        size = PAGE.search(chunk)
        if not size:
            continue
        letters = []
        for line in LINE.findall(chunk):
            first = True
            for x, y, c in CHAR.findall(line):
                c = html.unescape(c)
                if c.isspace():
                    continue
                letters.append((c, float(x) * MM_PER_PT, float(y) * MM_PER_PT, first))
                first = False
        result.append((float(size.group(1)) * MM_PER_PT, float(size.group(2)) * MM_PER_PT, letters))
    return result


def turned_back(page, reference):
    """The page's letters in the reference page's frame."""
    width, height, letters = page
    if (width > height) == (reference[0] > reference[1]):
        return [letters]
    # A quarter turn either way: try both, the comparison keeps the better.
    return [[(c, y, width - x, f) for c, x, y, f in letters], [(c, height - y, x, f) for c, x, y, f in letters]]


def compare(reference, other, line_starts):
    """The largest distance of a reference letter (or line start) from its
    counterpart, or the reason they cannot be paired."""
    if len(reference) != len(other):
        return None, f"{len(other)} літер замість {len(reference)}"
    left = {}
    for letter in other:
        left.setdefault(letter[0], []).append(letter)
    worst = 0.0
    for c, x, y, first in reference:
        same = left.get(c)
        if not same:
            return None, f"немає літери «{c}» ({x:.2f}; {y:.2f} мм)"
        best = min(same, key=lambda o: abs(o[1] - x) + abs(o[2] - y))
        same.remove(best)
        if first or not line_starts:
            worst = max(worst, abs(best[1] - x), abs(best[2] - y))
    return worst, ""


def main():
    arguments = sys.argv[1:]
    line_starts = arguments[0] == "--line-starts"
    if line_starts:
        arguments = arguments[1:]
    tolerance = float(arguments[0])
    reference, other = pages(arguments[1]), pages(arguments[2])
    if len(reference) != len(other):
        print(f"{len(other)} сторінок замість {len(reference)}")
        return 1
    worst, count = 0.0, 0
    for number, (ref_page, other_page) in enumerate(zip(reference, other), 1):
        results = [compare(ref_page[2], letters, line_starts) for letters in turned_back(other_page, ref_page)]
        page_worst, why = min(results, key=lambda r: float("inf") if r[0] is None else r[0])
        if page_worst is None:
            print(f"сторінка {number}: {why}")
            return 1
        if page_worst > tolerance:
            print(f"сторінка {number}: літера на {page_worst:.3f} мм від свого місця")
            return 1
        worst = max(worst, page_worst)
        count += sum(1 for letter in ref_page[2] if letter[3] or not line_starts)
    what = "рядків" if line_starts else "літер"
    print(f"{count} {what} на {len(reference)} сторінках, найбільша різниця {worst:.3f} мм")
    return 0


if __name__ == "__main__":
    sys.exit(main())
