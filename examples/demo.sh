#!/usr/bin/env bash
# Builds pelmark and runs it on a scratch copy of the example station in
# ./demo/station, then shows what the run left behind.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANE_BUILD_DIR:-$top/build}
echo "==> building pelmark in $build (the first build takes a minute or two)"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pelmark -j"$(nproc)"
echo "==> built $build/pelmark"

station=$top/demo/station
rm -rf "$top/demo"
mkdir -p "$top/demo"
cp -R "$top/examples/station" "$station"
mkdir -p "$station/temp"
ln -s "$build/pelmark" "$station/pelmark"

cd "$station"
echo
echo "==> checking the station (pelmark --check changes nothing)"
./pelmark --check || true
echo
echo "==> running pelmark in $station"
status=0
./pelmark || status=$?
echo "==> exit code: $status"

show() {
  echo
  echo "==> $1"
  tr -d '\r' < "$1" | sed 's/\x01/^A/g'
}
echo
echo "==> the station afterwards"
find . -path ./pelmark -prune -o -print | sort | sed 's|^\./||' | grep -v '^\.$'
show files/tools/FILES.BBS
show AREAS.CFG
show pelmark.log
[ -f announce.txt ] && show announce.txt
exit "$status"
