#!/usr/bin/env bash
# A new viewer is its folder and one line of programs.cmake: made by
# scripts/new-viewer.sh in a clone of this work tree's HEAD, built, run by
# the tests that go over every program, its frame corpus hashed and checked,
# installed, and found where a user finds a program; its name is nowhere else in the tree. Where emcc is there,
# the page is built and offers it too.
# Usage: tests/new-viewer/new_viewer_test.sh
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
name=probe-ring
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
step() { echo "-- $(date -u +%T) $*" >&2; }

step "a clone of HEAD with $name made by scripts/new-viewer.sh"
git clone -q "$source" "$tmp/src"
cd "$tmp/src"
scripts/new-viewer.sh "$name"
git add -A
# (This test names it too, as the one it makes.)
named_in_folder_only() {
  local outside
  outside=$(git grep -l -e "$name" -e "${name//-/_}" -- . ":!$name/" ":!programs.cmake" ":!tests/new-viewer/" || true)
  [[ -z $outside ]] || fail "$name is named outside its folder and programs.cmake ($1): $outside"
}
named_in_folder_only "as made"
[[ -n $(git grep -l "$name" -- programs.cmake) ]] || fail "programs.cmake does not name $name"
[[ -s $name/corpus/$name.scripts ]] || fail "no key scripts of its frame corpus: $name/corpus/$name.scripts"

step "a native build of the programs and the tests that go over every program"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRING_WERROR=ON -DRING_TESTS=ON -DRING_BENCH=OFF \
  "${launcher[@]}" >build.log 2>&1 || { cat build.log >&2; exit 1; }
mapfile -t programs < <(cut -d' ' -f1 build/programs.list)
[[ ${programs[-1]} == "$name" ]] || fail "build/programs.list does not end with $name: ${programs[*]}"
cmake --build build -j6 >>build.log 2>&1 || { tail -n 40 build.log >&2; exit 1; }
# Every test but the frame corpus: those that go over every program take it
# in. The others' corpus is theirs, unchanged by a new viewer.
grep -q "$name has no frame corpus yet" build.log || fail "the configure does not say that $name has no frame corpus"
ctest --test-dir build -j6 --output-on-failure -LE corpus >ctest.log 2>&1 ||
  { grep -E "Failed|FAIL" ctest.log >&2; tail -n 60 ctest.log >&2; fail "the tests with $name in the list"; }

step "its frame corpus: its pages hashed into its folder, then checked"
# (corpus-hashes hashes every program's: the others' come out as kept.)
cmake --build build --target corpus-hashes >corpus.log 2>&1 || { tail -n 40 corpus.log >&2; exit 1; }
[[ -s $name/corpus/$name.pages ]] || fail "corpus-hashes wrote no $name/corpus/$name.pages"
# (Against what new-viewer.sh made, staged above.)
changed=$(git diff --name-only -- . ":!$name/"; git ls-files --others --exclude-standard -- . ":!*.log" ":!$name/")
[[ -z $changed ]] || fail "hashing the corpus changed files outside $name's folder: $changed"
cmake -S . -B build >configure.log 2>&1 || { cat configure.log >&2; exit 1; }
! grep -q "$name has no frame corpus yet" configure.log || fail "the configure still says that $name has no frame corpus"
ctest --test-dir build -j6 --output-on-failure -R "^corpus\\.$name\\." >corpus-ctest.log 2>&1 ||
  { tail -n 40 corpus-ctest.log >&2; fail "$name's frame corpus"; }
grep -q "100% tests passed, 0 tests failed out of [1-9]" corpus-ctest.log || fail "no corpus test of $name ran"
git add -A -- "$name"
named_in_folder_only "with its frame corpus"
camel=$(sed -E 's/(^|-)([a-z])/\U\2/g' <<<"$name")  # as the tests name it: ProbeRing
grep -q "EveryProgram/FrameLoop\.[A-Za-z]*/$camel .*Passed" ctest.log || fail "the tests did not run $name"
build/bin/"$name" --help | grep -qF "[$name]" || fail "$name --help does not name its settings section"

step "installed, as a desktop finds it"
cmake --install build --prefix "$tmp/prefix" >install.log || { cat install.log >&2; exit 1; }
p=$tmp/prefix
[[ -x $p/games/$name ]] || fail "no program $p/games/$name"
"$p/games/$name" --version | grep -q "^$name " || fail "$name --version"
desktop-file-validate "$p/share/applications/$name.desktop" || fail "$name.desktop does not validate"
grep -qx "Exec=$name --from-menu" "$p/share/applications/$name.desktop" || fail "$name.desktop starts another program"
page=$p/share/man/man6/$name.6.gz
[[ -f $page && ! -L $page ]] || fail "no manual page of its own: $page"
upper=$(tr '[:lower:]' '[:upper:]' <<<"${name//-/\\-}")
zcat "$page" | grep -qF ".TH $upper 6" || fail "the manual page is not $name's"
zcat "$p/share/man/man6/wirering.6.gz" | grep -qF "${name//-/\\-}" || fail "wirering's SEE ALSO does not name $name"
for size in 16 24 32 48 64 128 256; do
  [[ -s $p/share/icons/hicolor/${size}x$size/apps/$name.png ]] || fail "no $size px icon"
done
xml=$p/share/metainfo/invalid.ringviewers.${name//-/_}.metainfo.xml
grep -qF "<launchable type=\"desktop-id\">$name.desktop</launchable>" "$xml" || fail "no AppStream entry for $name"
grep -q "^  $name " "$p/share/doc/ringviewers/README" || fail "the README does not list $name"

step "without its manual page: refused, unless declared to have none"
mv "$name/desktop/$name.6.in" "$tmp/page.6.in"
if cmake -S . -B build >configure.log 2>&1; then
  fail "the configure took $name without a manual page"
else
  grep -qF "$name has no manual page" configure.log || { cat configure.log >&2; fail "the configure's reason"; }
fi
sed -i "s/^ring_viewer(\\(.*\\))\$/ring_viewer(\\1 NO_MAN_PAGE $name)/" "$name/CMakeLists.txt"
grep -q "NO_MAN_PAGE $name)" "$name/CMakeLists.txt" || fail "could not declare that $name has no page"
cmake -S . -B build >configure.log 2>&1 || { cat configure.log >&2; fail "NO_MAN_PAGE is refused"; }
cmake --install build --prefix "$tmp/no-page" >install.log || { cat install.log >&2; exit 1; }
[[ ! -e $tmp/no-page/share/man/man6/$name.6.gz && ! -L $tmp/no-page/share/man/man6/$name.6.gz ]] ||
  fail "a program declared to have no manual page has one: $(ls -l "$tmp/no-page/share/man/man6/$name.6.gz")"
[[ -f $tmp/no-page/share/man/man6/wirering.6.gz ]] || fail "the other pages went with it"
mv "$tmp/page.6.in" "$name/desktop/$name.6.in"
git checkout -q -- "$name/CMakeLists.txt"

if command -v emcc >/dev/null; then
  step "the page"
  RING_JOBS=6 bash web/build.sh >web.log 2>&1 || { tail -n 40 web.log >&2; exit 1; }
  site=build-web/site
  [[ -f $site/$name.wasm && -f $site/scalar/$name.wasm ]] || fail "the site has no $name program"
  grep -qF "data-viewer=\"$name\"" "$site/index.html" || fail "the start page does not offer $name"
  grep -qF "./#$name" "$site/manifest.webmanifest" || fail "the web app has no shortcut to $name"
  node --input-type=module -e "const { siteViewers } = await import('$PWD/web/site_viewers.mjs');
    const { viewers } = await siteViewers('$site/viewers.js');
    if (!viewers['$name']?.pad?.length || !viewers['$name'].keys.length) process.exit(1);" ||
    fail "the page has no keys or pad for $name"
else
  echo "new_viewer_test: no emcc here, so the page's part is not tried" >&2
fi

((failures == 0)) && echo "new_viewer_test: 1 passed, 0 failed" || echo "new_viewer_test: 0 passed, 1 failed"
((failures == 0))
