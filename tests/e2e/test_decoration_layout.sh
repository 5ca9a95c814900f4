#!/usr/bin/env bash
# A stored decoration layout survives a run of the real application: seeded, started, quit with
# SIGTERM, the layout text is unchanged and the in-front choice has been written beside it.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_start 1024x768
harness_need python3

layout='[{"id":"6E3C1A0E-2B1D-4A5F-9C7E-0123456789AB","kind":"tree","displayIndex":0,"displayID":"elsewhere","x":0.25,"y":0.75,"scale":1.5,"span":180.0,"sag":20.0,"twinkles":false,"treeLights":true,"treeBaubles":false,"treeStar":true,"delivered":false}]'
mkdir -p "$XDG_CONFIG_HOME/quillmere"
chmod 0700 "$XDG_CONFIG_HOME/quillmere"
LAYOUT=$layout python3 - "$XDG_CONFIG_HOME/quillmere/defaults.json" <<'PY'
import json, os, sys
options = {"intensity": 0.55, "wind": 0.3, "accumulation": True, "fallingSnow": True, "christmas": True}
with open(sys.argv[1], "w") as f:
    json.dump({"snow-options-v1": json.dumps(options), "quillmere-decoration-layout-v1": os.environ["LAYOUT"]}, f)
PY
chmod 0600 "$XDG_CONFIG_HOME/quillmere/defaults.json"

harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"
# Up to its tray icon, where the panel has a tray: then the layout has been read and shown.
harness_wait_for 5 harness_tray_icon || true
kill -TERM "$QUILLMERE_PID"
set +e
for _ in $(seq 1 50); do kill -0 "$QUILLMERE_PID" 2>/dev/null || break; sleep 0.1; done
wait "$QUILLMERE_PID"
status=$?
set -e
[ "$status" -eq 0 ] || harness_fail "SIGTERM: status $status"

LAYOUT=$layout python3 - "$XDG_CONFIG_HOME/quillmere/defaults.json" <<'PY' || harness_fail "the stored layout changed"
import json, os, sys
stored = json.load(open(sys.argv[1]))
assert stored.get("quillmere-decoration-layout-v1") == os.environ["LAYOUT"], stored.get("quillmere-decoration-layout-v1")
assert stored.get("quillmere-decoration-front") is False, stored
assert "quillmere-decoration-layout-v1-unreadable" not in stored, stored
PY
echo "PASS"
