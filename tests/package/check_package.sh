#!/usr/bin/env bash
# Checks the Debian package that build_package.sh built and unpacked, as a person installing it
# would meet it. Usage: check_package.sh contents|metadata|man_page|program PACKAGE_DIR VERSION
set -euo pipefail
check=$1
dir=$2
version=$3
root=$dir/root
id=example.quillory.Quillory
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

expect_eq() { # what actual expected
    if [ "$2" != "$3" ]; then
        fail "$1: got '$2', expected '$3'"
    fi
}

field() { # a field of the package's control file
    sed -n "s/^$1: //p" "$dir/control/control"
}

mentions_the_listings() { # what text: a person reading it learns of printing, PDF and Markdown
    local word missing=()
    for word in print PDF Markdown; do
        grep -qi -- "$word" <<<"$2" || missing+=("$word")
    done
    [ ${#missing[@]} -eq 0 ] || fail "$1 does not mention ${missing[*]}"
}

check_contents() {
    local arch
    arch=$(dpkg --print-architecture)
    expect_eq "package file" "$(readlink "$dir/package.deb")" "quillory_${version}_${arch}.deb"

    local files=(
        usr/lib/quillory/quillory
        usr/lib/quillory/Samples/Welcome.txt
        "usr/share/applications/$id.desktop"
        "usr/share/metainfo/$id.metainfo.xml"
        "usr/share/icons/hicolor/scalable/apps/$id.svg"
        usr/share/man/man1/quillory.1.gz
        usr/share/doc/quillory/README.md
        usr/share/doc/quillory/docs/window.png
    )
    for size in 16 22 24 32 48 64 128 256 512; do
        files+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
    done
    for f in "${files[@]}"; do
        [ -f "$root/$f" ] || fail "missing /$f"
    done
    [ -x "$root/usr/lib/quillory/quillory" ] || fail "the program is not executable"
    expect_eq "/usr/bin/quillory" "$(readlink "$root/usr/bin/quillory")" "../lib/quillory/quillory"
    # Every sample the source tree has, and nothing else beside it.
    expect_eq "samples" "$(cd "$root/usr/lib/quillory/Samples" && ls)" "$(cd "$(dirname "$0")/../../Samples" && ls)"
    for size in 16 48 256; do
        local png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
        file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a ${size}x${size} PNG: $(file -b "$png")"
    done

    expect_eq "Package" "$(field Package)" "quillory"
    expect_eq "Version" "$(field Version)" "$version"
    expect_eq "Architecture" "$(field Architecture)" "$arch"
    expect_eq "Section" "$(field Section)" "utils"
    [ -n "$(field Maintainer)" ] || fail "no Maintainer"
    [ -n "$(field Description)" ] || fail "no Description"
    # Computed from the program's libraries.
    local depends
    depends=$(field Depends)
    for lib in libc6 libqt6core6 libqt6widgets6 libqt6printsupport6 libqt6pdfwidgets6 "libzip[0-9]+" fonts-dejavu-core; do
        grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
    done
}

check_metadata() {
    local desktop=$root/usr/share/applications/$id.desktop
    local metainfo=$root/usr/share/metainfo/$id.metainfo.xml
    local out
    # Hints fail too: two main categories, for one, list the program twice in a menu.
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
    if grep -E "error:|warning:|hint:" <<<"$out"; then
        fail "desktop-file-validate reported problems"
    fi
    out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "appstreamcli: $out"
    echo "$out"

    local key
    for key in "Exec=quillory %F" "Icon=$id" "Categories=Utility;"; do
        grep -qxF "$key" "$desktop" || fail "$desktop lacks $key"
    done
    # A listing tool opens no file type: declaring folders or text files made it their default
    # program where no other was installed, and opening a folder started a second window.
    if grep -n "^MimeType" "$desktop"; then
        fail "$desktop declares file types"
    fi
    local declaring
    declaring=$(grep -rlE "inode/directory|text/plain|<mimetype" "$root/usr/share" --exclude="*.gz" --exclude-dir=doc || true)
    [ -z "$declaring" ] || fail "these files name folders or text files: $declaring"
    [ ! -e "$root/usr/share/mime" ] || fail "the package installs MIME types"
    mentions_the_listings "the desktop entry's Comment and Keywords" "$(grep -E "^(Comment|Keywords)=" "$desktop")"
    mentions_the_listings "the AppStream description" \
        "$(sed -n '/<description>/,/<\/description>/{p;/<\/description>/q}' "$metainfo")"
    mentions_the_listings "the package description" "$(dpkg-deb -f "$dir/package.deb" Description)"
    # The newest release the software centre shows is the version the program has.
    local release
    release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
    expect_eq "newest release in the metainfo" "$release" "$version"
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "no launchable"
}

check_man_page() {
    local page=$root/usr/share/man/man1/quillory.1.gz
    local source rendered warnings
    source=$(gzip -dc "$page")
    warnings=$(groff -man -Tutf8 -ww -z <<<"$source" 2>&1)
    [ -z "$warnings" ] || fail "groff warnings: $warnings"
    rendered=$(groff -man -Tutf8 -P-cbou <<<"$source" 2>/dev/null)
    grep -q "Quillory $version" <<<"$rendered" || fail "the page does not name version $version"
    local section
    for section in NAME SYNOPSIS DESCRIPTION "BATCH MODE" OPTIONS "EXIT STATUS" FILES EXAMPLES; do
        grep -qx "$section" <<<"$rendered" || fail "no $section section"
    done
    mentions_the_listings "the page's DESCRIPTION" "$(sed -n '/^DESCRIPTION$/,/^BATCH MODE$/p' <<<"$rendered")"
    # The page names the file as a person writes it, with ~.
    # shellcheck disable=SC2088
    grep -qF "~/.config/Halvorn/Halvorn.conf" <<<"$rendered" || fail "the settings file is not named"
    # Every option the program lists in --help is explained on the page.
    local help option
    help=$("$root/usr/bin/quillory" --help)
    local options=0
    while read -r option; do
        options=$((options + 1))
        grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$rendered" || fail "the page lacks $option"
    done < <(grep -oE -- "--[a-z][a-z-]*" <<<"$help" | sort -u)
    [ "$options" -ge 10 ] || fail "only $options options found in --help: $help"
    local status
    for status in 0 1 2 130; do
        grep -qE "^ +$status +" <<<"$rendered" || fail "exit status $status is not explained"
        grep -qE "(^|[ :,])$status( |,|\.|$)" <<<"$help" || fail "--help does not list exit status $status"
    done
}

check_program() {
    local program=$root/usr/bin/quillory
    expect_eq "--version" "$("$program" --version)" "quillory $version"

    # The window with a folder and a file on its command line, then asked to end as a logout does.
    local home
    home=$(mktemp -d)
    trap 'rm -rf "$home"' RETURN
    mkdir -p "$home/work/notes folder"
    echo "to do" >"$home/work/todo.txt"
    local conf=$home/config/Halvorn/Halvorn.conf
    (cd "$home/work" && HOME=$home XDG_CONFIG_HOME=$home/config QT_QPA_PLATFORM=offscreen \
        exec "$program" "notes folder" todo.txt) &
    local pid=$!
    # Start-up writes the settings once the window is set up.
    until grep -aq '^Text1=' "$conf" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -TERM "$pid"
    local status=0
    wait "$pid" || status=$?
    expect_eq "exit status after SIGTERM" "$status" 0
    echo "--- $conf"
    cat "$conf"
    # QSettings quotes a value that holds ";".
    local stored
    stored=$(sed -n 's/^ListView3=//p' "$conf" | sed 's/^"\(.*\)"$/\1/')
    expect_eq "stored folder list" "$stored" "$home/work/notes folder/;"
    # The sample snapshot lists what the program found in its Samples folder beside the real executable.
    grep -aEq '^Snapshot=.+' "$conf" || fail "the samples beside /usr/lib/quillory/quillory were not found"
}

case $check in
contents | metadata | man_page | program) "check_$check" ;;
*)
    echo "unknown check $check"
    exit 2
    ;;
esac
if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "package $check: ok"
