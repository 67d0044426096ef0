#!/bin/bash
# stop_started (xboard_common.sh) stops the started processes that still run
# and leaves alone an id of the list that is no longer its job: a process that
# ended frees its id, and the id may then belong to any other program. Here a
# process of another shell stands for such a program.
set -u
. "$(dirname "$0")/xboard_common.sh"

fail() { echo "FAIL: $*"; kill "$stranger" 2>/dev/null; exit 1; }
# Alive: the process exists and is not a zombie (the stranger's parent has
# exited, and whoever adopts it may reap it late).
alive() { local state; state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null); [ -n "$state" ] && [ "$state" != Z ]; }

# Not a job of this shell: started by a shell that has already exited.
stranger=$(bash -c 'sleep 60 >/dev/null 2>&1 & echo $!')
STARTED_PIDS=()
sleep 0.1 &
STARTED_PIDS+=($!)   # ends at once: its job is gone before the stop
sleep 60 &
own=$!
STARTED_PIDS+=("$own" "$stranger")
sleep 0.5

stop_started
wait "$own" 2>/dev/null
alive "$own" && fail "the running job $own was not stopped"
alive "$stranger" || fail "process $stranger, not a job of this shell, was signalled"
kill "$stranger"
echo "PASS: the running job stopped, the other process left alone"
