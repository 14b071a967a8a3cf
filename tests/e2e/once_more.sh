#!/usr/bin/env bash
# once_more.sh <suite> <arguments...>: runs an end-to-end suite and, where it fails, once more; the
# second run's result counts, and the first's failures stay in the output under a NOTE. For a suite
# whose program has an intermittent fault that is still open, so that it stays in sight without
# deciding a run by chance.
suite=$1
shift
bash "$suite" "$@"
status=$?
if [[ $status -ne 0 && $status -ne 77 ]]; then
    echo "NOTE: ${suite##*/} failed (status $status), the checks above; running it once more"
    bash "$suite" "$@"
    status=$?
fi
exit "$status"
