#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR under /usr, as a package does, and checks what a
# desktop expects there with Debian's own validators: the desktop entry (desktop-file-validate),
# the AppStream metadata (appstreamcli), the man pages (lexgrog, man), and that the icon, the
# data and the version agree with the program.
# usage: check-install.sh BUILD_DIR VERSION
# Exits 77 (skipped) when a validator is not installed (scripts/setup.sh installs them).
set -euo pipefail
build=$1 version=$2
for tool in desktop-file-validate appstreamcli lexgrog man identify; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool not installed"; exit 77; }
done
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
usr=$dest/usr
status=0
fail() { echo "FAIL: $*"; status=1; }

# Every file a desktop, the man reader and the editor look for.
expect=(bin/moheng bin/moheng-tool
        share/applications/moheng.desktop share/metainfo/moheng.metainfo.xml
        share/icons/hicolor/scalable/apps/moheng.svg
        share/man/man1/moheng.1.gz share/man/man1/moheng-tool.1.gz
        share/doc/moheng/copyright share/doc/moheng/changelog.gz
        share/moheng/zgin.txt share/moheng/zgdata.txt share/moheng/bhdata.txt share/moheng/gbhz.txt)
for i in 0 1 2 3 4 5 6 7 8 9; do expect+=("share/moheng/zg$i.png"); done
for f in "${expect[@]}"; do [ -f "$usr/$f" ] || fail "not installed: /usr/$f"; done
[ -x "$usr/bin/moheng" ] && [ -x "$usr/bin/moheng-tool" ] || fail "the programs are not executable"
ls "$usr"/share/moheng/samples/*.txt >/dev/null 2>&1 || fail "no sample documents in /usr/share/moheng/samples"

# The desktop entry: valid, launching the installed program with the files it is given, and
# naming an icon that is installed.
desktop=$usr/share/applications/moheng.desktop
if ! out=$(desktop-file-validate "$desktop" 2>&1) || grep -q 'error:' <<<"$out"; then
  fail "desktop-file-validate: $out"
fi
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Name)" = "墨衡汉字编辑系统" ] || fail "Name is '$(key Name)'"
[ -n "$(key 'Name\[en\]')" ] || fail "no English name"
[ "$(key MimeType)" = "text/plain;" ] || fail "MimeType is '$(key MimeType)'"
[ "$(key Categories)" = "Office;TextEditor;Utility;" ] || fail "Categories are '$(key Categories)'"
read -r exe args <<<"$(key Exec)"
[ "$args" = "%F" ] || fail "Exec passes '$args', not %F"
[ -x "$usr/bin/$exe" ] || fail "Exec names $exe, which is not installed in /usr/bin"
icon=$(key Icon)

# The icon in every size, drawn at the size its folder names.
for s in 16 22 24 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${s}x$s/apps/$icon.png
  if [ ! -f "$png" ]; then fail "no ${s}x$s icon"; continue; fi
  got=$(identify -format '%wx%h' "$png")
  [ "$got" = "${s}x$s" ] || fail "the ${s}x$s icon is $got"
done
svg=$usr/share/icons/hicolor/scalable/apps/$icon.svg
grep -q '<svg[^>]*viewBox=' "$svg" && grep -q '<path ' "$svg" || fail "the scalable icon is not a vector drawing"

# The AppStream metadata: valid offline, of this version, launching this desktop entry. The
# component id is the desktop entry's plain name "moheng": the project has no domain of its
# own to make a reverse-domain id from, so that one finding is only noted.
meta=$usr/share/metainfo/moheng.metainfo.xml
if ! out=$(appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info "$meta" 2>&1); then
  fail "appstreamcli validate: $out"
fi
grep -q "<release version=\"$version\"" "$meta" || fail "the metadata's release is not $version"
grep -q '<launchable type="desktop-id">moheng.desktop</launchable>' "$meta" || fail "no launchable"
grep -q '<screenshot type="default">' "$meta" || fail "no screenshot"

# The man pages: a whatis line each, and no warnings from the formatter.
for page in moheng moheng-tool; do
  f=$usr/share/man/man1/$page.1.gz
  lexgrog "$f" >/dev/null || fail "lexgrog finds no NAME section in $page(1)"
  warn=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$f" 2>&1 >/dev/null)
  [ -z "$warn" ] || fail "man warns about $page(1): $warn"
  zcat "$f" | grep -q "^\.TH .*\"moheng $version\"" || fail "$page(1) is not of version $version"
done

# The installed tool: its version, its data, and every subcommand and option in its man page.
export QT_QPA_PLATFORM=offscreen
tool=$usr/bin/moheng-tool
[ "$("$tool" --version 2>/dev/null)" = "moheng-tool $version" ] || fail "moheng-tool --version: $("$tool" --version 2>&1)"
[ "$(env -u DISPLAY QT_QPA_PLATFORM=offscreen timeout 10 "$usr/bin/moheng" --version 2>/dev/null)" = "moheng $version" ] || fail "moheng --version: $("$usr/bin/moheng" --version 2>&1)"
sample=$(ls "$usr"/share/moheng/samples/*.txt | head -n1)
"$tool" render "$sample" -o "$dest/page.png" --data "$usr/share/moheng" 2>/dev/null && [ -s "$dest/page.png" ] ||
  fail "moheng-tool render of the installed sample $sample"
manpage=$(zcat "$usr/share/man/man1/moheng-tool.1.gz" | sed 's/\\-/-/g; s/\\f[BIRP]//g')
subs=$("$tool" --help 2>/dev/null | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$subs" ] || fail "moheng-tool --help lists no subcommands"
# Options every subcommand shares are told once, under GENERAL OPTIONS; the rest in the
# subcommand's own section, below its heading line.
general=$(awk '/^\.SH/ { on = ($0 ~ /GENERAL OPTIONS/) } on' <<<"$manpage")
for sub in $subs; do
  section=$(awk -v s="$sub" '/^\.S[HS]/ { on = ($0 ~ "^\\.SS \"?" s "( |\"|$)"); if (on) next } on' <<<"$manpage")
  [ -n "$section" ] || { fail "moheng-tool(1) has no section for '$sub'"; continue; }
  for opt in $("$tool" "$sub" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$opt\b" <<<"$section" || grep -q -- "$opt\b" <<<"$general" ||
      fail "moheng-tool(1) does not tell '$sub $opt'"
  done
done

[ $status -eq 0 ] && echo "installed files pass desktop-file-validate, appstreamcli, lexgrog and man"
exit $status
