#!/usr/bin/python3
"""Writes the field-book fixtures of the reader tests, and the large files of
the import benchmark, from the record layouts of each format.

    make-fieldbooks.py <folder>            the fixtures (good and damaged lines)
    make-fieldbooks.py --bench <folder>    GSI and numbered-word files of 10,000, 100,000 and
                                           1,000,000 lines, and 100,000-line GSI16 files with
                                           and without accented codes
"""
import os
import sys


def write(folder, name, lines, end="\r\n"):
    with open(os.path.join(folder, name), "wb") as f:
        f.write("".join(line + end for line in lines).encode("cp1252"))


def gsi(index, data, unit="0", sign="+", wide=False):
    """One GSI word: index, three unread characters, unit, sign, data, blank."""
    width = 16 if wide else 8
    return "%02d...%s%s%s " % (index, unit, sign, str(data).rjust(width, "0"))


def fixed(*fields):
    """A fixed-column record from (text, width) pairs, numbers right-aligned."""
    out = ""
    for text, width in fields:
        text = str(text)
        out += text.rjust(width) if text[:1].isdigit() or text[:1] in "-." else text.ljust(width)
    return out


def numbered(folder):
    write(folder, "numbered.aga", [
        "2=S1",
        "3=1.55",
        "5=12 7=123.4567 8=99.8765 9=25.432",
        "4=A=B",
        "5=13 7=100.0000 17=300.0020 8=100.0000 9=10.000",
        "5=14 7=50.0000 8=100.0000",
    ])
    write(folder, "reference.aga", [
        "2=S1 3=1.50",
        "5=1 7=1.0000 8=100.0000 9=10.000",
        "2=S1 62=1",  # the reference request: a new station S1I on S1's coordinates
        "5=2 7=2.0000 8=100.0000 9=10.000",
        "2=S2 3=1.70",
        "2=S2 3=1.80",  # S2 exists already: the question, answered Cancel
        "5=3 7=3.0000 8=100.0000 9=10.000",
    ])
    write(folder, "job.jxl", [
        '<?xml version="1.0"?>',
        '<JOBFile>',
        '<PointRecord ID="1" TimeStamp="2024-05-06T07:08:09">',
        '<Name>0</Name>',
        '</PointRecord>',
        '<StationRecord ID="2" TimeStamp="2024-05-06T07:10:00">',
        '<StationName>ST9</StationName>',
        '<TheodoliteHeight>1.62</TheodoliteHeight>',
        '</StationRecord>',
        '<TargetRecord ID="3" TimeStamp="2024-05-06T07:11:00">',
        '<PrismConstant>-0.0344</PrismConstant>',
        '<TargetHeight>1.8</TargetHeight>',
        '</TargetRecord>',
        '<PointRecord ID="4" TimeStamp="2024-05-06T07:12:00">',
        '<Name>101</Name>',
        '<Code>&quot;MUR&quot;</Code>',
        '<HorizontalCircle>90</HorizontalCircle>',
        '<VerticalCircle>90</VerticalCircle>',
        '<EDMDistance>12.345</EDMDistance>',
        '<Stakeout>',
        '<Name>101</Name>',
        '</Stakeout>',
        '</PointRecord>',
        '<PointRecord ID="5" TimeStamp="2024-02-30T07:12:00">',
        '<Name>102</Name>',
        '</PointRecord>',
        '</JOBFile>',
    ])


def leica(folder):
    sight = lambda name, unit="2": (gsi(11, name) + gsi(21, 12345678, unit) + gsi(22, 10000000, "2")
                                    + gsi(31, 12345, "0"))
    write(folder, "leica.gsi", [
        sight("A110"),
        sight("A111", unit="9"),  # damaged: a unit digit outside the table
        "*" + gsi(11, "B7", wide=True) + gsi(21, 5000000, "2", wide=True) + gsi(22, 10000000, "2", wide=True)
        + gsi(32, 10000, "0", wide=True),
        gsi(41, 2) + gsi(42, 1500),  # CodeHp: 1.5 for the following sights
        sight("C1"),
        gsi(41, 1) + gsi(42, "S2") + gsi(43, 1550),  # CodeSt: station S2, HT 1.55
        sight("D1"),
    ])


def sokkia(folder):
    header = lambda angle="2", dist="1": fixed(("00NM", 4), ("SDR2x V03", 36), (angle, 1), (dist, 1), ("11", 2),
                                               ("1", 1), ("1", 1))
    write(folder, "short.sdr", [
        header(),
        fixed(("10NM", 4), ("JOB1", 16)),
        fixed(("02TP", 4), ("0001", 4), ("2000.000", 10), ("1000.000", 10), ("100.000", 10), ("1.550", 10),
              ("", 16)),
        fixed(("03NM", 4), ("1.700", 10)),
        fixed(("09F1", 4), ("0001", 4), ("0012", 4), ("25.432", 10), ("99.8765", 10), ("123.4567", 10),
              ("MUR", 16)),
        fixed(("09F1", 4), ("0001", 4), ("0013", 4), ("25.432", 10)),  # damaged: too short
        fixed(("11F1", 4), ("0001", 4), ("0014", 4), ("50.0000", 10), ("10.000", 10), ("0.000", 10),
              ("ARBRE", 16)),
        fixed(("08KI", 4), ("0020", 4), ("2010.000", 10), ("1020.000", 10), ("101.000", 10), ("BORNE", 16)),
    ])
    # The long form, read as such without a header.
    write(folder, "long.sdr", [
        fixed(("09F1", 4), ("ST 1", 16), ("P 7", 16), ("25.432", 16), ("99.8765", 16), ("123.4567", 16),
              ("MUR", 16)),
    ])
    write(folder, "degrees.sdr", [header(angle="1"),
                                  fixed(("09F1", 4), ("0001", 4), ("0012", 4), ("25.432", 10), ("99.8765", 10),
                                        ("123.4567", 10), ("MUR", 16))])


def topcon(folder):
    write(folder, "topcon.gts", [
        "_'S1_)1.500".ljust(40),
        "_+1050-P12 MUR",
        "_ (0000100000m10000000010000000g",
        "_+P13",
        "_ (0000100000f10000000010000000g",  # damaged: feet where metres must be
        "_+P14 HAIE",
        "_,1.600",
        "_ (0000200000m30000000010000000g",
    ])
    write(folder, "later.gts", ["_+P30".ljust(40), "_ (0000100000m10000000010000000g"])
    # The column layout: a short first line, three skipped, the column line, then words.
    write(folder, "columns.gts", ["GTS", "", "", "", "     1     2".ljust(37),
                                  "S1 S2 10.000 50.0000 100.0000 1.500 1.600 MUR 1050",
                                  "0 P5 12.000 60.0000 0.0000 1.500 HAIE"])


def zeiss(folder):
    # The layout without a "For" prefix: identification 8..35, values 36..50, 51..66, 67..78.
    rec = lambda ident, a="", b="", c="": ("REC".ljust(8) + ident.ljust(27) + " " + a.ljust(14) + " "
                                           + b.ljust(15) + " " + c.ljust(11))
    write(folder, "zeiss.rec", [
        "header of the instrument",
        rec("1", "Hz   50.0000", "HD    10.000"),
        rec("1", "h     1.000"),
        rec("2", "X  1000.000 ft", "Y  2000.000 ft", "Z   100.000"),
    ])


def nikon(folder):
    write(folder, "nikon.nik", [
        "12,1000.000,2000.000,100.000,BORNE",
        "ST,S1,,,,1.5",
        "SS,14,1.6",  # damaged: fields missing
        "SS,15,1.6,20.5,100.1,99.9,,MUR",
        "F1,16,30.5,200.0,100.0,x",
        "CO,100% done",
        "7,2,MM,P9,,10,0,99,1,X",  # damaged: not metres and grads
        "1\tS2\t1.62",
        "7\tP20\t10.0\t100.0\t10.0\t1.3\tHAIE",
    ])
    write(folder, "nikon.dr2", ["S1 2,1550", "P1 3,MUR,1600,12.5,100,99", "P2 3,MUR,1600"])


def psion(folder):
    write(folder, "psion.pst", [
        "S1|12|1.6|C12",
        "S1|13|1.7|C13",
        "S1|14|1.8|C14",
        "S1|15 1.9 C15",  # damaged: separators missing
        "S1|16|2.0|C16",
    ])


def bench(folder):
    for count in (10000, 100000, 1000000):
        lines = []
        for i in range(count):
            if i % 100 == 0:
                lines.append(gsi(41, 1) + gsi(42, "S%d" % (i // 100)) + gsi(43, 1550))
            else:
                lines.append(gsi(11, i) + gsi(21, 12345678 + i, "2") + gsi(22, 9900000, "2")
                             + gsi(31, 12345, "0"))
        write(folder, "bench-%d.gsi" % count, lines)
        lines = []
        for i in range(count):
            if i % 100 == 0:
                lines.append("2=S%d 3=1.55" % (i // 100))
            else:
                lines.append("5=%d 4=MUR 7=%.4f 8=99.8765 9=25.432" % (i, (i * 0.37) % 400))
        write(folder, "bench-%d.aga" % count, lines)
    # GSI16 with a code on every sight, accented or not: the same bytes but
    # for the letters, so that the two files cost the same to cut.
    for name, codes in (("bench16-accents.gsi", ["RÉF", "ÉCLAIRAGE", "FOSSÉ", "BÂTIMENT", "CHÊNE"]),
                        ("bench16.gsi", ["REF", "ECLAIRAGE", "FOSSE", "BATIMENT", "CHENE"])):
        lines = []
        for i in range(100000):
            if i % 100 == 0:
                lines.append("*" + gsi(41, 1, wide=True) + gsi(42, "S%d" % (i // 100), wide=True)
                             + gsi(43, 1550, wide=True))
            else:
                lines.append("*" + gsi(11, i, wide=True) + gsi(21, 12345678 + i, "2", wide=True)
                             + gsi(22, 9900000, "2", wide=True) + gsi(31, 12345, "0", wide=True)
                             + gsi(41, codes[i % len(codes)], wide=True))
        write(folder, name, lines)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--bench":
        os.makedirs(sys.argv[2], exist_ok=True)
        bench(sys.argv[2])
    elif len(sys.argv) == 2:
        os.makedirs(sys.argv[1], exist_ok=True)
        for make in (numbered, leica, sokkia, topcon, zeiss, nikon, psion):
            make(sys.argv[1])
    else:
        sys.exit(__doc__)
