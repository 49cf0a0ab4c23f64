#!/usr/bin/env python3
"""Compares where the words of two PDF files stand (pdftotext -bbox).

    compare_pdf.py TOLERANCE_MM REFERENCE.pdf OTHER.pdf

Every word of the reference must stand in the other file, on the same page,
with the same text, its box's left and right ends and its baseline side within
the tolerance (millimetres); the other file may hold nothing else. A page the
other file has turned (a printer driver's landscape as a portrait page turned
a quarter) is turned back first. Prints one line: how many words and the
largest difference; exit code 1 when they differ.
"""

import re
import subprocess
import sys

MM_PER_PT = 25.4 / 72

WORD = re.compile(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>')
PAGE = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">')


def pages(path):
    html = subprocess.run(["pdftotext", "-bbox", path, "-"], check=True, capture_output=True, text=True).stdout
    result = []
    for chunk in html.split("</page>"):
        size = PAGE.search(chunk)
        if not size:
            continue
        words = [(m.group(5), *(float(m.group(i)) * MM_PER_PT for i in range(1, 5))) for m in WORD.finditer(chunk)]
        result.append((float(size.group(1)) * MM_PER_PT, float(size.group(2)) * MM_PER_PT, words))
    return result


def upright(page, like):
    """The page's words in the reference page's frame: turned back a quarter
    when the page stands the other way round."""
    width, height, words = page
    ref_width, ref_height, _ = like
    if (width > height) == (ref_width > ref_height):
        return words
    # Turned a quarter: the landscape page's (x, y) is the portrait page's
    # (height - y, x) or (y, width - x); take the turn that fits.
    turns = [
        [(t, y0, width - x1, y1, width - x0) for (t, x0, y0, x1, y1) in words],
        [(t, height - y1, x0, height - y0, x1) for (t, x0, y0, x1, y1) in words],
    ]
    return min(turns, key=lambda ws: sum(abs(w[1]) + abs(w[2]) for w in ws[:1]) if ws else 0)


def main():
    tolerance = float(sys.argv[1])
    reference, other = pages(sys.argv[2]), pages(sys.argv[3])
    if len(reference) != len(other):
        print(f"{len(other)} сторінок замість {len(reference)}")
        return 1
    worst, count = 0.0, 0
    for number, (ref_page, other_page) in enumerate(zip(reference, other), 1):
        ref_words = ref_page[2]
        candidates = upright(other_page, ref_page)
        if len(ref_words) != len(candidates):
            print(f"сторінка {number}: {len(candidates)} слів замість {len(ref_words)}")
            return 1
        left = list(candidates)
        for text, x0, y0, x1, y1 in ref_words:
            same = [w for w in left if w[0] == text]
            if not same:
                print(f"сторінка {number}: немає слова «{text}»")
                return 1
            best = min(same, key=lambda w: abs(w[1] - x0) + abs(w[4] - y1))
            left.remove(best)
            # The left and right ends and the bottom of the box: the top
            # depends on the font's ascent as each writer records it.
            diff = max(abs(best[1] - x0), abs(best[3] - x1), abs(best[4] - y1))
            worst = max(worst, diff)
            count += 1
            if diff > tolerance:
                print(f"сторінка {number}: «{text}» на {diff:.3f} мм від свого місця ({x0:.2f}; {y1:.2f} мм)")
                return 1
    print(f"{count} слів на {len(reference)} сторінках, найбільша різниця {worst:.3f} мм")
    return 0


if __name__ == "__main__":
    sys.exit(main())
