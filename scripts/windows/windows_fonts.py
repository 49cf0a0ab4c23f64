#!/usr/bin/env python3
"""Makes the fonts Windows itself has for a Wine prefix: Debian's Liberation
faces, metric-compatible with them, under Windows' names (Times New Roman,
Arial, Courier New), each style a face of its own as in Windows.

    windows_fonts.py FONTS_FOLDER REG_FILE

Writes the renamed .ttf files into FONTS_FOLDER (the prefix's
windows\\Fonts) and the registry entries that list them into REG_FILE. Only
for checking the program under Wine; nothing of it ships.
"""

import os
import sys

from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/truetype/liberation2"
FAMILIES = [
    ("LiberationSerif", "Times New Roman", "TimesNewRomanPS", "times"),
    ("LiberationSans", "Arial", "ArialMT", "arial"),
    ("LiberationMono", "Courier New", "CourierNewPS", "cour"),
]
STYLES = [("Regular", "", ""), ("Bold", "Bold", "bd"), ("Italic", "Italic", "i"), ("BoldItalic", "Bold Italic", "bi")]


def main():
    folder, reg = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    entries = []
    for source, family, postscript, short in FAMILIES:
        for style, style_name, suffix in STYLES:
            font = TTFont(os.path.join(SOURCE, f"{source}-{style}.ttf"))
            full = f"{family} {style_name}".strip()
            names = font["name"]
            for record in list(names.names):
                if record.nameID in (1, 4, 6, 16, 17, 21, 22):
                    names.removeNames(nameID=record.nameID)
            names.setName(family, 1, 3, 1, 0x409)
            names.setName(style_name or "Regular", 2, 3, 1, 0x409)
            names.setName(full, 4, 3, 1, 0x409)
            names.setName(f"{postscript}-{style}" if style != "Regular" else postscript, 6, 3, 1, 0x409)
            file_name = f"{short}{suffix}.ttf"
            font.save(os.path.join(folder, file_name))
            entries.append((f"{full} (TrueType)", file_name))
    with open(reg, "w", encoding="utf-8") as out:
        out.write("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\n")
        for name, file_name in entries:
            out.write(f'"{name}"="{file_name}"\n')
    return 0


if __name__ == "__main__":
    sys.exit(main())
