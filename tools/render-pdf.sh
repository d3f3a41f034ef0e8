#!/usr/bin/env bash
# Renders every page of a PDF file to PNG pictures for a person to look at:
# tools/render-pdf.sh report.pdf [out-dir] [dpi]  (pages go to out-dir/page-N.png)
set -euo pipefail
cd "$(dirname "$0")/.."
pdf=${1:?usage: tools/render-pdf.sh file.pdf [out-dir] [dpi]}
out=${2:-build/pdf-pages}
dpi=${3:-60}
. tools/deps.sh
fcb_install_deps
mkdir -p "$out"
pdftoppm -png -r "$dpi" "$pdf" "$out/page"
ls "$out"/page*.png
