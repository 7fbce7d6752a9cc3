# Sourced by run.sh and test.sh: installs the Debian packages the build and
# the tests need when they are missing, and configures and builds the tree.
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-image-formats-plugins libqt6printsupport6 libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libtiff-dev libjpeg-dev libpoppler-qt6-dev libcups2-dev libfontconfig-dev
  fonts-noto-cjk xvfb xauth xdotool libx11-dev libxdamage-dev x11-utils
  cups-daemon cups-client poppler-utils
  libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui
)

install_dependencies() {
  local missing=()
  local p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# build_project [targets...]: configures $BUILD_DIR (default "build") and
# builds the given targets, or everything.
build_project() {
  BUILD_DIR=${BUILD_DIR:-build}
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$BUILD_DIR" --parallel "$(nproc)" "${targets[@]}"
}

# build_one_run_per_target: compiles every target of the tree in one
# compiler run each (a batch larger than any target), in "$BUILD_DIR-one-run",
# so that names two files of a target define are found whatever the batch
# size the build uses. The tests are not run there.
build_one_run_per_target() {
  local dir="${BUILD_DIR:-build}-one-run"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_UNITY_BATCH_SIZE=1000
  cmake --build "$dir" --parallel "$(nproc)"
}

# install_tiff_driver WORK_FOLDER: installs the file-writing printer driver
# (the CUPS backend $BUILD_DIR/bin/velmoratiff, built first) and adds its
# queue under the name that "DrvNameTessaline" of the work folder's
# "PrintInfo.ini" gives. CUPS queue names hold no blanks, so the built-in
# default "ORVIK Tessaline" cannot be a queue: the key must name one. The
# backend is installed for root only (mode 0700), so that CUPS runs it as
# root: it takes on the owner of the shared block that the job's ticket
# names and writes the page as that user. Needs root (or sudo) and a running
# CUPS scheduler.
install_tiff_driver() {
  local work=$1
  local ini="$work/PrintInfo.ini"
  local queue=""
  if [ -f "$ini" ]; then
    queue=$(awk -F= '
      /^[ \t]*\[/ { section = tolower($0); gsub(/[ \t\r\[\]]/, "", section); next }
      section == "print" && tolower($1) ~ /^[ \t]*drvnametessaline[ \t]*$/ {
        value = substr($0, index($0, "=") + 1); gsub(/^[ \t]+|[ \t\r]+$/, "", value); print value; exit }' "$ini")
  fi
  if [ -z "$queue" ]; then
    echo "install_tiff_driver: $ini names no printer in [Print] DrvNameTessaline=..." >&2
    return 1
  fi
  case "$queue" in
    *[[:space:]/\\\'\"#]*)
      echo "install_tiff_driver: \"$queue\" cannot be a CUPS queue name (no blanks, / \\ ' \" #)" >&2
      return 1 ;;
  esac
  BUILD_DIR=${BUILD_DIR:-build}
  build_project velmoratiff
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo install -o root -g root -m 0700 "$BUILD_DIR/bin/velmoratiff" /usr/lib/cups/backend/velmoratiff
  # A job the driver refuses (no matching ticket, a page it cannot render)
  # is aborted; the queue keeps working for the next one.
  $sudo lpadmin -p "$queue" -E -v velmoratiff:/ -D "Velmora TIFF driver" -o printer-error-policy=abort-job
  echo "The printer-driver queue \"$queue\" is ready."
}
