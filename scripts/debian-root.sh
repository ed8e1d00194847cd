# Fresh Debian roots (debootstrap, minbase) for the scripts that build, test or
# install Telvora on a Debian release other than the machine's own. Sourced by
# those scripts; needs root. The packages come from the Debian mirror that the
# machine's own apt sources name.

# debian_suite RELEASE: the code name of a Debian release number.
debian_suite() {
    case "$1" in
        12) echo bookworm ;;
        13) echo trixie ;;
        *) echo "unknown Debian release: $1 (12 or 13)" >&2; return 2 ;;
    esac
}

# debian_mirror: the address of the Debian archive this machine installs its
# own release from, as apt reads it from its sources (either format).
debian_mirror() {
    local codename mirror
    codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
    mirror="$(apt-cache policy | awk -v suite="$codename/main" '$3 == suite { print $2; exit }')"
    [[ -n "$mirror" ]] || { echo "no Debian mirror for $codename in the apt sources" >&2; return 1; }
    echo "$mirror"
}

# install_debootstrap: installs debootstrap on this machine unless it is there.
install_debootstrap() {
    command -v debootstrap > /dev/null && return 0
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap ||
        { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap; }
}

# make_debian_root RELEASE DIR: a minimal Debian of that release in DIR, made
# unless DIR holds one already. The root is thrown away after use, so its
# package manager skips the disk flushes that make a safe upgrade (they
# double the time of an install of hundreds of packages) and installs no
# manuals or documentation.
make_debian_root() {
    local suite mirror
    suite="$(debian_suite "$1")"
    [[ -e "$2/etc/debian_version" ]] && return 0
    install_debootstrap
    mirror="$(debian_mirror)"
    debootstrap --variant=minbase "$suite" "$2" "$mirror"
    printf '%s\n' force-unsafe-io 'path-exclude=/usr/share/man/*' 'path-exclude=/usr/share/doc/*' \
        'path-include=/usr/share/doc/*/copyright' > "$2/etc/dpkg/dpkg.cfg.d/throwaway-root"
}

# mount_debian_root DIR: the kernel's file systems and the devices (with
# terminals and shared memory), as programs in the root expect them. DIR is
# first made a mount point of its own, so that the root's / is one, as
# unshare -m (a private mount namespace) needs.
mount_debian_root() {
    local fs
    mountpoint -q "$1" || { mount --bind "$1" "$1" && mount --make-private "$1"; }
    for fs in proc sys dev dev/pts dev/shm; do
        mkdir -p "$1/$fs"
        mountpoint -q "$1/$fs" || mount --bind "/$fs" "$1/$fs"
    done
}

# unmount_debian_root DIR: every mount under DIR, innermost first. Fails when
# one stays, so that nothing removes DIR with the host's devices still in it.
unmount_debian_root() {
    local dir mounts
    dir="$(realpath "$1")"
    mounts_under() { findmnt -rn -o TARGET | awk -v d="$dir" '$0 == d || index($0, d "/") == 1' | sort -r; }
    mapfile -t mounts < <(mounts_under)
    for m in "${mounts[@]}"; do umount "$m" 2> /dev/null || umount -l "$m"; done
    [[ -z "$(mounts_under)" ]]
}

# remove_debian_root DIR: unmounts and deletes DIR, never crossing into another
# file system.
remove_debian_root() {
    unmount_debian_root "$1" && rm -rf --one-file-system "$1"
}
