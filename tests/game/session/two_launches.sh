#!/bin/sh
# two_launches.sh BABYGAME CONTENT DATADIR: a first session of the shipped game from a fresh install,
# then a second launch against the same data folder, each checked by the expectations in its script.
set -eu
babygame="$1"; content="$2"; data="$3"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$data"
"$babygame" run --content "$content" --data-dir "$data" --script "$here/first_session.script" >"$data.first.log" 2>&1 ||
  { cat "$data.first.log"; echo "first session failed"; exit 1; }
"$babygame" run --content "$content" --data-dir "$data" --script "$here/second_launch.script" >"$data.second.log" 2>&1 ||
  { cat "$data.second.log"; echo "second launch failed"; exit 1; }
tail -n 1 "$data.first.log"; tail -n 1 "$data.second.log"
