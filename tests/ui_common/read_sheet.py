#!/usr/bin/python3
"""Reads the first sheet of a workbook back for the grid export tests, with readers that share
no code with the writers: xlrd for .xls, openpyxl for .xlsx.

usage: read_sheet.py PATH
prints one line per non-empty cell: ROW<TAB>COLUMN<TAB>KIND<TAB>VALUE<TAB>FORMAT
KIND is text, number or date; dates as yyyy-mm-dd hh:mm:ss.
"""
import sys


def out(row, col, kind, value, fmt):
    text = str(value).replace('\t', '\\t').replace('\n', '\\n')
    sys.stdout.write('%d\t%d\t%s\t%s\t%s\n' % (row, col, kind, text, fmt))


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
            if cell.ctype == xlrd.XL_CELL_TEXT:
                out(r, c, 'text', cell.value, fmt)
            elif cell.ctype == xlrd.XL_CELL_DATE:
                d = xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)
                out(r, c, 'date', d.strftime('%Y-%m-%d %H:%M:%S'), fmt)
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                out(r, c, 'number', repr(cell.value), fmt)


def read_xlsx(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path).worksheets[0]
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            if cell.is_date:
                out(cell.row - 1, cell.column - 1, 'date',
                    cell.value.strftime('%Y-%m-%d %H:%M:%S'), cell.number_format)
            elif isinstance(cell.value, (int, float)):
                out(cell.row - 1, cell.column - 1, 'number', repr(float(cell.value)),
                    cell.number_format)
            else:
                out(cell.row - 1, cell.column - 1, 'text', cell.value, cell.number_format)


path = sys.argv[1]
if path.lower().endswith('.xls'):
    read_xls(path)
else:
    read_xlsx(path)
