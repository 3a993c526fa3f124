#!/usr/bin/env python3
"""Checks screenshots of the Windows tests' programs, taken from Xvfb with `xwd -id`.

The X server runs at 16 bits (5-6-5) and the engine's windowed copy moves the back buffer's
words to the screen unchanged, so a window's xwd holds exactly the words the engine drew.

  check_picture.py pattern SHOT.xwd GEOMETRY game.txt
      the pattern game's picture: every pixel outside the text line is the word FillRect or
      DrawPixel left there, the text line has text-coloured pixels, and the X window (WxH+X+Y
      from xwininfo) lies where the engine says its client area is.
  check_picture.py circles SHOT.xwd LATER.xwd REFERENCE.xwd
      the circles benchmark after its last frame: the picture no longer changes, the frame
      count's text covers every bright pixel of "Frame: 601" as the pattern game drew it at the
      same place on black (REFERENCE), the elapsed-time line is there, and sprites are on screen.
  check_picture.py breakout TITLE.xwd LINUX_TITLE.rgb PAUSED.xwd
      Breakout: its title screen's wall of bricks over the tiled floor (rows 56..167, where no
      text is) word for word as the Linux build drew it (LINUX_TITLE: raw 8-bit RGB of its
      screenshot), and after a game was started and paused, the pause panel: its box mostly
      black, with the big yellow "PAUSED" in it.

  check_picture.py rocks TITLE.xwd LINUX_TITLE.rgb PLAYING.xwd
      Rocks: its title screen's star field below the texts (rows 300..479) word for word as
      the Linux build drew it, and once a game is played, a field that differs from the title's
      in the rows below the scores (the ship, rocks, shots and blasts) by a thousand pixels.

On a failure the pictures are written beside SHOT as PPM files (actual and expected).
"""
import struct
import sys

WHITE_565 = 0xFFFF  # SetTextRGB(255, 255, 255) on a 5-6-5 surface


class Picture:
    def __init__(self, path):
        data = open(path, 'rb').read()
        h = struct.unpack('>25I', data[:100])
        header_size, self.depth, self.width, self.height = h[0], h[3], h[4], h[5]
        byte_order, bits_per_pixel, bytes_per_line, ncolors = h[7], h[11], h[12], h[19]
        if bits_per_pixel != 16:
            raise SystemExit(f'{path}: {bits_per_pixel} bits per pixel, expected a 16-bit window')
        start = header_size + ncolors * 12
        fmt = ('<' if byte_order == 0 else '>') + 'H' * self.width
        self.rows = [struct.unpack_from(fmt, data, start + y * bytes_per_line)
                     for y in range(self.height)]

    def at(self, x, y):
        return self.rows[y][x]


def write_ppm(path, width, height, word_at):
    out = bytearray(f'P6\n{width} {height}\n255\n'.encode())
    for y in range(height):
        for x in range(width):
            v = word_at(x, y)
            if v is None:
                out += b'\xff\x00\xff'
                continue
            out += bytes(((v >> 11) << 3, ((v >> 5) & 0x3F) << 2, (v & 0x1F) << 3))
    open(path, 'wb').write(bytes(out))


def pack555(r, g, b):
    """FillRect's colour: 8-bit intensities into 5-5-5."""
    return ((r >> 3) << 10) + ((g >> 3) << 5) + (b >> 3)


def expected_pattern(width, height):
    """What pattern_game.cpp draws, word by word (None: the text line, checked apart)."""
    words = [[pack555(0, 0, 128)] * width for _ in range(height)]

    def fill(x1, y1, x2, y2, value):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                words[y][x] = value

    fill(16, 16, 79, 63, pack555(255, 0, 0))
    fill(96, 16, 159, 63, pack555(0, 255, 0))
    fill(176, 16, 239, 63, pack555(0, 0, 255))
    fill(256, 16, 303, 63, pack555(255, 255, 255))
    for y in range(80, 112):
        for x in range(16, 112):
            if (x + y) & 1:
                words[y][x] = (31 << 10) + (31 << 5)
    for x, y in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
        words[y][x] = (31 << 10) + 31
    return words


TEXT_BOX = (12, 156, 300, 190)  # left, top, right, bottom (exclusive) around DrawText(16, 160, ...)


def check_pattern(shot_path, geometry, info_path):
    failures = []
    info = {}
    for line in open(info_path):
        key, *values = line.split()
        info[key] = [int(v) for v in values]
    if info.get('status') != [19]:
        failures.append(f'game.txt status {info.get("status")}, expected 19')
    size, x, y = geometry.split('+')[0], int(geometry.split('+')[1]), int(geometry.split('+')[2])
    client = info.get('client', [None] * 4)
    if [x, y] != client[:2]:
        failures.append(f'window on screen at {x},{y}; the engine says its client area is at {client[:2]}')

    pic = Picture(shot_path)
    width, height = info['view']
    if (pic.width, pic.height) != (width, height):
        raise SystemExit(f'{shot_path}: {pic.width}x{pic.height}, expected the view {width}x{height}')
    expected = expected_pattern(width, height)
    left, top, right, bottom = TEXT_BOX
    wrong = []
    text_pixels = 0
    for py in range(height):
        for px in range(width):
            v = pic.at(px, py)
            if left <= px < right and top <= py < bottom:
                text_pixels += v == WHITE_565
                continue
            if v != expected[py][px]:
                wrong.append((px, py, v, expected[py][px]))
    if wrong:
        failures.append(f'{len(wrong)} pattern pixels differ; first: ' +
                        ', '.join(f'({x},{y}) {v:04x} not {e:04x}' for x, y, v, e in wrong[:5]))
    if text_pixels < 40:
        failures.append(f'the text line has {text_pixels} text-coloured pixels, expected at least 40')
    if failures:
        base = shot_path.rsplit('.', 1)[0]
        write_ppm(base + '.actual.ppm', width, height, pic.at)
        write_ppm(base + '.expected.ppm', width, height,
                  lambda px, py: None if left <= px < right and top <= py < bottom else expected[py][px])
    return failures


FRAME_BOX = (8, 6, 240, 32)      # around DrawText(10, 10, "Frame: 601")
ELAPSED_BOX = (8, 36, 400, 62)   # around DrawText(10, 40, "Elapsed Time: ...")


def bright(pic, box):
    """Pixels of at least 3/4 intensity in every channel. Text is blended over whatever lies
    under it, so a pixel this bright over black is at least as bright over anything else."""
    left, top, right, bottom = box
    found = set()
    for y in range(top, bottom):
        for x in range(left, right):
            v = pic.at(x, y)
            if (v >> 11) >= 24 and ((v >> 5) & 0x3F) >= 48 and (v & 0x1F) >= 24:
                found.add((x, y))
    return found


def check_circles(shot_path, later_path, reference_path):
    failures = []
    shot, later, reference = Picture(shot_path), Picture(later_path), Picture(reference_path)
    if shot.rows != later.rows:
        failures.append('the picture still changes: the benchmark has not reached its last frame')
    wanted = bright(reference, FRAME_BOX)
    seen = bright(shot, FRAME_BOX)
    missing = wanted - seen
    extra = seen - wanted
    if len(wanted) < 40:
        failures.append(f'the reference "Frame: 601" has only {len(wanted)} bright pixels')
    if missing:
        failures.append(f'{len(missing)} of {len(wanted)} pixels of "Frame: 601" are not on screen')
    # A sprite's highlights under the text may add bright pixels; more digits add strokes.
    if len(extra) > 60:
        failures.append(f'{len(extra)} bright pixels beyond those of "Frame: 601"')
    elapsed = bright(shot, ELAPSED_BOX)
    if len(elapsed) < 60:
        failures.append(f'the elapsed-time line has {len(elapsed)} bright pixels')
    sprite_pixels = sum(1 for y in range(64, shot.height) for x in range(shot.width) if shot.at(x, y) != 0)
    if sprite_pixels < 2000:
        failures.append(f'only {sprite_pixels} non-black pixels below the texts: no sprites on screen')
    if failures:
        base = shot_path.rsplit('.', 1)[0]
        write_ppm(base + '.actual.ppm', shot.width, shot.height, shot.at)
        write_ppm(base + '.reference.ppm', reference.width, reference.height, reference.at)
    return failures


BRICK_ROWS = (56, 168)        # Breakout's title screen: the wall over the floor, no text
PAUSE_BOX = (160, 200, 480, 312)
PAUSE_YELLOW = 0xFE8A         # SetTextRGB(255, 210, 80) on a 5-6-5 surface


def check_breakout(title_path, linux_title_path, paused_path):
    failures = []
    title, paused = Picture(title_path), Picture(paused_path)
    data = open(linux_title_path, 'rb').read()
    width, height = 640, 480
    if (title.width, title.height) != (width, height) or len(data) != width * height * 3:
        return [f'pictures of {title.width}x{title.height} and {len(data)} bytes, not {width}x{height}']

    def linux_at(x, y):
        i = (y * width + x) * 3
        return ((data[i] >> 3) << 11) | ((data[i + 1] >> 2) << 5) | (data[i + 2] >> 3)

    top, bottom = BRICK_ROWS
    differing = sum(1 for y in range(top, bottom) for x in range(width) if title.at(x, y) != linux_at(x, y))
    if differing:
        failures.append(f'{differing} pixels of the wall of bricks differ from the Linux build\'s')
    left, top, right, bottom = PAUSE_BOX
    box = [paused.at(x, y) for y in range(top, bottom) for x in range(left, right)]
    black, yellow = box.count(0), box.count(PAUSE_YELLOW)
    if black < len(box) * 3 // 4 or yellow < 1000:
        failures.append(f'no pause panel: {black} black and {yellow} yellow pixels of {len(box)} in its box')
    if failures:
        base = title_path.rsplit('.', 1)[0]
        write_ppm(base + '.actual.ppm', width, height, title.at)
        write_ppm(base + '.linux.ppm', width, height, linux_at)
        write_ppm(paused_path.rsplit('.', 1)[0] + '.actual.ppm', width, height, paused.at)
    return failures


def check_rocks(title_path, linux_title_path, playing_path):
    failures = []
    title, playing = Picture(title_path), Picture(playing_path)
    data = open(linux_title_path, 'rb').read()
    width, height = 640, 480
    if (title.width, title.height) != (width, height) or len(data) != width * height * 3:
        return [f'pictures of {title.width}x{title.height} and {len(data)} bytes, not {width}x{height}']

    def linux_at(x, y):
        i = (y * width + x) * 3
        return ((data[i] >> 3) << 11) | ((data[i + 1] >> 2) << 5) | (data[i + 2] >> 3)

    differing = sum(1 for y in range(300, height) for x in range(width) if title.at(x, y) != linux_at(x, y))
    if differing:
        failures.append(f'{differing} pixels of the star field differ from the Linux build\'s')
    changed = sum(1 for y in range(32, height) for x in range(width) if playing.at(x, y) != title.at(x, y))
    if changed < 1000:
        failures.append(f'only {changed} pixels changed once a game was played')
    if failures:
        base = title_path.rsplit('.', 1)[0]
        write_ppm(base + '.actual.ppm', width, height, title.at)
        write_ppm(base + '.linux.ppm', width, height, linux_at)
        write_ppm(playing_path.rsplit('.', 1)[0] + '.actual.ppm', width, height, playing.at)
    return failures


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else ''
    if mode == 'pattern' and len(sys.argv) == 5:
        failures = check_pattern(*sys.argv[2:])
    elif mode == 'circles' and len(sys.argv) == 5:
        failures = check_circles(*sys.argv[2:])
    elif mode == 'breakout' and len(sys.argv) == 5:
        failures = check_breakout(*sys.argv[2:])
    elif mode == 'rocks' and len(sys.argv) == 5:
        failures = check_rocks(*sys.argv[2:])
    else:
        raise SystemExit(__doc__)
    for failure in failures:
        print('picture: ' + failure)
    if failures:
        sys.exit(1)
    print('picture: as expected')


if __name__ == '__main__':
    main()
