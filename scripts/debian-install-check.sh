#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 and starts what it installed there.
#
#   scripts/debian-install-check.sh [PACKAGE.deb]
#
# Without an argument it builds build/release and runs `cpack -G DEB` there. It then makes a
# minimal Debian 12 root with debootstrap (downloads about 40 MB from the machine's Debian
# mirror: not part of the test suite for that reason), installs the package in it with apt-get
# so its dependencies come from the archive exactly as a user's would, and inside that root:
# starts the game headless for 5 seconds, lets the bot play it for 60, starts the API server on
# a free loopback port and asks it for a page, and checks that the menu entry, the icons and the
# metainfo are where desktops look. Needs root (debootstrap, chroot, mount).
#
# Environment: EMBERVALE_CHROOT=DIR reuses (or makes) the root there instead of a temporary one;
# EMBERVALE_MIRROR overrides the mirror (default: the one in the machine's apt sources).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
log() { printf '== %s\n' "$*"; }
fail() { printf 'FAILED: %s\n' "$*" >&2; exit 1; }

[[ $(id -u) -eq 0 ]] || fail "needs root (debootstrap, chroot, mount)"
command -v debootstrap >/dev/null || fail "debootstrap is missing: apt-get install debootstrap"

deb="${1:-}"
if [[ -z "$deb" ]]; then
    log "building build/release and its package"
    cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$here/build/release" -j "${JOBS:-6}" >/dev/null
    (cd "$here/build/release" && cpack -G DEB >/dev/null)
    deb="$(ls -t "$here"/build/release/embervale_*.deb | head -n1)"
fi
[[ -f "$deb" ]] || fail "no package at $deb"
deb="$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
log "package $deb"
dpkg-deb --field "$deb" Depends

mirror="${EMBERVALE_MIRROR:-}"
if [[ -z "$mirror" ]]; then
    mirror="$(grep -rhE '^(URIs:|deb )' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null |
        grep -oE 'https?://[^ ]+/debian/?( |$)' | grep -v security | head -n1 | tr -d ' ' || true)"
    mirror="${mirror:-http://deb.debian.org/debian}"
fi

root="${EMBERVALE_CHROOT:-}"
made_root=
if [[ -z "$root" ]]; then
    root="$(mktemp -d /tmp/embervale-debian12.XXXXXX)"
    made_root=1
fi
mounted=()
passed=
cleanup() {
    local m
    if [[ -n "${server_pid:-}" ]]; then kill "$server_pid" 2>/dev/null || true; fi
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        m="${mounted[$i]}"
        umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
    done
    # A root made here goes once it passed, and only when nothing is mounted inside it any more
    # (/dev is bound there); a failed one stays for its logs.
    if [[ -n "$made_root" && -n "$passed" ]] && ! grep -q " $root/" /proc/mounts; then
        rm -rf --one-file-system "$root" "$root.debootstrap.log"
    elif [[ -n "$made_root" ]]; then
        echo "the root and its logs (tmp/*.log) stay in $root"
    fi
}
trap cleanup EXIT
bind() {  # bind SRC DEST (DEST inside the root)
    mkdir -p "$root$2"
    mount --bind "$1" "$root$2"
    mounted+=("$root$2")
}

if [[ ! -x "$root/usr/bin/apt-get" ]]; then
    log "debootstrap bookworm (minbase) from $mirror into $root"
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
        { tail -n 20 "$root.debootstrap.log"; fail "debootstrap"; }
fi
mkdir -p "$root/proc" && mount -t proc proc "$root/proc" && mounted+=("$root/proc")
bind /dev /dev
bind /dev/pts /dev/pts
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

# Nothing of ours may be there yet: the package and its dependencies come in together.
if in_root dpkg -s embervale >/dev/null 2>&1; then
    log "removing the embervale installed by an earlier run"
    in_root apt-get purge -y embervale >/dev/null
fi
cp "$deb" "$root/tmp/"
log "apt-get install ./$(basename "$deb") in the clean root"
in_root apt-get update -q
in_root apt-get install -y --no-install-recommends "./tmp/$(basename "$deb")" \
    -o Dir::Cache::Archives=/var/cache/apt/archives 2>&1 | tee "$root/tmp/apt-install.log" |
    grep -E '^(Setting up|E:|W:)|newly installed' || true
in_root dpkg -s embervale >/dev/null || fail "embervale is not installed (see $root/tmp/apt-install.log)"

log "what the programs link, and whether all of it resolves"
for prog in /usr/bin/embervale /usr/bin/embervale-server; do
    [[ -x "$root$prog" ]] || fail "$prog is missing"
    if in_root ldd "$prog" | grep -q 'not found'; then
        in_root ldd "$prog" | grep 'not found'
        fail "$prog needs libraries the package does not depend on"
    fi
done

log "menu entry, icons, metainfo"
for f in /usr/share/applications/embervale.desktop \
    /usr/share/metainfo/net.kestrel.embervale.metainfo.xml \
    /usr/share/embervale/assets/manifest.txt; do
    [[ -f "$root$f" ]] || fail "$f is missing"
done
grep -qx 'Exec=embervale' "$root/usr/share/applications/embervale.desktop" || fail "Exec line"
grep -qx 'Icon=embervale' "$root/usr/share/applications/embervale.desktop" || fail "Icon line"
for side in 16 32 48 64 128 256; do
    icon="/usr/share/icons/hicolor/${side}x${side}/apps/embervale.png"
    [[ -s "$root$icon" ]] || fail "$icon is missing"
done
ls "$root"/usr/share/icons/hicolor/*/apps/embervale.png

run_game() {  # run_game NAME ARGS...: starts the installed game as a user would, logs to /tmp
    local name="$1"; shift
    rm -rf "$root/tmp/$name"
    mkdir -p "$root/tmp/$name"
    log "embervale $*"
    local status=0
    chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME="/tmp/$name" LANG=C.UTF-8 \
        SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy /bin/sh -c \
        "cd / && exec embervale --data-dir /tmp/$name/data --api-url http://127.0.0.1:9/ \
        --trace /tmp/$name/trace.jsonl $*" \
        >"$root/tmp/$name.log" 2>&1 || status=$?
    tail -n 8 "$root/tmp/$name.log"
    [[ $status -eq 0 ]] || fail "embervale $* exited $status (log: $root/tmp/$name.log)"
    grep -q 'assets in /usr/share/embervale/assets' "$root/tmp/$name.log" ||
        fail "the game did not use the installed assets (log: $root/tmp/$name.log)"
    if grep -iE 'missing|cannot (open|load)|failed to load' "$root/tmp/$name.log"; then
        fail "the game could not load some of its files (log: $root/tmp/$name.log)"
    fi
}
run_game headless --headless --seconds 5
grep -q '"screen":"StartLayer"' "$root/tmp/headless/trace.jsonl" || fail "no hub screen in 5 seconds"
[[ -s "$root/tmp/headless/data/new.db" ]] || fail "the game saved nothing"
run_game autoplay --headless --autoplay --seconds 60
# The bot fought and cleared a stage on the installed pictures and tables (whether the second
# stage ends within the minute varies with the run).
for ev in kill clearStage; do
    grep -q "\"ev\":\"$ev\"" "$root/tmp/autoplay/trace.jsonl" || fail "the bot's run has no $ev"
done
log "the bot's run: $(grep -c '"ev":"kill"' "$root/tmp/autoplay/trace.jsonl") kills, \
$(grep -c '"ev":"clearStage"' "$root/tmp/autoplay/trace.jsonl") stage cleared"

log "embervale-server on a free loopback port"
rm -f "$root/tmp/server.port" "$root/tmp/server.db"*
key="$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')"
chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp LANG=C.UTF-8 EMBERVALE_API_KEY="$key" \
    embervale-server --port 0 --port-file /tmp/server.port --db /tmp/server.db \
    >"$root/tmp/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do [[ -s "$root/tmp/server.port" ]] && break; sleep 0.1; done
[[ -s "$root/tmp/server.port" ]] || { cat "$root/tmp/server.log"; fail "the server did not start"; }
port="$(tr -dc 0-9 <"$root/tmp/server.port")"
[[ "$port" != 8787 ]] || fail "the server took 8787"
# The offer list: a real call, answered from the server's SQLite file.
answer="$(curl -s --max-time 10 -H "APIKEY: $key" --data 'app_name=Embervale' \
    "http://127.0.0.1:$port/masterdata/app2app/Android" || true)"
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=
tail -n 5 "$root/tmp/server.log"
printf 'answer: %s\n' "$answer"
[[ "$answer" == *'"app2apps"'* ]] || fail "the server on port $port did not answer the offer list"
[[ -s "$root/tmp/server.db" ]] || fail "the server wrote no database"

passed=1
log "all checks passed"
