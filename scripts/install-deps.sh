#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running need.
# Asks apt-get only when a package is missing, so a machine that has them all
# installs nothing. Runs apt-get as root, or through sudo when not root.
set -euo pipefail

packages=(
  # build
  cmake ninja-build clang-16 lld-16 libgl-dev
  # the layer check of ./test
  python3
  # the sanitizer runtimes and the symbolizer of their stack traces (YARD_SANITIZE=1 ./test)
  libclang-rt-16-dev llvm-16
  # Qt 6.4 and the libraries on top of it
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-pdf-dev qt6-websockets-dev
  qt6-multimedia-dev qt6-positioning-dev qt6-httpserver-dev
  qcoro-qt6-dev libboost-json1.81-dev qtkeychain-qt6-dev
  libzint-dev librlottie-dev
  # pictures: WebP and TIFF decoding, our own JPEG encoder
  qt6-image-formats-plugins libjpeg62-turbo-dev
  # tests only: decoding the QR codes of printed pallet tags
  libzxing-dev
  # benchmarks
  libbenchmark-dev
  # credential store for the tests and for ./run without a desktop session
  gnome-keyring dbus libsecret-tools
  # a virtual display (RUN_HEADLESS=1 ./run, screenshots)
  xvfb xauth
  # npm needs it to reach its registry over https
  ca-certificates
  # the stand-in's TLS certificate (./run)
  openssl
)

installed() {
  dpkg -s "$1" 2>/dev/null | grep -q '^Status: install ok installed$'
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
# Node.js may come from another repository whose package conflicts with
# Debian's npm: look for the commands, not for the Debian packages.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

# The official hub client that checks the tests' hub (tests/peers).
# Installed once (again when the lock file changes); a failure here (no
# network) leaves the test that needs it to report it.
install_test_peers() {
  local peers
  peers="$(cd "$(dirname "$0")/../tests/peers" && pwd)"
  if [[ -f "$peers/node_modules/.package-lock.json" && ! "$peers/package-lock.json" -nt "$peers/node_modules/.package-lock.json" ]]; then
    return 0
  fi
  (cd "$peers" && npm ci --no-audit --no-fund) || echo "warning: npm ci in tests/peers failed; the hub client test will say so" >&2
}

if ((${#missing[@]} == 0)); then
  install_test_peers
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}), or install sudo." >&2
    exit 1
  fi
  as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
install_test_peers
