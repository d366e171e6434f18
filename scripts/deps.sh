# Installs the Debian packages the build needs, only those that are missing.
# Sourced by scripts/play and scripts/test.

QUARNEL_BUILD_PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  libsdl2-dev libosmesa6-dev libgl-dev libfltk1.3-dev
  libopenal-dev libsndfile1-dev
  libenet-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev
  libsdbus-c++-dev libsystemd-dev
  libfreetype-dev fonts-dejavu-core
  libmspack-dev libx11-dev xdg-utils
)
# clang-16 with its runtimes (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer): the test build's
# compiler, the first of Debian 12's to know std::source_location and lambdas capturing structured bindings;
# llvm-16 for the symbolizer that puts file and line in the sanitizers' reports.
# xfonts-base: the virtual display's fonts, without which no message box can be drawn on it.
# xdotool: key presses sent through the X server to the game in the end-to-end tests.
# iproute2: the loopback brought up in the network race test's own network namespace.
QUARNEL_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xfonts-base clang-16 libclang-rt-16-dev llvm-16
  netpbm x11-apps dbus xdotool iproute2
)

quarnel_install_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# QUARNEL_JOBS caps the build and test jobs (several builds sharing one machine).
quarnel_jobs() {
  echo "${QUARNEL_JOBS:-$(nproc 2>/dev/null || echo 2)}"
}
