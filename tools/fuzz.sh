#!/usr/bin/env bash
# Builds the fuzz targets (the "fuzz" preset: clang, libFuzzer, ASan, UBSan) and runs each for SECONDS (60 unless
# given) on a copy of its seed corpus and its regression inputs. A crash, a leak or a sanitizer report fails the run;
# the reproducer libFuzzer writes (build-fuzz/findings/<target>/) belongs in tests/fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
tools/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for program in build-fuzz/bin/fuzz_*; do
    name=${program##*/fuzz_}
    work=build-fuzz/corpus/$name
    findings=build-fuzz/findings/$name
    mkdir -p "$work" "$findings"
    cp -n tests/fuzz/corpus/"$name"/* "$work"/
    if [ -d tests/fuzz/regressions/"$name" ]; then
        # Every earlier finding must pass first.
        "$program" -runs=0 tests/fuzz/regressions/"$name"/*
    fi
    echo "fuzz_$name: ${seconds} s"
    # Each input gets 10 s and 2 GB: a page the parser takes longer over counts as a finding too.
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$findings"/ \
        -print_final_stats=1 "$work" 2>&1 | grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|Test unit' || true
    if compgen -G "$findings/*" >/dev/null; then
        echo "fuzz_$name found: $(ls "$findings")" >&2
        exit 1
    fi
done
