# Shared by ./run and ./test: installs the Debian packages of deps/debian.txt that are
# missing, then configures and builds one build tree.
set -euo pipefail

veltaro_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

veltaro_install_deps() {
  local missing=()
  local pkg
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done <"$veltaro_root/deps/debian.txt"
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# veltaro_configure DIR [cmake options...]: configures the build tree DIR once.
veltaro_configure() {
  local dir="$1"
  shift
  if [[ ! -f "$dir/build.ninja" ]]; then
    cmake -S "$veltaro_root" -B "$dir" -G Ninja "$@"
  fi
}

# veltaro_build DIR [cmake options...] [-- target...]: configures DIR once, then builds the
# targets (everything when none are given).
veltaro_build() {
  local dir="$1"
  shift
  local options=()
  while [[ $# -gt 0 && "$1" != "--" ]]; do
    options+=("$1")
    shift
  done
  [[ $# -gt 0 ]] && shift
  veltaro_configure "$dir" "${options[@]}"
  if [[ $# -gt 0 ]]; then
    cmake --build "$dir" -j "${VELTARO_JOBS:-$(nproc)}" --target "$@"
  else
    cmake --build "$dir" -j "${VELTARO_JOBS:-$(nproc)}"
  fi
}
