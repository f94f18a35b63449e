"""Peer of the stake-out offsets: for each polyline of the input, the inner
vertices of shapely's mitred parallel offsets at 2 m on either side and the
points at the asked lengths along it.

Input lines: "L n x0 y0 ... xn-1 yn-1", then "Q k s1 ... sk".
Output lines per polyline: "R m x y ...", "G m x y ...", "I k x y ...".
"""
import sys

from shapely.geometry import LineString


def inner(line, side, first):
    offset = line.parallel_offset(2.0, side, join_style=2, mitre_limit=10.0)
    coords = list(offset.coords)
    # Older GEOS hands the right-hand offset back reversed.
    d0 = (coords[0][0] - first[0]) ** 2 + (coords[0][1] - first[1]) ** 2
    d1 = (coords[-1][0] - first[0]) ** 2 + (coords[-1][1] - first[1]) ** 2
    if d1 < d0:
        coords.reverse()
    return coords[1:-1]


def fmt(tag, points):
    return tag + " %d " % len(points) + " ".join("%.17g %.17g" % p for p in points)


def main(path):
    out = []
    line = None
    with open(path) as f:
        for text in f:
            words = text.split()
            if not words:
                continue
            if words[0] == "L":
                n = int(words[1])
                values = [float(w) for w in words[2:2 + 2 * n]]
                pts = list(zip(values[0::2], values[1::2]))
                line = LineString(pts)
                (x0, y0), (x1, y1) = pts[0], pts[1]
                length = ((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5
                nx, ny = (y1 - y0) / length, -(x1 - x0) / length
                out.append(fmt("R", inner(line, "right", (x0 + 2 * nx, y0 + 2 * ny))))
                out.append(fmt("G", inner(line, "left", (x0 - 2 * nx, y0 - 2 * ny))))
            elif words[0] == "Q":
                lengths = [float(w) for w in words[2:]]
                out.append(fmt("I", [line.interpolate(s).coords[0] for s in lengths]))
    print("\n".join(out))


main(sys.argv[1])
