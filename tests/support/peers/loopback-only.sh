#!/bin/sh
# Runs a test in a network namespace of its own with only loopback up, so that nothing it does can reach another
# address whatever goes wrong. Where no namespace can be made the test runs as it is, and skips what needs one.
if unshare -n true 2>/dev/null; then
    exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
fi
exec "$@"
