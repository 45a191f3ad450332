# Shared by the scripts that set up roots: the package mirror this machine's own apt uses.
# No mirror is named in the tree; each machine's sources say which one it may reach.

# Prints the first URI the machine's apt sources give for SUITE (bookworm, bookworm-security,
# ...), from sources.list, *.list (one-line form) and *.sources (deb822 form); nothing when none.
# APT_SOURCES_ROOT, when set, is a folder standing for / (for tests).
machine_mirror() {
    local suite=$1 file apt=${APT_SOURCES_ROOT:-}/etc/apt
    local files=()
    [ -f "$apt/sources.list" ] && files+=("$apt/sources.list")
    for file in "$apt"/sources.list.d/*.list "$apt"/sources.list.d/*.sources; do
        [ -f "$file" ] && files+=("$file")
    done
    [ ${#files[@]} -gt 0 ] || return 0
    awk -v suite="$suite" '
        function has(list, word,   n, i, parts) {
            n = split(list, parts, /[ \t]+/)
            for (i = 1; i <= n; i++) if (parts[i] == word) return 1
            return 0
        }
        function paragraph_done() {
            if (types != "" && has(types, "deb") && has(suites, suite) && enabled != "no" && uris != "") {
                split(uris, first, /[ \t]+/)
                print first[1]
                found = 1
                exit
            }
            types = ""; uris = ""; suites = ""; enabled = ""
        }
        FNR == 1 { if (NR > 1) paragraph_done(); deb822 = FILENAME ~ /\.sources$/ }
        /^[ \t]*#/ { next }
        deb822 && /^[ \t]*$/ { paragraph_done(); next }
        deb822 {
            line = $0
            key = tolower(substr(line, 1, index(line, ":") - 1))
            value = substr(line, index(line, ":") + 1)
            gsub(/^[ \t]+|[ \t]+$/, "", value)
            if (key == "types") types = value
            else if (key == "uris") uris = value
            else if (key == "suites") suites = value
            else if (key == "enabled") enabled = tolower(value)
            next
        }
        $1 == "deb" {
            i = 2
            if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
            if ($(i + 1) == suite) { print $i; found = 1; exit }
        }
        END { if (!found && deb822) paragraph_done() }
    ' "${files[@]}"
}
