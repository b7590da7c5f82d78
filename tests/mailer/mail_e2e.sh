#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end test of a mailed note: the real program under a faked clock (libfaketime), a real
# tray (trayer) in a virtual X display (Xvfb), the real mail program DARIZIZ.EXE beside it, and
# a mail server on loopback (smtp_sink.py, built on aiosmtpd).
#
# Usage: mail_e2e.sh <nudgeon executable> <DARIZIZ.EXE> <build folder> <python3 with aiosmtpd>
#
# A note entry " 10:00 AM ,DARIZIZ.EXE,0,ann@example.org[1260930.txt]" is due in the program's
# first minute (the clock starts at 10:00:30 on 6 December 2026); the note file lies in the
# program folder and the mail settings (Software/Nudgeon/Mail in registry.ini) point at the
# server, StartTLS off. Checked: the server receives one message for ann@example.org from the
# configured sender, with the note's first line as subject and the whole note (non-ASCII text
# included) as body, dated by the program's clock; mail.log records it as sent; nothing waits in
# the outbox; the mail program has ended; the note and schedule files are left as they were; the
# tray menu's Close ends the program with code 0.
#
# The helpers of tests/e2e/lib.sh keep the evidence of a failure under
# <build folder>/e2e-failures/ and end every process the test starts by its process id.

set -uo pipefail

if [ $# -lt 4 ]; then
    echo "usage: $0 <nudgeon executable> <DARIZIZ.EXE> <build folder> <python3 with aiosmtpd>" >&2
    exit 2
fi
program_exe=$(readlink -f "$1")
mailer_exe=$(readlink -f "$2")
build_dir=$(readlink -f "$3")
python=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
suite=mailer

# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"

# Time limits, in milliseconds.
readonly SERVER_LIMIT=10000 # the mail server names its port and accepts connections
readonly MAIL_LIMIT=15000   # the message arrives (the first tick comes 2 s after the start)
readonly ENDED_LIMIT=5000   # the mail program ends after the message went out

readonly FAKE_START="2026-12-06 10:00:30"

e2e_init "$python"
[ -x "$mailer_exe" ] || die "no mail program at $mailer_exe"
"$python" -c 'import aiosmtpd' 2>/dev/null || die "$python has no aiosmtpd (Debian package python3-aiosmtpd)"

find_faketime_lib

# The mail goes straight to the server on loopback, whatever proxy the caller has set.
unset http_proxy https_proxy all_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY

server_port() { sed -n 's/^PORT \([0-9][0-9]*\)$/\1/p' "$logs/smtp.out" 2>/dev/null | grep .; }
accepts() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
message_arrived() { [ -f "$received/0001.json" ]; }
no_strays() { [ -z "$(stray_pids)" ]; }

# The icons of the program docked in trayer's panel, each once: read while an icon is being
# reparented into its socket, the window tree can show it twice.
icons_once() {
    local d
    if ended "$program_pid"; then
        return 0
    fi
    d=$(docked_icons "$program_pid" "$trayer_pid") || return 1
    sort -u <<<"$d"
}

# wait_for_icon: the program's icon docks; sets $icon and $socket for the tray menu.
wait_for_icon() {
    poll "$DOCK_LIMIT" icons_once || die "the program's icon did not dock in trayer's panel within $DOCK_LIMIT ms"
    if ended "$program_pid"; then
        reap "$program_pid"
        die "the program ended with exit code $exit_code before its icon docked: $(tr '\n' ' ' <"$logs/nudgeon.err")"
    fi
    [ "$(wc -l <<<"$polled")" -eq 1 ] || fail "more than one icon of the program docked: $(tr '\n' ';' <<<"$polled")"
    read -r icon socket <<<"$(head -n 1 <<<"$polled")"
    log "icon $(printf '0x%x' "$icon") docked in socket $(printf '0x%x' "$socket") after $polled_ms ms"
}

# json_field FIELD: a field of the first received message, as Python's mail parser read it.
json_field() {
    "$python" -c 'import json, sys; v = json.load(open(sys.argv[1]))[sys.argv[2]]; sys.stdout.write(v if isinstance(v, str) else json.dumps(v))' \
        "$received/0001.json" "$1"
}

start_x_server
begin_scenario mail
cp "$mailer_exe" "$pgm/DARIZIZ.EXE" || die "cannot copy the mail program"

received="$scenario_dir/received"
start_bg "$logs/smtp.out" "$logs/smtp.err" "$python" "$here/smtp_sink.py" --dir "$received"
smtp_pid=$started_pid
poll "$SERVER_LIMIT" server_port || die "the mail server named no port within $SERVER_LIMIT ms: $(tr '\n' ' ' <"$logs/smtp.err")"
port=$polled
poll "$SERVER_LIMIT" accepts "$port" || die "the mail server does not accept connections on port $port"
log "mail server on 127.0.0.1:$port (pid $smtp_pid)"

mkdir -p "$XDG_CONFIG_HOME/Nudgeon"
printf '[Software/Nudgeon/Mail]\nServer=smtp://127.0.0.1:%s\nFrom=nudgeon@example.net\nStartTLS=0\n' "$port" \
    >"$XDG_CONFIG_HOME/Nudgeon/registry.ini"

note_text=$'Water the plants\nat ten, caf\u00e9 \u2014 \u00e0 bient\u00f4t\nthird line'
printf '%s' "${note_text//$'\n'/$'\r\n'}" >"$pgm/1260930.txt"
cp "$pgm/1260930.txt" "$logs/1260930.txt.written"
printf '%s\r\n' " 10:00 AM    ,DARIZIZ.EXE,0,ann@example.org[1260930.txt]" >"$pgm/Nudgeon.cfg"
cp "$pgm/Nudgeon.cfg" "$logs/Nudgeon.cfg.written"

start_trayer
program_start=$(now_ms)
start_bg "$logs/nudgeon.out" "$logs/nudgeon.err" \
    LD_PRELOAD="$faketime_lib" FAKETIME="@$FAKE_START" "$pgm/nudgeon"
program_pid=$started_pid
log "program started at the faked time $FAKE_START (pid $program_pid)"
wait_for_icon

poll "$MAIL_LIMIT" message_arrived ||
    die "no message arrived within $MAIL_LIMIT ms; mail.log: $(cat "$pgm/mail.log" 2>/dev/null | tr '\n' ' ')"
log "the message arrived $(($(now_ms) - program_start)) ms after the start"

expect_field() {
    local got
    got=$(json_field "$1" && echo .) || { fail "cannot read $1 of the received message"; return; }
    got=${got%.}
    [ "$got" = "$2" ] || fail "the message's $1 is $(printf '%q' "$got") rather than $(printf '%q' "$2")"
}
expect_field mail_from nudgeon@example.net
expect_field rcpt_tos '["ann@example.org"]'
expect_field to ann@example.org
expect_field subject "Nudgeon: Water the plants"
expect_field body "$note_text"$'\n'
expect_field charset utf-8
expect_field defects '[]'
date=$(json_field date)
[[ $date == "Sun, 06 Dec 2026 10:0"* ]] || fail "the message is dated $date rather than by the program's clock (6 Dec 2026 10:00)"

poll "$ENDED_LIMIT" no_strays || fail "the mail program still runs $ENDED_LIMIT ms after its message arrived"
[ "$(grep -c . "$pgm/mail.log" 2>/dev/null)" = 1 ] && grep -q ' sent 1260930\.txt <[^>]*@example\.net> to ann@example\.org$' "$pgm/mail.log" ||
    fail "mail.log does not record the one message as sent: $(cat "$pgm/mail.log" 2>/dev/null | tr '\n' ' ')"
[ -z "$(ls -A "$pgm/outbox" 2>/dev/null)" ] || fail "messages wait in the outbox: $(ls "$pgm/outbox")"
cmp -s "$logs/1260930.txt.written" "$pgm/1260930.txt" || fail "the note file changed"
cmp -s "$logs/Nudgeon.cfg.written" "$pgm/Nudgeon.cfg" || fail "the schedule file changed"
# One message only: the entry ran once.
sleep 2.5
[ ! -e "$received/0002.json" ] || fail "more than one message arrived"

# The tray menu's Close, by its accelerator, ends the program with code 0.
running "$program_pid" || die "the program ended by itself: $(tr '\n' ' ' <"$logs/nudgeon.err")"
open_menu
sleep 0.2
xdotool key c
check_closed
stop_pid "$smtp_pid"
end_scenario
[ "$failures" -eq 0 ] && log "all checks passed"
