#!/usr/bin/env bash
# Checks the files a desktop reads: the desktop entry, the file types (an
# SHX file is recognised by its first bytes as well as by its name), the
# manual pages (they render cleanly and name every command and option of
# --help), the bash completion, and the thumbnailer, run as a file manager
# runs it: its Exec line with %s, %i, %o filled in, without a display, in a
# clean environment.
#
# Usage: check-desktop-files.sh SOURCE_DIR DOCS_DIR GLYPHWELL_CLI [FONT]
set -euo pipefail
src=$1 docs=$2 cli=$3
font=${4:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The desktop entry.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$src/glyphwell.desktop" || fail "glyphwell.desktop"
fi
grep -q '^Exec=glyphwell %f$' "$src/glyphwell.desktop" || fail "Exec line"
grep -q '^MimeType=.*application/x-shx-font;' "$src/glyphwell.desktop" || fail "MimeType line"

# The file types, compiled into a private database.
if command -v update-mime-database >/dev/null; then
  mkdir -p "$tmp/mime/packages"
  cp "$src/glyphwell-mime.xml" "$tmp/mime/packages/glyphwell.xml"
  update-mime-database "$tmp/mime" || fail "update-mime-database"
  grep -q 'application/x-shx-font:\*\.shx' "$tmp/mime/globs2" || fail "SHX glob"
  grep -q 'text/x-shp-font:\*\.shp' "$tmp/mime/globs2" || fail "SHP glob"
  grep -aq 'AutoCAD-86 ' "$tmp/mime/magic" || fail "SHX magic"
fi

# The manual pages: no warnings from the formatter, every command and every
# option of the help texts present.
for page in glyphwell-cli.1 glyphwell.1; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$docs/$page" 2>&1 >/dev/null) || fail "man $page"
  [ -z "$out" ] || fail "man $page warns: $out"
done
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$docs/glyphwell-cli.1" 2>/dev/null)
commands=$("$cli" --help | sed -n '/^Commands:/,/^$/p' | awk 'NF>1 {print $1}')
[ -n "$commands" ] || fail "no commands in --help"
for command in $commands; do
  grep -q "glyphwell-cli $command" <<<"$page" || fail "man page lacks the usage of $command"
  for option in $("$cli" help "$command" | sed -n '/^Options:/,$p' | grep -o -- '--[a-z-]*' | sort -u); do
    grep -q -- "$option" <<<"$page" || fail "man page lacks $option of $command"
  done
done

# The completion: commands, options, choices, font files.
mkdir -p "$tmp/files" && touch "$tmp/files/a.shx" "$tmp/files/b.SHP" "$tmp/files/c.txt"
complete_words() { # complete_words WORD... -> the completions of the last word
  (cd "$tmp/files" && bash -c 'source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1));
     _glyphwell_cli; printf "%s\n" "${COMPREPLY[@]}" | sort' "$docs/glyphwell-cli.bash-completion" "$@")
}
[ "$(complete_words glyphwell-cli re)" = "render" ] || fail "completion of a command"
[ "$(complete_words glyphwell-cli render --he)" = "$(printf -- '--height\n--help')" ] || fail "completion of options"
[ "$(complete_words glyphwell-cli info '')" = "$(printf 'a.shx\nb.SHP')" ] || fail "completion of font files"
[ -z "$(complete_words glyphwell-cli render --height '')" ] || fail "completion after an option taking a number"
[ "$(complete_words glyphwell-cli convert --to '')" = "$(printf 'dxf\njson\nlff\notf\nsvgfont')" ] || fail "completion of a choice"

# The thumbnailer, as a file manager runs it.
exec_line=$(sed -n 's/^Exec=//p' "$src/glyphwell.thumbnailer")
[ -f "$font" ] || { echo "no font given or found ($font): thumbnailer not run"; exit 0; }
cp "$font" "$tmp/font with space.shx"
for size in 128 256; do
  cmd=${exec_line//%s/$size}
  cmd=${cmd//%i/\'$tmp/font with space.shx\'}
  cmd=${cmd//%o/\'$tmp/out-$size.png\'}
  start=$(date +%s%N)
  env -i PATH="$(dirname "$cli"):/usr/bin:/bin" HOME="$tmp" bash -c "cd / && exec $cmd" </dev/null \
    || fail "thumbnailer: $cmd"
  echo "thumbnailer at $size: $(( ($(date +%s%N) - start) / 1000000 )) ms: $cmd"
  head -c 8 "$tmp/out-$size.png" | od -An -c | grep -q 'P   N   G' || fail "no PNG at $size"
done
echo "desktop files OK"
