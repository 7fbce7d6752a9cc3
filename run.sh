#!/usr/bin/env bash
# Installs what the build needs, builds the editor (and the companion
# programs tarnel, quessa and ombrel) and starts it on the
# bundled sample work folder (samples/). Runs under Xvfb when no display is
# available. Extra arguments are passed to the editor instead of the sample
# layout.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_dependencies
build_project velmora LxShowMessage tarnel quessa ombrel user_manual

# The installation's registry: the work folder is the sample folder.
WORK="$(pwd)/samples"
mkdir -p "$WORK/TEMP" "$BUILD_DIR/run"
REGISTRY="$(pwd)/$BUILD_DIR/run/registry.ini"
# The PDF component is installed too: a PDF can be the base image.
printf '[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=%s\r\nVersion=1.0.0\r\nBuild_Number=0001\r\n[SOFTWARE\\ORVIK\\PelmaSolution\\Quorrin]\r\nVersion=1.0.0\r\n' \
  "$WORK" > "$REGISTRY"
export VELMORA_REGISTRY="$REGISTRY"

EDITOR="$BUILD_DIR/bin/velmora"
if [ $# -eq 0 ]; then
  set -- /l "$WORK/LAY/sample.lay"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the editor runs on a virtual screen (Xvfb) until you press Ctrl+C." >&2
  echo "docs/running.md, \"Without a display\", says how to take a screenshot of it." >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$EDITOR" "$@"
fi
exec "$EDITOR" "$@"
