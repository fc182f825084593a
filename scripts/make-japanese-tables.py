#!/usr/bin/python3
"""Writes text/JapaneseTables.cpp: the CP932 and EUC-JP-MS tables the titles are read with.

    scripts/make-japanese-tables.py

Asks the GNU C library's iconv, through ctypes, what every byte sequence of
CP932 (one byte, or a lead byte and a trail byte) and of EUC-JP-MS (one
byte; 0x8E and a byte; two bytes of 0xA1-0xFE; 0x8F and two such bytes)
decodes to, and what CP932 bytes each character of the Basic Multilingual
Plane encodes to where those bytes decode back to it. The program reads
with these tables instead of loading the C library's conversion modules on
every run, which costs a small run more than its whole walk; the pages come
out the same byte for byte (tests/text/JapaneseDecoding_test.cpp compares
the tables with iconv wherever iconv is there).

The table is checked in: the build does not need this script. The script
stops, saying why, when a sequence decodes outside the layout the tables
assume, so a C library that maps differently cannot give a wrong table.
"""

import ctypes
import errno
import os
import platform
import sys

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "text",
                      "JapaneseTables.cpp")
NONE = 0xFFFF  # a sequence that is not a character
CP932_LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
VALUES_PER_LINE = 12

libc = ctypes.CDLL("libc.so.6", use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p),
                       ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_char_p),
                       ctypes.POINTER(ctypes.c_size_t)]
libc.gnu_get_libc_version.restype = ctypes.c_char_p
FAILED = ctypes.c_size_t(-1).value


class Converter:
    def __init__(self, to, source):
        self.handle = libc.iconv_open(to.encode(), source.encode())
        if self.handle in (None, ctypes.c_void_p(-1).value):
            sys.exit("iconv cannot convert from %s to %s" % (source, to))

    def convert(self, data):
        """(errno or 0, bytes out, bytes of `data` used)"""
        libc.iconv(self.handle, None, None, None, None)
        in_buffer = ctypes.create_string_buffer(data, len(data))
        in_pointer = ctypes.c_char_p(ctypes.addressof(in_buffer))
        in_left = ctypes.c_size_t(len(data))
        out_buffer = ctypes.create_string_buffer(16)
        out_pointer = ctypes.c_char_p(ctypes.addressof(out_buffer))
        out_left = ctypes.c_size_t(16)
        result = libc.iconv(self.handle, ctypes.byref(in_pointer), ctypes.byref(in_left),
                            ctypes.byref(out_pointer), ctypes.byref(out_left))
        error = ctypes.get_errno() if result == FAILED else 0
        return error, out_buffer.raw[:16 - out_left.value], len(data) - in_left.value


def one_character(decoder, data):
    """The BMP character `data` decodes to as a whole, 'incomplete', or None."""
    error, out, used = decoder.convert(data)
    if error == errno.EINVAL and used == 0:
        return "incomplete"
    if error or used != len(data) or len(out) != 4:
        return None
    character = int.from_bytes(out, "little")
    if character >= NONE:
        sys.exit("%s decodes to U+%X, outside the table's range" % (data.hex(), character))
    return character


def singles(decoder):
    """Each byte alone: its character, NONE, or 'incomplete' (a lead byte)."""
    table = []
    for byte in range(256):
        found = one_character(decoder, bytes([byte]))
        table.append(NONE if found is None else found)
    return table


def pairs(decoder, prefix, first_range, second_range, name):
    """The characters of prefix + a + b for a in first_range, b in second_range;
    stops when any other pair after `prefix` decodes."""
    table = []
    for first in range(256):
        for second in range(256):
            found = one_character(decoder, prefix + bytes([first, second]))
            inside = first in first_range and second in second_range
            if found == "incomplete":
                found = None
            if not inside:
                if found is not None:
                    sys.exit("%s: %s decodes outside the table" %
                             (name, (prefix + bytes([first, second])).hex()))
                continue
            table.append(NONE if found is None else found)
    return table


def doubles(decoder, single, layout, name, three_byte_lead=None):
    """The characters of a lead byte (one that is incomplete alone) and a
    trail byte, for the (lead, trail) pairs in `layout` in order; stops when
    another pair decodes, or begins a longer character other than after
    `three_byte_lead`."""
    table = {}
    for lead in range(256):
        if single[lead] != "incomplete":
            continue
        for trail in range(256):
            found = one_character(decoder, bytes([lead, trail]))
            if found == "incomplete":
                if lead != three_byte_lead:
                    sys.exit("%s: %02X %02X begins a longer character" % (name, lead, trail))
                continue
            if found is not None:
                table[(lead, trail)] = found
    values = [table.pop((lead, trail), NONE) for lead, trail in layout]
    if table:
        sys.exit("%s: %s decode outside the table" %
                 (name, ", ".join("%02X %02X" % pair for pair in sorted(table))))
    return values


def cp932_tables():
    decoder = Converter("UTF-32LE", "CP932")
    single = singles(decoder)
    layout = [(lead, trail) for lead in CP932_LEADS for trail in range(0x40, 0xFD)]
    double = doubles(decoder, single, layout, "CP932")
    return [NONE if v == "incomplete" else v for v in single], double


def eucjp_tables():
    decoder = Converter("UTF-32LE", "EUC-JP-MS")
    single = singles(decoder)
    rows = range(0xA1, 0xFF)
    kana_layout = [(0x8E, trail) for trail in rows]
    layout = kana_layout + [(lead, trail) for lead in rows for trail in rows]
    both = doubles(decoder, single, layout, "EUC-JP-MS", three_byte_lead=0x8F)
    triple = pairs(decoder, b"\x8F", rows, rows, "EUC-JP-MS")
    single = [NONE if v == "incomplete" else v for v in single]
    return single, both[:len(kana_layout)], both[len(kana_layout):], triple


def cp932_encodings(single, double):
    """(character, bytes) for each BMP character whose CP932 bytes from iconv
    decode back to it, in the order of the characters."""
    encoder = Converter("CP932", "UTF-32LE")
    found = []
    for character in range(0x10000):
        if 0xD800 <= character <= 0xDFFF:
            continue
        error, out, _ = encoder.convert(character.to_bytes(4, "little"))
        if error or not 1 <= len(out) <= 2:
            continue
        if len(out) == 1:
            back = single[out[0]]
            code = out[0]
        else:
            if out[0] not in CP932_LEADS or not 0x40 <= out[1] <= 0xFC:
                continue
            back = double[CP932_LEADS.index(out[0]) * 189 + out[1] - 0x40]
            code = out[0] << 8 | out[1]
        if back == character:
            found.append((character, code))
    return found


def array(kind, name, values, width):
    lines = ["const %s %s[] = {" % (kind, name)]
    for start in range(0, len(values), VALUES_PER_LINE):
        chunk = values[start:start + VALUES_PER_LINE]
        lines.append("    " + " ".join("0x%0*X," % (width, v) for v in chunk))
    lines.append("};")
    return lines


def main():
    version = libc.gnu_get_libc_version().decode()
    cp932_single, cp932_double = cp932_tables()
    euc_single, euc_kana, euc_double, euc_triple = eucjp_tables()
    encodings = cp932_encodings(cp932_single, cp932_double)
    lines = [
        "// Generated by scripts/make-japanese-tables.py from the GNU C library %s's" % version,
        "// iconv (%s): do not edit." % platform.machine(),
        "",
        '#include "text/JapaneseTables.h"',
        "",
        'const char kJapaneseTablesSource[] = "GNU C library %s";' % version,
        "",
    ]
    lines += array("char16_t", "kCp932Singles", cp932_single, 4) + [""]
    lines += array("char16_t", "kCp932Doubles", cp932_double, 4) + [""]
    lines += array("char16_t", "kEucJpSingles", euc_single, 4) + [""]
    lines += array("char16_t", "kEucJpKana", euc_kana, 4) + [""]
    lines += array("char16_t", "kEucJpDoubles", euc_double, 4) + [""]
    lines += array("char16_t", "kEucJpTriples", euc_triple, 4) + [""]
    lines += array("char16_t", "kCp932EncodedCharacters", [c for c, _ in encodings], 4) + [""]
    lines += array("std::uint16_t", "kCp932EncodedBytes", [b for _, b in encodings], 4) + [""]
    lines.append("const std::size_t kCp932EncodedCount = %d;" % len(encodings))
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote %s: %d CP932 encodings" % (os.path.normpath(OUTPUT), len(encodings)))


if __name__ == "__main__":
    main()
