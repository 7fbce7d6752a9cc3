#!/usr/bin/env bash
# Installs what the build needs (Debian packages), builds everything and runs
# the tests headless. Fails when any step or test fails.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_dependencies
build_project
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
