#!/usr/bin/env python3
"""Writes tests/fixtures/rtf/picture-metafiles.rtf: one picture of each kind
drawn here, each in a known layout of colours, and one in a format not drawn
here, between lines of text.

- a Windows metafile (2 x 1 inches): red box top left, blue ellipse top
  right, a green bitmap bottom left, the word "WMF" bottom right;
- an enhanced metafile (200 x 100 pixels): green box left, red bitmap right,
  the word "EMF" in blue below;
- a device-independent bitmap: 4 x 2 yellow pixels shown 40 x 20;
- a device bitmap, one bit a pixel: 8 x 2 (the top row black then white,
  the bottom one white then black), whole and with its right half cropped;
- a Mac picture (40 x 20 points): red and blue above, black below;
- a PNG picture (4 x 2 pixels, red then blue) with its right half cropped;
- a picture of an unknown kind, an inch square, alone and in a line of
  exactly 12 points.
"""
import struct
from pathlib import Path


def wmf_record(function, *words, data=b''):
    body = b''.join(struct.pack('<h' if w < 0 else '<H', w) for w in words) + data
    if len(body) % 2:
        body += b'\0'
    return struct.pack('<IH', 3 + len(body) // 2, function) + body


def dib(width, height, rgb):
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, 0, 0, 0, 0, 0)
    row = bytes([rgb[2], rgb[1], rgb[0]]) * width
    row += b'\0' * (-len(row) % 4)
    return header, row * height


def wmf():
    records = [
        wmf_record(0x020B, 0, 0),                      # window origin
        wmf_record(0x020C, 500, 1000),                 # window extent: 1000 x 500
        wmf_record(0x02FC, 0, 0x00FF, 0, 0),            # red brush (0)
        wmf_record(0x012D, 0),
        wmf_record(0x02FA, 5, 0, 0, 0, 0),              # null pen (1)
        wmf_record(0x012D, 1),
        wmf_record(0x041B, 250, 500, 0, 0),             # rectangle 0,0 - 500,250
        wmf_record(0x02FC, 0, 0, 0x00FF, 0),            # blue brush (2)
        wmf_record(0x012D, 2),
        wmf_record(0x0418, 250, 1000, 0, 500),          # ellipse 500,0 - 1000,250
    ]
    header, bits = dib(2, 2, (0, 160, 0))
    records.append(wmf_record(0x0F43, 0x0020, 0x00CC, 0, 2, 2, 0, 0, 250, 500, 250, 0, data=header + bits))
    face = b'Arial'.ljust(32, b'\0')
    records += [
        wmf_record(0x0209, 0, 0),                       # black text
        wmf_record(0x02FB, -150 & 0xFFFF, 0, 0, 0, 700, 0, 0, 0, 0, data=face),  # font (3)
        wmf_record(0x012D, 3),
        wmf_record(0x0102, 1),                          # transparent background
        wmf_record(0x0521, 3, data=b'WMF\0' + struct.pack('<hh', 300, 600)),
        wmf_record(0x0000),
    ]
    body = b''.join(records)
    size = (18 + len(body)) // 2
    return struct.pack('<HHHIHIH', 1, 9, 0x300, size, 4, 200, 0) + body


def emf_record(kind, body):
    return struct.pack('<II', kind, 8 + len(body)) + body


def emf():
    records = [
        emf_record(39, struct.pack('<IIII', 1, 0, 0x0000A000, 0)),        # green brush (1)
        emf_record(37, struct.pack('<I', 1)),
        emf_record(37, struct.pack('<I', 0x80000008)),                   # null pen
        emf_record(43, struct.pack('<iiii', 0, 0, 100, 50)),             # rectangle
    ]
    header, bits = dib(2, 2, (255, 0, 0))
    fixed = struct.pack('<iiii', 0, 0, 200, 50) + struct.pack('<iiiiii', 100, 0, 0, 0, 2, 2)
    fixed += struct.pack('<IIIIII', 80, 40, 120, len(bits), 0, 0x00CC0020) + struct.pack('<ii', 100, 50)
    records.append(emf_record(81, fixed + header + bits))
    logfont = struct.pack('<iiiiiBBBBBBBB', -30, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0)
    logfont += 'Arial'.encode('utf-16-le').ljust(64, b'\0')
    records += [
        emf_record(82, struct.pack('<I', 2) + logfont),                  # font (2)
        emf_record(37, struct.pack('<I', 2)),
        emf_record(18, struct.pack('<I', 1)),                            # transparent background
        emf_record(24, struct.pack('<I', 0x00FF0000)),                   # blue text
        emf_record(22, struct.pack('<I', 24)),                           # on the baseline
    ]
    text = 'EMF'.encode('utf-16-le') + b'\0\0'
    emrtext = struct.pack('<iiIIIiiiiI', 10, 90, 3, 76, 0, 0, 0, 0, 0, 0)
    records.append(emf_record(84, struct.pack('<iiiiIff', 0, 0, 0, 0, 1, 1.0, 1.0) + emrtext + text))
    records.append(emf_record(14, struct.pack('<III', 0, 16, 20)))
    body = b''.join(records)
    total = 88 + len(body)
    head = struct.pack('<iiii', 0, 0, 199, 99) + struct.pack('<iiii', 0, 0, 5292, 2646)
    head += struct.pack('<IIIIHHIIIii', 0x464D4520, 0x10000, total, len(records) + 1, 3, 0, 0, 0, 0, 1024, 768)
    head += struct.pack('<ii', 271, 203)
    return emf_record(1, head) + body


def packbits(row):
    # one literal run per row: enough for a fixture, and what readers must take
    return bytes([len(row) - 1]) + row


def pict():
    # QuickDraw version 2: a 16 x 8 pixel map of 8 bits, the left half red and
    # the right half blue, packed, drawn over the top half of a 40 x 20 point
    # frame; a 16 x 8 bitmap of one bit, black, unpacked, over the bottom half.
    frame = struct.pack('>hhhh', 0, 0, 20, 40)
    ops = struct.pack('>HH', 0x0011, 0x02FF) + struct.pack('>H', 0x0C00) + b'\0' * 24
    ops += struct.pack('>H', 0x001E)                                   # default highlight
    ops += struct.pack('>H', 0x0001) + struct.pack('>Hhhhh', 10, 0, 0, 20, 40)  # clip region
    pixmap = struct.pack('>H', 0x8000 | 16) + struct.pack('>hhhh', 0, 0, 8, 16)
    pixmap += struct.pack('>hhIIIhhhhIII', 0, 0, 0, 0x480000, 0x480000, 0, 8, 1, 8, 0, 0, 0)
    table = struct.pack('>IHH', 0, 0, 1) + struct.pack('>HHHH', 0, 0xFFFF, 0, 0) + struct.pack('>HHHH', 1, 0, 0, 0xFFFF)
    rects = struct.pack('>hhhh', 0, 0, 8, 16) + struct.pack('>hhhh', 0, 0, 10, 40) + struct.pack('>H', 0)
    rows = b''.join(bytes([len(packbits(bytes([0] * 8 + [1] * 8)))]) + packbits(bytes([0] * 8 + [1] * 8))
                    for _ in range(8))
    ops += struct.pack('>H', 0x0098) + pixmap + table + rects + rows
    if len(ops) % 2:
        ops += b'\0'
    bitmap = struct.pack('>H', 2) + struct.pack('>hhhh', 0, 0, 8, 16)
    bitmap += struct.pack('>hhhh', 0, 0, 8, 16) + struct.pack('>hhhh', 10, 0, 20, 40) + struct.pack('>H', 0)
    bitmap += b'\xff\xff' * 8
    ops += struct.pack('>H', 0x0090) + bitmap
    ops += struct.pack('>H', 0x00FF)
    body = frame + ops
    return struct.pack('>H', (2 + len(body)) & 0xFFFF) + body


def png():
    # 4 x 2 pixels: the left half red, the right half blue
    import zlib
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    row = b'\0' + bytes([255, 0, 0]) * 2 + bytes([0, 0, 255]) * 2
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 2, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(row * 2)) + chunk(b'IEND', b''))


def hexlines(data):
    text = data.hex()
    return '\n'.join(text[i:i + 128] for i in range(0, len(text), 128))


def main():
    header, bits = dib(4, 2, (255, 255, 0))
    ddb = bytes([0x0F, 0x00, 0xF0, 0x00])
    rtf = (
        '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\n'
        'Windows metafile:\\par\n'
        '{\\pict\\wmetafile8\\picw5080\\pich2540\\picwgoal2880\\pichgoal1440\n' + hexlines(wmf()) + '\n}\\par\n'
        'Enhanced metafile:\\par\n'
        '{\\pict\\emfblip\\picw5292\\pich2646\\picwgoal3000\\pichgoal1500\n' + hexlines(emf()) + '\n}\\par\n'
        'Bitmaps: '
        '{\\pict\\dibitmap0\\picw4\\pich2\\picwgoal600\\pichgoal300\n' + hexlines(header + bits) + '\n}'
        ' and '
        '{\\pict\\wbitmap0\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2\\picw8\\pich2\\picwgoal1200\\pichgoal300\n'
        + hexlines(ddb) + '\n}'
        ' cropped '
        '{\\pict\\wbitmap0\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2\\picw8\\pich2\\picwgoal1200\\pichgoal300'
        '\\piccropr600\n' + hexlines(ddb) + '\n}\\par\n'
        'Mac picture: {\\pict\\macpict\\picw40\\pich20\\picwgoal800\\pichgoal400\n' + hexlines(pict()) + '\n}\\par\n'
        'PNG cropped: {\\pict\\pngblip\\picw4\\pich2\\picwgoal600\\pichgoal300\\piccropr300\n' + hexlines(png()) + '\n}\\par\n'
        'Unknown: {\\pict\\pmmetafile0\\picwgoal1440\\pichgoal1440\n0102030405\n}\\par\n'
        '\\sl-240\\slmult0 Exact line: {\\pict\\pmmetafile0\\picwgoal1440\\pichgoal1440\n0102030405\n}\\par\\pard\n'
        'after\\par\n}\n'
    )
    out = Path(__file__).resolve().parent.parent / 'tests/fixtures/rtf/picture-metafiles.rtf'
    out.write_text(rtf, newline='\r\n')


main()
