#!/usr/bin/python3
"""Reads a workbook back for the office tests with readers that share no code with ours.

usage: read_workbook.py xls|xlsx|cfb PATH

xls  (xlrd) and xlsx (openpyxl) print tab-separated lines:
    sheets  COUNT
    sheet   NAME
    width   COLUMN  WIDTH_IN_1/256_CHARACTER
    cell    ROW  COLUMN  KIND  FORMAT  VALUE      (KIND: text, number, date, blank, other)
cfb prints the size and CRC-32 of the "Workbook" stream found by xlrd's compound-file reader.
Any mode may add "log MESSAGE" lines: complaints of the reader.
Text is escaped: backslash, tab, CR and LF as \\\\, \\t, \\r, \\n.
"""
import io
import sys
import zlib

# What the readers complain about, reported as "log" lines so a test can insist on none.
LOG = io.StringIO()


def esc(text):
    return (text.replace('\\', '\\\\').replace('\t', '\\t')
            .replace('\r', '\\r').replace('\n', '\\n'))


def out(*fields):
    sys.stdout.write('\t'.join(str(f) for f in fields) + '\n')


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True, logfile=LOG)
    out('sheets', book.nsheets)
    sheet = book.sheet_by_index(0)
    out('sheet', esc(sheet.name))
    for col, info in sorted(sheet.colinfo_map.items()):
        out('width', col, info.width)
    kinds = {xlrd.XL_CELL_TEXT: 'text', xlrd.XL_CELL_NUMBER: 'number',
             xlrd.XL_CELL_DATE: 'date', xlrd.XL_CELL_BLANK: 'blank'}
    for r in range(sheet.nrows):
        for c in range(sheet.row_len(r)):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            kind = kinds.get(cell.ctype, 'other')
            fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
            value = esc(cell.value) if kind == 'text' else repr(cell.value)
            out('cell', r, c, kind, esc(fmt), value)


def read_xlsx(path):
    import datetime
    import openpyxl
    from openpyxl.utils.datetime import to_excel
    book = openpyxl.load_workbook(path)
    out('sheets', len(book.worksheets))
    sheet = book.worksheets[0]
    out('sheet', esc(sheet.title))
    for letter, dim in sorted(sheet.column_dimensions.items()):
        if dim.width is not None and dim.customWidth:
            index = openpyxl.utils.column_index_from_string(letter) - 1
            out('width', index, int(round(dim.width * 256)))
    for row in sheet.iter_rows():
        for cell in row:
            if isinstance(cell.value, (datetime.datetime, datetime.date)):
                kind, value = 'date', repr(float(to_excel(cell.value)))
            elif isinstance(cell.value, str):
                kind, value = 'text', esc(cell.value)
            elif cell.value is None:
                continue
            elif isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool):
                kind, value = 'number', repr(float(cell.value))
            else:
                kind, value = 'other', esc(repr(cell.value))
            out('cell', cell.row - 1, cell.column - 1, kind, esc(cell.number_format), value)


def read_cfb(path):
    from xlrd import compdoc
    with open(path, 'rb') as f:
        data = f.read()
    doc = compdoc.CompDoc(data, logfile=LOG)
    stream = doc.get_named_stream('Workbook')
    out('stream', len(stream), zlib.crc32(stream))


if __name__ == '__main__':
    {'xls': read_xls, 'xlsx': read_xlsx, 'cfb': read_cfb}[sys.argv[1]](sys.argv[2])
    for line in LOG.getvalue().splitlines():
        if line.strip():
            out('log', esc(line))
