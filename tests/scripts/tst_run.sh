#!/usr/bin/env bash
# scripts/run in a copy of the source tree whose dependency install and build
# are stood in for: the built program is a script that logs its arguments
# and, asked to publish a project, writes its output beside it. Runs around
# files a user saved, published and edited in the example's copy, which must
# come through every run byte for byte, while what is missing of the example
# is copied again and only a fresh copy of it is published.
#   tst_run.sh SOURCE_DIR
set -euo pipefail

source_dir="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
tree="$root/tree"
work="$tree/build/example/shapes"
log="$root/program.log"

fail() {
    echo "tst_run: FAILED: $*" >&2
    exit 1
}

mkdir -p "$tree/scripts" "$tree/examples"
cp "$source_dir/scripts/run" "$tree/scripts/run"
cp -r "$source_dir/examples/shapes" "$tree/examples/shapes"
cat >"$tree/scripts/install-deps" <<'STANDIN'
#!/usr/bin/env bash
STANDIN
cat >"$tree/scripts/build" <<STANDIN
#!/usr/bin/env bash
set -euo pipefail
cd "\$(dirname "\$0")/.."
mkdir -p build/release/bin
cat >build/release/bin/Veltrane <<'PROGRAM'
#!/usr/bin/env bash
echo "\$*" >>"$log"
if [ "\$1" = --process ]; then
    echo "published from \$(md5sum <"\$2")" >"\$(dirname "\$2")/shapes.json"
fi
PROGRAM
chmod +x build/release/bin/Veltrane
STANDIN
chmod +x "$tree/scripts/run" "$tree/scripts/install-deps" "$tree/scripts/build"

# Runs scripts/run without a display; the program's log of this run only.
run() {
    : >"$log"
    env -u DISPLAY -u WAYLAND_DISPLAY "$tree/scripts/run" >"$root/run.out" 2>&1 \
        || fail "scripts/run failed: $(cat "$root/run.out")"
}

# Every file of the folder with its checksum, sorted by name.
sums() {
    (cd "$work" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
}

expect_publishes() {
    local count
    count="$(grep -c -- '^--process ' "$log" || true)"
    [ "$count" = "$1" ] || fail "$2: $count publishes instead of $1; $(cat "$root/run.out")"
}

expect_example_file() {
    cmp -s "$tree/examples/shapes/$1" "$work/$1" || fail "$2: $1 is not the example's"
}

# The first run makes and publishes the copy.
run
for file in "$tree"/examples/shapes/*; do
    expect_example_file "$(basename "$file")" "first run"
done
expect_publishes 1 "first run"
[ -s "$work/shapes.json" ] || fail "first run: nothing published"

# A user's project and its output, the example edited and republished, and
# a sprite gone: each of the user's files stays, the sprite comes back, and
# the edited project is not published over the user's output.
echo "a project of my own" >"$work/mine.vwb"
echo "its output" >"$work/mine.json"
echo "the example, edited" >"$work/shapes.vwb"
echo "the edited example, published" >"$work/shapes.json"
expected="$(sums)"
rm "$work/crate.png"
run
[ "$(sums)" = "$expected" ] || fail "the user's files changed: $(diff <(echo "$expected") <(sums))"
expect_publishes 0 "the user's files"

# Run again: still nothing of theirs touched.
expected="$(sums)"
run
[ "$(sums)" = "$expected" ] || fail "the second run changed the user's files"
expect_publishes 0 "the second run"

# The project removed and an output of the user's left: the project comes
# back, the output stays.
rm "$work/shapes.vwb"
expected="$(sums)"
run
expect_example_file shapes.vwb "the project removed"
[ "$(grep -v ' ./shapes.vwb$' <(sums))" = "$expected" ] || fail "the output was replaced"
expect_publishes 0 "the project removed"

# Both removed: the fresh copy is published again.
rm "$work/shapes.vwb" "$work/shapes.json"
run
expect_example_file shapes.vwb "both removed"
expect_publishes 1 "both removed"
[ -s "$work/shapes.json" ] || fail "both removed: nothing published"
[ "$(cat "$work/mine.vwb")" = "a project of my own" ] || fail "the user's project changed"

echo "tst_run: passed"
