#!/usr/bin/env bash
# tools/farm-capture.sh over real SSH: an sshd of the test's own on
# 127.0.0.1 (a free port; host key, user key, authorized keys, known hosts
# and configuration all in the test's folder, nothing of the system's
# configuration read or changed) takes the chunks through GNU parallel's
# --sshloginfile, in a production folder of its own (--remote-dir), and
# --return brings them back (the chunks are removed there): the joined frames, frames.txt,
# audio.wav and video equal a local farm run's. Then the farm's resume: a
# run after an interruption renders only the chunks that are incomplete.
source "$(dirname "$0")/lib.sh"
for tool in sshd ssh ssh-keygen rsync parallel ffmpeg; do
    command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || fail "$tool is not installed (.ci/packages.txt)"
done
WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
SSHD_PID=
trap '[ -z "$SSHD_PID" ] || kill "$SSHD_PID" 2>/dev/null; rm -rf "$WORK"' EXIT
cd "$WORK"
mkdir -p ssh production host
cp -r "$VELMORA_SOURCE/data" production/data
cp -r "$VELMORA_SOURCE/data" host/data

# Keys and configuration of this test alone.
ssh-keygen -q -t ed25519 -N '' -f ssh/host_key
ssh-keygen -q -t ed25519 -N '' -f ssh/user_key
cp ssh/user_key.pub ssh/authorized_keys
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >ssh/sshd_config <<CONF
ListenAddress 127.0.0.1:$port
HostKey $WORK/ssh/host_key
PidFile $WORK/ssh/sshd.pid
AuthorizedKeysFile $WORK/ssh/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
MaxStartups 20
CONF
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 ssh/host_key.pub)" >ssh/known_hosts
cat >ssh/ssh_config <<CONF
Host farmhost
    HostName 127.0.0.1
    Port $port
    User $(id -un)
    IdentityFile $WORK/ssh/user_key
    IdentitiesOnly yes
    UserKnownHostsFile $WORK/ssh/known_hosts
    StrictHostKeyChecking yes
    BatchMode yes
CONF
# Run as root, Debian's sshd wants its (empty) privilege separation folder.
[ "$(id -u)" != 0 ] || [ -d /run/sshd ] || mkdir -p /run/sshd
"$(command -v sshd || echo /usr/sbin/sshd)" -D -e -f ssh/sshd_config 2>ssh/sshd.log &
SSHD_PID=$!
for ((i = 0; i < 100; i++)); do
    ssh -F ssh/ssh_config farmhost true 2>/dev/null && break
    kill -0 "$SSHD_PID" 2>/dev/null || fail "sshd did not start: $(cat ssh/sshd.log)"
    sleep 0.1
done
ssh -F ssh/ssh_config farmhost true || fail "cannot log in over ssh: $(tail -5 ssh/sshd.log)"

# The host file: two jobs at once on the host, through the test's ssh configuration.
echo "2/ssh -F $WORK/ssh/ssh_config farmhost" >hosts.txt

cd production
farm() { # log, then options
    local log=$1
    shift
    env -u DISPLAY "$VELMORA_SOURCE/tools/farm-capture.sh" --velmora "$VELMORA_BIN/velmora" --fps 10 --size 96x54 \
        --from 145000 --to 145400 --chunk 200 "$@" 2>"$log" || { cat "$log" >&2; fail "farm run failed ($log)"; }
}
# A host file that names no host is a mistake, not a local run.
printf '# no hosts yet\n\n' >../empty-hosts.txt
if env -u DISPLAY "$VELMORA_SOURCE/tools/farm-capture.sh" --velmora "$VELMORA_BIN/velmora" --fps 10 --size 96x54 \
    --from 145000 --to 145400 --chunk 200 empty-out --sshloginfile ../empty-hosts.txt 2>../empty.log; then
    fail "a farm with an empty host file succeeded"
fi
grep -q "the host file ../empty-hosts.txt names no host" ../empty.log || fail "no reason: $(cat ../empty.log)"
[ ! -e empty-out ] && ! compgen -G 'farm-chunks.*' >/dev/null || fail "a farm without hosts rendered"

farm ../ssh.log ssh-out --sshloginfile ../hosts.txt --remote-dir "$WORK/host"
farm ../local.log local-out --jobs 2 --keep-chunks
grep -q "2/2 chunks done" ../ssh.log || fail "no progress line: $(cat ../ssh.log)"
[ -z "$(find ../host -name "*.png" -not -path "../host/data/*")" ] && ! compgen -G "../host/farm-chunks.*" >/dev/null || fail "the host kept chunk frames: $(find ../host -name '*.png' -not -path '../host/data/*' | head -3)"
grep -q "Accepted publickey" ../ssh/sshd.log || fail "the chunks did not go over ssh"

cmp ssh-out/frames.txt local-out/frames.txt || fail "frames.txt differs"
[ "$(wc -l <ssh-out/frames.txt)" = 4 ] || fail "$(wc -l <ssh-out/frames.txt) frames joined"
cmp ssh-out/audio.wav local-out/audio.wav || fail "audio.wav differs"
for f in local-out/frames/*.png; do cmp -s "$f" "ssh-out/frames/${f##*/}" || fail "frame ${f##*/} differs"; done
cmp <(ffmpeg -loglevel error -i ssh-out/velmora.mp4 -f framemd5 -) \
    <(ffmpeg -loglevel error -i local-out/velmora.mp4 -f framemd5 -) || fail "the joined videos differ"

# Resume: the local run kept its chunks; one loses a frame, as if killed.
chunks=$(compgen -G 'farm-chunks.*' | head -1)
[ -n "$chunks" ] && [ -d "$chunks/000001" ] || fail "no kept chunks"
rm "$chunks/000001/frames/000001.png"
farm ../again.log local-out --jobs 2 --retries 1 --keep-chunks
grep -q "1 chunks already complete" ../again.log || fail "complete chunk rendered again: $(cat ../again.log)"
grep -q "frame 1 ($chunks/000001/frames/000001.png): it is missing; rendered again" ../again.log ||
    fail "the incomplete chunk was not named: $(cat ../again.log)"
for f in ssh-out/frames/*.png; do cmp -s "$f" "local-out/frames/${f##*/}" || fail "resumed frame ${f##*/} differs"; done
# A chunk that lists all its frames, one of them cut short: drawn again, not joined.
head -c 200 "$chunks/000000/frames/000000.png" >cut.png
mv cut.png "$chunks/000000/frames/000000.png"
farm ../damaged.log local-out --jobs 2
grep -q "frame 0 ($chunks/000000/frames/000000.png): it does not decode.*; rendered again" ../damaged.log ||
    fail "the damaged chunk was not named: $(cat ../damaged.log)"
grep -q "1 chunks already complete" ../damaged.log || fail "the sound chunk was rendered again: $(cat ../damaged.log)"
for f in ssh-out/frames/*.png; do cmp -s "$f" "local-out/frames/${f##*/}" || fail "redrawn frame ${f##*/} differs"; done
! compgen -G 'farm-chunks.*' >/dev/null || fail "the farm left its chunks behind"
echo ok
