#!/usr/bin/env bash
# Runs one test command with a home of its own: HOME and the XDG folders point into a fresh
# temporary folder, removed afterwards, so that no test reads or writes the player's settings,
# saved games or solved tables. A test that wants the tables names them in QM_SOLVE_TABLES.
#   tests/hermetic.sh COMMAND [ARGUMENT...]    exits with the command's status
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/qm-home-XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/cache" "$root/config" "$root/data" "$root/state" "$root/runtime" ||
  exit 1
chmod 700 "$root/runtime"
export HOME=$root/home XDG_CACHE_HOME=$root/cache XDG_CONFIG_HOME=$root/config \
  XDG_DATA_HOME=$root/data XDG_STATE_HOME=$root/state XDG_RUNTIME_DIR=$root/runtime
"$@"
