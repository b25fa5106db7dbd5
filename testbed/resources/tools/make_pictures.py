#!/usr/bin/env python3
"""Draws the icons, tool bar strips and orientation pictures of the stand-in
resource library and writes them into ../pictures/.

Run once by hand after changing a drawing; the outputs are committed, so the
build never runs this script. Standard library only.

    python3 testbed/resources/tools/make_pictures.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "pictures")

TRANSPARENT = (0, 0, 0, 0)
MAGENTA = (255, 0, 255, 255)  # key colour of the tool bar strips


class Canvas:
    """RGBA pixels, (0, 0) at the top left."""

    def __init__(self, width, height, fill=TRANSPARENT):
        self.width = width
        self.height = height
        self.px = [[fill] * width for _ in range(height)]

    def set(self, x, y, rgba):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = rgba

    def rect(self, x0, y0, x1, y1, rgba):
        """Fills [x0, x1] x [y0, y1], both ends included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, rgba)

    def frame(self, x0, y0, x1, y1, rgba):
        for x in range(x0, x1 + 1):
            self.set(x, y0, rgba)
            self.set(x, y1, rgba)
        for y in range(y0, y1 + 1):
            self.set(x0, y, rgba)
            self.set(x1, y, rgba)

    def line(self, x0, y0, x1, y1, rgba):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            self.set(x0, y0, rgba)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polygon(self, points, rgba):
        """Fills the pixels whose centres lie inside the polygon."""
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            cy = y + 0.5
            for x in range(self.width):
                cx = x + 0.5
                inside = False
                j = len(points) - 1
                for i, (xi, yi) in enumerate(points):
                    xj, yj = points[j]
                    if (yi > cy) != (yj > cy):
                        if cx < (xj - xi) * (cy - yi) / (yj - yi) + xi:
                            inside = not inside
                    j = i
                if inside:
                    self.set(x, y, rgba)

    def disc(self, cx, cy, r, rgba):
        for y in range(self.height):
            for x in range(self.width):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, rgba)

    def ring(self, cx, cy, r_out, r_in, rgba):
        for y in range(self.height):
            for x in range(self.width):
                d = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
                if r_in * r_in <= d <= r_out * r_out:
                    self.set(x, y, rgba)

    def glyph(self, x0, y0, rows, rgba):
        """rows: strings of '#' and '.'."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == "#":
                    self.set(x0 + dx, y0 + dy, rgba)

    def blit(self, other, x0, y0):
        for y in range(other.height):
            for x in range(other.width):
                self.set(x0 + x, y0 + y, other.px[y][x])


# ---------------------------------------------------------------- writers

def write_ico(path, canvases):
    """Icon file with 32-bit images (BGRA plus an AND mask for old readers)."""
    header = struct.pack("<HHH", 0, 1, len(canvases))
    entries = b""
    images = b""
    offset = 6 + 16 * len(canvases)
    for c in canvases:
        w, h = c.width, c.height
        bih = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
        colour = b""
        for y in range(h - 1, -1, -1):
            for r, g, b, a in c.px[y]:
                colour += bytes((b, g, r, a))
        mask_stride = ((w + 31) // 32) * 4
        mask = b""
        for y in range(h - 1, -1, -1):
            row = bytearray(mask_stride)
            for x, (_, _, _, a) in enumerate(c.px[y]):
                if a == 0:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(row)
        data = bih + colour + mask
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32,
                               len(data), offset)
        images += data
        offset += len(data)
    with open(path, "wb") as f:
        f.write(header + entries + images)


def write_bmp24(path, c):
    stride = (c.width * 3 + 3) & ~3
    pixels = b""
    for y in range(c.height - 1, -1, -1):
        row = b"".join(bytes((b, g, r)) for r, g, b, _ in c.px[y])
        pixels += row + b"\0" * (stride - len(row))
    bih = struct.pack("<IiiHHIIiiII", 40, c.width, c.height, 1, 24, 0,
                      len(pixels), 3780, 3780, 0, 0)
    bfh = struct.pack("<2sIHHI", b"BM", 14 + len(bih) + len(pixels), 0, 0,
                      14 + len(bih))
    with open(path, "wb") as f:
        f.write(bfh + bih + pixels)


def write_tiff_rgba(path, c, dpi=96):
    """Little-endian, uncompressed, one strip, RGBA with premultiplied alpha."""
    w, h = c.width, c.height
    pixels = bytearray()
    for row in c.px:
        for r, g, b, a in row:
            pixels += bytes((r * a // 255, g * a // 255, b * a // 255, a))

    SHORT, LONG, RATIONAL = 3, 4, 5
    tags = [  # tag, type, count, payload (bytes when it does not fit the field)
        (256, LONG, 1, w),
        (257, LONG, 1, h),
        (258, SHORT, 4, struct.pack("<4H", 8, 8, 8, 8)),
        (259, SHORT, 1, 1),        # no compression
        (262, SHORT, 1, 2),        # RGB
        (273, LONG, 1, None),      # strip offset, filled in below
        (277, SHORT, 1, 4),
        (278, LONG, 1, h),
        (279, LONG, 1, len(pixels)),
        (282, RATIONAL, 1, struct.pack("<II", dpi, 1)),
        (283, RATIONAL, 1, struct.pack("<II", dpi, 1)),
        (284, SHORT, 1, 1),        # chunky
        (296, SHORT, 1, 2),        # inches
        (338, SHORT, 1, 1),        # associated (premultiplied) alpha
    ]
    ifd_size = 2 + 12 * len(tags) + 4
    extra_at = 8 + ifd_size
    extra = b""
    placed = {}
    for tag, _, _, payload in tags:
        if isinstance(payload, bytes):
            placed[tag] = extra_at + len(extra)
            extra += payload
    strip_at = extra_at + len(extra)
    ifd = struct.pack("<H", len(tags))
    for tag, typ, count, payload in tags:
        if tag == 273:
            payload = strip_at
        if isinstance(payload, bytes):
            field = struct.pack("<I", placed[tag])
        elif typ == SHORT:
            field = struct.pack("<HH", payload, 0)
        else:
            field = struct.pack("<I", payload)
        ifd += struct.pack("<HHI", tag, typ, count) + field
    ifd += struct.pack("<I", 0)  # single image
    with open(path, "wb") as f:
        f.write(b"II*\0" + struct.pack("<I", 8) + ifd + extra + bytes(pixels))


# ---------------------------------------------------------------- drawings

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (128, 128, 128, 255)
DARK = (64, 64, 64, 255)
LIGHT = (208, 208, 208, 255)
BLUE = (32, 80, 200, 255)
RED = (210, 40, 40, 255)
GREEN = (40, 160, 60, 255)


def app_icon(size):
    c = Canvas(size, size)
    s = size / 16.0
    c.rect(int(1 * s), int(6 * s), int(14 * s), int(12 * s), GREY)      # body
    c.rect(int(1 * s), int(4 * s), int(14 * s), int(6 * s) - 1, LIGHT)  # lid
    c.frame(int(1 * s), int(4 * s), int(14 * s), int(12 * s), BLACK)
    c.rect(int(3 * s), int(8 * s), int(12 * s), int(9 * s), (120, 220, 255, 255))
    return c


def setup_icon(size):
    """The set-up utility's dialog icon: the scanner with a network link."""
    c = app_icon(size)
    s = size / 16.0
    c.rect(int(7 * s), int(12 * s) + 1, int(8 * s), int(14 * s), DARK)       # cable
    c.rect(int(3 * s), int(14 * s), int(12 * s), int(15 * s), BLUE)          # network
    return c


def tab_brightness():
    c = Canvas(19, 19)
    c.disc(9.5, 9.5, 8, BLACK)
    c.disc(9.5, 9.5, 7, WHITE)
    for y in range(19):
        for x in range(10, 19):
            if c.px[y][x] == WHITE:
                c.set(x, y, DARK)
    return c


def tab_filter():
    c = Canvas(19, 19)
    c.polygon([(1, 2), (18, 2), (11, 10), (11, 17), (8, 17), (8, 10)], BLUE)
    c.line(1, 2, 17, 2, BLACK)
    return c


def tab_curve():
    c = Canvas(19, 19)
    c.rect(1, 1, 17, 17, WHITE)
    c.frame(1, 1, 17, 17, GREY)
    pts = [(2, 16), (5, 14), (8, 11), (10, 8), (13, 5), (16, 3)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.line(x0, y0, x1, y1, BLACK)
    return c


def tab_levels():
    c = Canvas(19, 19)
    heights = [3, 5, 8, 11, 13, 12, 9, 7, 4]
    for i, hgt in enumerate(heights):
        x = 1 + 2 * i
        c.rect(x, 14 - hgt, x + 1, 14, DARK)
    c.polygon([(1, 18), (4, 15), (7, 18)], BLACK)
    c.polygon([(12, 18), (15, 15), (18, 18)], GREY)
    return c


def tab_balance():
    c = Canvas(19, 19)
    c.disc(7, 7, 5.5, (0, 200, 220, 255))
    c.disc(12, 7, 5.5, (220, 0, 200, 255))
    c.disc(9.5, 12, 5.5, (230, 210, 0, 255))
    return c


def tab_hue():
    c = Canvas(19, 19)
    for x in range(1, 18):
        h = (x - 1) / 17.0 * 6.0
        i, f = int(h) % 6, h - int(h)
        q, t = int(255 * (1 - f)), int(255 * f)
        rgb = [(255, t, 0), (q, 255, 0), (0, 255, t),
               (0, q, 255), (t, 0, 255), (255, 0, q)][i]
        for y in range(2, 17):
            k = (y - 2) / 14.0  # fades to grey towards the bottom
            r, g, b = (int(v * (1 - k) + 128 * k) for v in rgb)
            c.set(x, y, (r, g, b, 255))
    c.frame(0, 1, 18, 17, BLACK)
    return c


GLYPH_I = ["##", "..", "##", "##", "##", "##"]
GLYPH_Q = [".###.", "#...#", "...#.", "..#..", ".....", "..#.."]


def tool_images():
    """The eight 22 x 22 images of the tool bars, in image-list order."""
    imgs = []

    def base():
        return Canvas(22, 22, MAGENTA)

    c = base()  # 0 about
    c.disc(11, 11, 9, BLUE)
    c.glyph(10, 6, GLYPH_I, WHITE)
    imgs.append(c)

    c = base()  # 1 auto-crop
    c.rect(4, 4, 17, 17, WHITE)
    for i in range(3, 19, 2):
        c.set(i, 3, BLACK)
        c.set(i, 18, BLACK)
        c.set(3, i, BLACK)
        c.set(18, i, BLACK)
    c.rect(1, 1, 6, 2, RED)
    c.rect(1, 1, 2, 6, RED)
    c.rect(15, 19, 20, 20, RED)
    c.rect(19, 15, 20, 20, RED)
    imgs.append(c)

    c = base()  # 2 clear
    c.rect(3, 3, 18, 18, WHITE)
    c.frame(3, 3, 18, 18, GREY)
    for d in range(-1, 2):
        c.line(6 + d, 6, 15 + d, 15, RED)
        c.line(15 + d, 6, 6 + d, 15, RED)
    imgs.append(c)

    c = base()  # 3 help
    c.disc(11, 11, 9, BLUE)
    c.glyph(9, 7, GLYPH_Q, WHITE)
    c.glyph(10, 7, GLYPH_Q, WHITE)
    imgs.append(c)

    c = base()  # 4 mirror
    c.polygon([(2, 11), (9, 4), (9, 18)], DARK)
    c.polygon([(20, 11), (13, 4), (13, 18)], LIGHT)
    c.line(11, 2, 11, 20, BLACK)
    imgs.append(c)

    c = base()  # 5 colour reverse
    c.rect(3, 3, 10, 18, BLACK)
    c.rect(11, 3, 18, 18, WHITE)
    c.frame(3, 3, 18, 18, BLACK)
    imgs.append(c)

    for plus in (True, False):  # 6 zoom in, 7 zoom out
        c = base()
        c.ring(9, 9, 7, 5, DARK)
        c.disc(9, 9, 5, WHITE)
        c.line(13, 13, 19, 19, DARK)
        c.line(14, 13, 20, 19, DARK)
        c.line(13, 14, 19, 20, DARK)
        c.rect(6, 8, 11, 9, BLACK)
        if plus:
            c.rect(8, 6, 9, 11, BLACK)
        imgs.append(c)
    return imgs


def strip(images, recolour=None):
    s = Canvas(22 * len(images), 22, MAGENTA)
    for i, img in enumerate(images):
        for y in range(22):
            for x in range(22):
                p = img.px[y][x]
                if p != MAGENTA and recolour:
                    p = recolour(p)
                s.set(22 * i + x, y, p)
    return s


def disabled(p):
    r, g, b, a = p
    v = 128 + ((r * 30 + g * 59 + b * 11) // 100) // 2
    return (v, v, v, a)


def hot(p):
    r, g, b, a = p
    return (min(255, r + 40), min(255, g + 40), min(255, b + 60), a)


# Orientation pictures: pages as the scan will come out, with an arrow to
# the top of the text. Drawn on transparent ground with a soft shadow, so
# that the copy onto the dialog's key colour exercises the alpha blend.

SHADOW = (0, 0, 0, 96)
PAGE_W, PAGE_H = 20, 25


def arrow(c, x0, y0, direction):
    """Arrow inside a 12 x 12 box at (x0, y0), pointing up/down/left/right."""
    shapes = {
        "up": [(6, 0), (12, 6), (8, 6), (8, 12), (4, 12), (4, 6), (0, 6)],
        "down": [(6, 12), (12, 6), (8, 6), (8, 0), (4, 0), (4, 6), (0, 6)],
        "left": [(0, 6), (6, 0), (6, 4), (12, 4), (12, 8), (6, 8), (6, 12)],
        "right": [(12, 6), (6, 0), (6, 4), (0, 4), (0, 8), (6, 8), (6, 12)],
    }
    c.polygon([(x0 + x, y0 + y) for x, y in shapes[direction]], BLUE)


def page(c, x0, back, direction):
    c.rect(x0 + 2, 2, x0 + PAGE_W + 1, PAGE_H, SHADOW)
    fill = LIGHT if back else WHITE
    c.rect(x0, 0, x0 + PAGE_W - 1, PAGE_H - 2, fill)
    c.frame(x0, 0, x0 + PAGE_W - 1, PAGE_H - 2, DARK)
    arrow(c, x0 + 4, 5, direction)


TURN_180 = {"up": "down", "down": "up", "left": "right", "right": "left"}


def orientation(direction, duplex, back_turned):
    if not duplex:
        c = Canvas(PAGE_W + 2, PAGE_H + 1)
        page(c, 0, False, direction)
        return c
    c = Canvas(2 * PAGE_W + 6, PAGE_H + 1)
    page(c, 0, False, direction)
    page(c, PAGE_W + 4, True,
         TURN_180[direction] if back_turned else direction)
    return c


ORIENTATION_PICTURES = {
    # id: (direction of the text top, duplex, back side turned)
    8030: ("up", False, False), 8032: ("up", True, False), 8031: ("up", True, True),
    8021: ("down", False, False), 8022: ("down", True, False), 8023: ("down", True, True),
    8024: ("left", False, False), 8025: ("left", True, False), 8026: ("left", True, True),
    8027: ("right", False, False), 8029: ("right", True, False), 8028: ("right", True, True),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    write_ico(os.path.join(OUT, "app.ico"), [app_icon(16), app_icon(32)])
    write_ico(os.path.join(OUT, "setup.ico"), [setup_icon(16), setup_icon(32)])
    for name, draw in (("tab_brightness", tab_brightness), ("tab_filter", tab_filter),
                       ("tab_curve", tab_curve), ("tab_levels", tab_levels),
                       ("tab_balance", tab_balance), ("tab_hue", tab_hue)):
        write_ico(os.path.join(OUT, name + ".ico"), [draw()])
    imgs = tool_images()
    write_bmp24(os.path.join(OUT, "toolbar_normal.bmp"), strip(imgs))
    write_bmp24(os.path.join(OUT, "toolbar_disabled.bmp"), strip(imgs, disabled))
    write_bmp24(os.path.join(OUT, "toolbar_hot.bmp"), strip(imgs, hot))
    for pid, (direction, duplex, back) in ORIENTATION_PICTURES.items():
        write_tiff_rgba(os.path.join(OUT, "orientation_%d.tif" % pid),
                        orientation(direction, duplex, back))


if __name__ == "__main__":
    main()
