#!/usr/bin/env bash
# Installs what the build needs on a Debian machine, where it is missing; the arguments name
# further Debian packages (CI adds clang-14 and clang-format-14).
set -euo pipefail
packages=(cmake make g++ libgtest-dev libbenchmark-dev libsimdjson-dev nlohmann-json3-dev "$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
