#!/usr/bin/env bash
# Installs what the build needs (Debian packages), builds everything, compiles
# every target once more in one compiler run each, and runs the tests
# headless. Fails when any step or test fails.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_dependencies
build_project
build_one_run_per_target
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
