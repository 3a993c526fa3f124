#!/usr/bin/env bash
# The Windows build's tests, run on Linux: the .exe files of build/windows under Wine, in Xvfb
# screens of our own, against the Linux build of the same game as the reference.
#
#   wine_tests.sh COMMAND WINDOWS_BUILD_DIR LINUX_BIN_DIR
#
# COMMAND is one of
#   session-start   two Xvfb screens (16 and 24 bits), the Wine prefix and its settings
#   session-end     ends Wine's processes of the prefix and the X servers, by their ids
#   full-start      the pattern game at 16 bits: status 19 (after playing a sound), debug.txt
#                   as on Linux, the pattern and its text on screen, typed characters in the
#                   engine's buffer, a TIFF file saved byte for byte as on Linux, the end
#                   through Quit with exit code 0
#   depth-24        the same game at 24 bits: the BPP_FAILED report, answered, exit code -1
#   circles         the circles benchmark to "Frame: 601", its sprites and texts on screen,
#                   closed as a user closes it (exits 77, skipped, while it is not built)
#   extras          the game that uses every later operation (extras_game): its own ten checks
#                   pass on both systems (title, Cut and Flip, text extents against the drawn
#                   pixels, frames never faster than 30 a second and FrameSeconds adding up
#                   to the time passed, a looping sound, a PNG saved and loaded, Ogg Vorbis
#                   decoded and music streamed); the X window has its title; keys
#                   tapped, buttons clicked and the wheel turned through the X server arrive
#                   as KeyHit, MouseHit and MouseWheel counts
#   rocks           the second demo game: started, played by keys and ended by Esc
#   pads            the input test game with no pad plugged in: XInput loads, no pad is
#                   reported and nothing is said of it, as in the Linux build without one
#   breakout        the demo game (exits 77, skipped, while it is not built): its window titled
#                   "Zelvo Breakout", its title screen's wall of bricks word for word as on
#                   Linux, a game started with Enter, launched with a click and paused with P
#                   through the X server (the pause panel on screen), ended with Esc three
#                   times (exit code 0), debug.txt as on Linux
#
# Everything lives in the build folder: the prefix in WINDOWS_BUILD_DIR/wineprefix, the
# session's ids in WINDOWS_BUILD_DIR/wine-session, each test's files (logs, screenshots) in
# WINDOWS_BUILD_DIR/tests/work/TEST.
#
# What Wine needs to behave like the platform the engine was written for, headless:
#   - DirectDraw shows windowed copies on the X screen only through its GDI renderer
#     (HKCU\Software\Wine\Direct3D renderer=gdi);
#   - DirectSoundCreate needs an audio device: ALSA's null device, through Wine's ALSA driver
#     (HKCU\Software\Wine\Drivers Audio=alsa), takes the samples and drops them;
#   - no Mono or Gecko installers, no desktop menu entries (WINEDLLOVERRIDES).
# There is no window manager: a top-level window's X window is its client area, and xwd of
# that X window holds the 16-bit words DirectDraw copied there. (xwd -root does not: Wine
# keeps a window of another visual on the screen, and xwd's conversion of the root to one
# visual mangles the 16-bit words.)
set -uo pipefail

command="${1:?command}"
build="$(cd "${2:?windows build folder}" && pwd)"
linux_bin="${3:?linux bin folder}"
here="$(cd "$(dirname "$0")" && pwd)"
bin="$build/bin"
state="$build/wine-session"

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$state/alsa-null.conf"
export HOME="${HOME:-$build}"
unset WAYLAND_DISPLAY

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
note() { echo "-- $*"; }

# wait_until SECONDS COMMAND...: polls every 0.2 s; false when time runs out.
wait_until()
{
    local limit=$(($1 * 5)); shift
    local i
    for ((i = 0; i < limit; i++)); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

session_display() { cat "$state/display$1" 2>/dev/null; }

start_xvfb()
{
    local depth=$1
    : > "$state/display$depth"
    # -displayfd: the server picks a free display and writes its number, so runs never collide
    # with another X server on the machine.
    Xvfb -displayfd 3 -screen 0 "1024x768x$depth" -nolisten tcp 3> "$state/display$depth.number" \
        < /dev/null > "$state/xvfb$depth.log" 2>&1 &
    echo $! > "$state/xvfb$depth.pid"
    if ! wait_until 15 test -s "$state/display$depth.number"; then
        echo "Xvfb at depth $depth did not start:"; cat "$state/xvfb$depth.log"
        return 1
    fi
    echo ":$(tr -d '\n' < "$state/display$depth.number")" > "$state/display$depth"
    note "Xvfb ${depth}-bit on $(session_display "$depth") (pid $(cat "$state/xvfb$depth.pid"))"
}

stop_wine()
{
    wineserver -k 2> /dev/null
    wineserver -w 2> /dev/null
}

session_start()
{
    # What an interrupted run left behind goes first.
    [ -d "$state" ] && session_end
    rm -rf "$state"
    mkdir -p "$state"
    printf 'pcm.!default { type null }\n' > "$state/alsa-null.conf"
    start_xvfb 16 || return 1
    start_xvfb 24 || return 1
    export DISPLAY="$(session_display 16)"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        note "creating the Wine prefix $WINEPREFIX (once per build folder)"
        local started=$SECONDS
        timeout 600 wineboot -i > "$state/wineboot.log" 2>&1 || { cat "$state/wineboot.log"; return 1; }
        stop_wine
        note "prefix created in $((SECONDS - started)) s"
    fi
    cat > "$state/settings.reg" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Direct3D]
"renderer"="gdi"

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Audio"="alsa"
EOF
    timeout 120 wine reg import "$state/settings.reg" > "$state/reg.log" 2>&1 || { cat "$state/reg.log"; return 1; }
    stop_wine
    note "Wine $(wine --version 2> /dev/null), prefix ready"
}

session_end()
{
    stop_wine
    local depth pid
    for depth in 16 24; do
        pid="$(cat "$state/xvfb$depth.pid" 2> /dev/null)"
        [ -n "$pid" ] && kill "$pid" 2> /dev/null && note "ended Xvfb pid $pid"
    done
    rm -rf "$state"
}

# The program started by start_game, ended for sure when the test ends.
game_pid=""
end_game()
{
    if [ -n "$game_pid" ] && kill -0 "$game_pid" 2> /dev/null; then
        kill "$game_pid" 2> /dev/null
        wait "$game_pid" 2> /dev/null
    fi
    game_pid=""
    stop_wine
}

# start_game FOLDER DISPLAY EXE [NAME=VALUE...]: starts EXE under Wine in FOLDER, in the
# background; its output goes to FOLDER/out.txt and err.txt, game_pid is its id.
start_game()
{
    local folder=$1 display=$2 exe=$3; shift 3
    (cd "$folder" && exec env DISPLAY="$display" "$@" timeout -k 5 90 wine "$exe") \
        > "$folder/out.txt" 2> "$folder/err.txt" &
    game_pid=$!
}

# wait_game SECONDS: waits for the game to end and leaves its exit code in game_rc (124 or
# 143 when it had to be ended).
game_rc=""
wait_game()
{
    local seconds=$1
    if ! wait_until "$seconds" bash -c "! kill -0 $game_pid 2> /dev/null"; then
        kill "$game_pid" 2> /dev/null
    fi
    wait "$game_pid"
    game_rc=$?
    game_pid=""
}

# window DISPLAY CLASS SIZE: "ID GEOMETRY" of the viewable X window of CLASS (the .exe name)
# that has SIZE (WxH), the client area of the program's main window. (Wine may also hold an
# unmapped window of that class and size for a while.)
window()
{
    local id geometry
    while read -r id geometry; do
        if viewable "$1" "$id"; then
            echo "$id $geometry"
            return
        fi
    done < <(DISPLAY="$1" xwininfo -root -tree 2> /dev/null |
        awk -v class="(\"$2\"" -v size="$3+" 'index($0, class) { for (i = 1; i <= NF; i++) if (index($i, size) == 1) { print $1, $i; break } }')
}

has_window() { [ -n "$(window "$@")" ]; }

viewable() { DISPLAY="$1" xwininfo -id "$2" 2> /dev/null | grep -q 'Map State: IsViewable'; }

# shot DISPLAY ID FILE: the picture of X window ID (xwd) in FILE. xwd of a window that is not
# viewable, or not wholly on the screen, fails with BadMatch: a window Wine has only just made
# or is still moving and mapping (the message box, the game's window) is given up to 10 s to
# settle. Fails, with xwd's words in FILE.err, when no picture came.
shot()
{
    local display=$1 id=$2 file=$3 i
    for ((i = 0; i < 50; i++)); do
        if viewable "$display" "$id" && DISPLAY="$display" xwd -id "$id" -silent > "$file" 2> "$file.err" &&
            [ -s "$file" ]; then
            return 0
        fi
        sleep 0.2
    done
    echo "no picture of X window $id on $display: $(cat "$file.err" 2> /dev/null)"
    return 1
}

# run_linux FOLDER PROGRAM DESKTOP [NAME=VALUE...]: the reference run, headless, on an adapter
# like Wine's GDI renderer: one without display memory, so that the engine's report of where
# its buffers lie reads the same.
run_linux()
{
    local folder=$1 program=$2 desktop=$3; shift 3
    if [ ! -x "$linux_bin/$program" ]; then
        echo "no Linux build of $program in $linux_bin (make test-windows builds it)"
        return 127
    fi
    (cd "$folder" && exec env ZELVO_DEVICE=headless XDG_DATA_HOME="$folder/data" ZELVO_DESKTOP="$desktop" ZELVO_DISPLAY_MEMORY=0 "$@" \
        timeout 120 "$linux_bin/$program") > "$folder/out.txt" 2> "$folder/err.txt"
}

# The same entries in the same order; Windows writes text files with CR LF, Linux with LF.
compare_logs()
{
    local linux_log=$1 windows_log=$2
    if [ ! -s "$windows_log" ]; then fail "no debug.txt from the Windows run"; return; fi
    if [ ! -s "$linux_log" ]; then fail "no debug.txt from the Linux run"; return; fi
    # Every line break of the Windows log is CR LF (text mode on Windows).
    if [ "$(tr -cd '\n' < "$windows_log" | wc -c)" != "$(grep -c $'\r$' "$windows_log")" ]; then
        fail "debug.txt of the Windows run has line ends other than CR LF"
    fi
    if diff -u "$linux_log" <(tr -d '\r' < "$windows_log") > "$(dirname "$windows_log")/debug.diff"; then
        note "debug.txt: the same $(wc -l < "$linux_log") lines as the Linux run"
    else
        fail "debug.txt differs from the Linux run's:"
        cat "$(dirname "$windows_log")/debug.diff"
    fi
}

expect_exit()
{
    local what=$1 got=$2 want=$3
    if [ "$got" = "$want" ]; then note "$what exit code $got"; else fail "$what exit code $got, expected $want"; fi
}

fresh_folder()
{
    local folder="$build/tests/work/$1"
    rm -rf "$folder"
    mkdir -p "$folder/linux" "$folder/windows"
    echo "$folder"
}

show_tail()
{
    local f
    for f in "$@"; do [ -s "$f" ] && { echo "---- $f"; tail -n 20 "$f"; }; done
}

test_full_start()
{
    local work; work="$(fresh_folder full-start)"
    local d16; d16="$(session_display 16)"

    run_linux "$work/linux" pattern_game 1024x768x16
    expect_exit "Linux run" $? 0

    start_game "$work/windows" "$d16" "$bin/pattern_game.exe" PATTERN_GAME_HOLD=release
    if wait_until 60 test -s "$work/windows/game.txt" && wait_until 10 has_window "$d16" pattern_game.exe 320x240; then
        sleep 0.5
        local id geometry
        read -r id geometry <<< "$(window "$d16" pattern_game.exe 320x240)"
        shot "$d16" "$id" "$work/windows/shot.xwd" || fail "the main window's picture"
        note "main window's client area on screen: $geometry"
        python3 "$here/check_picture.py" pattern "$work/windows/shot.xwd" "$geometry" "$work/windows/game.txt" ||
            fail "the picture on screen"
        # Typed as a user types: key presses through the X server, characters through the
        # message loop's TranslateMessage into the engine's buffer.
        DISPLAY="$d16" xdotool windowfocus "$id" 2> /dev/null
        DISPLAY="$d16" xdotool type --delay 40 zelvo
        sleep 0.5
    else
        fail "the game did not show its window within a minute"
        show_tail "$work/windows/err.txt" "$work/windows/debug.txt"
    fi
    touch "$work/windows/release"
    wait_game 30
    expect_exit "Windows run" "$game_rc" 0
    compare_logs "$work/linux/debug.txt" "$work/windows/debug.txt"

    # The file the game saved, and read back, holds the same bytes on both systems.
    local side
    for side in linux windows; do
        tr -d '\r' < "$work/$side/game.txt" 2> /dev/null | grep -qx 'tiff same' ||
            fail "the $side run's pattern.tif did not load back the same"
    done
    local typed; typed="$(tr -d '\r' < "$work/windows/game.txt" 2> /dev/null | sed -n 's/^typed //p')"
    if [ "$typed" = zelvo ]; then note "typed characters reached the engine: $typed"
    else fail "typed \"zelvo\", the engine's buffer got \"$typed\""; fi
    if cmp "$work/linux/pattern.tif" "$work/windows/pattern.tif"; then
        note "pattern.tif: the same $(wc -c < "$work/windows/pattern.tif") bytes as the Linux run's"
    else
        fail "pattern.tif differs from the Linux run's"
    fi
}

test_depth_24()
{
    local work; work="$(fresh_folder depth-24)"
    local d24; d24="$(session_display 24)"

    run_linux "$work/linux" pattern_game 1024x768x24
    expect_exit "Linux run" $? 255
    grep -q 'message box "Zelvo": Unable to start Zelvo.\\n\\nError: BPP_FAILED' "$work/linux/err.txt" ||
        fail "the Linux run showed no BPP_FAILED report"

    start_game "$work/windows" "$d24" "$bin/pattern_game.exe"
    local box=""
    if wait_until 60 bash -c "DISPLAY=$d24 xdotool search --onlyvisible --name '^Zelvo\$' > '$work/windows/box.id' 2> /dev/null"; then
        box="$(head -n 1 "$work/windows/box.id")"
        sleep 0.5
        shot "$d24" "$box" "$work/windows/box.xwd" || fail "the message box's picture"
        command -v convert > /dev/null && convert "xwd:$work/windows/box.xwd" "$work/windows/box.png" 2> /dev/null
        note "the report's message box is up (X window $box; picture in $work/windows/box.png)"
        # The box waits for OK like any message box: answer it as a user would.
        DISPLAY="$d24" xdotool windowfocus "$box" 2> /dev/null
        DISPLAY="$d24" xdotool key Return
    else
        fail "no message box titled \"Zelvo\" within a minute"
        show_tail "$work/windows/err.txt" "$work/windows/debug.txt"
    fi
    wait_game 30
    expect_exit "Windows run" "$game_rc" 255
    [ -e "$work/windows/game.txt" ] && fail "the game ran frames although its start failed"
    compare_logs "$work/linux/debug.txt" "$work/windows/debug.txt"
}

test_circles()
{
    if [ ! -f "$bin/circles.exe" ]; then
        echo "circles.exe is not built (demo/circles not there yet): skipped"
        exit 77
    fi
    local work; work="$(fresh_folder circles)"
    local d16; d16="$(session_display 16)"
    cp "$bin/circle.tif" "$work/linux/" && cp "$bin/circle.tif" "$work/windows/"
    mkdir -p "$work/reference"

    # Unattended on Linux: the window is closed a while after the 601st frame.
    run_linux "$work/linux" circles 1024x768x16 ZELVO_FRAMES=700
    expect_exit "Linux run" $? 0

    # "Frame: 601" as the engine's text output draws it at the benchmark's place, in this Wine.
    start_game "$work/reference" "$d16" "$bin/pattern_game.exe" PATTERN_GAME_HOLD=release "PATTERN_GAME_TEXT=Frame: 601"
    if wait_until 60 test -s "$work/reference/game.txt" && wait_until 10 has_window "$d16" pattern_game.exe 320x240; then
        sleep 0.5
        local id geometry
        read -r id geometry <<< "$(window "$d16" pattern_game.exe 320x240)"
        shot "$d16" "$id" "$work/reference/shot.xwd" || fail "the reference text's picture"
    else
        fail "the reference text did not come up"
    fi
    touch "$work/reference/release"
    wait_game 30
    expect_exit "reference run" "$game_rc" 0
    stop_wine

    start_game "$work/windows" "$d16" "$bin/circles.exe"
    if wait_until 60 has_window "$d16" circles.exe 800x500; then
        local id geometry
        read -r id geometry <<< "$(window "$d16" circles.exe 800x500)"
        note "circles window's client area on screen: $geometry"
        # After its 600 frames the benchmark keeps showing the same picture: wait for that.
        local i settled=0
        for ((i = 0; i < 60; i++)); do
            shot "$d16" "$id" "$work/windows/shot.xwd" > /dev/null || continue
            sleep 1
            shot "$d16" "$id" "$work/windows/later.xwd" > /dev/null || continue
            if cmp -s "$work/windows/shot.xwd" "$work/windows/later.xwd"; then settled=1; break; fi
        done
        [ "$settled" = 1 ] && note "the picture settled after about $((i + 1)) s"
        command -v convert > /dev/null && convert "xwd:$work/windows/shot.xwd" "$work/windows/shot.png" 2> /dev/null
        python3 "$here/check_picture.py" circles "$work/windows/shot.xwd" "$work/windows/later.xwd" \
            "$work/reference/shot.xwd" || fail "the picture on screen"
        # Closed as a user closes it: Alt+F4 becomes WM_CLOSE through the default procedure.
        DISPLAY="$d16" xdotool windowfocus "$id" 2> /dev/null
        DISPLAY="$d16" xdotool key alt+F4
    else
        fail "the circles window did not come up within a minute"
        show_tail "$work/windows/err.txt" "$work/windows/debug.txt"
    fi
    wait_game 30
    expect_exit "Windows run" "$game_rc" 0
    compare_logs "$work/linux/debug.txt" "$work/windows/debug.txt"
}

# Every "check" line of an extras_game report says ok.
extras_checks_pass()
{
    local side=$1 report=$2
    if [ ! -s "$report" ]; then fail "no extras.txt from the $side run"; return; fi
    local checks; checks="$(tr -d '\r' < "$report" | grep -c '^check ')"
    if [ "$checks" != 11 ]; then fail "the $side run made $checks checks, not 11"; fi
    if tr -d '\r' < "$report" | grep '^check ' | grep -v ' ok$'; then
        fail "the $side run's checks above failed"
    else
        note "$side: $(tr -d '\r' < "$report" | grep -c '^check .* ok$') checks passed; $(tr -d '\r' < "$report" | sed -n 's/^measured //p')"
    fi
}

test_extras()
{
    local work; work="$(fresh_folder extras)"
    local d16; d16="$(session_display 16)"

    # The music the game streams (its "music" check).
    mkdir -p "$work/linux" "$work/windows"
    cp "$here/../fixtures/ogg/stereo.ogg" "$work/linux/tune.ogg" && cp "$here/../fixtures/ogg/stereo.ogg" "$work/windows/tune.ogg"
    # The face its "font" check draws in.
    cp /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf "$work/linux/face.ttf" && cp /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf "$work/windows/face.ttf"
    run_linux "$work/linux" extras_game 1024x768x16 EXTRAS_GAME_FRAMES=60 EXTRAS_GAME_MODE=1
    expect_exit "Linux run" $? 0
    extras_checks_pass linux "$work/linux/extras.txt"

    start_game "$work/windows" "$d16" "$bin/extras_game.exe" EXTRAS_GAME_HOLD=release EXTRAS_GAME_MODE=1
    local id=""
    if wait_until 60 has_window "$d16" extras_game.exe 320x240; then
        read -r id _ <<< "$(window "$d16" extras_game.exe 320x240)"
        # The window is shown by Initialize and titled just after it: the title may reach the
        # X server a moment later.
        if wait_until 10 bash -c "DISPLAY=$d16 xdotool search --name '^Zelvo extras\$' > '$work/windows/titled.id' 2> /dev/null"; then
            note "an X window is titled \"Zelvo extras\" (X window $(head -n 1 "$work/windows/titled.id"))"
        else
            fail "no X window titled \"Zelvo extras\""
        fi
        # The user, as fast as the X server takes it: each key's press and release come back to
        # back, well inside one frame of the game's 33 ms.
        DISPLAY="$d16" xdotool windowfocus "$id" 2> /dev/null
        sleep 0.3
        DISPLAY="$d16" xdotool key --delay 30 a a a space
        DISPLAY="$d16" xdotool mousemove --window "$id" 60 60
        DISPLAY="$d16" xdotool click --delay 30 --repeat 2 1
        DISPLAY="$d16" xdotool click 3
        DISPLAY="$d16" xdotool click 2
        DISPLAY="$d16" xdotool click --delay 30 --repeat 3 4
        DISPLAY="$d16" xdotool click 5
        sleep 0.5
        wait_until 20 grep -q '^check loop' "$work/windows/extras.txt"
        wait_until 20 grep -q '^check music' "$work/windows/extras.txt"
    else
        fail "the game did not show its window within a minute"
        show_tail "$work/windows/err.txt" "$work/windows/debug.txt"
    fi
    touch "$work/windows/release"
    wait_game 30
    expect_exit "Windows run" "$game_rc" 0
    extras_checks_pass windows "$work/windows/extras.txt"
    local input; input="$(tr -d '\r' < "$work/windows/extras.txt" 2> /dev/null | sed -n 's/^input //p')"
    note "input counted: $input"
    local want
    for want in "keyA 3" "space 1" "left 2" "right 1" "middle 1" "wheel 2"; do
        case " $input " in
            *" $want "*) ;;
            *) fail "expected $want among the counts ($input)" ;;
        esac
    done
}

# Rocks, started from a folder of its own (its files are beside the program), played by keys
# (Enter, turning, thrust and a held Space) and ended by Esc three times: play, game over,
# title; the high score lands in the user's folder for it (%APPDATA%\Rocks).
test_rocks()
{
    if [ ! -f "$bin/rocks.exe" ]; then
        echo "rocks.exe is not built: skipped"
        exit 77
    fi
    local work; work="$(fresh_folder rocks)"
    local d16; d16="$(session_display 16)"
    ( cd "$work/linux" && exec env ZELVO_DEVICE=headless XDG_DATA_HOME="$work/linux/data" ZELVO_DESKTOP=1024x768x16 \
        ZELVO_DISPLAY_MEMORY=0 ZELVO_FRAMES=60 "ZELVO_SCREENSHOT=$work/linux/title.png" timeout 120 "$linux_bin/rocks" ) \
        > "$work/linux/out.txt" 2> "$work/linux/err.txt"
    expect_exit "Linux run" $? 0
    convert "$work/linux/title.png" -depth 8 "rgb:$work/linux/title.rgb" || fail "the Linux title picture"

    start_game "$work/windows" "$d16" "$bin/rocks.exe"
    local id=""
    if wait_until 60 has_window "$d16" rocks.exe 640x480; then
        read -r id _ <<< "$(window "$d16" rocks.exe 640x480)"
        if wait_until 10 bash -c "DISPLAY=$d16 xdotool search --name '^Zelvo Rocks\$' > /dev/null 2>&1"; then
            note "an X window is titled \"Zelvo Rocks\""
        else
            fail "no X window titled \"Zelvo Rocks\""
        fi
        sleep 1
        shot "$d16" "$id" "$work/windows/title.xwd" || fail "the title screen's picture"
        DISPLAY="$d16" xdotool windowfocus "$id" 2> /dev/null
        sleep 0.3
        DISPLAY="$d16" xdotool key Return
        sleep 0.3
        DISPLAY="$d16" xdotool keydown space keydown Left
        sleep 0.8
        DISPLAY="$d16" xdotool keyup Left keydown Up
        sleep 0.5
        DISPLAY="$d16" xdotool keyup Up
        sleep 0.5
        shot "$d16" "$id" "$work/windows/playing.xwd" || fail "the game's picture"
        DISPLAY="$d16" xdotool keyup space
        python3 "$here/check_picture.py" rocks "$work/windows/title.xwd" "$work/linux/title.rgb" \
            "$work/windows/playing.xwd" || fail "the pictures on screen"
        DISPLAY="$d16" xdotool key --delay 300 Escape Escape Escape
    else
        fail "the Rocks window did not come up within a minute"
        show_tail "$work/windows/err.txt" "$work/windows/debug.txt"
    fi
    wait_game 30
    expect_exit "Windows run" "$game_rc" 0
    if grep -q "SetTextFont" "$work/windows/debug.txt" 2> /dev/null; then fail "the game's face was not taken"; fi
    compare_logs "$work/linux/debug.txt" "$work/windows/debug.txt"
}

test_pads()
{
    local work; work="$(fresh_folder pads)"
    local d16; d16="$(session_display 16)"
    run_linux "$work/linux" seen_input_scenarios 1024x768x16 SEEN_FRAMES=30
    expect_exit "Linux run" $? 0
    start_game "$work/windows" "$d16" "$bin/seen_input_scenarios.exe" SEEN_FRAMES=30
    wait_game 60
    expect_exit "Windows run" "$game_rc" 0
    # What it saw of pads (the X server's pointer, where Wine starts it, may show as a move).
    local seen linux
    seen="$(tr -d '\r' < "$work/windows/out.txt" | grep -E 'pad|close')"
    linux="$(grep -E 'pad|close' "$work/linux/out.txt")"
    if [ "$seen" = "$linux" ] && [ "$seen" = $'# pads 0\n# pad calls 0\n30 close' ]; then
        note "no pad, and every pad call answers nothing, as on Linux"
    else
        fail "the Windows run saw: $seen; the Linux run: $linux"
    fi
    if grep -q "Pads" "$work/windows/debug.txt" "$work/linux/debug.txt"; then
        fail "debug.txt speaks of the pads: $(grep -h Pads "$work/windows/debug.txt" "$work/linux/debug.txt")"
    fi
}

test_breakout()
{
    if [ ! -f "$bin/breakout.exe" ]; then
        echo "breakout.exe is not built (demo/breakout not there yet): skipped"
        exit 77
    fi
    local work; work="$(fresh_folder breakout)"
    local d16; d16="$(session_display 16)"
    local asset
    for asset in breakout.png music.ogg bounce.wav brick.wav lose.wav over.wav; do
        cp "$bin/$asset" "$work/linux/" && cp "$bin/$asset" "$work/windows/"
    done

    # The title screen on Linux: its picture is the reference for the wall of bricks.
    run_linux "$work/linux" breakout 1024x768x16 ZELVO_FRAMES=60 "ZELVO_SCREENSHOT=$work/linux/title.png"
    expect_exit "Linux run" $? 0
    convert "$work/linux/title.png" -depth 8 "rgb:$work/linux/title.rgb" || fail "the Linux title picture"

    start_game "$work/windows" "$d16" "$bin/breakout.exe"
    local id=""
    if wait_until 60 has_window "$d16" breakout.exe 640x480; then
        read -r id _ <<< "$(window "$d16" breakout.exe 640x480)"
        if wait_until 10 bash -c "DISPLAY=$d16 xdotool search --name '^Zelvo Breakout\$' > /dev/null 2>&1"; then
            note "an X window is titled \"Zelvo Breakout\""
        else
            fail "no X window titled \"Zelvo Breakout\""
        fi
        sleep 1
        shot "$d16" "$id" "$work/windows/title.xwd" || fail "the title screen's picture"
        # A game as a user starts it: Enter, a click to launch the ball, P to pause; each
        # press and release back to back, well inside one frame.
        DISPLAY="$d16" xdotool windowfocus "$id" 2> /dev/null
        sleep 0.3
        DISPLAY="$d16" xdotool key Return
        sleep 0.5
        DISPLAY="$d16" xdotool mousemove --window "$id" 320 400 click 1
        sleep 0.5
        DISPLAY="$d16" xdotool key p
        sleep 1
        shot "$d16" "$id" "$work/windows/paused.xwd" || fail "the paused game's picture"
        python3 "$here/check_picture.py" breakout "$work/windows/title.xwd" "$work/linux/title.rgb" \
            "$work/windows/paused.xwd" || fail "the pictures on screen"
        # Esc gives the game up, Esc again goes back to the title, and Esc there quits.
        DISPLAY="$d16" xdotool key --delay 300 Escape Escape Escape
    else
        fail "the Breakout window did not come up within a minute"
        show_tail "$work/windows/err.txt" "$work/windows/debug.txt"
    fi
    wait_game 30
    expect_exit "Windows run" "$game_rc" 0
    compare_logs "$work/linux/debug.txt" "$work/windows/debug.txt"
}

case "$command" in
    session-start) session_start || exit 1; exit 0 ;;
    session-end) session_end; exit 0 ;;
    full-start | depth-24 | circles | extras | breakout | rocks | pads)
        [ -s "$state/display16" ] || { echo "no Wine session (session-start did not run)"; exit 1; }
        trap end_game EXIT
        "test_${command//-/_}"
        ;;
    *) echo "unknown command $command"; exit 2 ;;
esac

if [ "$failures" -gt 0 ]; then
    echo "$command: $failures failure(s)"
    exit 1
fi
echo "$command: passed"
