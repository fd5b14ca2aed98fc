#!/usr/bin/env python3
"""Draws every picture Vantiro ships: the icon, the hand cursor, the three word-art
banners, the portrait and the two background photographs, plus PNG copies of the
icon for the desktop's icon theme.

Run it with Debian's python3 and python3-pil (Pillow 9.4), fonts-urw-base35 and
fonts-liberation installed:

    /usr/bin/python3 assets/make_pictures.py

All randomness comes from fixed seeds, so a second run rewrites the same bytes.
The window's picture boxes, the Windows resource compiler and old viewers are
fussy about a few details that Pillow would otherwise choose for us, so the icon
and cursor are packed by hand and every GIF keeps a full 256-entry colour table
with white at index 255 as its transparent colour.
"""

import math
import os
import random
import struct

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
URW = "/usr/share/fonts/opentype/urw-base35"

BANNER_SIZE = (2100, 1230)
PORTRAIT_SIZE = (198, 227)
PANEL_SIZE = (600, 397)
MAIN_SIZE = (1276, 838)

# The sixteen colours every Windows display could show; the icon and cursor keep
# to them so that they look the same on the oldest screens.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, NAVY, RED, YELLOW, WHITE = 0, 1, 4, 9, 11, 15
CLEAR = None  # a pixel the AND mask lets the screen show through


def out(name):
    return os.path.join(HERE, name)


# ---------------------------------------------------------------------------
# Small helpers for gradients and noise (no numpy on a plain Debian system).

def ramp(stops, n):
    """n RGB triples interpolated along [(position 0..1, (r, g, b)), ...]."""
    data = bytearray()
    for i in range(n):
        t = i / (n - 1) if n > 1 else 0.0
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if t <= p1:
                break
        u = 0.0 if p1 == p0 else min(1.0, max(0.0, (t - p0) / (p1 - p0)))
        data += bytes(round(a + (b - a) * u) for a, b in zip(c0, c1))
    return bytes(data)


def gradient(size, stops, vertical=True):
    w, h = size
    if vertical:
        strip = Image.frombytes("RGB", (1, h), ramp(stops, h))
    else:
        strip = Image.frombytes("RGB", (w, 1), ramp(stops, w))
    return strip.resize(size, Image.NEAREST)


def level_ramp(stops, size, vertical=True):
    """A grey-level gradient, for masks."""
    rgb = gradient(size, [(p, (v, v, v)) for p, v in stops], vertical)
    return rgb.convert("L")


def noise(size, seed, amount, blur=0.0):
    """Zero-centred grain (stored around 128) for add_grain()."""
    rnd = random.Random(seed)
    grain = Image.frombytes("L", size, rnd.randbytes(size[0] * size[1]))
    if blur:
        grain = grain.filter(ImageFilter.GaussianBlur(blur))
        # Blurring flattens the grain; stretch it back around the middle grey.
        grain = grain.point(lambda v: max(0, min(255, 128 + (v - 128) * 3)))
    return grain.point(lambda v: 128 + round((v - 128) * amount / 128))


def add_grain(img, grain):
    g = Image.merge("RGB", (grain, grain, grain))
    return ImageChops.add(img, g, 1.0, -128)


def glow(size, centre, radius, strength):
    """A soft round light as a mask: strength in the middle, nothing past radius."""
    disc = Image.radial_gradient("L").point(
        lambda v: round(strength * max(0.0, 1.0 - v / 128.0) ** 1.6))
    mask = Image.new("L", size, 0)
    d = round(radius * 2)
    mask.paste(disc.resize((d, d), Image.BILINEAR),
               (round(centre[0] - radius), round(centre[1] - radius)))
    return mask


# ---------------------------------------------------------------------------
# GIFs: 256-entry colour table, index 255 white and transparent, one frame,
# not interlaced.

def save_gif(rgb, opaque, path, filler=(0, 0, 0)):
    """rgb: the picture; opaque: 'L' mask, 255 where the picture is solid;
    filler: a colour of the picture, put where it is clear so that the clear
    part costs no palette entry of its own."""
    solid = opaque.point(lambda v: 255 if v >= 128 else 0)
    filler = Image.new("RGB", rgb.size, filler)
    flat = Image.composite(rgb, filler, solid)
    indexed = flat.quantize(colors=255, method=Image.Quantize.MEDIANCUT,
                            dither=Image.Dither.NONE)
    palette = list(indexed.getpalette()[:255 * 3])
    palette += [0] * (255 * 3 - len(palette))
    palette += [255, 255, 255]
    indexed.putpalette(palette)
    indexed.paste(255, mask=ImageChops.invert(solid))
    indexed.info.pop("transparency", None)
    indexed.save(path, "GIF", transparency=255, optimize=False, interlace=False)
    check_gif(path, rgb.size)


def check_gif(path, size):
    """Pillow's GIF writer has changed its handling of palettes and transparency
    between releases; stop here rather than ship a file that breaks the rules."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:6] == b"GIF89a", path
    assert struct.unpack("<HH", data[6:10]) == size, path
    packed = data[10]
    assert packed & 0x80 and packed & 0x07 == 7, path
    assert data[13 + 255 * 3:13 + 256 * 3] == b"\xff\xff\xff", path
    gce = data.index(b"\x21\xf9\x04", 13 + 768)
    assert data[gce + 3] & 1 and data[gce + 6] == 255, path
    descriptor = gce + 8
    assert data[descriptor] == 0x2C and not data[descriptor + 9] & 0x40, path


# ---------------------------------------------------------------------------
# Word art: a gradient face, a dark rim, a block extrusion behind and a thick
# outline around the lot, then bent along a curve like the old office programs.

def fit_font(path, text, max_w, max_h):
    size = 700
    while size > 20:
        font = ImageFont.truetype(path, size)
        left, top, right, bottom = font.getbbox(text)
        if right - left <= max_w and bottom - top <= max_h:
            return font
        size -= 10
    raise ValueError(text)


def text_mask(size, text, font):
    mask = Image.new("L", size, 0)
    left, top, right, bottom = font.getbbox(text)
    x = (size[0] - (right - left)) // 2 - left
    y = (size[1] - (bottom - top)) // 2 - top
    ImageDraw.Draw(mask).text((x, y), text, font=font, fill=255)
    return mask


def dilate(mask, width):
    blurred = mask.filter(ImageFilter.GaussianBlur(width / 1.6))
    return blurred.point(lambda v: 0 if v < 6 else min(255, (v - 6) * 20))


def shifted(mask, dx, dy):
    moved = Image.new("L", mask.size, 0)
    moved.paste(mask, (dx, dy))
    return moved


def bend(img, offset_of_x):
    """Moves every column up or down by offset_of_x(x) pixels."""
    bent = Image.new(img.mode, img.size, (0, 0, 0, 0))
    w, h = img.size
    for x in range(0, w, 2):
        bent.paste(img.crop((x, 0, x + 2, h)), (x, round(offset_of_x(x))))
    return bent


def word_art(text, font_path, face_stops, face_horizontal, rim, extrusion,
             outline, curve, max_h=640, depth=30):
    size = BANNER_SIZE
    font = fit_font(font_path, text, 1780, max_h)
    face = text_mask(size, text, font)
    left, top, right, bottom = face.getbbox()

    rim_mask = dilate(face, 7)
    block = Image.new("L", size, 0)
    steps = []
    for i in range(depth, 0, -1):
        step = shifted(rim_mask, i, i)
        steps.append((i, step))
        block = ImageChops.lighter(block, step)
    whole = dilate(ImageChops.lighter(block, rim_mask), 16)

    art = Image.new("RGBA", size, (0, 0, 0, 0))
    art.paste(outline, mask=whole)
    back, front = extrusion
    for i, step in steps:
        t = i / depth
        colour = tuple(round(f + (b - f) * t) for f, b in zip(front, back))
        art.paste(colour, mask=step)
    art.paste(rim, mask=rim_mask)

    box = (right - left, bottom - top)
    fill = Image.new("RGB", size, face_stops[0][1])
    fill.paste(gradient(box, face_stops, vertical=not face_horizontal), (left, top))
    art.paste(fill, mask=face)

    # A glassy highlight across the upper part of every letter.
    shine = Image.new("L", size, 0)
    shine.paste(level_ramp([(0.0, 120), (0.40, 60), (0.41, 0), (1.0, 0)], box),
                (left, top))
    inner = face.filter(ImageFilter.MinFilter(9))
    art.paste((255, 255, 255), mask=ImageChops.multiply(inner, shine))

    cx, half = (left + right) / 2, (right - left) / 2
    return bend(art, lambda x: curve((x - cx) / half)), outline


def banners():
    title = word_art(
        "Vantiro", f"{URW}/P052-BoldItalic.otf",
        [(0.0, (255, 40, 40)), (0.22, (255, 150, 0)), (0.42, (255, 235, 0)),
         (0.62, (40, 200, 60)), (0.80, (0, 150, 255)), (1.0, (170, 60, 255))],
        face_horizontal=True, rim=(40, 0, 60),
        extrusion=((40, 10, 90), (120, 60, 190)), outline=(255, 255, 230),
        curve=lambda u: -170 * (1 - min(1.0, u * u)) + 85, max_h=700)
    maker = word_art(
        MAKER, f"{URW}/Z003-MediumItalic.otf",
        [(0.0, (255, 250, 170)), (0.35, (255, 210, 40)), (0.70, (235, 120, 0)),
         (1.0, (150, 50, 0))],
        face_horizontal=False, rim=(70, 20, 0),
        extrusion=((90, 0, 0), (200, 40, 20)), outline=(20, 10, 40),
        curve=lambda u: 70 * math.sin(u * math.pi * 1.2), max_h=600)
    persona = word_art(
        PERSONA, f"{URW}/URWBookman-DemiItalic.otf",
        [(0.0, (210, 255, 250)), (0.30, (40, 220, 200)), (0.65, (0, 150, 90)),
         (1.0, (0, 80, 40))],
        face_horizontal=False, rim=(0, 40, 30),
        extrusion=((120, 0, 80), (230, 60, 160)), outline=(255, 240, 120),
        curve=lambda u: -90 * u, max_h=560)
    for name, (art, outline) in (("title.gif", title), ("maker.gif", maker),
                                 ("persona.gif", persona)):
        save_gif(art.convert("RGB"), art.getchannel("A"), out(name), outline)


# ---------------------------------------------------------------------------
# The portrait: an old man in a black cap against a studio backdrop, drawn at
# four times the size, softened and grained so that it reads as a photograph.

def portrait():
    k = 4
    w, h = PORTRAIT_SIZE[0] * k, PORTRAIT_SIZE[1] * k
    img = gradient((w, h), [(0.0, (92, 104, 120)), (1.0, (38, 44, 56))])
    img.paste((150, 160, 170), mask=glow((w, h), (w * 0.45, h * 0.38), w * 0.55, 150))

    def ellipse_mask(box):
        m = Image.new("L", (w, h), 0)
        ImageDraw.Draw(m).ellipse(box, fill=255)
        return m

    def polygon_mask(points):
        m = Image.new("L", (w, h), 0)
        ImageDraw.Draw(m).polygon(points, fill=255)
        return m

    def shade(mask, stops, vertical=False):
        """Paints the mask with a light-to-dark gradient, light from the left."""
        img.paste(gradient((w, h), stops, vertical), mask=mask)

    cx = w * 0.5
    # Jacket, white shirt collar and the neck above it.
    body = ellipse_mask((-160, h * 0.70, w + 160, h * 1.55))
    shade(body, [(0.0, (70, 70, 78)), (0.55, (34, 34, 40)), (1.0, (14, 14, 18))])
    shirt = polygon_mask([(cx - 120, h * 0.72), (cx + 120, h * 0.72), (cx, h)])
    shade(shirt, [(0.0, (245, 242, 232)), (1.0, (170, 168, 160))])
    lapel_l = polygon_mask([(cx - 150, h * 0.72), (cx - 40, h * 0.72), (cx - 10, h),
                            (cx - 60, h)])
    lapel_r = polygon_mask([(cx + 150, h * 0.72), (cx + 40, h * 0.72), (cx + 10, h),
                            (cx + 60, h)])
    shade(ImageChops.lighter(lapel_l, lapel_r),
          [(0.0, (60, 60, 68)), (1.0, (20, 20, 26))])
    skin = [(0.0, (232, 186, 150)), (0.45, (198, 146, 108)), (1.0, (120, 80, 56))]
    neck = polygon_mask([(cx - 80, h * 0.55), (cx + 80, h * 0.55), (cx + 96, h * 0.75),
                         (cx, h * 0.80), (cx - 96, h * 0.75)])
    shade(neck, [(0.0, (170, 122, 90)), (1.0, (90, 58, 40))])

    # Ears, then the head over them.
    ears = ImageChops.lighter(
        ellipse_mask((cx - 205, h * 0.33, cx - 135, h * 0.48)),
        ellipse_mask((cx + 135, h * 0.33, cx + 205, h * 0.48)))
    shade(ears, skin)
    head = ellipse_mask((cx - 180, h * 0.14, cx + 180, h * 0.66))
    shade(head, skin)
    # Roundness: the left cheek catches the light, the jaw falls into shadow.
    img.paste((250, 214, 182), mask=ImageChops.multiply(
        head, glow((w, h), (cx - 70, h * 0.34), 190, 110)))
    img.paste((90, 56, 40), mask=ImageChops.multiply(
        head, level_ramp([(0.0, 0), (0.55, 0), (0.66, 120), (1.0, 120)], (w, h))))

    # Grey hair above the ears and a black cap.
    hair = ImageChops.subtract(
        ellipse_mask((cx - 190, h * 0.16, cx + 190, h * 0.48)),
        ellipse_mask((cx - 160, h * 0.20, cx + 160, h * 0.70)))
    img.paste((196, 196, 190), mask=hair)
    # The cap sits low on the forehead and narrows a little towards its flat top.
    cap = polygon_mask([(cx - 178, h * 0.255), (cx + 178, h * 0.255),
                        (cx + 158, h * 0.095), (cx - 158, h * 0.095)])
    cap = ImageChops.lighter(cap, ellipse_mask((cx - 158, h * 0.075, cx + 158, h * 0.115)))
    # Its shadow on the forehead, drawn first so the cap covers its upper edge.
    brim_shadow = ImageChops.multiply(head, level_ramp(
        [(0.0, 0), (0.25, 0), (0.255, 110), (0.30, 0), (1.0, 0)], (w, h)))
    img.paste((110, 70, 50), mask=brim_shadow)
    shade(cap, [(0.0, (62, 62, 70)), (0.4, (24, 24, 28)), (1.0, (8, 8, 10))])
    band = Image.new("L", (w, h), 0)
    ImageDraw.Draw(band).rectangle((cx - 180, h * 0.225, cx + 180, h * 0.24), fill=255)
    img.paste((44, 44, 50), mask=ImageChops.multiply(cap, band))

    d = ImageDraw.Draw(img)
    eye_y = h * 0.385
    for side in (-1, 1):
        ex = cx + side * 72
        d.ellipse((ex - 34, eye_y - 14, ex + 34, eye_y + 14), fill=(236, 228, 214))
        d.ellipse((ex - 15, eye_y - 14, ex + 15, eye_y + 14), fill=(58, 38, 28))
        d.ellipse((ex - 7, eye_y - 6, ex + 7, eye_y + 6), fill=(12, 8, 6))
        d.ellipse((ex - 10, eye_y - 10, ex - 3, eye_y - 3), fill=(250, 250, 250))
        # Heavy lids and white brows of an old man.
        d.arc((ex - 40, eye_y - 30, ex + 40, eye_y + 16), 200, 340,
              fill=(120, 78, 56), width=7)
        d.line((ex - 46 * side, eye_y - 42, ex + 40 * side, eye_y - 50),
               fill=(224, 222, 214), width=16)
        d.arc((ex - 38, eye_y + 4, ex + 38, eye_y + 40), 20, 160,
              fill=(168, 118, 88), width=4)
    # Nose: a shadow down its side and soft nostrils.
    d.line((cx + 6, eye_y + 10, cx + 24, h * 0.49), fill=(168, 116, 84), width=12)
    d.ellipse((cx - 36, h * 0.475, cx + 40, h * 0.515), fill=(184, 130, 96))
    d.ellipse((cx - 28, h * 0.495, cx - 12, h * 0.51), fill=(92, 54, 40))
    d.ellipse((cx + 14, h * 0.495, cx + 30, h * 0.51), fill=(92, 54, 40))
    # Grey moustache over a thin mouth, and the lines of a smile.
    d.chord((cx - 80, h * 0.515, cx + 80, h * 0.575), 180, 360, fill=(200, 198, 190))
    d.arc((cx - 60, h * 0.53, cx + 60, h * 0.59), 20, 160, fill=(120, 60, 50), width=7)
    d.arc((cx - 140, h * 0.44, cx - 50, h * 0.60), 100, 200, fill=(170, 118, 88),
          width=5)
    d.arc((cx + 50, h * 0.44, cx + 140, h * 0.60), 340, 80, fill=(150, 100, 72),
          width=5)
    # Forehead lines.
    for i in range(3):
        y = h * 0.265 + i * 18
        d.arc((cx - 110, y, cx + 110, y + 40), 200, 340, fill=(186, 136, 100), width=4)

    img = img.filter(ImageFilter.GaussianBlur(3.2))
    img = img.resize(PORTRAIT_SIZE, Image.LANCZOS)
    # A faint warm cast and grain, as from an old colour print.
    img = Image.blend(img, Image.new("RGB", PORTRAIT_SIZE, (200, 170, 120)), 0.08)
    img = add_grain(img, noise(PORTRAIT_SIZE, 1955, 14))
    save_gif(img, Image.new("L", PORTRAIT_SIZE, 255), out("portrait.gif"))


# ---------------------------------------------------------------------------
# Background photographs.

def ridge(width, seed, base, rough, smooth):
    """Heights of a mountain skyline by midpoint displacement."""
    rnd = random.Random(seed)
    n = 1
    while n < width:
        n *= 2
    pts = [0.0] * (n + 1)
    pts[0], pts[n] = rnd.uniform(-1, 1) * rough, rnd.uniform(-1, 1) * rough
    step, scale = n, rough
    while step > 1:
        half = step // 2
        for i in range(half, n, step):
            pts[i] = (pts[i - half] + pts[i + half]) / 2 + rnd.uniform(-1, 1) * scale
        step, scale = half, scale * smooth
    return [base + pts[x * n // width] for x in range(width)]


def stars(img, rnd, count, area, brightest):
    """Sprinkles stars; they only ever lighten the sky behind them."""
    sky = Image.new("RGB", img.size, (0, 0, 0))
    d = ImageDraw.Draw(sky)
    x0, y0, x1, y1 = area
    for _ in range(count):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        v = 50 + round((brightest - 50) * rnd.random() ** 2.5)
        tint = rnd.choice(((0, 0, 0), (0, 10, 30), (30, 15, 0)))
        colour = tuple(max(0, v - t) for t in tint)
        if rnd.random() < 0.06:
            d.ellipse((x - 1.2, y - 1.2, x + 1.2, y + 1.2), fill=colour)
        else:
            d.point((x, y), fill=colour)
    return ImageChops.lighter(img, sky)


def panel():
    """Dusk over a valley. The window sets the version line, the place name and
    "Programmed by" in black and the slogan in red straight on this picture, so
    the sky stays light behind the first two, a dark range of hills runs behind
    the slogan, and mist lies in the valley behind "Programmed by"."""
    w, h = PANEL_SIZE
    rnd = random.Random(397)
    img = gradient((w, h), [(0.0, (8, 10, 34)), (0.15, (26, 30, 84)),
                            (0.27, (70, 70, 140)), (0.34, (140, 130, 185)),
                            (0.50, (190, 150, 175)), (0.62, (225, 160, 130)),
                            (1.0, (225, 160, 130))])
    # The last light of the sun, gone down behind the middle of the range.
    img.paste((255, 205, 150), mask=glow((w, h), (w * 0.5, h * 0.64), w * 0.45, 110))
    # A faint band of the Milky Way, seen only where the sky is already dark.
    band = noise((w, h), 11, 128, blur=5).point(lambda v: min(255, max(0, v - 120) * 2))
    lane = Image.new("L", (w, h), 0)
    ImageDraw.Draw(lane).polygon([(0, h * 0.55), (0, h * 0.85), (w, h * 0.05),
                                  (w, h * -0.2)], fill=255)
    lane = lane.filter(ImageFilter.GaussianBlur(40))
    night = level_ramp([(0.0, 255), (0.12, 255), (0.26, 0), (1.0, 0)], (w, h))
    img.paste((150, 150, 200), mask=ImageChops.multiply(ImageChops.multiply(band, lane), night))
    img = stars(img, rnd, 700, (0, 0, w, h * 0.30), 255)
    # The moon with its halo.
    img.paste((90, 100, 150), mask=glow((w, h), (w * 0.78, h * 0.22), 110, 90))
    mx, my = w * 0.78, h * 0.22
    moon = Image.new("L", (w, h), 0)
    ImageDraw.Draw(moon).ellipse((mx - 24, my - 24, mx + 24, my + 24), fill=255)
    earthshine = Image.new("L", (w, h), 0)
    ImageDraw.Draw(earthshine).ellipse((mx - 8, my - 30, mx + 36, my + 18), fill=255)
    img.paste((250, 246, 220), mask=ImageChops.subtract(moon, earthshine))

    # The range: its crest stays in a narrow strip across the middle, under the
    # place name and over the slogan, and climbs towards both edges.
    bumps = ridge(w, 5, 0.0, 1.0, 0.75)
    reach = max(abs(b) for b in bumps)
    crest = []
    for x, b in enumerate(bumps):
        side = max(0.0, abs(x - w * 0.52) / (w * 0.5) - 0.45) / 0.55
        crest.append(h * 0.625 + 6 * b / reach - 90 * side ** 1.5)
    range_mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(range_mask).polygon(
        [(0, h)] + [(x, y) for x, y in enumerate(crest)] + [(w, h)], fill=255)
    img.paste(gradient((w, h), [(0.0, (18, 12, 30)), (0.6, (18, 12, 30)),
                                (0.75, (6, 4, 12)), (1.0, (6, 4, 12))]), mask=range_mask)
    # Mist in the valley in front of the range, lit by the sky.
    img.paste((205, 176, 192), mask=level_ramp(
        [(0.0, 0), (0.715, 0), (0.75, 205), (0.86, 190), (1.0, 120)], (w, h)))
    d = ImageDraw.Draw(img)
    hills = [max(h * 0.83, y) for y in ridge(w, 3, h * 0.90, 30, 0.55)]
    d.polygon([(0, h)] + [(x, y) for x, y in enumerate(hills)] + [(w, h)],
              fill=(8, 6, 18))
    img = img.filter(ImageFilter.GaussianBlur(0.6))
    img = add_grain(img, noise((w, h), 398, 10))
    img.save(out("panel.jpg"), "JPEG", quality=85, progressive=True,
             subsampling="4:2:0", optimize=False)


def main_screen():
    w, h = MAIN_SIZE
    rnd = random.Random(838)
    # Evening sky: the last light low on the left, night over the right-hand side
    # where the window puts its entry field and coloured text.
    img = gradient((w, h), [(0.0, (4, 6, 20)), (0.45, (14, 20, 52)),
                            (0.70, (60, 44, 80)), (1.0, (120, 70, 70))])
    img.paste((230, 130, 70), mask=glow((w, h), (w * 0.12, h * 0.70), w * 0.65, 190))
    img.paste((255, 210, 150), mask=glow((w, h), (w * 0.12, h * 0.68), w * 0.22, 170))
    right = level_ramp([(0.0, 0), (0.45, 0), (1.0, 150)], (w, h), vertical=False)
    top = level_ramp([(0.0, 255), (0.55, 255), (0.75, 0), (1.0, 0)], (w, h))
    img.paste((3, 4, 14), mask=ImageChops.multiply(right, top))
    img = stars(img, rnd, 700, (w * 0.35, 0, w, h * 0.45), 200)

    # Ranges fading into the distance, each nearer one darker, with mist lying
    # in the valleys in front of the one behind it.
    layers = [
        (h * 0.58, 90, 0.60, (62, 50, 88), (40, 34, 64)),
        (h * 0.68, 70, 0.58, (48, 40, 70), (30, 26, 48)),
        (h * 0.78, 55, 0.55, (28, 22, 42), (16, 12, 26)),
        (h * 0.90, 35, 0.50, (12, 9, 18), (5, 4, 8)),
    ]
    for i, (base, rough, smooth, upper, lower) in enumerate(layers):
        if i:
            prev = layers[i - 1][0]
            img.paste((150, 116, 130), mask=level_ramp(
                [(0.0, 0), (prev / h, 0), (min(0.99, base / h + 0.02), 80),
                 (1.0, 80)], (w, h)))
        line = ridge(w, 100 + i, base, rough, smooth)
        mask = Image.new("L", (w, h), 0)
        ImageDraw.Draw(mask).polygon(
            [(0, h)] + [(x, y) for x, y in enumerate(line)] + [(w, h)], fill=255)
        top = min(line) / h
        img.paste(gradient((w, h), [(0.0, upper), (top, upper), (1.0, lower)]),
                  mask=mask)
    img = img.filter(ImageFilter.GaussianBlur(0.8))
    img = add_grain(img, noise((w, h), 839, 9, blur=0.5))
    img.save(out("main.jpg"), "JPEG", quality=85, progressive=False,
             subsampling="4:4:4", optimize=False)


# ---------------------------------------------------------------------------
# Icon and cursor: 16-colour DIBs with an AND mask, packed byte by byte.

def dib(pixels):
    """BITMAPINFOHEADER, palette, XOR bits and AND mask of a square image given
    as rows (top first) of VGA16 indices or CLEAR."""
    n = len(pixels)
    xor_row = ((n * 4 + 31) // 32) * 4
    and_row = ((n + 31) // 32) * 4
    xor, mask = bytearray(), bytearray()
    for row in reversed(pixels):  # DIB rows are stored bottom-up
        line = bytearray(xor_row)
        bits = bytearray(and_row)
        for x, p in enumerate(row):
            if p is CLEAR:
                bits[x // 8] |= 0x80 >> (x % 8)
                p = BLACK
            line[x // 2] |= p << (4 if x % 2 == 0 else 0)
        xor += line
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, 4, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in VGA16)
    return header + palette + bytes(xor) + bytes(mask)


def icon_file(kind, images):
    """kind 1 = icon, 2 = cursor; images = [(pixels, (planes_or_hot_x,
    bitcount_or_hot_y))]. An .ico entry holds planes and bit count where a .cur
    entry holds the hot spot."""
    head = struct.pack("<HHH", 0, kind, len(images))
    offset = len(head) + 16 * len(images)
    entries, bodies = b"", b""
    for pixels, (a, b) in images:
        body = dib(pixels)
        n = len(pixels)
        entries += struct.pack("<BBBBHHII", n % 256, n % 256, 16, 0, a, b, len(body),
                               offset)
        bodies += body
        offset += len(body)
    return head + entries + bodies


def nearest_vga(rgb):
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(rgb, VGA16[i])))


# The V on the big icon's ball, drawn pixel by pixel: at this size a scaled
# letter turns to mush.
ICON_V = (10, 11, [
    "###......###",
    "###......###",
    ".###....###.",
    ".###....###.",
    "..###..###..",
    "..###..###..",
    "...######...",
    "...######...",
    "....####....",
    "....####....",
])

# At sixteen pixels there is no room for the blue ring or for drawing and
# scaling, so the small icon is laid out by hand: m maroon, r red, w white,
# n navy.
ICON_16 = [
    "     mmmmmm     ",
    "   mmrrrrrrmm   ",
    "  mrrwrrrrrrrm  ",
    " mrwwrrrrrrrrrm ",
    " mrwrrwwwwrrrrm ",
    "mrrrrnwwwwnrrrrm",
    "mrrrwnnwwnnwrrrm",
    "mrrrwwnwwnwwrrrm",
    "mrrrwwnnnnwwrrmm",
    "mrrrwwwnnwwwrrmm",
    "mrrrrwwwwwwrrmmm",
    " mrrrrwwwwrrrmm ",
    " mmrrrrrrrrrmmm ",
    "  mmrrrrrrmmmm  ",
    "   mmmmmmmmmm   ",
    "     mmmmmm     ",
]
ICON_16_COLOURS = {" ": CLEAR, "m": MAROON, "r": RED, "w": WHITE, "n": NAVY}


def draw_icon(n):
    """A red lottery ball with a white spot carrying a dark blue V."""
    if n == 16:
        return [[ICON_16_COLOURS[ch] for ch in line] for line in ICON_16]
    s = 16
    big = n * s
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = big / 2
    r = big / 2 - s * 0.25
    d.ellipse((c - r, c - r, c + r, c + r), fill=VGA16[MAROON])
    # Lit from the upper left: the red touches the rim there and leaves a dark
    # crescent towards the lower right.
    shift = s * 1.3
    lit = r - s - shift
    d.ellipse((c - shift - lit, c - shift - lit, c - shift + lit, c - shift + lit),
              fill=VGA16[RED])
    hr = r * 0.15
    hx, hy = c - r * 0.56, c - r * 0.56
    d.ellipse((hx - hr, hy - hr, hx + hr, hy + hr), fill=VGA16[WHITE])
    spot = r * 0.60
    d.ellipse((c - spot, c - spot, c + spot, c + spot), fill=VGA16[NAVY])
    spot_in = spot - s * 1.2
    d.ellipse((c - spot_in, c - spot_in, c + spot_in, c + spot_in), fill=VGA16[WHITE])

    # Every pixel takes the colour most of its sub-pixels have, so edges stay crisp
    # and only the sixteen colours appear.
    pixels = []
    for y in range(n):
        row = []
        for x in range(n):
            votes = {}
            for p in img.crop((x * s, y * s, x * s + s, y * s + s)).getdata():
                key = CLEAR if p[3] < 128 else nearest_vga(p[:3])
                votes[key] = votes.get(key, 0) + 1
            clear = votes.pop(CLEAR, 0)
            if clear * 2 > s * s or not votes:
                row.append(CLEAR)
            else:
                row.append(max(sorted(votes), key=lambda k: votes[k]))
        pixels.append(row)
    left, top, rows = ICON_V
    for dy, line in enumerate(rows):
        for dx, ch in enumerate(line):
            if ch == "#":
                pixels[top + dy][left + dx] = NAVY
    return pixels


# The pointing hand; '#' outline, '.' fill, ' ' clear. The tip of the index
# finger, column 12 of row 1, is the hot spot.
HAND = [
    "",
    "           ###",
    "          #...#",
    "          #...#",
    "          #...#",
    "          #...#",
    "          #...###",
    "          #...#..###",
    "          #...#..#..###",
    "          #...#..#..#..#",
    "      ### #...#..#..#..#",
    "     #...##............#",
    "     #....#............#",
    "      #...#............#",
    "      #................#",
    "       #...............#",
    "       #..............#",
    "        #.............#",
    "        #.............#",
    "         #...........#",
    "         #...........#",
    "          #.........#",
    "          #.........#",
    "          ###########",
]
HAND_HOT_SPOT = (12, 1)


def hand_pixels():
    rows = []
    for line in HAND + [""] * (32 - len(HAND)):
        line = line.ljust(32)
        rows.append([BLACK if ch == "#" else WHITE if ch == "." else CLEAR
                     for ch in line])
    return rows


def to_png(pixels):
    n = len(pixels)
    img = Image.new("RGBA", (n, n))
    img.putdata([(0, 0, 0, 0) if p is CLEAR else VGA16[p] + (255,)
                 for row in pixels for p in row])
    return img


def icons():
    big, small = draw_icon(32), draw_icon(16)
    with open(out("vantiro.ico"), "wb") as f:
        f.write(icon_file(1, [(big, (1, 4)), (small, (1, 4))]))
    to_png(big).save(out("icon-32.png"), optimize=False)
    to_png(small).save(out("icon-16.png"), optimize=False)
    with open(out("hand.cur"), "wb") as f:
        f.write(icon_file(2, [(hand_pixels(), HAND_HOT_SPOT)]))


MAKER = "H. Wiratama"
PERSONA = "Mbah Sastro"

if __name__ == "__main__":
    icons()
    portrait()
    panel()
    main_screen()
    banners()
