#!/bin/sh
# SPDX-License-Identifier: Zlib
# Makes an ARM root file system (armel: ARMv5TE, soft float) in DIR/sysroot
# from Debian's armel packages of the editor's libraries and their whole
# dependency closure, for cross builds and for qemu-arm -L.
#
# Debian's SDL -dev packages cannot be installed for two architectures at
# once, so apt runs with a private configuration in DIR/apt: its own sources
# list (the machine's own mirrors and suites, read from its apt sources at
# run time, with deb-src lines for `apt-get source`), lists, cache and an
# empty dpkg status. The packages are only downloaded and unpacked with
# dpkg -x; the machine's own packages and apt's configuration stay as they
# are. A sysroot made from the same package list is kept and used again.
#
# The sysroot keeps a dpkg database of its packages in var/lib/dpkg, for
# dpkg-shlibdeps (DPKG_ADMINDIR) to find the armel library packages.
#
# Usage: sh scripts/arm-sysroot.sh DIR
# Prints the path of the APT_CONFIG file last, for apt-get source.
set -eu
dir=$(mkdir -p "$1" && cd "$1" && pwd)

# The libraries both programs and the tests link, with their -dev packages
# (headers, .pc files, the static libraries), the C and C++ run time.
packages="libsdl1.2-dev libsdl-ttf2.0-dev libfreetype-dev libpng-dev zlib1g-dev libbrotli-dev
  libbz2-dev libx11-dev libc6-dev libstdc++6 libgcc-s1"

sysroot=$dir/sysroot
stamp=$dir/sysroot.packages
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$packages" ] && [ -d "$sysroot/usr/include/SDL" ]; then
    echo "$dir/apt/apt.conf"
    exit 0
fi

apt=$dir/apt
rm -rf "$apt" "$sysroot" "$stamp"
mkdir -p "$apt/sources.list.d" "$apt/preferences.d" "$apt/state/lists/partial" \
    "$apt/cache/archives/partial" "$apt/log"
: >"$apt/status"

# The machine's own Debian sources, deb822 (*.sources) and one-line
# (*.list) alike: every "deb" entry with the main component, as
# "URI SUITE KEYRING" lines.
{
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && comps ~ /(^| )main( |$)/) {
                    n = split(uris, u, " "); m = split(suites, s, " ")
                    for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print u[i], s[j], (key ? key : "-")
                }
                types = uris = suites = comps = key = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            { field = tolower($1); sub(/:$/, "", field); $1 = ""; sub(/^ +/, "") }
            field == "types:" || field == "types" { types = $0 }
            field == "uris" { uris = $0 }
            field == "suites" { suites = $0 }
            field == "components" { comps = $0 }
            field == "signed-by" && $0 ~ /^\// { key = $0 }
            field == "enabled" && tolower($0) == "no" { types = "" }
            END { flush() }' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk '
            $1 != "deb" { next }
            {
                key = "-"; i = 2
                if ($2 ~ /^\[/) {
                    for (; i <= NF; i++) {
                        if ($i ~ /^\[?signed-by=/) { key = $i; sub(/^\[?signed-by=/, "", key); sub(/\]$/, "", key) }
                        if ($i ~ /\]$/) { i++; break }
                    }
                }
                uri = $i; suite = $(i + 1)
                for (j = i + 2; j <= NF; j++) if ($j == "main") print uri, suite, key
            }' "$file"
    done
} | sort -u >"$apt/mirrors"
if [ ! -s "$apt/mirrors" ]; then
    echo "arm-sysroot: no Debian source with the main component in the machine's apt sources" >&2
    exit 1
fi
while read -r uri suite key; do
    signed=
    [ "$key" = - ] || signed=" signed-by=$key"
    echo "deb [arch=armel$signed] $uri $suite main"
    echo "deb-src [${signed# }] $uri $suite main" | sed 's/ \[\]//'
done <"$apt/mirrors" >"$apt/sources.list"

cat >"$apt/apt.conf" <<EOF
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::Etc::Preferences "$apt/preferences";
Dir::Etc::PreferencesParts "$apt/preferences.d";
Dir::State "$apt/state";
Dir::State::Lists "$apt/state/lists";
Dir::State::status "$apt/status";
Dir::Cache "$apt/cache";
Dir::Log "$apt/log";
APT::Architecture "armel";
APT::Architectures { "armel"; };
APT::Install-Recommends "false";
Acquire::Languages "none";
EOF
export APT_CONFIG="$apt/apt.conf"

apt-get -q update >"$apt/update.log" 2>&1 || { cat "$apt/update.log" >&2; exit 1; }
# shellcheck disable=SC2086
apt-get -q -y install --download-only $packages >"$apt/install.log" 2>&1 ||
    { cat "$apt/install.log" >&2; exit 1; }

# Unpacked, and listed in a dpkg database of their own, with the paths as
# they lie in the sysroot, so that dpkg -S and dpkg-shlibdeps find the
# package of an armel library there.
db=$sysroot/var/lib/dpkg
mkdir -p "$sysroot" "$db/info" "$db/updates"
: >"$db/status"
# Info files named PACKAGE:ARCH for Multi-Arch: same packages.
echo 1 >"$db/info/format"
for deb in "$apt"/cache/archives/*.deb; do
    dpkg-deb -x "$deb" "$sysroot"
    name=$(dpkg-deb -f "$deb" Package)
    { dpkg-deb -f "$deb"; echo "Status: install ok installed"; echo; } >>"$db/status"
    # Multi-Arch: same packages' files carry the architecture in their name.
    info=$name
    [ "$(dpkg-deb -f "$deb" Multi-Arch)" != same ] || info=$name:armel
    dpkg-deb -c "$deb" | awk -v root="$sysroot" '{ path = $6; sub(/^\./, "", path); sub(/\/$/, "", path);
        if (path != "") print root path }' >"$db/info/$info.list"
    rm -rf "$db/control.d"
    dpkg-deb -e "$deb" "$db/control.d"
    for part in shlibs symbols; do
        if [ -f "$db/control.d/$part" ]; then cp "$db/control.d/$part" "$db/info/$info.$part"; fi
    done
done
rm -rf "$db/control.d"

# Absolute symbolic links inside the packages (libc's, for example) point
# into the build machine's root: make them relative to the sysroot.
find "$sysroot" -type l | while read -r link; do
    target=$(readlink "$link")
    case $target in
    /*) ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link" ;;
    esac
done

echo "$packages" >"$stamp"
echo "$dir/apt/apt.conf"
