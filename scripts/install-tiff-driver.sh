#!/usr/bin/env bash
# Installs the file-writing printer driver and its CUPS queue for the work
# folder given (default: the sample work folder), under the name that its
# "PrintInfo.ini" gives in [Print] DrvNameTessaline. See docs/printing.md,
# "The file-writing printer driver".
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_dependencies
install_tiff_driver "${1:-$(pwd)/samples}"
