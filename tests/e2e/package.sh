#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package, built and installed on this machine, then used by a user made for the
# test: the package is made by CPack from the build folder and must pass lintian (no error, no
# warning), its AppStream metadata appstreamcli and its desktop entry desktop-file-validate. It
# is installed with apt-get; a fresh user (useradd) with a schedule in ~/.local/share/Nudgeon/
# starts /usr/bin/nudgeon under a faked clock (libfaketime) in a virtual X display (Xvfb) with a
# real tray (trayer). Checked: the icon docks; an entry due in the first minute mails its note
# through the installed mail program /usr/libexec/nudgeon/DARIZIZ.EXE to a mail server on
# loopback (smtp_sink.py); the next entry of that minute shows its note; the tray menu's Close
# ends the program with code 0. Then apt-get purge leaves none of the package's files and
# folders behind, and the user's schedule, note, settings and mail log stay.
#
# Needs root (it installs a package and adds a user) and a machine where the package "nudgeon"
# is not installed. The user and what it wrote are removed at the end.
#
# Usage: package.sh <build folder> <python3 with aiosmtpd>
set -uo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 <build folder> <python3 with aiosmtpd>" >&2
    exit 2
fi
build_dir=$(readlink -f "$1")
python=$2
program_exe=$build_dir/nudgeon # for the helpers' checks; the test runs the installed one
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
suite=package

# shellcheck source=lib.sh
source "$here/lib.sh"

readonly SERVER_LIMIT=10000 # the mail server names its port and accepts connections
readonly MAIL_LIMIT=15000   # the message arrives (the first tick comes 2 s after the start)
readonly NOTE_LIMIT=10000   # the note shows
readonly FAKE_START="2026-12-06 10:00:30"

[ "$(id -u)" -eq 0 ] || {
    echo "package.sh installs a package and adds a user: run it as root" >&2
    exit 2
}
e2e_init "$python" lintian appstreamcli desktop-file-validate apt-get useradd setpriv cpack
"$python" -c 'import aiosmtpd' 2>/dev/null || die "$python has no aiosmtpd (Debian package python3-aiosmtpd)"
dpkg-query -W -f='${Status}' nudgeon 2>/dev/null | grep -q 'installed' &&
    die "the package nudgeon is installed already: purge it before this test"
find_faketime_lib
unset http_proxy https_proxy all_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY

scenario=package
scenario_dir=$work/package
logs=$scenario_dir/logs
mkdir -p "$logs"
chmod 755 "$work" "$scenario_dir"

# --- the package ----------------------------------------------------------------------------

(cd "$scenario_dir" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scenario_dir/pkg" \
    >"$logs/cpack.log" 2>&1) || die "cpack failed: $(tail -5 "$logs/cpack.log")"
deb=$(ls "$scenario_dir"/pkg/nudgeon_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || die "cpack made no package"
log "package $(basename "$deb"), Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB"

lintian --fail-on error,warning --display-info "$deb" >"$logs/lintian.txt" 2>&1 ||
    fail "lintian: $(grep -E '^[EW]:' "$logs/lintian.txt" | tr '\n' ';')"
sed 's/^/lintian: /' "$logs/lintian.txt"

extract=$scenario_dir/contents
dpkg-deb -x "$deb" "$extract"
appstreamcli validate --no-net "$extract/usr/share/metainfo/example.nudgeon.Nudgeon.metainfo.xml" \
    >"$logs/appstream.txt" 2>&1 || fail "appstreamcli: $(tr '\n' ' ' <"$logs/appstream.txt")"
sed 's/^/appstreamcli: /' "$logs/appstream.txt"
desktop-file-validate "$extract/usr/share/applications/example.nudgeon.Nudgeon.desktop" ||
    fail "the desktop entry is not valid"

# --- installed, and used by a fresh user ----------------------------------------------------

purge_package() {
    dpkg-query -W -f='${Status}' nudgeon 2>/dev/null | grep -q 'installed' &&
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq nudgeon >>"$logs/apt.log" 2>&1
    return 0
}
cleanup_steps+=(purge_package)
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$logs/apt.log" 2>&1 ||
    die "apt-get install failed: $(tail -5 "$logs/apt.log")"
dpkg -L nudgeon | sort >"$logs/package-files.txt"
[ -x /usr/libexec/nudgeon/DARIZIZ.EXE ] || fail "the mail program is not installed as a helper"
[ -e /usr/bin/DARIZIZ.EXE ] && fail "the mail program is among the users' commands in /usr/bin"

user=nudgeon-test-$$
home=$scenario_dir/home
useradd --no-create-home --home-dir "$home" --shell /usr/sbin/nologin --user-group "$user" ||
    die "cannot add the user $user"
cleanup_steps+=("userdel $user")
mkdir -p "$home/.local/share/Nudgeon" "$home/.config/Nudgeon" "$scenario_dir/runtime"
chmod 700 "$scenario_dir/runtime"
data=$home/.local/share/Nudgeon

received=$scenario_dir/received
start_bg "$logs/smtp.out" "$logs/smtp.err" "$python" "$here/../mailer/smtp_sink.py" --dir "$received"
smtp_pid=$started_pid
server_port() { sed -n 's/^PORT \([0-9][0-9]*\)$/\1/p' "$logs/smtp.out" 2>/dev/null | grep .; }
poll "$SERVER_LIMIT" server_port || die "the mail server named no port: $(tr '\n' ' ' <"$logs/smtp.err")"
port=$polled

printf '[Software/Nudgeon/Mail]\nServer=smtp://127.0.0.1:%s\nFrom=nudgeon@example.net\nStartTLS=0\n' "$port" \
    >"$home/.config/Nudgeon/registry.ini"
printf 'Pay the rent\r\ntoday' >"$data/1260930.txt"
printf 'Water the plants' >"$data/1260931.txt"
printf '%s\r\n' " 10:00 AM    ,DARIZIZ.EXE,0,ann@example.org[1260930.txt]" " 10:00 AM    ,,0,[1260931.txt]" \
    >"$data/Nudgeon.cfg"
start_x_server
start_trayer
cp "$XAUTHORITY" "$home/.Xauthority"
chown -R "$user:$user" "$home" "$scenario_dir/runtime"

start_bg "$logs/nudgeon.out" "$logs/nudgeon.err" \
    setpriv --reuid="$user" --regid="$user" --init-groups \
    env -i NUDGEON_E2E_RUN="$run_marker" PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" USER="$user" \
    LOGNAME="$user" DISPLAY="$DISPLAY" XAUTHORITY="$home/.Xauthority" XDG_RUNTIME_DIR="$scenario_dir/runtime" \
    QT_QPA_PLATFORM=xcb PULSE_SERVER="unix:$scenario_dir/no-sound-server" \
    LD_PRELOAD="$faketime_lib" FAKETIME="@$FAKE_START" FAKETIME_DONT_RESET=1 /usr/bin/nudgeon
program_pid=$started_pid
cleanup_steps+=("rm -f /dev/shm/faketime_shm_$program_pid /dev/shm/sem.faketime_sem_$program_pid")
log "/usr/bin/nudgeon started as $user at the faked time $FAKE_START (pid $program_pid)"
wait_for_dock

poll "$MAIL_LIMIT" test -f "$received/0001.json" ||
    die "no message arrived; mail.log: $(cat "$data/mail.log" 2>/dev/null | tr '\n' ' ')"
subject=$("$python" -c 'import json, sys; print(json.load(open(sys.argv[1]))["subject"])' "$received/0001.json")
[ "$subject" = "Nudgeon: Pay the rent" ] || fail "the mailed note's subject is $subject"
grep -q ' sent 1260930\.txt <[^>]*@example\.net> to ann@example\.org$' "$data/mail.log" 2>/dev/null ||
    fail "mail.log in the user's data folder does not record the message: $(cat "$data/mail.log" 2>/dev/null)"

poll "$NOTE_LIMIT" note_window || die "the note entry's note did not show"
note=$polled
log "the message arrived and the note $(printf '0x%x' "$note") showed"

open_menu "$note"
sleep 0.2
xdotool key c
check_closed
stop_pid "$smtp_pid"
stop_pid "$trayer_pid"

# --- purged ---------------------------------------------------------------------------------

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq nudgeon >>"$logs/apt.log" 2>&1 ||
    fail "apt-get purge failed: $(tail -5 "$logs/apt.log")"
dpkg-query -W nudgeon >/dev/null 2>&1 && fail "dpkg still knows the package after its purge"
left=()
while read -r path; do
    [ -e "$path" ] || continue
    # A folder the package shared with others (/usr/share/man/man1) stays for them.
    [ -d "$path" ] && dpkg -S "$path" >/dev/null 2>&1 && continue
    left+=("$path")
done <"$logs/package-files.txt"
[ ${#left[@]} -eq 0 ] || fail "the purge left the package's ${left[*]}"
for f in Nudgeon.cfg 1260930.txt 1260931.txt mail.log; do
    [ -f "$data/$f" ] || fail "the user's $f went with the package"
done
grep -q 'Nudgeon\\Settings=' "$home/.config/Nudgeon/registry.ini" ||
    fail "the user's settings went with the package"

[ "$failures" -eq 0 ] && log "all checks passed"
