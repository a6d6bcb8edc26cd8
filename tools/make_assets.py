#!/usr/bin/env python3
"""Regenerates PlanWerk's artwork and alarm sound.

    python3 tools/make_assets.py            # writes everything below assets/
    python3 tools/make_assets.py --sheet /tmp/sheet.png   # plus a 3x preview

Everything is drawn from scratch here with the small rasteriser in
pwraster.py; ImageMagick ('convert') only turns the PNGs into GIF and ICO
files and renders the button texts with the DejaVu Sans Bold font.

Outputs (paths relative to the repository):
  assets/img/skins/standard/gebaeude/<n>.gif  61x61 unit tiles
  assets/img/skins/standard/images/<name>.gif 42x22 resource icons
  assets/img/summe.gif                        42x22 points icon
  assets/img/hand.ico, handopen.ico           32x32 drag image / cursor
  assets/img/icon.ico (16/32/48/64), icon.png (256)  program icon
  assets/img/donate/<n>.png                   80x31 donation buttons
  assets/mfx/alert.wav                        alarm chime
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pwraster import (Canvas, rgb, alpha, mix, lighten, darken, linear,  # noqa: E402
                      radial, rect, rrect, poly, circle, ellipse, ring,
                      arc_pts, bezier, stroke, outline, xform, orient)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT_BOLD = '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf'

# --------------------------------------------------------------------------
# palette

OL = '#0a0e1a'                      # outline of every figure
GROUP_ACCENT = {
    'bau': '#e0a23c',               # buildings: amber
    'for': '#a77cf0',               # research: violet
    'sch': '#3ec9e6',               # ships: cyan
    'ver': '#e65a48',               # defence: red
}
STEEL = [(0, '#4b5568'), (0.4, '#b9c3d2'), (0.6, '#d7dee8'), (1, '#4a5366')]
DARK_STEEL = [(0, '#2f3646'), (0.45, '#7d889c'), (1, '#2a3040')]
METAL_C = ('#c8d0dc', '#8d97a8', '#566073')        # light, mid, dark
CRYSTAL_C = ('#bfe6ff', '#4aa6ff', '#2456b8')
DEUT_C = ('#b4ffe0', '#2fd69c', '#117a62')
ENERGY_C = ('#fff3a6', '#ffd23a', '#cf8912')
RED_BEAM = ('#ffe0e0', '#ff3b3b', '#ff2020')

BAND_Y = 48.0                       # the name label covers rows 48..60


def lp(ox, oy, deg, pts):
    """Local figure coordinates (u along deg, v across) -> tile pixels."""
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(ox + u * ca - v * sa, oy + u * sa + v * ca) for u, v in pts]


def lrect(ox, oy, deg, u0, v0, u1, v1):
    return [lp(ox, oy, deg, [(u0, v0), (u1, v0), (u1, v1), (u0, v1)])]


def lrrect(ox, oy, deg, u0, v0, u1, v1, r):
    c = rrect(u0, v0, u1 - u0, v1 - v0, r)[0]
    return [lp(ox, oy, deg, c)]


def gear(cx, cy, r_out, r_in, teeth, hole=0.0, phase=0.0):
    pts = []
    n = teeth * 4
    for i in range(n):
        a = math.radians(phase + 360.0 * i / n)
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    shape = [orient(pts, True)]
    if hole > 0:
        shape.append(orient(ellipse(cx, cy, hole)[0], False))
    return shape


def droplet(cx, cy, r):
    pts = arc_pts(cx, cy, r, r, -30, 210)
    pts.append((cx, cy - 2.0 * r))
    return [pts]


def bolt(cx, cy, h, wide=1.0):
    """Lightning bolt of height h centred on (cx, cy)."""
    s = h / 20.0
    pts = [(2.5, -10), (-5.5, 1.5), (-0.8, 1.5), (-2.8, 10),
           (5.5, -2.5), (0.8, -2.5), (3.8, -10)]
    pts = [(cx + (x - 0.6) * s * wide, cy + y * s) for x, y in pts]
    return [pts]


def shard(cx, by, w, h, tilt=0.0):
    """Crystal prism standing on (cx, by); returns (whole, lit facet)."""
    pts = [(-w / 2, 0), (-w / 2, -h * 0.72), (0, -h), (w / 2, -h * 0.72),
           (w / 2, 0)]
    lit = [(-w / 2, 0), (-w / 2, -h * 0.72), (0, -h), (-w * 0.05, 0)]
    a = tilt
    return lp(cx, by, a, pts), lp(cx, by, a, lit)


def draw_shard(c, cx, by, w, h, tilt, cols, lw=1.0):
    whole, lit = shard(cx, by, w, h, tilt)
    c.shape([whole], cols[1], line=OL, lw=lw)
    c.fill([lit], cols[0], opacity=0.85)
    c.fill([whole], linear(cx, by - h, cx, by, [(0, alpha(rgb('#ffffff'), 0.0)),
                                                (1, alpha(rgb(cols[2]), 0.7))]))


def hexgrid(r, x0, y0, x1, y1):
    """Outlines of a honeycomb covering the box, as stroke contours."""
    out = []
    w = math.sqrt(3) * r
    row = 0
    y = y0 - r
    while y < y1 + r:
        off = (w / 2) if row % 2 else 0.0
        x = x0 - w + off
        while x < x1 + w:
            hexa = [(x + r * math.cos(math.radians(30 + 60 * k)),
                     y + r * math.sin(math.radians(30 + 60 * k))) for k in range(6)]
            out += stroke(hexa, 0.7, closed=True)
            x += w
        y += 1.5 * r
        row += 1
    return out


# --------------------------------------------------------------------------
# tile background

def tile(group, seed, ground=False):
    acc = rgb(GROUP_ACCENT[group])
    c = Canvas(61, 61)
    c.fill(rect(0, 0, 61, 61), '#03060d')
    face = rrect(1, 1, 59, 59, 7)
    c.fill(face, radial(40, 22, 50, [(0, mix(rgb('#1e2e52'), acc, 0.16)),
                                     (0.55, rgb('#101a33')),
                                     (1, rgb('#070c1a'))]))
    clip = c.mask(face)
    rnd = random.Random(seed)
    for _ in range(10):
        x, y = rnd.uniform(4, 57), rnd.uniform(4, 44)
        if x < 19 and y < 16:
            continue
        c.fill(circle(x, y, rnd.choice((0.45, 0.55, 0.7))),
               rgb('#d4e2ff', rnd.uniform(0.35, 0.75)))
    if ground:
        c.fill(ellipse(30.5, 66, 44, 22),
               linear(0, 44, 0, 60, [(0, '#3a3442'), (0.25, '#221f2b'),
                                     (1, '#121018')]), clip=clip)
        c.fill(stroke(arc_pts(30.5, 66, 44, 22, 200, 340), 0.8),
               alpha(acc, 0.35), clip=clip)
    # calm band for the name label, dark corner for the level number
    c.fill(rect(0, BAND_Y, 61, 13),
           linear(0, BAND_Y, 0, 60, [(0, rgb('#000000', 0.30)),
                                     (1, rgb('#000000', 0.55))]), clip=clip)
    c.fill(rect(0, BAND_Y, 61, 0.7), alpha(acc, 0.30), clip=clip)
    c.fill(rect(0, 0, 22, 18), radial(1, 1, 20, [(0, rgb('#000000', 0.45)),
                                                 (1, rgb('#000000', 0.0))]),
           clip=clip)
    c.fill(outline(rrect(1.5, 1.5, 58, 58, 6.5), 1.0), alpha(acc, 0.75))
    return c


# --------------------------------------------------------------------------
# buildings

def _hill_and_portal(c):
    hill = poly((4, 46), (8, 35), (14, 29), (20, 25), (26, 19), (33, 14),
                (40, 15), (46, 20), (52, 27), (56, 35), (58, 46))
    c.shape(hill, linear(24, 12, 40, 46, [(0, '#86808f'), (1, '#3b3744')]),
            line=OL, lw=1.2)
    c.fill(poly((20, 25), (26, 19), (33, 14), (31, 23), (24, 28)),
           rgb('#a49eac', 0.55))
    c.fill(poly((40, 15), (46, 20), (52, 27), (45, 26), (40, 21)),
           rgb('#2a2731', 0.5))
    # portal with timber frame
    c.fill(rect(19, 30, 14, 16), '#05060a')
    wood, wood_d = '#a8743a', '#5e3a18'
    for x in (17.5, 31.5):
        c.shape(rect(x, 30, 3, 16), wood, line=OL, lw=1.0)
        c.fill(rect(x + 2, 30, 1, 16), wood_d)
    c.shape(rect(16, 27.5, 20, 3.2), wood, line=OL, lw=1.0)
    c.fill(rect(16, 29.7, 20, 1), wood_d)
    # rails leading out
    c.line([(22.5, 46), (23.5, 40)], 0.8, '#9aa3b2')
    c.line([(29.5, 46), (28.5, 40)], 0.8, '#9aa3b2')


def _cart(c, x, y):
    body = poly((x, y), (x + 18, y), (x + 16, y + 8), (x + 2, y + 8))
    c.shape(body, linear(x, 0, x + 18, 0, DARK_STEEL), line=OL, lw=1.2)
    c.fill(rect(x + 0.5, y, 17, 1.2), '#c3cad6')
    for wx in (x + 4.5, x + 13.5):
        c.shape(circle(wx, y + 9, 2.2), '#2b303c', line=OL, lw=1.0)
        c.fill(circle(wx, y + 9, 0.8), '#9aa3b2')


def icon_metal_mine():
    c = tile('bau', 1, ground=True)
    _hill_and_portal(c)
    # ore veins in the rock
    for a, b in (((38, 22), (44, 25)), ((42, 30), (49, 32)),
                 ((10, 40), (14, 37))):
        c.line([a, b], 1.1, METAL_C[0], opacity=0.9)
    _cart(c, 36, 35)
    lumps = [poly((37.5, 35.5), (39, 31.5), (43, 30), (45, 33), (45, 35.5)),
             poly((43, 35.5), (44.5, 30.5), (49, 29), (51.5, 32), (52.5, 35.5)),
             poly((40.5, 33), (42.5, 28.5), (46.5, 27.5), (47.5, 31))]
    for lump in lumps:
        c.shape(lump, linear(38, 27, 52, 36, [(0, METAL_C[0]), (1, METAL_C[2])]),
                line=OL, lw=1.0)
    c.fill(poly((43, 28.4), (46.3, 27.7), (45, 29.6)), '#ffffff', opacity=0.8)
    c.fill(poly((45.5, 30.6), (48.7, 29.3), (47.5, 31.2)), '#ffffff',
           opacity=0.7)
    return c


def icon_crystal_mine():
    c = tile('bau', 2, ground=True)
    _hill_and_portal(c)
    draw_shard(c, 43, 24, 3.6, 9, 18, CRYSTAL_C)
    draw_shard(c, 39, 22, 4.2, 11, -8, CRYSTAL_C)
    draw_shard(c, 49, 30, 3.2, 7, 30, CRYSTAL_C)
    draw_shard(c, 11, 39, 3.0, 6, -20, CRYSTAL_C)
    _cart(c, 36, 35)
    draw_shard(c, 40.5, 35.5, 4, 8, -14, CRYSTAL_C)
    draw_shard(c, 46.5, 35.5, 5, 11, 4, CRYSTAL_C)
    draw_shard(c, 51, 35.5, 3.6, 7, 20, CRYSTAL_C)
    return c


def _tank(c, x, y, w, h, level):
    body = rrect(x, y, w, h, w * 0.45)
    c.shape(body, linear(x, 0, x + w, 0, STEEL), line=OL, lw=1.2)
    # bands
    for by in (y + h * 0.22, y + h * 0.80):
        c.fill(rect(x + 0.3, by, w - 0.6, 1.3), rgb('#3a4254', 0.8))
    # sight glass with glowing liquid
    gx, gw = x + w * 0.5 - 2.2, 4.4
    gy, gh = y + h * 0.30, h * 0.44
    c.shape(rrect(gx, gy, gw, gh, 2.2), '#0b1a1c', line=OL, lw=0.8)
    ly = gy + gh * (1 - level)
    win = c.mask(rrect(gx, gy, gw, gh, 2.2))
    c.fill(rect(gx, ly, gw, gh), linear(0, ly, 0, gy + gh,
                                       [(0, DEUT_C[0]), (0.3, DEUT_C[1]),
                                        (1, DEUT_C[2])]), clip=win)
    c.fill(rect(gx + 0.8, gy + 1, 0.9, gh - 2), rgb('#ffffff', 0.35))


def icon_deut_synth():
    c = tile('bau', 3, ground=True)
    c.fill(ellipse(31, 45.5, 22, 2.5), rgb('#000000', 0.45))
    # pipe between the tanks
    c.line([(20, 30), (32, 30)], 3.4, OL)
    c.line([(20, 30), (32, 30)], 2.2, '#8a95a8')
    c.line([(19, 19.5), (19, 16), (38, 16), (38, 12)], 3.2, OL)
    c.line([(19, 19.5), (19, 16), (38, 16), (38, 12)], 2.0, '#8a95a8')
    _tank(c, 11, 19, 14, 26, 0.55)
    _tank(c, 29, 11, 18, 34, 0.72)
    # drop emblem
    d = droplet(52, 36, 3.6)
    c.shape(d, radial(51, 35, 6, [(0, DEUT_C[0]), (0.6, DEUT_C[1]),
                                  (1, DEUT_C[2])]), line=OL, lw=1.1)
    c.fill(ellipse(50.8, 35.6, 0.9, 1.4), '#ffffff', opacity=0.8)
    c.fill(circle(52, 36, 8), radial(52, 36, 8, [(0, alpha(rgb(DEUT_C[1]), 0.25)),
                                                 (1, alpha(rgb(DEUT_C[1]), 0.0))]))
    return c


def _sun(c, cx, cy, r, rays=8):
    c.fill(circle(cx, cy, r * 2.6), radial(cx, cy, r * 2.6, [
        (0, alpha(rgb(ENERGY_C[1]), 0.45)), (1, alpha(rgb(ENERGY_C[1]), 0.0))]))
    for k in range(rays):
        a = math.radians(k * 360.0 / rays + 22.5)
        p0 = (cx + math.cos(a) * r * 1.35, cy + math.sin(a) * r * 1.35)
        p1 = (cx + math.cos(a) * r * 1.95, cy + math.sin(a) * r * 1.95)
        c.line([p0, p1], 1.3, ENERGY_C[1])
    c.shape(circle(cx, cy, r), radial(cx - r * 0.3, cy - r * 0.3, r * 1.3,
                                      [(0, ENERGY_C[0]), (0.6, ENERGY_C[1]),
                                       (1, ENERGY_C[2])]), line=OL, lw=1.0)


def _panel(c, p00, p10, p01, p11, cols, rows, lw=1.2):
    """Solar panel quad (corners top-left, top-right, bottom-left,
    bottom-right) divided into cells."""
    def at(u, v):
        top = (p00[0] + (p10[0] - p00[0]) * u, p00[1] + (p10[1] - p00[1]) * u)
        bot = (p01[0] + (p11[0] - p01[0]) * u, p01[1] + (p11[1] - p01[1]) * u)
        return (top[0] + (bot[0] - top[0]) * v, top[1] + (bot[1] - top[1]) * v)
    frame = [[p00, p10, p11, p01]]
    c.shape(frame, '#9aa6b8', line=OL, lw=lw)
    g = 0.07
    for i in range(cols):
        for j in range(rows):
            u0, u1 = (i + g) / cols, (i + 1 - g) / cols
            v0, v1 = (j + g) / rows, (j + 1 - g) / rows
            cell = [[at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)]]
            c.fill(cell, linear(p00[0], p00[1], p11[0], p11[1],
                                [(0, '#3d7fe0'), (0.5, '#1d4aa8'),
                                 (1, '#10286a')]))
    # sheen across the glass
    sweep = [[at(0.15, 0), at(0.42, 0), at(0.22, 1), at(-0.05, 1)]]
    c.fill(sweep, rgb('#ffffff', 0.14), clip=c.mask(frame))


def icon_solar_plant():
    c = tile('bau', 4, ground=True)
    _sun(c, 47, 12, 4.6)
    # legs
    for a, b in (((14, 38), (14, 45)), ((40, 41), (40, 46)),
                 ((26, 33), (26, 44))):
        c.line([a, b], 2.6, OL)
        c.line([a, b], 1.4, '#7d889c')
    c.fill(ellipse(28, 45.5, 19, 2), rgb('#000000', 0.4))
    _panel(c, (20, 20), (50, 25), (7, 36), (42, 42), 5, 3)
    return c


def icon_robotics():
    c = tile('bau', 14, ground=True)
    orange, orange_d = '#f29a2e', '#a95a12'
    # gear being placed
    g = gear(45, 37, 8.2, 6.2, 9, hole=2.4, phase=6)
    c.shape(g, radial(43, 35, 10, [(0, '#d9e0ea'), (1, '#6b7588')]),
            line=OL, lw=1.2, rule='nonzero')
    c.fill(ring(45, 37, 4.4, 3.2), rgb('#4b5568', 0.8))
    # base
    c.fill(ellipse(19, 45.3, 11, 1.8), rgb('#000000', 0.45))
    c.shape(poly((11, 45), (27, 45), (25, 40), (13, 40)),
            linear(0, 40, 0, 45, [(0, '#5b6578'), (1, '#2c3241')]), line=OL)
    c.shape(rrect(14, 37, 10, 4, 1.5), orange_d, line=OL, lw=1.0)
    # arm: shoulder -> elbow -> wrist
    sh, el, wr = (19, 37), (23, 20), (42, 18)
    for pts, w in (([sh, el], 5.2), ([el, wr], 4.4)):
        c.line(pts, w + 1.6, OL)
        c.line(pts, w, orange)
    c.line([(17.6, 35), (21.6, 20)], 1.0, '#ffd49a', opacity=0.8)
    c.line([(23, 18.2), (41, 16.3)], 0.9, '#ffd49a', opacity=0.8)
    # wrist and gripper reaching down to the gear
    c.line([wr, (44, 24)], 4.4, OL)
    c.line([wr, (44, 24)], 3.0, '#8c97aa')
    c.shape(rrect(39.5, 23.5, 9, 3, 1), '#5b6578', line=OL, lw=1.0)
    for x0, x1 in ((40.3, 39.5), (47.7, 48.5)):
        c.line([(x0, 26.2), (x1, 29.5)], 2.6, OL)
        c.line([(x0, 26.2), (x1, 29.5)], 1.4, '#c3cad6')
    for p, r in ((sh, 3.0), (el, 3.2), (wr, 2.8)):
        c.shape(circle(p[0], p[1], r), '#5b6578', line=OL, lw=1.0)
        c.fill(circle(p[0], p[1], r * 0.4), '#1a1f2a')
    return c


def icon_shipyard():
    c = tile('bau', 21, ground=True)
    yellow, yellow_d = '#f0b43a', '#8f6216'
    # crane tower (truss) at the right and its boom
    def truss(x0, y0, x1, y1, vertical):
        c.line([(x0, y0), (x0 if vertical else x1, y1 if vertical else y0)],
               1.3, yellow)
        c.line([(x1 if vertical else x0, y0 if vertical else y1), (x1, y1)],
               1.3, yellow)
        if vertical:
            n = int((y1 - y0) / 4)
            for k in range(n):
                ya, yb = y0 + k * (y1 - y0) / n, y0 + (k + 1) * (y1 - y0) / n
                c.line([(x0, ya), (x1, yb)], 0.8, yellow_d)
        else:
            n = int((x1 - x0) / 4)
            for k in range(n):
                xa, xb = x0 + k * (x1 - x0) / n, x0 + (k + 1) * (x1 - x0) / n
                c.line([(xa, y0), (xb, y1)], 0.8, yellow_d)
    c.fill(rect(47, 11, 7, 35), rgb(OL, 0.55))
    truss(48, 12, 53, 46, True)
    c.fill(rect(19, 10, 35, 6), rgb(OL, 0.55))
    truss(20, 11, 53, 15, False)
    c.shape(rect(46.5, 9.5, 8, 3.5), yellow, line=OL, lw=1.0)
    # trolley, cable, hook
    c.shape(rect(27, 14.5, 5, 2.5), '#5b6578', line=OL, lw=0.8)
    c.line([(29.5, 17), (29.5, 24)], 0.7, '#c3cad6')
    c.line(arc_pts(29.5, 25.6, 1.6, 1.6, -90, 160), 0.9, '#c3cad6', cap='round')
    # ship under construction on its cradle
    hull = poly((9, 35), (36, 33.5), (44, 36.5), (46, 38.5), (38, 42),
                (10, 42))
    c.fill(ellipse(28, 45.5, 20, 1.8), rgb('#000000', 0.45))
    for x in (15, 24, 33):
        c.shape(rect(x - 1.5, 41.5, 3, 4), '#4b5568', line=OL, lw=0.8)
    c.shape(hull, linear(0, 33, 0, 42, [(0, '#d4dce8'), (0.5, '#8b96aa'),
                                        (1, '#4a5366')]), line=OL, lw=1.2)
    # unfinished stern: open ribs
    cl = c.mask(hull)
    c.fill(rect(9, 33, 12, 10), '#0c1220', clip=cl)
    for x in (11.5, 14.5, 17.5, 20.5):
        c.fill(rect(x - 0.5, 33, 1.0, 10), '#8b96aa', clip=cl)
    c.fill(rect(9, 38, 12, 0.9), '#8b96aa', clip=cl)
    c.shape(poly((26, 33.9), (31, 28.5), (35, 28.5), (35, 33.6)), '#8b96aa',
            line=OL, lw=1.0)
    c.fill(poly((36, 35.5), (41.5, 36.6), (40, 38), (36, 38)), '#6fd8ff')
    c.line([(22, 38.5), (44, 38.5)], 0.7, rgb('#ffffff', 0.4))
    # welding spark
    sx, sy = 21.3, 34.5
    c.fill(circle(sx, sy, 3.5), radial(sx, sy, 3.5, [(0, rgb('#fff6c0', 0.9)),
                                                     (1, rgb('#ffb020', 0.0))]))
    for a in range(0, 360, 45):
        r = 2.6 if a % 90 == 0 else 1.6
        c.line([(sx, sy), (sx + r * math.cos(math.radians(a)),
                           sy + r * math.sin(math.radians(a)))], 0.6, '#fff3b0')
    return c


def _flask(c, cx, top, bottom, half_w, liquid_cols, seed):
    neck_w = 4.2
    body = [[(cx - neck_w, top + 3), (cx - neck_w, top + 11),
             (cx - half_w + 2, bottom - 2.5)] +
            arc_pts(cx - half_w + 3.5, bottom - 2.5, 2.5, 2.5, 155, 90)[1:] +
            arc_pts(cx + half_w - 3.5, bottom - 2.5, 2.5, 2.5, 90, 25)[:-1] +
            [(cx + half_w - 2, bottom - 2.5), (cx + neck_w, top + 11),
             (cx + neck_w, top + 3)]]
    c.fill(outline(body, 2.0), OL)
    c.fill(body, rgb('#cfe4ff', 0.18))
    clip = c.mask(body)
    ly = top + 20
    c.fill(rect(cx - half_w, ly, 2 * half_w, bottom - ly), linear(
        0, ly, 0, bottom, [(0, liquid_cols[0]), (0.35, liquid_cols[1]),
                           (1, liquid_cols[2])]), clip=clip)
    c.fill(rect(cx - half_w, ly - 0.3, 2 * half_w, 1.0),
           rgb('#ffffff', 0.55), clip=clip)
    rnd = random.Random(seed)
    for _ in range(5):
        x = cx + rnd.uniform(-half_w * 0.45, half_w * 0.45)
        y = rnd.uniform(ly + 3, bottom - 3)
        c.fill(circle(x, y, rnd.uniform(0.7, 1.3)), rgb('#ffffff', 0.55),
               clip=clip)
    c.fill(outline(body, 0.8), rgb('#dceaff', 0.9))
    # glass shine and rim
    c.line([(cx - neck_w + 1.4, top + 5), (cx - neck_w + 1.4, top + 11),
            (cx - half_w + 5, bottom - 5)], 1.0, rgb('#ffffff', 0.55))
    c.shape(rrect(cx - neck_w - 1.3, top, 2 * neck_w + 2.6, 3.2, 1.2),
            '#dceaff', line=OL, lw=1.2)


def icon_research_lab():
    c = tile('bau', 31, ground=True)
    c.fill(ellipse(31, 45.4, 16, 1.9), rgb('#000000', 0.45))
    liquid = ('#f2d4ff', '#b06cff', '#5a22b8')
    c.fill(circle(31, 36, 15), radial(31, 36, 15, [(0, rgb('#b06cff', 0.35)),
                                                   (1, rgb('#b06cff', 0.0))]))
    _flask(c, 31, 10, 45, 14.5, liquid, 31)
    # rising bubbles above the neck
    for x, y, r in ((33.5, 7.0, 1.2), (30.0, 4.4, 0.9), (35.4, 3.6, 0.7)):
        c.fill(circle(x, y, r + 0.5), OL, opacity=0.5)
        c.fill(circle(x, y, r), '#e6c8ff')
    return c


# --------------------------------------------------------------------------
# research

def icon_espionage_tech():
    c = tile('for', 106)
    cx, cy = 33, 28
    # scope reticle
    c.fill(ring(cx, cy, 19.5, 18.6), rgb('#a77cf0', 0.75))
    for a in (0, 90, 180, 270):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        c.line([(cx + ca * 16.5, cy + sa * 16.5),
                (cx + ca * 21.5, cy + sa * 21.5)], 1.4, '#c8b0ff')
    eye = [bezier((cx - 16, cy), (cx, cy - 15), (cx + 16, cy), n=16) +
           bezier((cx + 16, cy), (cx, cy + 15), (cx - 16, cy), n=16)[1:-1]]
    c.shape(eye, linear(0, cy - 8, 0, cy + 8, [(0, '#ffffff'), (1, '#c9c3e0')]),
            line=OL, lw=1.6)
    clip = c.mask(eye)
    c.fill(circle(cx, cy, 7.2), radial(cx - 1.5, cy - 1.5, 8.5,
                                       [(0, '#8fe3ff'), (0.55, '#3b7be8'),
                                        (1, '#1a2c8a')]), clip=clip)
    c.fill(ring(cx, cy, 7.2, 6.4), rgb(OL, 0.8), clip=clip)
    c.fill(circle(cx, cy, 3.2), '#070912', clip=clip)
    c.fill(circle(cx - 2.4, cy - 2.6, 1.5), '#ffffff', clip=clip)
    c.fill(stroke(bezier((cx - 15, cy - 0.6), (cx, cy - 14.5),
                         (cx + 15, cy - 0.6), n=16), 1.2), OL)
    return c


def icon_shield_tech():
    c = tile('for', 110)
    cx = 33
    sh = [bezier((19, 15), (cx, 9), (47, 15), n=10) +
          bezier((47, 15), (48, 33), (cx, 46), n=14)[1:] +
          bezier((cx, 46), (18, 33), (19, 15), n=14)[1:-1]]
    c.fill(xform(sh, s=1.22, cx=cx, cy=29), radial(cx, 29, 20, [
        (0, rgb('#7fd8ff', 0.35)), (1, rgb('#7fd8ff', 0.0))]))
    c.shape(sh, linear(20, 10, 46, 46, [(0, '#69c6ff'), (0.5, '#2c7ae0'),
                                        (1, '#163c96')]), line=OL, lw=1.8)
    clip = c.mask(sh)
    c.fill(hexgrid(4.2, 16, 8, 50, 48), rgb('#c8f0ff', 0.45),
           clip=clip)
    inner = xform(sh, s=0.74, cx=cx, cy=26)
    c.fill(outline(inner, 1.2), rgb('#e0f6ff', 0.85))
    c.fill([[(19, 15), (cx, 9), (cx, 46), (18, 33)]], rgb('#ffffff', 0.12),
           clip=clip)
    c.fill(outline(sh, 0.9), '#bfe9ff')
    return c


def icon_energy_tech():
    c = tile('for', 113)
    cx, cy = 32, 28
    c.fill(circle(cx, cy, 12), radial(cx, cy, 12, [(0, rgb('#ffd23a', 0.55)),
                                                   (1, rgb('#ffd23a', 0.0))]))
    orbit_col = '#c9b2ff'
    for deg in (0, 60, 120):
        el = ellipse(cx, cy, 21, 7.2, rot=deg)[0]
        c.fill(stroke(el, 2.6, closed=True), OL, opacity=0.8)
        c.fill(stroke(el, 1.3, closed=True), orbit_col)
    for deg, t in ((0, 200), (60, 20), (120, 130)):
        a = math.radians(t)
        p = [(cx + 21 * math.cos(a), cy + 7.2 * math.sin(a))]
        p = xform([p], deg=deg, cx=cx, cy=cy)[0][0]
        c.shape(circle(p[0], p[1], 2.1), radial(p[0] - 0.6, p[1] - 0.6, 2.6, [
            (0, '#ffffff'), (1, '#7fd0ff')]), line=OL, lw=1.0)
    b = bolt(cx, cy, 17)
    c.shape(b, linear(cx, cy - 8, cx, cy + 8, [(0, ENERGY_C[0]),
                                               (0.5, ENERGY_C[1]),
                                               (1, ENERGY_C[2])]),
            line=OL, lw=1.6)
    return c


def icon_combustion():
    c = tile('for', 115)
    cy = 29
    # flame first, the nozzle mouth overlaps it
    def flame(x0, x1, hw, col, op=1.0):
        pts = (bezier((x0, cy - hw), (x0 + (x1 - x0) * 0.5, cy - hw * 1.05),
                      (x1, cy), n=14) +
               bezier((x1, cy), (x0 + (x1 - x0) * 0.5, cy + hw * 1.05),
                      (x0, cy + hw), n=14)[1:])
        c.fill([pts], col, opacity=op)
    flame(38, 59, 10.5, rgb('#ff5a1a', 0.35))
    flame(38, 57, 8.5, '#ff6a1e')
    flame(38, 52, 6.0, '#ffb62e')
    flame(38, 46, 3.4, '#fff2b8')
    # fuel lines
    c.line([(12, 21), (12, 15), (22, 15), (22, 21)], 2.6, OL)
    c.line([(12, 21), (12, 15), (22, 15), (22, 21)], 1.4, '#d08a3a')
    # combustion chamber
    c.shape(rrect(8, 20, 16, 18, 3.5), linear(0, 20, 0, 38, STEEL),
            line=OL, lw=1.3)
    for x in (12, 17, 22):
        c.fill(rect(x - 0.4, 20.5, 0.8, 17), rgb('#3a4254', 0.7))
    c.shape(rect(23.5, cy - 4, 3, 8), linear(0, cy - 4, 0, cy + 4, STEEL),
            line=OL, lw=1.0)
    # bell nozzle
    bell = [bezier((26, cy - 3.5), (32, cy - 5), (39, cy - 12), n=12) +
            [(39, cy + 12)] +
            bezier((39, cy + 12), (32, cy + 5), (26, cy + 3.5), n=12)[1:]]
    c.shape(bell, linear(0, cy - 12, 0, cy + 12, [(0, '#5a6478'),
                                                  (0.35, '#e2e8f0'),
                                                  (0.6, '#aab4c4'),
                                                  (1, '#394152')]),
            line=OL, lw=1.3)
    c.shape(ellipse(39, cy, 2.4, 11.6), radial(39, cy, 11, [
        (0, '#fff2b8'), (0.5, '#ff8a2a'), (1, '#7a2a10')]), line=OL, lw=1.0)
    return c


def icon_laser_tech():
    c = tile('for', 120)
    deg = -38.0
    ox, oy = 17, 39
    # beam with glow and a flare where it hits
    tip = lp(ox, oy, deg, [(9.5, 0)])[0]
    end = lp(ox, oy, deg, [(40, 0)])[0]
    c.line([tip, end], 6.0, rgb(RED_BEAM[1], 0.22))
    c.line([tip, end], 3.0, RED_BEAM[1])
    c.line([tip, end], 1.0, RED_BEAM[0])
    ex, ey = end
    c.fill(circle(ex, ey, 7), radial(ex, ey, 7, [(0, rgb('#ffffff', 0.9)),
                                                 (0.3, rgb('#ff6060', 0.6)),
                                                 (1, rgb('#ff3030', 0.0))]))
    for a, r in ((0, 7), (90, 7), (45, 4), (135, 4)):
        c.line([(ex - r * math.cos(math.radians(a)), ey - r * math.sin(math.radians(a))),
                (ex + r * math.cos(math.radians(a)), ey + r * math.sin(math.radians(a)))],
               0.8, '#ffe8e8')
    # emitter housing
    body = lrrect(ox, oy, deg, -12, -5, 6, 5, 2)
    c.shape(body, linear(*lp(ox, oy, deg, [(0, -5)])[0],
                         *lp(ox, oy, deg, [(0, 5)])[0], STEEL), line=OL, lw=1.3)
    for u in (-8, -4, 0):
        c.fill(lrect(ox, oy, deg, u - 0.5, -5, u + 0.5, 5), rgb('#3a4254', 0.8))
    c.shape(lrect(ox, oy, deg, 6, -3, 10, 3), '#6b7588', line=OL, lw=1.0)
    c.fill(lrect(ox, oy, deg, 9, -2, 10.2, 2), '#ff6a6a')
    # lens ring on the beam
    c.fill(ellipse(*lp(ox, oy, deg, [(17, 0)])[0], 1.3, 4.4, rot=deg),
           rgb('#d6f0ff', 0.55))
    c.fill(outline(ellipse(*lp(ox, oy, deg, [(17, 0)])[0], 1.3, 4.4, rot=deg),
                   0.7), '#eaf6ff')
    return c


# --------------------------------------------------------------------------
# ships

def icon_small_cargo():
    c = tile('sch', 202)
    # engine glow at the stern
    c.fill(ellipse(8, 36, 6, 4), radial(8, 36, 6, [(0, rgb('#e6fbff', 0.95)),
                                                   (0.4, rgb('#3ec9e6', 0.7)),
                                                   (1, rgb('#3ec9e6', 0.0))]))
    # cargo containers
    for x, col in ((15.5, '#e2913a'), (27.5, '#c7563a')):
        c.shape(rect(x, 21, 11, 9.5), linear(0, 21, 0, 30, [(0, lighten(rgb(col), 0.25)),
                                                            (1, darken(rgb(col), 0.25))]),
                line=OL, lw=1.2)
        for k in (2.8, 5.5, 8.2):
            c.fill(rect(x + k - 0.35, 22, 0.7, 7.5), rgb('#000000', 0.28))
    hull = [[(10, 30), (42, 30)] + bezier((42, 30), (52, 31), (54, 37), n=10)[1:] +
            bezier((54, 37), (50, 42), (41, 42), n=8)[1:] + [(14, 42), (10, 39)]]
    c.shape(hull, linear(0, 30, 0, 42, [(0, '#e2e8f0'), (0.55, '#96a2b6'),
                                        (1, '#4a5366')]), line=OL, lw=1.3)
    c.fill(rect(11, 36.2, 37, 1.2), '#3ec9e6')
    c.shape(poly((43, 32), (49.5, 33.3), (51.5, 36), (43, 36)), '#8fe8ff',
            line=OL, lw=0.9)
    c.fill(poly((44, 32.8), (47, 33.3), (45, 35.2)), '#ffffff', opacity=0.7)
    # engine block
    c.shape(rrect(6.5, 32, 6, 8, 1.5), linear(0, 32, 0, 40, DARK_STEEL),
            line=OL, lw=1.1)
    c.fill(rect(6.2, 33.5, 1.2, 5), '#b8f2ff')
    return c


def icon_light_fighter():
    c = tile('sch', 204)
    cx = 31
    # engine trails
    for x in (cx - 3.2, cx + 3.2):
        c.fill(ellipse(x, 46.5, 2.2, 4.2), radial(x, 45.5, 4.5, [
            (0, rgb('#ffffff', 0.95)), (0.4, rgb('#3ec9e6', 0.8)),
            (1, rgb('#3ec9e6', 0.0))]))
    wings = poly((cx - 2, 20), (cx + 2, 20), (cx + 21, 37), (cx + 21, 41),
                 (cx + 4, 38), (cx - 4, 38), (cx - 21, 41), (cx - 21, 37))
    c.shape(wings, linear(cx - 21, 0, cx + 21, 0, [(0, '#5a6478'),
                                                    (0.5, '#c9d2de'),
                                                    (1, '#5a6478')]),
            line=OL, lw=1.3)
    for s in (-1, 1):
        c.fill(poly((cx + s * 14, 31.5), (cx + s * 21, 37), (cx + s * 21, 38.6),
                    (cx + s * 12.5, 33.5)), '#3ec9e6')
        c.shape(rect(cx + s * 19 - 0.8, 30, 1.6, 9), '#8c97aa', line=OL, lw=0.8)
    body = poly((cx, 6), (cx + 3.4, 16), (cx + 4.2, 40), (cx + 2.4, 44),
                (cx - 2.4, 44), (cx - 4.2, 40), (cx - 3.4, 16))
    c.shape(body, linear(cx - 4, 0, cx + 4, 0, [(0, '#6b7588'), (0.45, '#eef2f7'),
                                                 (1, '#5a6478')]),
            line=OL, lw=1.3)
    c.shape(ellipse(cx, 19, 1.9, 4.6), linear(0, 15, 0, 23, [(0, '#dffaff'),
                                                             (1, '#2a8fc0')]),
            line=OL, lw=0.8)
    c.fill(rect(cx - 0.4, 26, 0.8, 12), rgb('#3ec9e6', 0.9))
    return c


def icon_espionage_probe():
    c = tile('sch', 210)
    cx, cy = 26, 30
    # signal arcs from the dish
    for r, op in ((5, 0.95), (9, 0.7), (13, 0.45)):
        c.line(arc_pts(41, 18, r, r, -70, 35), 1.3, rgb('#3ec9e6', op))
    # antennas
    c.line([(cx - 6, cy + 5), (13, 43)], 1.0, '#b9c3d2')
    c.fill(circle(13, 43, 1.2), '#ff5050')
    c.line([(cx - 6, cy - 4), (15, 21)], 1.0, '#b9c3d2')
    c.fill(circle(15, 21, 1.2), '#ff5050')
    c.line([(cx + 4, cy - 5), (38, 21)], 2.4, OL)
    c.line([(cx + 4, cy - 5), (38, 21)], 1.2, '#b9c3d2')
    # dish
    dish = ellipse(39.5, 19.5, 2.0, 5.5, rot=-45)
    c.shape(dish, linear(36, 16, 43, 23, [(0, '#eef2f7'), (1, '#6b7588')]),
            line=OL, lw=1.0)
    # body
    c.shape(circle(cx, cy, 8.5), radial(cx - 3, cy - 3, 11, [
        (0, '#f2f5fa'), (0.5, '#9aa6b8'), (1, '#3d4556')]), line=OL, lw=1.4)
    c.fill(ring(cx, cy, 8.5, 7.6, 0.35), rgb('#3ec9e6', 0.7))
    c.shape(circle(cx + 2.5, cy + 1.5, 3.1), '#10141f', line=OL, lw=0.8)
    c.fill(circle(cx + 2.5, cy + 1.5, 1.9), radial(cx + 2.5, cy + 1.5, 2, [
        (0, '#ffd0d0'), (0.5, '#ff3030'), (1, '#801010')]))
    c.fill(circle(cx + 1.8, cy + 0.8, 0.6), '#ffffff')
    return c


def icon_solar_satellite():
    c = tile('sch', 212)
    cx, cy, deg = 31, 28, -18
    # struts
    c.line(lp(cx, cy, deg, [(-19, 0), (19, 0)]), 2.6, OL)
    c.line(lp(cx, cy, deg, [(-19, 0), (19, 0)]), 1.3, '#b9c3d2')
    for s in (-1, 1):
        u0, u1 = (9, 26) if s > 0 else (-26, -9)
        p = lp(cx, cy, deg, [(u0, -6.5), (u1, -6.5), (u0, 6.5), (u1, 6.5)])
        _panel(c, p[0], p[1], p[2], p[3], 4, 2, lw=1.1)
    # body with foil
    octa = [[(cx + 6.5 * math.cos(math.radians(22.5 + 45 * k + deg)),
              cy + 6.5 * math.sin(math.radians(22.5 + 45 * k + deg)))
             for k in range(8)]]
    c.shape(octa, radial(cx - 2, cy - 2, 9, [(0, '#ffe9a8'), (0.5, '#e0a23c'),
                                             (1, '#8a5a14')]), line=OL, lw=1.3)
    c.fill(ring(cx, cy, 3.4, 2.4), rgb('#5a3a08', 0.6))
    # small antenna
    a0, a1 = lp(cx, cy, deg, [(0, -6.5), (0, -12)])
    c.line([a0, a1], 0.9, '#c3cad6')
    c.fill(circle(a1[0], a1[1], 1.3), '#ffffff')
    # glint
    gx, gy = lp(cx, cy, deg, [(22, -4)])[0]
    c.fill(circle(gx, gy, 3.2), radial(gx, gy, 3.2, [(0, rgb('#ffffff', 0.9)),
                                                     (1, rgb('#ffffff', 0.0))]))
    c.line([(gx - 3, gy), (gx + 3, gy)], 0.6, '#ffffff')
    c.line([(gx, gy - 3), (gx, gy + 3)], 0.6, '#ffffff')
    return c


# --------------------------------------------------------------------------
# defence

def _turret_base(c, x0, x1, top):
    c.fill(ellipse((x0 + x1) / 2, 45.5, (x1 - x0) / 2 + 2, 1.8),
           rgb('#000000', 0.5))
    c.shape(poly((x0, 45.5), (x1, 45.5), (x1 - 3, top), (x0 + 3, top)),
            linear(0, top, 0, 45.5, [(0, '#6b7588'), (1, '#2c3241')]),
            line=OL, lw=1.2)
    c.fill(rect(x0 + 3, top + 1.6, x1 - x0 - 6, 0.9), rgb('#e65a48', 0.85))


def icon_rocket_launcher():
    c = tile('ver', 401, ground=True)
    deg = -35.0
    ox, oy = 24, 34
    _turret_base(c, 12, 40, 40)
    c.line([(26, 40), lp(ox, oy, deg, [(-3, 3)])[0]], 4.0, OL)
    c.line([(26, 40), lp(ox, oy, deg, [(-3, 3)])[0]], 2.6, '#7d889c')
    # launch rail
    c.shape(lrect(ox, oy, deg, -14, 1.5, 14, 4.5),
            linear(*lp(ox, oy, deg, [(0, 1.5)])[0], *lp(ox, oy, deg, [(0, 4.5)])[0],
                   DARK_STEEL), line=OL, lw=1.2)
    for u in (-10, -4, 2, 8):
        c.fill(lrect(ox, oy, deg, u - 0.4, 1.5, u + 0.4, 4.5), rgb('#000000', 0.35))
    # two rockets lying on the rail, noses up and to the right
    for v, du in ((-2.2, 3.0), (-7.0, -1.0)):
        body = lrect(ox, oy, deg, -12 + du, v - 2.2, 9 + du, v + 2.2)
        c.fill(lrect(ox, oy, deg, -14 + du, v - 4.2, -9 + du, v + 4.2), OL)
        c.fill([lp(ox, oy, deg, [(-13.4 + du, v - 3.6), (-9 + du, v - 2.0),
                                 (-9 + du, v + 2.0), (-13.4 + du, v + 3.6)])],
               '#e65a48')
        c.shape(body, linear(*lp(ox, oy, deg, [(0, v - 2.2)])[0],
                             *lp(ox, oy, deg, [(0, v + 2.2)])[0],
                             [(0, '#ffffff'), (0.5, '#d4dbe6'), (1, '#7d889c')]),
                line=OL, lw=1.1)
        c.shape([lp(ox, oy, deg, [(9 + du, v - 2.2), (15 + du, v),
                                  (9 + du, v + 2.2)])], '#e65a48', line=OL,
                lw=1.0)
        c.fill(lrect(ox, oy, deg, 3 + du, v - 2.2, 4.2 + du, v + 2.2),
               '#e65a48')
    # exhaust glow behind the upper rocket, it is about to leave
    gx, gy = lp(ox, oy, deg, [(-16, -7)])[0]
    c.fill(circle(gx, gy, 4.5), radial(gx, gy, 4.5, [(0, rgb('#fff4c0', 0.9)),
                                                     (0.5, rgb('#ff9a3a', 0.5)),
                                                     (1, rgb('#ff6a20', 0.0))]))
    return c


def _laser_turret(c, heavy):
    deg = -32.0 if heavy else -36.0
    if heavy:
        ox, oy = 30, 31
        _turret_base(c, 11, 51, 38)
        barrels, bw, blen, beam_w = (-2.6, 2.6), 3.6, 17, 4.2
    else:
        ox, oy = 31, 34
        _turret_base(c, 21, 41, 40)
        barrels, bw, blen, beam_w = (0.0,), 2.4, 15, 1.8
    # beam
    tips = [lp(ox, oy, deg, [(blen + 1.5, v)])[0] for v in barrels]
    ends = [lp(ox, oy, deg, [(blen + 24, v)])[0] for v in barrels]
    for t, e in zip(tips, ends):
        c.line([t, e], beam_w * 2.6, rgb(RED_BEAM[1], 0.2))
        c.line([t, e], beam_w, RED_BEAM[1])
        c.line([t, e], beam_w * 0.35, RED_BEAM[0])
    # barrels
    for v in barrels:
        c.shape(lrect(ox, oy, deg, 2, v - bw / 2, blen, v + bw / 2),
                linear(*lp(ox, oy, deg, [(0, v - bw / 2)])[0],
                       *lp(ox, oy, deg, [(0, v + bw / 2)])[0], STEEL),
                line=OL, lw=1.1)
        c.shape(lrect(ox, oy, deg, blen, v - bw / 2 - 0.6, blen + 1.8,
                      v + bw / 2 + 0.6), '#e65a48', line=OL, lw=0.9)
        if heavy:
            for u in (6, 9):
                c.fill(lrect(ox, oy, deg, u - 0.4, v - bw / 2, u + 0.4,
                             v + bw / 2), rgb('#2a3040', 0.8))
    # head
    if heavy:
        head = [arc_pts(ox, oy + 1, 11, 10, 180, 360) + [(ox + 11, oy + 7.5),
                                                          (ox - 11, oy + 7.5)]]
        c.shape(head, radial(ox - 4, oy - 5, 15, [(0, '#eef2f7'), (0.5, '#8c97aa'),
                                                  (1, '#3d4556')]),
                line=OL, lw=1.3)
        c.fill(rect(ox - 10.5, oy + 3, 21, 1.1), rgb('#2a3040', 0.8))
        for x in (-6, -3, 0):
            c.fill(rect(ox + x - 0.45, oy - 4, 0.9, 5), rgb('#2a3040', 0.7))
        c.shape(circle(ox + 4, oy - 2, 2.2), '#e65a48', line=OL, lw=0.8)
    else:
        head = [arc_pts(ox, oy + 1, 7, 6.5, 180, 360) + [(ox + 7, oy + 6),
                                                         (ox - 7, oy + 6)]]
        c.shape(head, radial(ox - 2.5, oy - 3, 10, [(0, '#eef2f7'), (0.5, '#8c97aa'),
                                                    (1, '#3d4556')]),
                line=OL, lw=1.2)
        c.fill(rect(ox - 6.5, oy + 3, 13, 0.9), rgb('#2a3040', 0.8))
        c.shape(circle(ox + 2, oy - 1, 1.5), '#e65a48', line=OL, lw=0.7)
    return c


def icon_light_laser():
    c = tile('ver', 402, ground=True)
    return _laser_turret(c, heavy=False)


def icon_heavy_laser():
    c = tile('ver', 403, ground=True)
    return _laser_turret(c, heavy=True)


def icon_shield_dome():
    c = tile('ver', 407, ground=True)
    cx, base = 31, 45.5
    c.fill(ellipse(cx, base, 23, 2.2), rgb('#000000', 0.5))
    # bunker inside
    c.shape(poly((22, base), (40, base), (38, 37), (24, 37)),
            linear(0, 37, 0, base, [(0, '#7d889c'), (1, '#2c3241')]),
            line=OL, lw=1.1)
    c.fill(rect(26, 39.5, 10, 1.2), '#7fe0ff')
    c.line([(31, 37), (31, 31)], 1.0, '#b9c3d2')
    c.fill(circle(31, 31, 1.2), '#ff5050')
    # dome
    dome = [arc_pts(cx, base, 22, 24, 180, 360, 48)]
    clip = c.mask(dome)
    c.fill(dome, radial(cx - 6, base - 16, 30, [(0, rgb('#bff2ff', 0.55)),
                                                (0.6, rgb('#3ec9e6', 0.30)),
                                                (1, rgb('#1a6fd0', 0.45))]))
    c.fill(hexgrid(4.0, 8, 18, 54, 48), rgb('#d8f8ff', 0.35),
           clip=clip)
    c.fill(stroke(arc_pts(cx, base, 22, 24, 180, 360, 48), 2.6), OL,
           opacity=0.7)
    c.fill(stroke(arc_pts(cx, base, 22, 24, 180, 360, 48), 1.3), '#aef0ff')
    c.fill(stroke(arc_pts(cx, base, 17, 19, 205, 250, 16), 1.6),
           rgb('#ffffff', 0.75))
    c.fill(rect(8, base - 0.6, 46, 1.2), '#aef0ff', opacity=0.8)
    return c


UNITS = [
    (1, icon_metal_mine), (2, icon_crystal_mine), (3, icon_deut_synth),
    (4, icon_solar_plant), (14, icon_robotics), (21, icon_shipyard),
    (31, icon_research_lab), (106, icon_espionage_tech),
    (110, icon_shield_tech), (113, icon_energy_tech), (115, icon_combustion),
    (120, icon_laser_tech), (202, icon_small_cargo), (204, icon_light_fighter),
    (210, icon_espionage_probe), (212, icon_solar_satellite),
    (401, icon_rocket_launcher), (402, icon_light_laser),
    (403, icon_heavy_laser), (407, icon_shield_dome),
]


# --------------------------------------------------------------------------
# resource icons (42 x 22, opaque plates like the tiles)

RW, RH = 42, 22


def plate():
    c = Canvas(RW, RH)
    c.fill(rect(0, 0, RW, RH), '#03060d')
    face = rrect(0.5, 0.5, RW - 1, RH - 1, 4)
    c.fill(face, radial(RW / 2, RH * 0.35, 24, [(0, '#1f2e50'), (1, '#0a1022')]))
    c.fill(outline(rrect(0.5, 0.5, RW - 1, RH - 1, 4), 0.9),
           rgb('#6b86b8', 0.75))
    return c


def res_metal():
    c = plate()

    def ingot(x, y, w, h):
        d = h * 0.55
        top = poly((x + d, y), (x + w - d, y), (x + w, y + h * 0.45),
                   (x, y + h * 0.45))
        front = poly((x, y + h * 0.45), (x + w, y + h * 0.45), (x + w, y + h),
                     (x, y + h))
        c.fill(outline(top + front, 1.3), OL)
        c.fill(front, linear(0, y + h * 0.45, 0, y + h, [(0, METAL_C[1]),
                                                         (1, METAL_C[2])]))
        c.fill(top, linear(x, y, x + w, y, [(0, '#ffffff'), (1, METAL_C[0])]))
    ingot(9.5, 11, 11.5, 7)
    ingot(21, 11, 11.5, 7)
    ingot(15.2, 4.2, 11.5, 7)
    return c


def res_crystal():
    c = plate()
    draw_shard(c, 16.5, 18.5, 4.4, 10, -24, CRYSTAL_C, lw=1.0)
    draw_shard(c, 26, 18.5, 4.4, 10, 24, CRYSTAL_C, lw=1.0)
    draw_shard(c, 21, 19, 6, 16, 0, CRYSTAL_C, lw=1.1)
    return c


def res_deuterium():
    c = plate()
    c.fill(circle(21, 13, 9), radial(21, 13, 9, [(0, rgb(DEUT_C[1], 0.35)),
                                                 (1, rgb(DEUT_C[1], 0.0))]))
    d = droplet(21, 13.2, 5.2)
    c.shape(d, radial(19.5, 12, 7.5, [(0, DEUT_C[0]), (0.5, DEUT_C[1]),
                                      (1, DEUT_C[2])]), line=OL, lw=1.2)
    c.fill(ellipse(19.2, 12.6, 1.2, 2.0, rot=20), '#ffffff', opacity=0.85)
    return c


def res_energy():
    c = plate()
    c.fill(circle(21, 11, 10), radial(21, 11, 10, [(0, rgb(ENERGY_C[1], 0.35)),
                                                   (1, rgb(ENERGY_C[1], 0.0))]))
    c.shape(bolt(21, 11, 19, 1.25), linear(21, 2, 21, 20, [(0, ENERGY_C[0]),
                                                      (0.5, ENERGY_C[1]),
                                                      (1, ENERGY_C[2])]),
            line=OL, lw=1.4)
    return c


def text_mask(text, size, w, h, dx=0, dy=0, font=FONT_BOLD):
    """8-bit coverage of text rendered by ImageMagick (centred)."""
    out = subprocess.run(
        CONVERT + ['-size', '%dx%d' % (w, h), 'xc:black', '-font', font,
         '-pointsize', str(size), '-fill', 'white', '-gravity', 'center',
         '-annotate', '%+d%+d' % (dx, dy), text, '-depth', '8', 'gray:-'],
        check=True, stdout=subprocess.PIPE).stdout
    if len(out) != w * h:
        raise RuntimeError('unexpected text raster size')
    return out


def res_sum():
    c = plate()
    c.fill(circle(21, 11, 10), radial(21, 11, 10, [(0, rgb('#ffd23a', 0.25)),
                                                   (1, rgb('#ffd23a', 0.0))]))
    m = text_mask('\u03a3', 17, RW, RH, dy=0)
    for ox, oy in ((-1, 0), (1, 0), (0, -1), (0, 1), (1, 1)):
        c.blit_mask(m, RW, RH, rgb(OL, 0.9), ox, oy)
    c.blit_mask(m, RW, RH, linear(0, 4, 0, 18, [(0, '#fff3a6'), (0.5, '#ffc830'),
                                                (1, '#c07a10')]))
    # small sparkle
    c.line([(30.5, 3.5), (30.5, 8.5)], 0.7, '#fff6c8')
    c.line([(28, 6), (33, 6)], 0.7, '#fff6c8')
    return c


RESOURCES = [('metall', res_metal), ('kristall', res_crystal),
             ('deuterium', res_deuterium), ('energie', res_energy)]


# --------------------------------------------------------------------------
# cursors (32 x 32, transparent)

def hand_open():
    c = Canvas(32, 32)
    parts = [orient(p, True) for p in rrect(8.5, 14, 15.5, 14, 5.5)]
    fingers = ((10.4, 18, 8.4, 6.2), (14.3, 17, 13.6, 3.6),
               (18.2, 17, 18.6, 4.4), (21.9, 18, 23.4, 8.0))
    for x0, y0, x1, y1 in fingers:
        parts += stroke([(x1, y1), (x0, y0)], 3.4)
    parts += stroke([(10.5, 23), (4.4, 15.6)], 3.8)
    c.fill(outline(parts, 2.2), '#000000')
    c.fill(parts, linear(0, 4, 0, 28, [(0, '#ffffff'), (1, '#dfe4ec')]))
    for (xa, ya), (xb, yb) in (((12.3, 15.8), (11.2, 9.5)),
                               ((16.3, 15.2), (16.2, 8.5)),
                               ((20.1, 15.8), (21.0, 10.0))):
        c.line([(xa, ya), (xb, yb)], 0.8, '#000000')
    c.line([(9.8, 24.2), (12.4, 21.4)], 0.7, rgb('#000000', 0.6))
    return c


def hand_closed():
    c = Canvas(32, 32)
    parts = []
    parts += [orient(p, True) for p in rrect(8, 12, 17, 14.5, 5)]
    for x in (10.5, 14.5, 18.5, 22.5):
        parts += [orient(p, True) for p in circle(x, 12.5, 2.3)]
    parts += stroke([(9.5, 22), (6.5, 17)], 3.2)
    c.fill(outline(parts, 2.2), '#000000')
    c.fill(parts, linear(0, 9, 0, 27, [(0, '#ffffff'), (1, '#dfe4ec')]))
    for x in (12.5, 16.5, 20.5):
        c.line([(x, 11.5), (x, 16)], 0.8, '#000000')
    c.line([(9.5, 16.8), (24, 16.8)], 0.7, rgb('#000000', 0.45))
    c.line([(10, 21.5), (13, 19.2)], 0.7, rgb('#000000', 0.6))
    return c


# --------------------------------------------------------------------------
# program icon

def program_icon(size):
    s = size / 64.0
    ss = 4 if size <= 64 else 2
    c = Canvas(size, size, ss=ss)
    cx, cy, r = 32 * s, 33 * s, 19.5 * s
    detail = size >= 32

    rcol = linear(4 * s, 0, 60 * s, 0, [(0, '#c06a12'), (0.5, '#ffc04a'),
                                        (1, '#c06a12')])
    ring_c = [orient(ellipse(cx, cy, 29.5 * s, 9.0 * s, rot=-22)[0], True),
              orient(ellipse(cx, cy, 24.0 * s, 5.6 * s, rot=-22)[0], False)]
    # back half of the ring
    c.fill(outline(ring_c, 2.0 * s + 0.6), OL)
    c.fill(ring_c, rcol)
    # planet
    planet = circle(cx, cy, r)
    c.fill(outline(planet, 2.2 * s + 0.6), OL)
    c.fill(planet, radial(cx - 7 * s, cy - 8 * s, 30 * s, [
        (0, '#b8f0ff'), (0.35, '#3fa6e8'), (0.75, '#1a4fa8'), (1, '#0d2560')]))
    clip = c.mask(planet)
    if detail:
        # plan grid: meridians and parallels
        lw = max(0.8, 1.1 * s)
        gcol = rgb('#d8f6ff', 0.55)
        for k in (-0.6, 0.0, 0.6):
            c.fill(stroke([(cx - r, cy + k * r), (cx + r, cy + k * r)], lw),
                   gcol, clip=clip)
        for f in (0.35, 0.75):
            el = ellipse(cx, cy, r * f, r)[0]
            c.fill(stroke(el, lw, closed=True), gcol, clip=clip)
        c.fill(stroke([(cx, cy - r), (cx, cy + r)], lw), gcol, clip=clip)
    # night side
    c.fill(circle(cx + 9 * s, cy + 9 * s, r * 1.25), rgb('#030818', 0.35),
           clip=clip)
    # front half of the ring: the part below the ring's axis
    a = math.radians(-22)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    far = 80 * s
    half = [[(cx - ux * far, cy - uy * far), (cx + ux * far, cy + uy * far),
             (cx + ux * far + nx * far, cy + uy * far + ny * far),
             (cx - ux * far + nx * far, cy - uy * far + ny * far)]]
    hclip = c.mask(half)
    c.fill(outline(ring_c, 2.0 * s + 0.6), OL, clip=hclip)
    c.fill(ring_c, rcol, clip=hclip)
    if detail:
        c.fill(stroke(ellipse(cx, cy, 26.8 * s, 7.3 * s, rot=-22)[0],
                      0.7 * s, closed=True), rgb('#7a3a06', 0.6), clip=hclip)
    # highlight
    c.fill(ellipse(cx - 8 * s, cy - 10 * s, 4.5 * s, 2.6 * s, rot=-35),
           rgb('#ffffff', 0.45))
    return c


# --------------------------------------------------------------------------
# donation buttons (80 x 31 PNG with alpha)

DONATE = [('05', '0,50 \u20ac'), ('1', '1 \u20ac'), ('2', '2 \u20ac'),
          ('5', '5 \u20ac'), ('10', '10 \u20ac'), ('x', 'Betrag frei')]


def donate_button(label, free):
    w, h = 80, 31
    c = Canvas(w, h)
    face = rrect(0.5, 0.5, w - 1, h - 1, 7)
    c.fill(face, '#0d2a52')
    inner = rrect(1.5, 1.5, w - 3, h - 3, 6)
    top, bot = ('#4aa3e8', '#1b4f98') if not free else ('#3fc6a8', '#13705e')
    c.fill(inner, linear(0, 1, 0, h - 1, [(0, top), (1, bot)]))
    clip = c.mask(inner)
    c.fill(rrect(2, 2, w - 4, 12, 5.5), rgb('#ffffff', 0.20), clip=clip)
    c.fill(outline(inner, 0.8), rgb('#ffffff', 0.28))
    # coin with a heart on the left
    kx, ky, kr = 15.5, 15.5, 9.0
    c.fill(circle(kx, ky + 0.8, kr), rgb('#000000', 0.3))
    c.shape(circle(kx, ky, kr), radial(kx - 3, ky - 3, 12, [
        (0, '#fff3b0'), (0.55, '#f2be3a'), (1, '#a86a10')]), line='#5a3a06',
        lw=1.2)
    c.fill(ring(kx, ky, 7.0, 6.2), rgb('#8a5408', 0.6))
    heart = [bezier((kx, ky + 4.6), (kx - 6.5, ky - 0.5), (kx - 3.4, ky - 5.0),
                    (kx, ky - 2.2), n=12) +
             bezier((kx, ky - 2.2), (kx + 3.4, ky - 5.0), (kx + 6.5, ky - 0.5),
                    (kx, ky + 4.6), n=12)[1:-1]]
    c.fill(heart, '#d8323a')
    c.fill(ellipse(kx - 2.0, ky - 2.0, 1.0, 0.7, rot=-30), rgb('#ffffff', 0.7))
    # amount
    tx0 = 26
    tw = w - tx0 - 3
    if free:
        m = text_mask('Betrag', 11, tw, h, dy=-6)
        m2 = text_mask('frei', 11, tw, h, dy=6)
        m = bytes(max(a, b) for a, b in zip(m, m2))
    else:
        m = text_mask(label, 14 if len(label) <= 4 else 13, tw, h, dy=0)
    c.blit_mask(m, tw, h, rgb('#06203f', 0.75), tx0, 1)
    c.blit_mask(m, tw, h, rgb('#ffffff'), tx0, 0)
    return c


# --------------------------------------------------------------------------
# alarm chime

def write_chime(path, rate=44100, seconds=1.3):
    notes = [(0.00, 659.26), (0.16, 830.61), (0.32, 987.77)]   # E5 G#5 B5
    n = int(rate * seconds)
    buf = [0.0] * n
    for start, f in notes:
        s0 = int(start * rate)
        for i in range(n - s0):
            t = i / rate
            env = min(1.0, t / 0.006) * math.exp(-t / 0.30)
            v = (math.sin(2 * math.pi * f * t) +
                 0.22 * math.exp(-t / 0.12) * math.sin(4 * math.pi * f * t) +
                 0.06 * math.exp(-t / 0.06) * math.sin(6 * math.pi * f * t))
            buf[s0 + i] += env * v
    peak = max(abs(v) for v in buf) or 1.0
    gain = 0.55 / peak
    fade = int(0.08 * rate)
    frames = bytearray()
    for i, v in enumerate(buf):
        if i > n - fade:
            v *= (n - i) / fade
        frames += struct.pack('<h', int(round(v * gain * 32767)))
    with wave.open(path, 'wb') as wf:
        wf.setnchannels(1)
        wf.setsampwidth(2)
        wf.setframerate(rate)
        wf.writeframes(bytes(frames))


# --------------------------------------------------------------------------
# driver

def find_convert():
    for name in ('magick', 'convert'):
        p = shutil.which(name)
        if p:
            return [p] if name == 'convert' else [p, 'convert']
    sys.exit('ImageMagick (convert or magick) is required')


CONVERT = None


def im(*args):
    subprocess.run(CONVERT + list(args), check=True)


def to_gif(png, gif):
    im(png, '-alpha', 'off', '+dither', '-colors', '255', gif)


def main():
    global CONVERT
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--out', default=os.path.join(ROOT, 'assets'),
                    help='assets folder to write (default: repository assets/)')
    ap.add_argument('--sheet', help='also write a 3x contact sheet PNG here')
    args = ap.parse_args()
    CONVERT = find_convert()

    out = args.out
    img = os.path.join(out, 'img')
    geb = os.path.join(img, 'skins', 'standard', 'gebaeude')
    res = os.path.join(img, 'skins', 'standard', 'images')
    don = os.path.join(img, 'donate')
    mfx = os.path.join(out, 'mfx')
    for d in (geb, res, don, mfx):
        os.makedirs(d, exist_ok=True)

    tmp = tempfile.mkdtemp(prefix='pw-art-')
    try:
        sheet_rows = []
        tiles = []
        for num, fn in UNITS:
            p = os.path.join(tmp, 'u%d.png' % num)
            fn().save_png(p)
            to_gif(p, os.path.join(geb, '%d.gif' % num))
            tiles.append(os.path.join(geb, '%d.gif' % num))
        sheet_rows.append(tiles)

        smalls = []
        for name, fn in RESOURCES + [('summe', res_sum)]:
            p = os.path.join(tmp, name + '.png')
            fn().save_png(p)
            dest = (os.path.join(img, 'summe.gif') if name == 'summe'
                    else os.path.join(res, name + '.gif'))
            to_gif(p, dest)
            smalls.append(dest)

        for name, fn in (('handopen', hand_open), ('hand', hand_closed)):
            p = os.path.join(tmp, name + '.png')
            fn().save_png(p)
            im(p, os.path.join(img, name + '.ico'))
            smalls.append(p)

        sizes = []
        for s in (16, 32, 48, 64):
            p = os.path.join(tmp, 'icon%d.png' % s)
            program_icon(s).save_png(p)
            sizes.append(p)
        im(*sizes, os.path.join(img, 'icon.ico'))
        program_icon(256).save_png(os.path.join(img, 'icon.png'))
        smalls += sizes

        buttons = []
        for name, label in DONATE:
            p = os.path.join(don, name + '.png')
            donate_button(label, name == 'x').save_png(p)
            buttons.append(p)

        write_chime(os.path.join(mfx, 'alert.wav'))

        if args.sheet:
            parts = []
            for i, row in enumerate((tiles[:10], tiles[10:], smalls, buttons)):
                rp = os.path.join(tmp, 'row%d.png' % i)
                subprocess.run([shutil.which('montage') or 'montage',
                                '-background', '#d8dce2', '-geometry', '+3+3',
                                '-tile', 'x1', *row, rp], check=True)
                parts.append(rp)
            im('-background', '#d8dce2', *parts, '-append', '-filter', 'point',
               '-resize', '300%', args.sheet)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == '__main__':
    main()
