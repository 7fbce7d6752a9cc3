#!/usr/bin/env bash
# Installs what the build needs (Debian packages), builds everything and runs
# the tests headless. Fails when any step or test fails.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
install_dependencies

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
