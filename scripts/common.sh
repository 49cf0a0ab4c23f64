# Shared by scripts/run and scripts/test: the Debian packages the program
# needs, installed when missing, and an incremental build into build/.

ORNAVEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ORNAVEL_BUILD="$ORNAVEL_ROOT/build"

# Building and running. Fonts: the printed text's "Times New Roman" is
# Liberation Serif (fonts-liberation2); the interface draws in DejaVu Sans
# (fonts-dejavu-core), named outright, so that whatever other fonts a machine
# has (the test packages bring Nimbus Sans with ghostscript) nothing changes.
ORNAVEL_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-translations-l10n
  libzip-dev libcups2-dev
  fonts-liberation2 fonts-dejavu-core fontconfig
)

# Only the tests: printed PDF files read back, a private print queue, and the
# source format check.
ORNAVEL_TEST_PACKAGES=(poppler-utils cups printer-driver-cups-pdf clang-format)

ornavel_install_packages() {
  local missing=() pkg
  for pkg in "${ORNAVEL_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Встановлюю пакети: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Потрібні права адміністратора: встановіть пакети ${missing[*]} (apt-get install) і запустіть ще раз." >&2
      return 1
    fi
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Every C++ source of the project as clang-format would leave it; names the
# files that differ and fails when there are any.
ornavel_check_format() {
  local files
  mapfile -t files < <(cd "$ORNAVEL_ROOT" && git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
    'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 2>/dev/null || find src tests bench -name '*.cpp' -o -name '*.h')
  [ ${#files[@]} -eq 0 ] && return 0
  (cd "$ORNAVEL_ROOT" && clang-format --dry-run --Werror "${files[@]}")
}

ornavel_build() {
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake -S "$ORNAVEL_ROOT" -B "$ORNAVEL_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$ORNAVEL_BUILD" -j"$jobs" "$@"
}

# The fuzz targets' seed corpora replayed under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build of their own (build-asan): only the
# core library and the replay programs are built there.
ornavel_replay_sanitized() {
  local build="$ORNAVEL_ROOT/build-asan" jobs targets=()
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake -S "$ORNAVEL_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DORNAVEL_SANITIZE=ON >/dev/null
  # Every fuzz target's replay: one per corpus folder.
  local corpus
  for corpus in "$ORNAVEL_ROOT"/fuzz/corpus/*/; do targets+=(--target "replay_$(basename "$corpus")"); done
  cmake --build "$build" -j"$jobs" "${targets[@]}"
  (cd "$build" &&
    QT_QPA_PLATFORM=offscreen \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest -L fuzz --output-on-failure -j"$jobs")
}

# The first bookworm mirror of this machine's apt sources (deb822 or one-line).
ornavel_debian_mirror() {
  local suite=$1 file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    awk -v suite="$suite" 'BEGIN { RS = ""; FS = "\n" }
      { uri = ""; suites = ""; types = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^URIs:/) { sub(/^URIs:[ \t]*/, "", $i); split($i, u, /[ \t]+/); uri = u[1] }
          if ($i ~ /^Suites:/) { sub(/^Suites:[ \t]*/, "", $i); suites = " " $i " " }
          if ($i ~ /^Types:/) { types = $i }
        }
        if (types ~ /deb( |$)/ && index(suites, " " suite " ") && uri != "") { print uri; exit } }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$file" ] || continue
    awk -v suite="$suite" '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z+]+:\/\//) {
      if ($(i + 1) == suite) { print $i; exit } break } }' "$file"
  done
}
