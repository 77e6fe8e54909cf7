#!/bin/bash
# Assembles the real-music set of the tempo benchmark (docs/music.md) in DIR,
# outside the repository: tracker modules and drum-machine songs from Debian
# packages, rendered and encoded as Ogg Vorbis, with their known tempos in
# DIR/set.txt. Then:
#
#     tests/bench/music_set.sh /tmp/music-set
#     tests/bench/music_bench.py build/release /tmp/music-set/set.txt
#
# Needs openmpt123, hydrogen (h2cli and its drumkits) and ffmpeg installed;
# the data packages are only downloaded and unpacked into DIR.
set -euo pipefail
dir=${1:?usage: music_set.sh DIR}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$dir/debs" "$dir/src" "$dir/ogg"
cd "$dir/debs"
apt-get download tecnoballz-data circuslinux-data pingus-data hydrogen-data
for deb in *.deb; do dpkg-deb -x "$deb" ../src; done
cd "$dir"
games=src/usr/share/games
# Modules at 48 kHz (openmpt123's own rate), their first subsong only (a game's
# module may hold several tunes, played one after the other otherwise); songs
# at 44.1 kHz (h2cli's).
while read -r name source; do
    cp "$source" "render.${source##*.}"
    openmpt123 --render --subsong 0 --samplerate 48000 --output-type wav -q "render.${source##*.}" < /dev/null > /dev/null
    ffmpeg -nostdin -loglevel error -y -i "render.${source##*.}.wav" -c:a libvorbis -q:a 5 "ogg/$name.ogg"
    rm -f render.*
done <<LIST
mod_area1 $games/tecnoballz/musics/area1-game.mod
mod_area3 $games/tecnoballz/musics/area3-game.mod
mod_overtheme $games/tecnoballz/musics/over-theme.mod
mod_gardien $games/tecnoballz/musics/gardien-go.mod
mod_area2 $games/tecnoballz/musics/area2-game.mod
mod_tecnowinn $games/tecnoballz/musics/tecno-winn.mod
mod_klovninarki $games/circuslinux/data/music/klovninarki.mod
mod_kaupunki $games/circuslinux/data/music/kaupunki.mod
it_pingus1 $games/pingus/data/music/pingus-1.it
it_pingus3 $games/pingus/data/music/pingus-3.it
it_pingus5 $games/pingus/data/music/pingus-5.it
it_pingus6 $games/pingus/data/music/pingus-6.it
it_pingus9 $games/pingus/data/music/pingus-9.it
it_sorcerer $games/pingus/data/music/sorcerer.it
mod_tecnoballz_varies $games/tecnoballz/musics/tecnoballz.mod
LIST
for song in GM_kit_Diddley GM_kit_Jazzy GM_kit_demo1 GM_kit_demo2 GM_kit_demo3 TR808kit-demo tutorial_georgyporgy; do
    h2cli -s "src/usr/share/hydrogen/data/demo_songs/$song.h2song" -o render.wav > /dev/null 2>&1
    ffmpeg -nostdin -loglevel error -y -i render.wav -c:a libvorbis -q:a 5 "ogg/h2_$song.ogg"
    rm -f render.wav
done
cp "$here/music_set.txt" set.txt
echo "the set is in $dir/ogg; its tempos in $dir/set.txt"
