#!/usr/bin/env bash
# The scripts' own behaviour where it needs neither root nor the network: scripts/test-on's and
# scripts/release's usage and refusals, which come before they install, mount or build
# anything; scripts/check-release on a release's folder and on faults planted in it; the
# README's by-hand package line against build_packages; the install's progress lines from
# apt's output; what a user without sudo is told; the paths told to the user; the verdicts
# CTest gives for tests behind the display check; and what in_wine shows of a program whose
# reset after it fails.
#   scripts_test.sh SOURCE_DIR CMAKE CTEST
set -uo pipefail
source=$1 cmake=$2 ctest=$3
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# scripts/test-on ARGUMENT...: its exit code, standard output and standard error, with no
# sudo to turn to, so that a refusal that came too late would show as a failure to get root.
test_on() {
    out=$(PATH=/usr/bin:/bin env -u DISPLAY "$source/scripts/test-on" "$@" 2>"$dir/stderr")
    status=$?
    err=$(cat "$dir/stderr")
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

for help in --help -h; do
    test_on "$help"
    ((status == 0)) || fail "test-on $help exited $status"
    [[ $out == usage:* && $out == *--accept-expired-release* ]] ||
        fail "test-on $help printed no usage: $out"
done
while IFS='|' read -r arguments expected; do
    read -ra words <<<"$arguments"
    test_on "${words[@]}"
    ((status == 2)) || fail "test-on $arguments exited $status, not 2"
    [[ $err == *"$expected"*usage:* ]] ||
        fail "test-on $arguments did not say '$expected' with the usage: $err"
    [[ -z $out ]] || fail "test-on $arguments printed on standard output: $out"
done <<'EOF'
|which release?
--bogus|unknown option: --bogus
bookworm --bogus|unknown option: --bogus
bookworm --keep|--keep needs a folder
bookworm --keep --share-display|--keep needs a folder
bookworm --arch|--arch needs an architecture
bookworm --arch --keep|--arch needs an architecture
bookworm --arch ../arm64|not a Debian architecture's name
bookworm trixie|one release at a time
../etc|not a Debian release's name
bookworm --share-display|--share-display needs a local X display
EOF

# scripts/release's usage and refusals, which come before it reads git or builds anything; and
# a DIR that exists already, which it must leave as it was.
release() {
    out=$(PATH=/usr/bin:/bin "$source/scripts/release" "$@" 2>"$dir/stderr")
    status=$?
    err=$(cat "$dir/stderr")
}
release --help
((status == 0)) && [[ $out == usage:* && $out == *--sign* ]] ||
    fail "release --help exited $status and printed: $out"
while IFS='|' read -r arguments expected; do
    read -ra words <<<"$arguments"
    release "${words[@]}"
    ((status == 2)) || fail "release $arguments exited $status, not 2"
    [[ $err == *"$expected"*usage:* ]] ||
        fail "release $arguments did not say '$expected' with the usage: $err"
done <<'EOF'
--bogus|unknown option: --bogus
--sign|--sign needs a key
--systems|--systems needs a folder
one two|one folder at a time
EOF
mkdir "$dir/dist" && touch "$dir/dist/earlier"
release "$dir/dist"
((status == 1)) && [[ $err == *"$dir/dist already exists"* ]] ||
    fail "release into a folder that exists exited $status and said: $err"
[[ $(ls -A "$dir/dist") == earlier && -z $(find "$dir" -maxdepth 1 -name '.dist.partial.*') ]] ||
    fail "release into a folder that exists changed it or left a folder beside it"

# scripts/release as a user without root and without sudo: it says so before any work, and
# nothing else (no tar, no archive). It runs as nobody from a copy of the scripts nobody can
# read, with a PATH of only what it uses before that.
if ((EUID == 0)); then
    mkdir -p "$dir/norelease/scripts" "$dir/norelease/bin"
    cp "$source/scripts/release" "$source/scripts/lib.sh" "$dir/norelease/scripts/"
    for command in dirname realpath mkdir mktemp rm; do
        ln -s "$(command -v "$command")" "$dir/norelease/bin/$command"
    done
    chmod -R a+rX "$dir"
    err=$(cd / && setpriv --reuid=nobody --regid=nogroup --clear-groups env -i \
        PATH="$dir/norelease/bin" "$BASH" "$dir/norelease/scripts/release" "$dir/norelease/out" 2>&1)
    status=$?
    ((status == 1)) && [[ $err == *"needs root, and there is no sudo here"* ]] ||
        fail "release without root or sudo exited $status and said: $err"
    [[ $(grep -c . <<<"$err") == 2 && $err != *tar:* ]] ||
        fail "release without root or sudo said more than that it needs root: $err"
else
    echo "skipped: release without root or sudo, which needs root to become nobody"
fi

# scripts/check-release on a folder as the release makes it, then with one fault each: it must
# pass the first and name each fault. The archive is made as the release makes it, or with the
# fault's own tar or gzip options; the folder's files are then written and listed, the fault
# planted, and checked.
export SOURCE_DATE_EPOCH=1797768000
mkdir -p "$dir/tree/korvella-1.00/sub"
echo a >"$dir/tree/korvella-1.00/a"
echo b >"$dir/tree/korvella-1.00/a-b"
echo c >"$dir/tree/korvella-1.00/sub/c"
checked_folder() {
    local fault=$1 folder=$dir/checked tar_options=() names=(korvella-1.00)
    rm -rf "$folder" && mkdir -m 755 "$folder"
    case $fault in
    order) tar_options=(--no-recursion) names=(korvella-1.00 korvella-1.00/sub
        korvella-1.00/sub/c korvella-1.00/a korvella-1.00/a-b) ;;
    mode) tar_options=(--mode=go-rwx) ;;
    owner) tar_options=(--owner=1000) ;;
    esac
    local time=$SOURCE_DATE_EPOCH
    [[ $fault == time ]] && time=$((time + 1))
    (cd "$dir/tree" && tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$time" \
        --mode=u+rw,go=rX,a-s --format=gnu "${tar_options[@]}" -cf "$folder/korvella-1.00.tar" \
        "${names[@]}")
    if [[ $fault == gzip-name ]]; then
        gzip -9 "$folder/korvella-1.00.tar"
    else
        gzip -9n <"$folder/korvella-1.00.tar" >"$folder/korvella-1.00.tar.gz"
        rm "$folder/korvella-1.00.tar"
    fi
    mkdir -p "$folder/apt/dists" && echo index >"$folder/apt/dists/Release"
    echo program >"$folder/KORVELLA.exe"
    chmod 644 "$folder/korvella-1.00.tar.gz" "$folder/apt/dists/Release" "$folder/KORVELLA.exe"
    chmod 755 "$folder/apt" "$folder/apt/dists"
    (cd "$folder" && sha256sum KORVELLA.exe apt/dists/Release korvella-1.00.tar.gz >SHA256SUMS)
    case $fault in
    unlisted) sed -i '/KORVELLA.exe/d' "$folder/SHA256SUMS" ;;
    twice) sed -n 1p "$folder/SHA256SUMS" >>"$folder/SHA256SUMS" ;;
    missing) rm "$folder/KORVELLA.exe" ;;
    checksum) echo changed >"$folder/KORVELLA.exe" ;;
    file-mode) chmod 600 "$folder/KORVELLA.exe" ;;
    folder-mode) chmod 700 "$folder/apt" ;;
    esac
    chmod 644 "$folder/SHA256SUMS"
    check=$("$source/scripts/check-release" "$folder" 2>&1)
    status=$?
}
checked_folder none
((status == 0)) || fail "check-release refused a folder as the release makes it: $check"
while IFS='|' read -r fault expected; do
    checked_folder "$fault"
    ((status == 1)) && [[ $check == *"$expected"* ]] ||
        fail "check-release with the fault '$fault' exited $status and said: $check"
done <<'EOF'
order|korvella-1.00/a comes after korvella-1.00/sub/c: not in name order
mode|korvella-1.00/a has the mode -rw-------, not 0644 or 0755
owner|korvella-1.00/sub/ is owned by 1000/0, not 0/0
time|korvella-1.00/a-b has the time 2026-12-20 12:00:01, not the source's 2026-12-20 12:00:00
gzip-name|korvella-1.00.tar.gz's gzip header holds a file name
unlisted|KORVELLA.exe is not in SHA256SUMS
twice|SHA256SUMS names KORVELLA.exe more than once
missing|SHA256SUMS names KORVELLA.exe, which the folder does not have
checksum|the checksum of KORVELLA.exe in SHA256SUMS is wrong
file-mode|KORVELLA.exe is 600, not 0644
folder-mode|the folder apt is 700, not 0755
EOF
unset SOURCE_DATE_EPOCH

cd "$source" || exit 1
source scripts/lib.sh
trap 'rm -rf "$dir"' EXIT

# A list of releases as a sentence says it.
while IFS='|' read -r words expected; do
    read -ra words <<<"$words"
    [[ $(words_and "${words[@]}") == "$expected" ]] ||
        fail "words_and ${words[*]} said '$(words_and "${words[@]}")', not '$expected'"
done <<'EOF'
bookworm|bookworm
bookworm trixie|bookworm and trixie
bookworm trixie forky|bookworm, trixie and forky
EOF

# The README's line as CI reads it is build_packages, in the same order.
[[ $(readme_build_packages) == "${build_packages[*]}" ]] ||
    fail "README's by-hand line '$(readme_build_packages)' is not build_packages '${build_packages[*]}'"

# Progress: a line at each tenth of the downloads and of the unpacking, one per package set up,
# without its architecture.
progress=$(show_progress 3 2>&1 <<'EOF'
Reading package lists...
Get:1 http://archive.invalid/debian bookworm/main amd64 libfoo1 amd64 1.0-1 [10 kB]
Get:2 http://archive.invalid/debian bookworm/main amd64 foo-data all 1.0-1 [5 kB]
Get:3 http://archive.invalid/debian bookworm/main amd64 foo amd64 1.0-1 [7 kB]
Fetched 22 kB in 0s (100 kB/s)
Selecting previously unselected package libfoo1:amd64.
Preparing to unpack .../libfoo1_1.0-1_amd64.deb ...
Unpacking libfoo1:amd64 (1.0-1) ...
Setting up libfoo1:amd64 (1.0-1) ...
Selecting previously unselected package foo-data.
Preparing to unpack .../foo-data_1.0-1_all.deb ...
Unpacking foo-data (1.0-1) ...
Selecting previously unselected package foo.
Preparing to unpack .../foo_1.0-1_amd64.deb ...
Unpacking foo (1.0-1) ...
Setting up foo-data (1.0-1) ...
Setting up foo (1.0-1) ...
Processing triggers for libc-bin (2.36-9) ...
EOF
)
expected='korvella: downloaded 1 of 3 packages
korvella: downloaded 2 of 3 packages
korvella: downloaded 3 of 3 packages
korvella: unpacking package 1 of 3
korvella: [1/3] set up libfoo1
korvella: unpacking package 2 of 3
korvella: unpacking package 3 of 3
korvella: [2/3] set up foo-data
korvella: [3/3] set up foo'
[[ $progress == "$expected" ]] || fail "progress lines:"$'\n'"$progress"$'\n'"expected:"$'\n'"$expected"

# A user without root and without sudo is told both, with the line to run as root. The install
# runs as the user nobody (dropped to from root), from a copy of lib.sh that nobody can read,
# with a PATH of only the commands it uses before it turns to sudo.
mkdir -p "$dir/tree/scripts" "$dir/bin"
cp scripts/lib.sh "$dir/tree/scripts/"
chmod -R a+rX "$dir"
for command in dirname dpkg-query grep rm; do
    ln -s "$(command -v "$command")" "$dir/bin/$command"
done
as_user=()
((EUID == 0)) && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
no_sudo=$(cd / && "${as_user[@]}" env -i PATH="$dir/bin" "$BASH" -c \
    'source "$1/scripts/lib.sh" && install_missing korvella-no-such-package' bash "$dir/tree" 2>&1)
status=$?
expected='korvella: installing packages needs root, and there is no sudo here to ask for it
korvella: missing packages: korvella-no-such-package
korvella: as root, run: apt-get install --no-install-recommends korvella-no-such-package
korvella: then run bash again'
((status == 1)) || fail "install_missing without sudo exited $status, not 1"
[[ $no_sudo == "$expected" ]] ||
    fail "install_missing without sudo said:"$'\n'"$no_sudo"$'\n'"expected:"$'\n'"$expected"

# A path told to the user works from the folder they started the script in.
while IFS='|' read -r start expected; do
    start_dir=$start
    told=$(path_for_user build/default/app/KORVELLA)
    [[ $told == "$expected" ]] || fail "from '$start', build/default/app/KORVELLA is told as $told"
done <<EOF
$PWD|./build/default/app/KORVELLA
${PWD%/*}|./${PWD##*/}/build/default/app/KORVELLA
$PWD/tests|$PWD/build/default/app/KORVELLA
/|$PWD/build/default/app/KORVELLA
${PWD}x|$PWD/build/default/app/KORVELLA
EOF

# Tests behind the display check (tests/test_tools.cmake, tests/with_display.sh) as CTest reports
# them: skipped only where the check finds no display, and then failed where every tool is
# required; a test that exits with the skip code itself, 77, failed like any other. A display
# that is not local passes the check unlooked at, so none is needed here.
mkdir "$dir/verdicts"
cat >"$dir/verdicts/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(verdicts NONE)
enable_testing()
include($source/tests/test_tools.cmake)
foreach(code 0 3 77)
    korvella_test(NAME exits_\${code} NEEDS_DISPLAY COMMAND /bin/sh -c "exit \${code}")
endforeach()
EOF
while IFS='|' read -r require display expected; do
    build=$dir/verdicts/build-$require-${display:-none}
    "$cmake" -S "$dir/verdicts" -B "$build" -DKORVELLA_REQUIRE_TEST_TOOLS="$require" >/dev/null ||
        { fail "the verdicts' project did not configure"; continue; }
    (cd "$build" && DISPLAY=$display "$ctest" --output-junit results.xml >/dev/null 2>&1)
    got=$(sed -n 's/.*<testcase name="\([^"]*\)"[^>]*status="\([a-z]*\)".*/\1:\2/p' \
        "$build/results.xml" | sort | paste -sd ' ')
    [[ $got == "$expected" ]] ||
        fail "behind the display check (required $require, DISPLAY '$display') CTest said" \
            "'$got', not '$expected'"
done <<'ROWS'
OFF|remote.invalid:0|exits_0:run exits_3:fail exits_77:fail
OFF||exits_0:notrun exits_3:notrun exits_77:notrun
ON|remote.invalid:0|exits_0:run exits_3:fail exits_77:fail
ON||exits_0:fail exits_3:fail exits_77:fail
ROWS

# tests/win32/in_wine in a session of its own whose reset after the program fails (a stand-in
# for wine whose second "reg add" fails): the program's output is shown all the same, then why
# the reset failed, and the test fails.
mkdir "$dir/wine"
cat >"$dir/wine/wine" <<'EOF'
#!/bin/sh
[ "$1" = reg ] || exec "$@"
[ "$2" = add ] || exit 0
touch "$(dirname "$0")/added.$$"
[ "$(ls "$(dirname "$0")" | grep -c '^added\.')" -lt 2 ] || { echo "reg: no registry"; exit 1; }
EOF
printf '#!/bin/sh\nexit 0\n' >"$dir/wine/wineserver"
chmod +x "$dir/wine/wine" "$dir/wine/wineserver"
out=$("$source/tests/win32/in_wine" --session "$dir/wine/wineserver" 144 "$dir/wine/wine" \
    /bin/sh -c 'echo "the program said this"; exit 0' 2>&1)
status=$?
((status == 1)) && [[ $out == *"the program said this"*"reg: no registry"*"LogPixels not set to 96"* ]] ||
    fail "in_wine whose reset failed exited $status and said: $out"

((failures == 0)) && echo "scripts_test: all checks passed"
exit $((failures != 0))
