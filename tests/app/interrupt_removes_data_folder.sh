#!/bin/sh
# Ctrl-C (SIGINT) or SIGTERM during a run without --data-dir: the run stops, says so, removes its
# temporary data folder, and dies of the signal. Usage: interrupt_removes_data_folder.sh BABYGAME CONTENT
set -u
babygame="$1"; content="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'frames 10000000\nframes 10000000\nframes 10000000\nframes 10000000\n' > "$work/long.script"
status=0
for signal in INT TERM; do
    mkdir "$work/tmp-$signal"
    TMPDIR="$work/tmp-$signal" "$babygame" run --content "$content" --script "$work/long.script" > "$work/out-$signal" 2>&1 &
    pid=$!
    # Until the run has made its folder and started its frames (a busy machine may take long to
    # start it: the bound is only a guard against a run that never gets there).
    for _ in $(seq 1200); do
        [ -n "$(ls "$work/tmp-$signal")" ] && grep -q "> frames" "$work/out-$signal" && break
        sleep 0.05
    done
    kill -"$signal" "$pid"
    wait "$pid"
    code=$?
    case "$signal" in INT) want=130 ;; TERM) want=143 ;; esac
    if [ "$code" -ne "$want" ]; then echo "SIG$signal: exit code $code, expected $want"; status=1; fi
    if ! grep -q "interrupted (SIG$signal) at frame" "$work/out-$signal"; then
        echo "SIG$signal: no 'interrupted' line:"; cat "$work/out-$signal"; status=1
    fi
    if [ -n "$(ls "$work/tmp-$signal")" ]; then
        echo "SIG$signal: left behind: $(ls "$work/tmp-$signal")"; status=1
    fi
done
exit $status
