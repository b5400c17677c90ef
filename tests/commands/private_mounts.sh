#!/usr/bin/env bash
# Runs a test in a private mount namespace, where it may mount a small file system of its own.
# Needs root (as CI and the fresh-machine check run); elsewhere the test is skipped (status 77).
if ! unshare --mount true 2>/dev/null; then
  echo "unshare --mount is not permitted here: the full-disk test needs root"
  exit 77
fi
export MOHENG_PRIVATE_MOUNTS=1
exec unshare --mount --propagation private "$@"
