# Sourced inside a fresh network and mount namespace (unshare --net --mount) by the scripts that measure our
# server against CUPS's ippeveprinter: brings up loopback with multicast, a private system bus and avahi-daemon
# (ippeveprinter will not start without DNS-SD), then ippeveprinter itself, and waits until it answers.
# Nothing is reachable from outside the namespace and nothing collides with the host's own daemons.
# Expects: $namespace_pids (an array the caller kills at the end). Usage: start_ippeveprinter PORT SPOOL, which
# leaves the printer's process id in $ippeveprinter_pid.
start_namespace_daemons() {
  ip link set lo up
  ip link set lo multicast on
  ip route add 224.0.0.0/4 dev lo
  mount -t tmpfs tmpfs /run/dbus 2>/dev/null || { mkdir -p /run/dbus; mount -t tmpfs tmpfs /run/dbus; }
  mkdir -p /run/avahi-daemon
  mount -t tmpfs tmpfs /run/avahi-daemon
  dbus-daemon --system --fork --print-pid > dbus.pid
  namespace_pids+=("$(cat dbus.pid)")
  printf "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\n[publish]\npublish-workstation=no\n" > avahi.conf
  avahi-daemon --no-drop-root --no-chroot --no-rlimits -f avahi.conf > avahi.log 2>&1 &
  namespace_pids+=("$!")
  sleep 1
}

start_ippeveprinter() {
  local port="$1" spool="$2"
  mkdir -p "$spool"
  ippeveprinter -r _print -n localhost -p "$port" -d "$spool" -k -f image/pwg-raster,image/urf,image/jpeg \
    -F image/pwg-raster -M Quillop -m "MXW-W5 Thermal Printer" "Reference" > ippeve.log 2>&1 &
  ippeveprinter_pid=$!
  namespace_pids+=("$!")
  for _ in $(seq 50); do
    ipptool -T 2 "ipp://127.0.0.1:$port/ipp/print" get-printer-attributes.test > /dev/null 2>&1 && return 0
    sleep 0.2
  done
  echo "ippeveprinter did not come up:" >&2
  cat ippeve.log >&2
  return 1
}
