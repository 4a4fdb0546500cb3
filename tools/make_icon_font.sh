#!/usr/bin/env bash
# Makes src/app/assets/fonts/MaterialIcons-Subset.ttf, the icon font the program ships: only the
# glyphs named in icon-names.txt (and the letters their ligature names are spelled with), cut
# from the full MaterialIcons-Regular.ttf beside it. The subset is committed, so building on any
# platform needs neither this script nor fontTools; run it after changing the list.
#
# Needs fontTools (Debian: apt-get install python3-fonttools; elsewhere: pip install fonttools).
# The subset carries a fingerprint of the list, which the build compares with the list.
set -euo pipefail
fonts="$(cd "$(dirname "$0")/../src/app/assets/fonts" && pwd)"
source_font=${1:-"$fonts/MaterialIcons-Regular.ttf"}

python=
for candidate in python3 /usr/bin/python3 python; do
  if command -v "$candidate" >/dev/null && "$candidate" -c 'import fontTools' 2>/dev/null; then
    python=$candidate
    break
  fi
done
if [ -z "$python" ]; then
  echo "make_icon_font: fontTools is missing: apt-get install python3-fonttools (or pip install fonttools)" >&2
  exit 1
fi

"$python" - "$source_font" "$fonts/icon-names.txt" "$fonts/MaterialIcons-Subset.ttf" <<'PYTHON'
import hashlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

source, names_file, target = sys.argv[1:4]

names = []
with open(names_file, encoding="utf-8") as f:
    for line in f:
        line = line.strip()
        if line and not line.startswith("#"):
            names.append(line)
if len(set(names)) != len(names):
    sys.exit("make_icon_font: a name is listed twice in icon-names.txt")

font = TTFont(source, recalcTimestamp=False)  # the same list gives the same file
glyph_chars = {glyph: chr(code) for code, glyph in font.getBestCmap().items()}
# Every ligature of the font by the text it replaces ("arrow_back" -> its glyph).
ligatures = {}
for lookup in font["GSUB"].table.LookupList.Lookup:
    for table in lookup.SubTable:
        for first, entries in getattr(table, "ligatures", {}).items():
            for entry in entries:
                text = "".join(glyph_chars.get(g, "\0") for g in [first] + entry.Component)
                ligatures[text] = entry.LigGlyph
unknown = [name for name in names if name not in ligatures]
if unknown:
    sys.exit("make_icon_font: not in the font: " + ", ".join(unknown))

letters = sorted({ch for name in names for ch in name})
options = subset.Options()
options.layout_features = ["rlig", "liga"]
options.layout_closure = False  # keep only the ligatures whose glyphs are kept
options.name_IDs = ["*"]
options.name_languages = ["*"]
options.notdef_outline = True
subsetter = subset.Subsetter(options)
subsetter.populate(glyphs=[ligatures[name] for name in names], text="".join(letters))
subsetter.subset(font)

# The fingerprint of the list the subset was made from (the build compares it with the list).
fingerprint = "kovalinth-icon-names sha256:" + hashlib.sha256("\n".join(names).encode()).hexdigest()
font["name"].setName(fingerprint, 256, 1, 0, 0)  # Macintosh Roman: plain bytes in the file
font["name"].setName(fingerprint, 256, 3, 1, 0x409)
font.save(target)

# Read it back: every listed name must still be a ligature of the subset.
check = TTFont(target)
glyph_chars = {glyph: chr(code) for code, glyph in check.getBestCmap().items()}
kept = set()
for lookup in check["GSUB"].table.LookupList.Lookup:
    for table in lookup.SubTable:
        for first, entries in getattr(table, "ligatures", {}).items():
            for entry in entries:
                kept.add("".join(glyph_chars.get(g, "\0") for g in [first] + entry.Component))
missing = [name for name in names if name not in kept]
if missing:
    sys.exit("make_icon_font: lost in the subset: " + ", ".join(missing))
print(f"{target}: {len(names)} icons, {len(check.getGlyphOrder())} glyphs")
PYTHON
ls -l "$fonts/MaterialIcons-Subset.ttf"
