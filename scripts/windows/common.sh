# Shared by scripts/build-windows and scripts/check-windows: where the cross
# build lives, the phases with their times, Debian's source packages through
# an apt configuration of our own, and the program's build and packages.

ORNAVEL_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  cmake ninja-build dpkg-dev xz-utils bzip2 perl python3
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  nsis zip
)

WIN_HOST=x86_64-w64-mingw32
WIN_CACHE="${ORNAVEL_WINDOWS_CACHE:-$HOME/.cache/ornavel-windows}"
WIN_APT="$WIN_CACHE/apt"
WIN_SRC="$WIN_CACHE/src"
WIN_JOBS="${ORNAVEL_WINDOWS_JOBS:-$(nproc 2>/dev/null || echo 2)}"
WIN_BUILD="$ORNAVEL_ROOT/build-windows"
WIN_DIST="$WIN_BUILD/dist"
WIN_TOOLCHAIN="$ORNAVEL_ROOT/scripts/windows/mingw64.cmake"
# Raised whenever a library's build recipe changes, so that a stale cache is
# never taken for a new one.
WIN_RECIPE=1
# The source packages the Windows program is built from.
WIN_SOURCE_PACKAGES=(zlib libzip qt6-base)
WIN_START=$(date +%s)

win_elapsed() {
  local s=$(($(date +%s) - $1))
  if [ "$s" -ge 60 ]; then printf '%d хв %02d с' $((s / 60)) $((s % 60)); else printf '%d с' "$s"; fi
}

win_phase() {
  WIN_PHASE_NAME=$1
  WIN_PHASE_START=$(date +%s)
  printf '==> %s\n' "$1"
}

win_phase_done() { printf '    готово за %s\n' "$(win_elapsed "$WIN_PHASE_START")"; }

win_fail() {
  echo "Не вдалося: $1. Журнал: $WIN_LOGS/$1.log (кінець нижче)" >&2
  tail -n 30 "$WIN_LOGS/$1.log" >&2 || true
  exit 1
}

# apt-get with our own list of Debian's source packages, beside the machine's
# apt configuration, which stays untouched.
win_apt() {
  apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$WIN_APT/sources.list.d" \
    -o Dir::State::Lists="$WIN_APT/lists" -o Dir::Cache="$WIN_APT/cache" \
    -o APT::Sandbox::User=root -o Debug::NoDropPrivs=true "$@"
}

# Writes the deb-src list (the machine's own Debian mirror, or
# deb.debian.org), reads the archive's index once a day, and downloads and
# unpacks each source package that is not there yet.
win_sources() {
  local mirror list="$WIN_APT/sources.list.d/ornavel-windows.sources" pkg full
  mirror=$(ornavel_debian_mirror bookworm | head -n 1)
  mkdir -p "$WIN_APT/sources.list.d" "$WIN_APT/lists/partial" "$WIN_APT/cache/archives/partial" "$WIN_SRC"
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: %s\n' \
    "${mirror:-http://deb.debian.org/debian}" /usr/share/keyrings/debian-archive-keyring.gpg >"$list.new"
  if ! cmp -s "$list" "$list.new"; then
    mv "$list.new" "$list"
    rm -f "$WIN_APT/updated"
  else
    rm -f "$list.new"
  fi
  if [ -z "$(find "$WIN_APT/updated" -mmin -1440 2>/dev/null)" ]; then
    win_apt -qq update || { echo "Не вдалося прочитати список вихідних пакетів Debian ($list)" >&2; exit 1; }
    touch "$WIN_APT/updated"
  fi
  for pkg in "${WIN_SOURCE_PACKAGES[@]}"; do
    # The newest version of the lists; its files are named without the epoch.
    full=$(win_apt_cache showsrc --only-source "$pkg" 2>/dev/null | sed -n 's/^Version: //p' |
      win_newest)
    [ -n "$full" ] || { echo "Вихідного пакета $pkg немає в архіві Debian" >&2; exit 1; }
    WIN_VERSIONS[$pkg]=${full#*:}
    if [ ! -f "$WIN_SRC/${pkg}_${WIN_VERSIONS[$pkg]}.dsc" ]; then
      (cd "$WIN_SRC" && win_apt -qq source --download-only "$pkg=$full") ||
        { echo "Не вдалося завантажити вихідний пакет $pkg $full" >&2; exit 1; }
    fi
  done
  WIN_DEPS="$WIN_CACHE/deps-r$WIN_RECIPE"
  for pkg in "${WIN_SOURCE_PACKAGES[@]}"; do WIN_DEPS+="-$pkg-${WIN_VERSIONS[$pkg]}"; done
  WIN_DEPS=${WIN_DEPS//[:+~]/_}
  WIN_PREFIX="$WIN_DEPS/prefix"
  WIN_WORK="$WIN_DEPS/work"
  WIN_LOGS="$WIN_DEPS/logs"
  mkdir -p "$WIN_PREFIX" "$WIN_WORK" "$WIN_LOGS"
  export ORNAVEL_WINDOWS_PREFIX="$WIN_PREFIX"
}

win_apt_cache() {
  apt-cache -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$WIN_APT/sources.list.d" \
    -o Dir::State::Lists="$WIN_APT/lists" -o Dir::Cache="$WIN_APT/cache" "$@"
}

# The newest of the Debian versions on standard input.
win_newest() {
  local best="" v
  while read -r v; do
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done
  echo "$best"
}
declare -A WIN_VERSIONS

win_version() { echo "${WIN_VERSIONS[$1]}"; }
win_stamped() { [ -f "$WIN_DEPS/$1.done" ]; }
win_stamp() { date -u +%FT%TZ >"$WIN_DEPS/$1.done"; }

# Unpacks a source package (Debian's patches applied) afresh; prints its folder.
win_unpack() {
  local pkg=$1 dir="$WIN_WORK/$1-src"
  rm -rf "$dir"
  dpkg-source --no-check -x "$WIN_SRC/${pkg}_${WIN_VERSIONS[$pkg]}.dsc" "$dir" >"$WIN_LOGS/$pkg-unpack.log" 2>&1 ||
    win_fail "$pkg-unpack"
  echo "$dir"
}

# Runs a command into a log, telling every minute how far it got (the last
# "[n/N]" line of ninja).
win_logged() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 &
  local pid=$! started
  started=$(date +%s)
  while kill -0 "$pid" 2>/dev/null; do
    for _ in $(seq 60); do
      sleep 1
      kill -0 "$pid" 2>/dev/null || break
    done
    kill -0 "$pid" 2>/dev/null || break
    printf '    … %s, %s\n' "$(grep -o '^\[[0-9]*/[0-9]*\]' "$log" | tail -n 1)" "$(win_elapsed "$started")"
  done
  wait "$pid"
}

# Configures, builds and installs a CMake project into the prefix.
win_cmake() {
  local src=$1 build=$2 name=$3
  shift 3
  rm -rf "$build"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$WIN_PREFIX" -DCMAKE_PREFIX_PATH="$WIN_PREFIX" \
    "$@" >"$WIN_LOGS/$name-configure.log" 2>&1 || win_fail "$name-configure"
  win_logged "$WIN_LOGS/$name.log" cmake --build "$build" -j"$WIN_JOBS" || win_fail "$name"
  cmake --install "$build" >>"$WIN_LOGS/$name.log" 2>&1 || win_fail "$name"
  rm -rf "$build"
}

# The folders whose DLLs a program may need besides Windows' own: the
# cross-built libraries and the MinGW runtime.
win_dll_folders() {
  echo "$WIN_PREFIX/bin"
  ls -d /usr/lib/gcc/$WIN_HOST/*-posix 2>/dev/null | sort -V | tail -n 1
  echo "/usr/$WIN_HOST/lib"
}


# Whether Windows itself has the DLL: an API set (api-ms-*, ext-ms-*, names
# the loader resolves) or one whose import library the MinGW-w64 runtime
# ships (libkernel32.a, libwinspool.a, ...), as it does for Windows' own alone.
win_system_dll() {
  local base=${1,,}
  case "$base" in api-ms-* | ext-ms-*) return 0 ;; esac
  base=${base%.dll}
  base=${base%.drv}
  [ -n "$(find "/usr/$WIN_HOST/lib" -maxdepth 1 -iname "lib$base.a" -print -quit)" ]
}

# Configures and builds the program (and, with ON, its tests) in build-windows.
win_build_program() {
  local tests=$1 targets=(--target ornavel ornavel-batch)
  [ "$tests" = ON ] && targets=()
  mkdir -p "$WIN_BUILD"
  PKG_CONFIG_LIBDIR="$WIN_PREFIX/lib/pkgconfig" PKG_CONFIG_PATH="" \
    "$WIN_PREFIX/bin/qt-cmake" -S "$ORNAVEL_ROOT" -B "$WIN_BUILD" -G Ninja \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$ORNAVEL_ROOT/scripts/windows/wine-run" >"$WIN_BUILD/configure.log" 2>&1 || {
    tail -n 30 "$WIN_BUILD/configure.log" >&2
    exit 1
  }
  PKG_CONFIG_LIBDIR="$WIN_PREFIX/lib/pkgconfig" cmake --build "$WIN_BUILD" -j"$WIN_JOBS" "${targets[@]}"
}

# The DLL names a PE file imports.
win_imports() {
  "$WIN_HOST-objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}

# Copies into `stage` every DLL that the PE files there import, and the ones
# those import in turn, from win_dll_folders; a DLL found nowhere must be one
# of Windows' own.
win_copy_dlls() {
  local stage=$1 queue=() seen=" " file name dir found lower missing=()
  mapfile -t queue < <(find "$stage" -iname '*.exe' -o -iname '*.dll')
  while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r name; do
      lower=${name,,}
      case "$seen" in *" $lower "*) continue ;; esac
      seen+="$lower "
      found=""
      while read -r dir; do
        [ -f "$dir/$name" ] && { found="$dir/$name"; break; }
      done < <(win_dll_folders)
      if [ -n "$found" ]; then
        cp "$found" "$stage/$name"
        queue+=("$stage/$name")
      elif ! win_system_dll "$name"; then
        missing+=("$name")
      fi
    done < <(win_imports "$file")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Не знайдено DLL, яких потребує програма: ${missing[*]}" >&2
    exit 1
  fi
}

win_program_version() {
  sed -n 's/^project(ornavel VERSION \([0-9.]*\).*/\1/p' "$ORNAVEL_ROOT/CMakeLists.txt"
}

# The program's folder as it ships: what the build installs, the DLLs it
# imports, Qt's plugins it loads (Windows' platform plugin for the windows
# and the batch tool's drawing, Schannel for the update check's https), Qt's
# Ukrainian texts and qt.conf pointing Qt at them; then the installer and the
# portable copy.
win_package() {
  local version stage plugins
  version=$(win_program_version)
  stage="$WIN_BUILD/stage/ornavel-$version"
  rm -rf "$WIN_BUILD/stage"
  mkdir -p "$WIN_DIST"
  cmake --install "$WIN_BUILD" --prefix "$stage" >/dev/null
  plugins="$WIN_PREFIX/plugins"
  mkdir -p "$stage/plugins/platforms" "$stage/plugins/tls" "$stage/translations"
  cp "$plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
  cp "$plugins/tls/qschannelbackend.dll" "$stage/plugins/tls/"
  cp /usr/share/qt6/translations/qtbase_uk.qm "$stage/translations/"
  printf '[Paths]\r\nPrefix = .\r\nPlugins = plugins\r\nTranslations = translations\r\n' >"$stage/qt.conf"
  win_copy_dlls "$stage"
  find "$stage" \( -iname '*.exe' -o -iname '*.dll' \) -exec "$WIN_HOST-strip" --strip-unneeded {} +

  # The installer: its file list is what the stage holds, so the uninstaller
  # removes exactly what was installed.
  local nsis="$WIN_BUILD/nsis"
  rm -rf "$nsis"
  mkdir -p "$nsis"
  (cd "$stage" && find . -type d ! -name . | sed 's|^\./||' | sort) >"$nsis/dirs.txt"
  (cd "$stage" && find . -type f | sed 's|^\./||' | sort) >"$nsis/files.txt"
  {
    local d f
    echo 'SetOutPath "$INSTDIR"'
    while read -r f; do
      case "$f" in */*) continue ;; esac
      printf 'File "%s"\n' "$stage/$f"
    done <"$nsis/files.txt"
    while read -r d; do
      printf 'SetOutPath "$INSTDIR\\%s"\n' "${d//\//\\}"
      while read -r f; do
        [ "$(dirname "$f")" = "$d" ] && printf 'File "%s"\n' "$stage/$f"
      done <"$nsis/files.txt"
    done <"$nsis/dirs.txt"
  } >"$nsis/install-files.nsh"
  {
    while read -r f; do printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"; done <"$nsis/files.txt"
    sort -r "$nsis/dirs.txt" | while read -r d; do printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"; done
  } >"$nsis/uninstall-files.nsh"
  local size
  size=$(du -sk "$stage" | cut -f1)
  makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$nsis" -DSIZE_KB="$size" \
    -DICON="$ORNAVEL_ROOT/resources/windows/ornavel.ico" -DOUTFILE="$WIN_DIST/ornavel-$version-setup.exe" \
    "$ORNAVEL_ROOT/resources/windows/ornavel.nsi" >"$WIN_BUILD/nsis.log" 2>&1 || {
    tail -n 30 "$WIN_BUILD/nsis.log" >&2
    exit 1
  }

  # The portable copy: the same files and the marker that keeps the settings
  # beside the program. Names in UTF-8, marked as such for Windows' own unzip.
  cp "$ORNAVEL_ROOT/resources/ornavel.portable" "$stage/"
  python3 - "$stage" "$WIN_DIST/ornavel-$version-portable.zip" <<'PY'
import os, sys, zipfile
stage, target = sys.argv[1], sys.argv[2]
top = os.path.basename(stage) + "-portable"
tmp = target + ".part"
with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for root, dirs, files in os.walk(stage):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            z.write(path, os.path.join(top, os.path.relpath(path, stage)))
os.replace(tmp, target)
PY
  rm "$stage/ornavel.portable"
}
