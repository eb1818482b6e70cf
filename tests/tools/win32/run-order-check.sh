#!/bin/sh
# Runs the order-placement check built for Windows under Wine, in a throw-away Wine prefix.
# Exit 77 (skipped) when Wine or a display is missing.
exe="$1"
wine=$(command -v wine64 || command -v wine || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; })
server=$(command -v wineserver || { [ -x /usr/lib/wine/wineserver64 ] && echo /usr/lib/wine/wineserver64; })
if [ -z "$wine" ] || [ -z "$server" ]; then
    echo "SKIPPED: Wine is not installed (scripts/setup installs wine64)"
    exit 77
fi
if [ -z "$DISPLAY" ]; then
    echo "SKIPPED: Wine needs a display; run under xvfb-run"
    exit 77
fi
prefix=$(mktemp -d)
trap 'WINEPREFIX="$prefix" "$server" -k 2>/dev/null; rm -rf "$prefix"' EXIT
WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" "$exe"
