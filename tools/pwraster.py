"""Small anti-aliased vector rasteriser for PlanWerk's artwork.

Pure Python 3 standard library.  Shapes are lists of contours (lists of
(x, y) points in output pixel units, y pointing down); they are scan
converted on a supersampled grid and averaged down, so edges come out
smooth.  Paints are RGBA tuples (0..1) or callables paint(x, y) -> RGBA.
Output is a plain RGBA PNG written with zlib; the conversion to GIF/ICO is
left to ImageMagick (see make_assets.py).
"""

import math
import struct
import zlib
from array import array


# --------------------------------------------------------------------------
# colours and paints

def rgb(hexstr, a=1.0):
    """'#rrggbb' -> (r, g, b, a) with components 0..1."""
    h = hexstr.lstrip('#')
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0,
            int(h[4:6], 16) / 255.0, a)


def alpha(c, a):
    return (c[0], c[1], c[2], c[3] * a)


def mix(c1, c2, t):
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(4))


def lighten(c, t):
    return mix(c, (1.0, 1.0, 1.0, c[3]), t)


def darken(c, t):
    return mix(c, (0.0, 0.0, 0.0, c[3]), t)


def _stops_at(stops, t):
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            if t1 <= t0:
                return c1
            return mix(c0, c1, (t - t0) / (t1 - t0))
    return stops[-1][1]


def _norm_stops(stops):
    return [(t, rgb(c) if isinstance(c, str) else c) for t, c in stops]


def linear(x0, y0, x1, y1, stops):
    """Linear gradient from (x0, y0) (t=0) to (x1, y1) (t=1)."""
    stops = _norm_stops(stops)
    dx, dy = x1 - x0, y1 - y0
    d2 = dx * dx + dy * dy or 1.0

    def paint(x, y):
        t = ((x - x0) * dx + (y - y0) * dy) / d2
        return _stops_at(stops, t)
    return paint


def radial(cx, cy, r, stops, sx=1.0, sy=1.0):
    """Radial gradient around (cx, cy); sx/sy squash it into an ellipse."""
    stops = _norm_stops(stops)

    def paint(x, y):
        t = math.hypot((x - cx) / sx, (y - cy) / sy) / r
        return _stops_at(stops, t)
    return paint


# --------------------------------------------------------------------------
# geometry helpers (all return lists of contours unless noted)

def signed_area(c):
    s = 0.0
    n = len(c)
    for i in range(n):
        x0, y0 = c[i]
        x1, y1 = c[(i + 1) % n]
        s += x0 * y1 - x1 * y0
    return s / 2.0


def orient(c, positive=True):
    """Return contour c with a fixed winding (for nonzero unions/holes)."""
    if (signed_area(c) >= 0) != positive:
        return list(reversed(c))
    return list(c)


def _nseg(r):
    return max(12, int(abs(r) * 2.2) + 8)


def arc_pts(cx, cy, rx, ry, a0, a1, n=None):
    """Points along an elliptic arc, angles in degrees (0 = +x, 90 = +y)."""
    if n is None:
        n = max(3, int(_nseg(max(rx, ry)) * abs(a1 - a0) / 360.0) + 2)
    out = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def ellipse(cx, cy, rx, ry=None, rot=0.0):
    if ry is None:
        ry = rx
    pts = arc_pts(cx, cy, rx, ry, 0, 360, _nseg(max(rx, ry)))[:-1]
    if rot:
        pts = rotate(pts, rot, cx, cy)
    return [pts]


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ring(cx, cy, r_out, r_in, ry_scale=1.0):
    outer = orient(ellipse(cx, cy, r_out, r_out * ry_scale)[0], True)
    inner = orient(ellipse(cx, cy, r_in, r_in * ry_scale)[0], False)
    return [outer, inner]


def rect(x, y, w, h):
    return [[(x, y), (x + w, y), (x + w, y + h), (x, y + h)]]


def rrect(x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    if r <= 0:
        return rect(x, y, w, h)
    pts = []
    pts += arc_pts(x + w - r, y + r, r, r, -90, 0)
    pts += arc_pts(x + w - r, y + h - r, r, r, 0, 90)
    pts += arc_pts(x + r, y + h - r, r, r, 90, 180)
    pts += arc_pts(x + r, y + r, r, r, 180, 270)
    return [pts]


def poly(*pts):
    return [list(pts)]


def rotate(pts, deg, cx=0.0, cy=0.0):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa,
             cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


def xform(contours, dx=0.0, dy=0.0, s=1.0, deg=0.0, cx=0.0, cy=0.0,
          sx=None, sy=None):
    """Scale about (cx, cy), rotate about (cx, cy), then translate."""
    sx = s if sx is None else sx
    sy = s if sy is None else sy
    out = []
    for c in contours:
        pts = [(cx + (x - cx) * sx, cy + (y - cy) * sy) for x, y in c]
        if deg:
            pts = rotate(pts, deg, cx, cy)
        out.append([(x + dx, y + dy) for x, y in pts])
    return out


def bezier(p0, p1, p2, p3=None, n=12):
    """Quadratic (3 points) or cubic (4 points) Bezier as a polyline."""
    out = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        if p3 is None:
            x = u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0]
            y = u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]
        else:
            x = (u ** 3 * p0[0] + 3 * u * u * t * p1[0] +
                 3 * u * t * t * p2[0] + t ** 3 * p3[0])
            y = (u ** 3 * p0[1] + 3 * u * u * t * p1[1] +
                 3 * u * t * t * p2[1] + t ** 3 * p3[1])
        out.append((x, y))
    return out


def stroke(pts, width, closed=False, cap='round'):
    """Outline of a polyline as contours to be filled with the nonzero rule."""
    hw = width / 2.0
    pts = list(pts)
    if closed:
        pts = pts + [pts[0]]
    parts = []
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        dx, dy = x1 - x0, y1 - y0
        ln = math.hypot(dx, dy)
        if ln < 1e-9:
            continue
        nx, ny = -dy / ln * hw, dx / ln * hw
        ex, ey = 0.0, 0.0
        if cap == 'square':
            ex, ey = dx / ln * hw, dy / ln * hw
        q = [(x0 + nx - ex, y0 + ny - ey), (x1 + nx + ex, y1 + ny + ey),
             (x1 - nx + ex, y1 - ny + ey), (x0 - nx - ex, y0 - ny - ey)]
        parts.append(orient(q, True))
    joints = pts if cap == 'round' else pts[1:-1]
    if closed:
        joints = pts
    for (x, y) in joints:
        c = arc_pts(x, y, hw, hw, 0, 360, max(8, _nseg(hw)))[:-1]
        parts.append(orient(c, True))
    return parts


def outline(contours, width):
    """Stroke every contour of a shape as a closed line."""
    out = []
    for c in contours:
        out += stroke(c, width, closed=True)
    return out


# --------------------------------------------------------------------------
# the canvas

class Mask:
    """Coverage of a shape on the supersampled grid (one byte per sample)."""

    def __init__(self, W, H, data=None):
        self.W, self.H = W, H
        self.data = data if data is not None else bytearray(W * H)


class Canvas:
    def __init__(self, w, h, ss=4, bg=None):
        self.w, self.h, self.ss = w, h, ss
        self.W, self.H = w * ss, h * ss
        n = self.W * self.H
        self.cr = array('f', bytes(4 * n))
        self.cg = array('f', bytes(4 * n))
        self.cb = array('f', bytes(4 * n))
        self.ca = array('f', bytes(4 * n))
        if bg is not None:
            self.fill(rect(0, 0, w, h), bg)

    # -- scan conversion
    def _spans(self, contours, rule='nonzero'):
        """Yield (row, i0, i1) sample spans covered by the contours."""
        ss = self.ss
        edges = []
        for c in contours:
            n = len(c)
            for k in range(n):
                x0, y0 = c[k]
                x1, y1 = c[(k + 1) % n]
                if y0 == y1:
                    continue
                d = 1
                if y0 > y1:
                    x0, y0, x1, y1 = x1, y1, x0, y0
                    d = -1
                edges.append((y0 * ss, y1 * ss, x0 * ss,
                              (x1 - x0) / (y1 - y0), d))
        if not edges:
            return
        ymin = max(0, int(math.floor(min(e[0] for e in edges))))
        ymax = min(self.H, int(math.ceil(max(e[1] for e in edges))) + 1)
        edges.sort()
        W = self.W
        for j in range(ymin, ymax):
            yc = j + 0.5
            xs = []
            for (ey0, ey1, ex0, sl, d) in edges:
                if ey0 > yc:
                    break
                if yc < ey1:
                    xs.append((ex0 + (yc - ey0) * sl, d))
            if len(xs) < 2:
                continue
            xs.sort()
            wind = 0
            for k in range(len(xs) - 1):
                wind += xs[k][1]
                inside = (wind != 0) if rule == 'nonzero' else (wind % 2 != 0)
                if not inside:
                    continue
                xa, xb = xs[k][0], xs[k + 1][0]
                i0 = int(math.ceil(xa - 0.5))
                i1 = int(math.ceil(xb - 0.5))
                if i0 < 0:
                    i0 = 0
                if i1 > W:
                    i1 = W
                if i1 > i0:
                    yield j, i0, i1

    def mask(self, contours, rule='nonzero'):
        m = Mask(self.W, self.H)
        d = m.data
        for j, i0, i1 in self._spans(contours, rule):
            base = j * self.W
            d[base + i0:base + i1] = b'\x01' * (i1 - i0)
        return m

    def fill(self, contours, paint, rule='nonzero', clip=None, opacity=1.0):
        if isinstance(paint, str):
            paint = rgb(paint)
        ss = self.ss
        inv = 1.0 / ss
        W = self.W
        cr, cg, cb, ca = self.cr, self.cg, self.cb, self.ca
        const = not callable(paint)
        if const:
            pr, pg, pb, pa = paint
            pa *= opacity
            sr, sg, sb = pr * pa, pg * pa, pb * pa
            k = 1.0 - pa
        cd = clip.data if clip is not None else None
        for j, i0, i1 in self._spans(contours, rule):
            base = j * W
            yc = (j + 0.5) * inv
            for i in range(base + i0, base + i1):
                if cd is not None and not cd[i]:
                    continue
                if not const:
                    pr, pg, pb, pa = paint((i - base + 0.5) * inv, yc)
                    pa *= opacity
                    if pa <= 0.0:
                        continue
                    sr, sg, sb = pr * pa, pg * pa, pb * pa
                    k = 1.0 - pa
                cr[i] = sr + cr[i] * k
                cg[i] = sg + cg[i] * k
                cb[i] = sb + cb[i] * k
                ca[i] = pa + ca[i] * k

    def shape(self, contours, paint, line=None, lw=1.2, rule='nonzero',
              clip=None):
        """Fill with an outline drawn beneath (so it shows lw/2 outside)."""
        if line is not None:
            self.fill(outline(contours, lw), line, clip=clip)
        self.fill(contours, paint, rule=rule, clip=clip)

    def line(self, pts, width, paint, cap='round', clip=None, opacity=1.0):
        self.fill(stroke(pts, width, cap=cap), paint, clip=clip,
                  opacity=opacity)

    def blit_mask(self, gray, gw, gh, paint, ox=0, oy=0):
        """Composite an 8-bit coverage image (gw x gh, output resolution)
        with the given paint, e.g. text rendered by ImageMagick."""
        ss = self.ss
        W = self.W
        for y in range(gh):
            for x in range(gw):
                cov = gray[y * gw + x] / 255.0
                if cov <= 0.0:
                    continue
                X, Y = x + ox, y + oy
                if not (0 <= X < self.w and 0 <= Y < self.h):
                    continue
                p = paint(X + 0.5, Y + 0.5) if callable(paint) else paint
                pa = p[3] * cov
                k = 1.0 - pa
                for sy in range(ss):
                    base = (Y * ss + sy) * W + X * ss
                    for i in range(base, base + ss):
                        self.cr[i] = p[0] * pa + self.cr[i] * k
                        self.cg[i] = p[1] * pa + self.cg[i] * k
                        self.cb[i] = p[2] * pa + self.cb[i] * k
                        self.ca[i] = pa + self.ca[i] * k

    # -- output
    def rgba_bytes(self):
        ss = self.ss
        W = self.W
        n = float(ss * ss)
        out = bytearray()
        cr, cg, cb, ca = self.cr, self.cg, self.cb, self.ca
        for y in range(self.h):
            for x in range(self.w):
                r = g = b = a = 0.0
                for sy in range(ss):
                    base = (y * ss + sy) * W + x * ss
                    for i in range(base, base + ss):
                        r += cr[i]
                        g += cg[i]
                        b += cb[i]
                        a += ca[i]
                a /= n
                if a > 1e-6:
                    r, g, b = r / n / a, g / n / a, b / n / a
                else:
                    r = g = b = 0.0
                out += bytes((_b(r), _b(g), _b(b), _b(a)))
        return bytes(out)

    def save_png(self, path):
        write_png(path, self.w, self.h, self.rgba_bytes())


def _b(v):
    v = int(round(v * 255.0))
    return 0 if v < 0 else (255 if v > 255 else v)


def write_png(path, w, h, rgba):
    def chunk(tag, data):
        c = struct.pack('>I', len(data)) + tag + data
        return c + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)
    raw = bytearray()
    stride = w * 4
    for y in range(h):
        raw.append(0)
        raw += rgba[y * stride:(y + 1) * stride]
    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)
