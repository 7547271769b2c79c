#!/bin/sh
# two_launches.sh BABYGAME CONTENT DATADIR: a first session of the shipped game from a fresh install,
# then a second launch against the same data folder, each checked by the expectations in its script;
# then the report of the two launches' analytics log.
set -eu
babygame="$1"; content="$2"; data="$3"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$data"
"$babygame" run --content "$content" --data-dir "$data" --script "$here/first_session.script" >"$data.first.log" 2>&1 ||
  { cat "$data.first.log"; echo "first session failed"; exit 1; }
"$babygame" run --content "$content" --data-dir "$data" --script "$here/second_launch.script" >"$data.second.log" 2>&1 ||
  { cat "$data.second.log"; echo "second launch failed"; exit 1; }
tail -n 1 "$data.first.log"; tail -n 1 "$data.second.log"

# The funnel: level 0 chosen once and completed once, never failed. The interstitials: one load at
# each start-up of the ads (one per launch) and one after each close; three shown and closed in the
# first session (level choice, level complete, pause).
"$babygame" report --data-dir "$data" --format json >"$data.report.json" ||
  { echo "report failed"; exit 1; }
flat="$(tr -d ' \n' <"$data.report.json")"
failed=0
for want in '{"level":0,"chosen":1,"completed":1,"failed":0,' \
            '"Mediation_Interstitial_Requested":5' '"Mediation_Interstitial_Opened":3' \
            '"Mediation_Interstitial_Closed":3'; do
  case "$flat" in
    *"$want"*) ;;
    *) echo "report: no $want"; failed=1 ;;
  esac
done
[ "$failed" -eq 0 ] || { cat "$data.report.json"; exit 1; }
echo "report: level 0 chosen once and completed once; 5 interstitial loads, 3 shown"
