#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the program's sources and the local marketplace service's (src/
# and service/, with their headers), two files at a time, on the compile_commands.json of the release build: they
# include nothing the build generates, so configuring is enough (checking tests needs their .moc files: build first).
# Any finding fails the run. The tests and benchmarks are left out by default: about 12 s of CPU a file
# on this kind of machine, they would double the run. Arguments replace the files to check with those whose path
# matches one of them (regular expressions), e.g. tools/clang-tidy.sh tests/platform/html/ or src/monitor/Refresh.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
root=$PWD
files=("$root/(src|service)/.*\.cpp\$")
[ $# -eq 0 ] || files=("$@")
run-clang-tidy-14 -p build -j 2 -quiet \
    -header-filter="^$root/(src|service|tests|bench)/" "${files[@]}" \
    > build/clang-tidy.log 2>&1 || status=$?
# Only the findings, without colours: the log also holds each command and clang's count of warnings it did not show.
sed 's/\x1b\[[0-9;]*m//g' build/clang-tidy.log | grep -E '(warning|error):' | sort -u || true
if [ "${status:-0}" -ne 0 ]; then
    echo "clang-tidy found the above (the whole log: build/clang-tidy.log)" >&2
    exit 1
fi
