#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Idempotent; runs as root on a fresh machine (or through sudo when present).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config python3
  libboost-dev libboost-thread-dev libboost-system-dev
  libicu-dev zlib1g-dev bison
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
