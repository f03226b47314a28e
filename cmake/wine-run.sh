#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix: wine-run.sh PREFIX PROGRAM ARGS...
# The prefix is made on first use. No display is handed on, so a message box
# returns at once instead of waiting for someone to close it.
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=-all
# Neither the .NET nor the HTML runtime is needed; without this a new prefix
# offers to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

(
  flock 9
  if [ ! -e "$WINEPREFIX/system.reg" ]; then
    wineboot -i
    wineserver -w
  fi
) 9>"$WINEPREFIX.lock"
exec wine "$@"
