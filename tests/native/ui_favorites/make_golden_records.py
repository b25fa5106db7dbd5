#!/usr/bin/env python3
# Writes the favourites files the record tests compare against, independently of the
# C++ encoder: run from the project root to regenerate fuzz/corpus/favorite_record/.
import struct

LAYOUT = '<17i260s22i4d'


def write(name, model, head, text, tail, crop):
    record = struct.pack(LAYOUT, model, *head, text, *tail, *crop)
    assert len(record) == 448
    with open('fuzz/corpus/favorite_record/' + name, 'wb') as f:
        f.write(record)


# Custom document size with the crop (10, 20, 110, 170): stored left, right, top, bottom.
write('golden_custom_crop.dat', 1,
      [1, 24, 0, 600, 150, 1, 6, 1, 3, -20, 35, 1, -2, 40, 3, 5],
      b'0,0,64,70,128,140,192,200,255,255',
      [-15, 2, -9, 8, -7, 6, -5, 4, -3, 2, -1, 12, 240, 5, 250, 1500, -120, 33, -44, 1, 1, 3],
      [10.0, 110.0, 20.0, 170.0])
# A4 with every adjustment at its default: four zero doubles.
write('golden_default_a4.dat', 0,
      [0, 1, 1, 300, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5],
      b'0,0,64,64,128,128,192,192,255,255',
      [0, 0] + [0] * 9 + [0, 255, 0, 255, 1000, 0, 0, 0, 0, 0, 2],
      [0.0, 0.0, 0.0, 0.0])
