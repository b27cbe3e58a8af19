# Sourced by the tests that run brindle edit on a private X server:
#   desktop_session FOLDER, and wait_closed (below)
# gives the program a home, configuration and runtime folder of its own inside FOLDER, and the
# default family Arial as a desktop has it (a copy of Liberation Sans under that name, seen only
# through this session's font configuration).
desktop_session() {
  local work=$1
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  mkdir -p "$work/fonts" "$work/fontconfig-cache"
  cp /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf "$work/fonts/arial.ttf"
  cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$work/fontconfig-cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$work/fonts</dir>
  <match target="scan"><test name="file"><string>$work/fonts/arial.ttf</string></test>
    <edit name="family" mode="assign_replace"><string>Arial</string></edit></match>
</fontconfig>
CONF
  export FONTCONFIG_FILE="$work/fonts.conf"
}

# Waits for brindle edit ($editor_pid) to end, as it does when the sheet closes, and calls fail
# (the script's own) when it does not, or ends with another status than 0.
wait_closed() {
  for _ in $(seq 200); do
    kill -0 "$editor_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$editor_pid" 2>/dev/null && fail "brindle edit did not end when the sheet closed"
  local status=0
  wait "$editor_pid" || status=$?
  editor_pid=""
  [ "$status" -eq 0 ] || fail "brindle edit ended with status $status"
}
