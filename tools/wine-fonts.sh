#!/usr/bin/env bash
# Gives a Wine prefix a dialog font for the scripts of the library's languages. Windows'
# "MS Shell Dlg" stands for Tahoma, which Wine lacks (or, from fonts-wine, holds without
# the Arabic shapes its text drawing asks for): Wine then draws Arabic and Hebrew captions
# as boxes. The prefix takes DejaVu Sans (fonts-dejavu-core) in Tahoma's place: Latin,
# Greek, Cyrillic, Arabic and Hebrew, and wider than Tahoma, so that a text that fits
# under Wine fits on Windows too. CJK and Devanagari stay boxes under Wine (its font
# links lose the Latin letters).
# Usage: WINEPREFIX=... tools/wine-fonts.sh WINE-LOADER
set -euo pipefail
loader=${1:?usage: wine-fonts.sh WINE-LOADER}
"$loader" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Tahoma /t REG_SZ /d "DejaVu Sans" \
  /f </dev/null >/dev/null 2>&1
