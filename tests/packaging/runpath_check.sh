#!/usr/bin/env bash
# No library of the program is looked up in the current directory, nor in any
# place named relative to it. For every ELF file below the folders given:
# - each RUNPATH and RPATH entry is an absolute path or starts at $ORIGIN (the
#   file's own folder); none is empty, which the loader reads as ".";
# - started from a folder that holds every library the file needs (links to
#   the real ones), the loader takes none of them from there (ldd).
# Usage: runpath_check.sh DIR...
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

folders=()
for folder in "$@"; do folders+=("$(realpath "$folder")"); done

checked=0
while IFS= read -r -d '' file; do
    [[ "$(head -c 4 "$file" | tr -d '\0')" == $'\x7fELF' ]] || continue
    checked=$((checked + 1))
    dynamic="$(readelf -d "$file")"
    while IFS= read -r value; do
        if [[ -z "$value" || "$value" == :* || "$value" == *: || "$value" == *::* ]]; then
            fail "$file: an empty RUNPATH entry (the current directory) in [$value]"
        fi
        IFS=: read -ra entries <<< "$value"
        for entry in "${entries[@]}"; do
            [[ "$entry" == /* || "$entry" =~ ^\$(ORIGIN|\{ORIGIN\})(/|$) ]] ||
                fail "$file: the RUNPATH entry '$entry' is relative to the current directory"
        done
    done < <(sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p' <<< "$dynamic")

    # Each needed library, as the loader finds it from a neutral folder,
    # offered again in the scratch folder the file is then looked at from.
    # ldd prints a library found through an empty entry by its bare name,
    # without "=> /path".
    rm -f "$scratch"/*
    offered=()
    while read -r name arrow path _; do
        if [[ "$arrow" == "=>" && "$path" == /* ]]; then
            ln -sf "$path" "$scratch/$name"
            offered+=("$name")
        fi
    done < <(cd / && ldd "$file")
    resolved="$(cd "$scratch" && ldd "$file")"
    for name in "${offered[@]}"; do
        line="$(grep -F -m1 -e "$name " <<< "$resolved" || true)"
        [[ "$line" =~ "=> /" && ! "$line" =~ "=> $scratch/" ]] ||
            fail "$file: $name was taken from the current directory: $line"
    done
done < <(find "${folders[@]}" -type f -print0)

(( checked > 0 )) || fail "no ELF file below $*"
echo "RUNPATH of $checked ELF files: absolute or \$ORIGIN, nothing taken from the current directory"
