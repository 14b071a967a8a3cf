# shellcheck shell=bash
# What the install checks share, sourced by check_install.sh and check_deb.sh: each check prints
# "ok" or "FAIL" with what it checked, and the script ends with the count of each, failing when a
# check failed.

passed=0
failed=0
ok() { echo "ok   $*"; passed=$((passed + 1)); }
fail() { echo "FAIL $*"; failed=$((failed + 1)); }

# check <what> <command...>: passes when the command does.
check() {
    local what=$1
    shift
    if "$@"; then ok "$what"; else fail "$what"; fi
}

# not_matching <extended regex> <text>: true when no line of the text matches.
not_matching() { ! grep -qE "$1" <<<"$2"; }

# Prints the counts and ends the script, with 1 when a check failed.
finish() {
    echo "$passed passed, $failed failed"
    [[ $failed -eq 0 ]] || exit 1
    exit 0
}

# A failure after which no further check can run.
give_up() {
    fail "$1"
    finish
}

# need_tool <tool> <Debian package>: true when the tool is installed, else a failure naming it.
need_tool() {
    command -v "$1" >/dev/null 2>&1 && return 0
    fail "$1 is missing (Debian package $2)"
    return 1
}
