#!/bin/sh
# scripts/play.sh, run from a copy of itself beside stand-ins for the setup, the build and the
# program: it builds only when there is work (saying so then, and only then), passes options to
# the window, and refuses them without a display instead of handing them to the demonstration.
# Usage: play_script.sh SOURCE_DIR WORK_DIR
set -u
src="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work/scripts" "$work/build/src/app"
fail() { echo "FAIL: $*"; cat "$work/out.txt" "$work/err.txt"; exit 1; }
cp "$src/scripts/play.sh" "$work/scripts/"
printf '#!/bin/sh\necho "setup: all packages present"\n' > "$work/scripts/setup.sh"
printf '#!/bin/sh\necho "build.sh must not run: build.ninja exists" >&2\nexit 1\n' > "$work/scripts/build.sh"
printf '#!/bin/sh\necho "babygame $*"\n' > "$work/build/src/app/babygame"
chmod +x "$work/scripts/"*.sh "$work/build/src/app/babygame"
# One step of work, done by the first run.
printf 'rule touch\n  command = touch $out\nbuild stamp: touch\ndefault stamp\n' > "$work/build/build.ninja"
play() { "$work/scripts/play.sh" "$@" > "$work/out.txt" 2> "$work/err.txt"; }

DISPLAY=:99 play --scene 1 || fail "the first run failed"
grep -q '^play: building into build/' "$work/err.txt" || fail "a build with work to do is not announced"
grep -q '^babygame play --scene 1$' "$work/out.txt" || fail "the options did not reach babygame play"
DISPLAY=:99 play || fail "the second run failed"
! grep -q 'building' "$work/err.txt" || fail "an up-to-date build is announced"

( unset DISPLAY WAYLAND_DISPLAY; play ) || fail "the headless run failed"
grep -q '^babygame demo$' "$work/out.txt" || fail "without a display the demonstration did not play"
( unset DISPLAY WAYLAND_DISPLAY; play --scene 1 )
code=$?
[ "$code" -eq 2 ] || fail "options without a display: exit $code, expected 2"
! grep -q '^babygame' "$work/out.txt" || fail "options without a display reached the program"
grep -q 'takes no options: --scene 1' "$work/err.txt" || fail "the refusal does not name the options"
echo "play.sh: all cases passed"
