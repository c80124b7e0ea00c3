# Sourced by the play, test and bench commands: starts a private Xvfb.
#
#   start_virtual_display FIRST LAST
#
# takes the first free display number from FIRST to LAST, starts Xvfb on it
# (1024x768, 24 bits, no TCP), waits until it answers and exports DISPLAY.
# Sets xvfb_pid; the caller kills it when done. Returns 1 if no number is
# free or Xvfb does not come up.
start_virtual_display() {
    local n= i
    for i in $(seq "$1" "$2"); do
        [ -e "/tmp/.X11-unix/X$i" ] || [ -e "/tmp/.X$i-lock" ] || { n=$i; break; }
    done
    if [ -z "$n" ]; then
        echo "no free display number from :$1 to :$2 for Xvfb" >&2
        return 1
    fi
    echo "== starting the virtual display :$n (1024x768)"
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    if [ ! -e "/tmp/.X11-unix/X$n" ]; then
        echo "Xvfb did not start on :$n" >&2
        return 1
    fi
    export DISPLAY=":$n"
}
