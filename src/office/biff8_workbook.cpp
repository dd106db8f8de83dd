/*
 * Builds the Workbook stream of a one-sheet BIFF8 file from a SheetModel. The worksheet substream
 * is encoded first, because encoding it adds every text cell to the shared string table. The
 * globals substream, which ends with that table, is encoded next. Its BOUNDSHEET record is written
 * with a zero offset. Once the globals' length is known, that offset is patched and the worksheet
 * bytes are appended. Number format index i of the sheet is tied to cell XF 15 + i, and the
 * globals write their XF records in that same order.
 */
#include "office/biff8_workbook.h"

#include <cmath>
#include <map>
#include <vector>

#include "office/biff8_sst.h"
#include "office/biff8_stream.h"
#include "office/unicode_text.h"

namespace nimbo::office {

using biff8::appendRecord;
using biff8::Bytes;
namespace record = biff8::record;

namespace {

// XF 0-14 are the style XFs every workbook carries, 15 the default cell XF; the XFs of the
// sheet's number formats follow from 16 on.
constexpr std::uint16_t kDefaultCellXf = 15;
// Codes not found in builtInFormats() get FORMAT records numbered from here upward, one per code,
// in the order of SheetModel::formats().
constexpr std::uint16_t kFirstCustomFormatId = 164;

// Format index 0 (General) uses the default cell XF. Index i uses XF 15 + i, so format 3 maps to
// XF 18, matching the order encodeGlobals writes the per-format XFs.
std::uint16_t xfOfFormat(std::uint16_t formatIndex) {
    return formatIndex == 0 ? kDefaultCellXf
                            : static_cast<std::uint16_t>(kDefaultCellXf + formatIndex);
}

// Format codes Excel knows by number; any other code gets a FORMAT record.
const std::map<std::string, std::uint16_t>& builtInFormats() {
    static const std::map<std::string, std::uint16_t> formats{
        {"General", 0}, {"0", 1},      {"0.00", 2},      {"#,##0", 3}, {"#,##0.00", 4},
        {"0%", 9},      {"0.00%", 10}, {"0.00E+00", 11}, {"@", 49}};
    return formats;
}

// The BOF body shared by both substreams: encodeGlobals passes 0x0005 and the worksheet passes
// 0x0010 as substreamType.
Bytes bof(std::uint16_t substreamType) {
    Bytes b;
    b.u16(0x0600).u16(substreamType).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
    return b;
}

// Builds a 20-byte XF body. The style flag chooses between the two parent words described below.
Bytes xf(std::uint16_t font, std::uint16_t format, bool style, std::uint8_t usedAttributes) {
    Bytes b;
    b.u16(font).u16(format);
    // Locked; a style XF has no parent (0xFFF), a cell XF has the Normal style (XF 0).
    b.u16(style ? 0xFFF5 : 0x0001);
    b.u8(0x20).u8(0);  // bottom aligned, not rotated
    b.u8(0).u8(usedAttributes);
    b.u32(0).u32(0);  // no borders
    b.u16(0x20C0);    // pattern colours: system foreground and background
    return b;
}

// An 8-bit count of UTF-16 units, a flag byte (0 for one byte per character, 1 for UTF-16LE), then
// the characters. The cast truncates counts above 255. Sheet names reach it already limited to 31
// units by SheetModel.
Bytes shortString(std::u16string_view text) {
    const bool compressed = biff8::fitsLatin1(text);
    Bytes b;
    b.u8(static_cast<std::uint8_t>(text.size())).u8(compressed ? 0 : 1);
    biff8::appendChars(b, text, compressed);
    return b;
}

// The same layout with a 16-bit count. Format codes reach it cut to 255 units by SheetModel.
Bytes longString(std::u16string_view text) {
    const bool compressed = biff8::fitsLatin1(text);
    Bytes b;
    b.u16(static_cast<std::uint16_t>(text.size())).u8(compressed ? 0 : 1);
    biff8::appendChars(b, text, compressed);
    return b;
}

// Integers of 30 bits travel in the 4-byte RK form.
bool fitsRk(double value) {
    // Only whole numbers from -2^29 to 2^29-1 qualify, so 1.5 or 536870912 are written as NUMBER
    // instead. Non-finite values never arrive, because SheetModel turns them into blanks.
    return value == std::floor(value) && value >= -536870912.0 && value <= 536870911.0;
}

// Encodes one worksheet substream into out_ and registers each text cell in the shared string
// table as it goes. encode() moves out_ out, so each encoder serves a single call.
class SheetEncoder {
  public:
    SheetEncoder(const SheetModel& sheet, biff8::SharedStrings& strings)
        : sheet_(sheet), strings_(strings) {}

    std::string encode() {
        appendRecord(out_, record::kBof, bof(0x0010).str());
        appendRecord(out_, record::kDefColWidth, Bytes().u16(8).str());
        for (const auto& [col, width] : sheet_.columnWidths()) {
            Bytes b;
            // One COLINFO per column whose first and last column are both col. The width comes
            // from biff8ColumnWidth, so a width of 0 is stored as 0.
            b.u16(static_cast<std::uint16_t>(col)).u16(static_cast<std::uint16_t>(col));
            b.u16(biff8ColumnWidth(width)).u16(kDefaultCellXf).u16(0).u16(0);
            appendRecord(out_, record::kColInfo, b.str());
        }
        appendDimensions();
        appendRowBlocks();
        Bytes window;
        // Gridlines, headers, zeros, automatic grid colour, outline symbols, selected, shown.
        window.u16(0x06B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u32(0);
        appendRecord(out_, record::kWindow2, window.str());
        appendRecord(out_, record::kEof, {});
        return std::move(out_);
    }

  private:
    using CellIterator = std::map<std::pair<int, int>, Cell>::const_iterator;

    // Rows come straight from the map's ends because it is ordered by row then column. Columns
    // need a full scan: cells at (2,5) and (7,1) give rows 2 to 8 and columns 1 to 6, both ends
    // exclusive. An empty sheet writes zeros.
    void appendDimensions() {
        const auto& cells = sheet_.cells();
        std::uint32_t firstRow = 0, endRow = 0;
        std::uint16_t firstCol = 0, endCol = 0;
        if (!cells.empty()) {
            firstRow = static_cast<std::uint32_t>(cells.begin()->first.first);
            endRow = static_cast<std::uint32_t>(cells.rbegin()->first.first) + 1;
            int minCol = cells.begin()->first.second, maxCol = minCol;
            for (const auto& [position, cell] : cells) {
                minCol = std::min(minCol, position.second);
                maxCol = std::max(maxCol, position.second);
            }
            firstCol = static_cast<std::uint16_t>(minCol);
            endCol = static_cast<std::uint16_t>(maxCol + 1);
        }
        Bytes b;
        b.u32(firstRow).u32(endRow).u16(firstCol).u16(endCol).u16(0);
        appendRecord(out_, record::kDimensions, b.str());
    }

    // Excel groups rows by 32: the ROW records of a block, then the block's cells.
    void appendRowBlocks() {
        const auto& cells = sheet_.cells();
        for (auto blockStart = cells.begin(); blockStart != cells.end();) {
            // The first row of the next 32-row block. A first cell in row 40 gives (1 + 1) * 32 =
            // 64, and lower_bound({64, 0}) stops at the first cell of row 64 or later. Blocks with
            // no cells are therefore skipped.
            const int blockEndRow = (blockStart->first.first / 32 + 1) * 32;
            auto blockEnd = cells.lower_bound({blockEndRow, 0});
            appendRows(blockStart, blockEnd);
            for (auto it = blockStart; it != blockEnd; ++it) appendCell(it->first, it->second);
            blockStart = blockEnd;
        }
    }

    // One ROW record per row that has cells. Because the map is sorted, the row's first cell holds
    // its lowest column and the last cell visited holds its highest. The record stores that range
    // with an exclusive end.
    void appendRows(CellIterator begin, CellIterator end) {
        for (auto rowStart = begin; rowStart != end;) {
            const int row = rowStart->first.first;
            auto rowEnd = rowStart;
            int lastCol = rowStart->first.second;
            while (rowEnd != end && rowEnd->first.first == row) {
                lastCol = rowEnd->first.second;
                ++rowEnd;
            }
            Bytes b;
            b.u16(static_cast<std::uint16_t>(row))
                .u16(static_cast<std::uint16_t>(rowStart->first.second));
            b.u16(static_cast<std::uint16_t>(lastCol + 1));
            b.u16(0x00FF).u16(0).u16(0);  // default height
            // The default cell XF goes in the upper 16 bits of the flags word.
            b.u32(0x00000100 | (std::uint32_t{kDefaultCellXf} << 16));
            appendRecord(out_, record::kRow, b.str());
            rowStart = rowEnd;
        }
    }

    // Every cell record opens with row, column and the XF of the cell's format; the body that
    // follows depends on the cell's kind.
    void appendCell(const std::pair<int, int>& position, const Cell& cell) {
        Bytes b;
        b.u16(static_cast<std::uint16_t>(position.first));
        b.u16(static_cast<std::uint16_t>(position.second));
        b.u16(xfOfFormat(cell.format));
        switch (cell.kind) {
            case Cell::Kind::Text:
                // Repeated texts get the same SST index, and each call counts one more reference.
                b.u32(strings_.add(cell.text));
                appendRecord(out_, record::kLabelSst, b.str());
                break;
            case Cell::Kind::Number:
                if (fitsRk(cell.number)) {
                    const auto integer = static_cast<std::int32_t>(cell.number);
                    // The integer is shifted left two bits and 0x02 goes into the low bits. For
                    // example, 5 becomes 22 and -1 becomes 0xFFFFFFFE.
                    b.u32((static_cast<std::uint32_t>(integer) << 2) | 0x02);
                    appendRecord(out_, record::kRk, b.str());
                } else {
                    b.f64(cell.number);
                    appendRecord(out_, record::kNumber, b.str());
                }
                break;
            case Cell::Kind::Blank:
                // A blank keeps its XF, so a number cell emptied for holding NaN still carries its
                // format.
                appendRecord(out_, record::kBlank, b.str());
                break;
        }
    }

    const SheetModel& sheet_;
    biff8::SharedStrings& strings_;
    std::string out_;
};

// Writes the globals substream. The caller must encode the worksheet first so strings is complete.
// On return, sheetOffsetField is the stream position of BOUNDSHEET's 4-byte worksheet offset,
// which is still 0 and must be patched.
std::string encodeGlobals(const SheetModel& sheet, const biff8::SharedStrings& strings,
                          std::size_t& sheetOffsetField) {
    std::string g;
    appendRecord(g, record::kBof, bof(0x0005).str());
    appendRecord(g, record::kCodepage, Bytes().u16(1200).str());  // UTF-16
    Bytes window;
    window.u16(0x0168).u16(0x010E).u16(0x3A5C).u16(0x23BE).u16(0x0038);
    window.u16(0).u16(0).u16(1).u16(0x0258);
    appendRecord(g, record::kWindow1, window.str());
    appendRecord(g, record::kDate1904, Bytes().u16(0).str());

    // Four fonts, as Excel expects; index 4 is never used in BIFF.
    Bytes font;
    font.u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0).u8(0);
    font.raw(shortString(u"Arial").str());
    for (int i = 0; i < 4; ++i) appendRecord(g, record::kFont, font.str());

    const auto& formats = sheet.formats();
    // formatIds[0] stays 0 (General). Every later index receives either its built-in number or the
    // next custom ID.
    std::vector<std::uint16_t> formatIds(formats.size(), 0);
    std::uint16_t nextId = kFirstCustomFormatId;
    for (std::size_t i = 1; i < formats.size(); ++i) {
        const auto builtIn = builtInFormats().find(formats[i]);
        if (builtIn != builtInFormats().end()) {
            formatIds[i] = builtIn->second;
            continue;
        }
        formatIds[i] = nextId++;
        Bytes b;
        b.u16(formatIds[i]).raw(longString(utf8ToUtf16(formats[i])).str());
        appendRecord(g, record::kFormat, b.str());
    }

    // XF 0 is the Normal style. XFs 1 to 14 are style XFs using font 1 for XFs 1 and 2, font 2 for
    // XFs 3 and 4, and font 0 for the rest. This fills slots 0 to 14 before the default cell XF
    // 15.
    appendRecord(g, record::kXf, xf(0, 0, true, 0x00).str());
    for (std::uint16_t i = 1; i < kDefaultCellXf; ++i) {
        const std::uint16_t styleFont = i <= 2 ? 1 : i <= 4 ? 2 : 0;
        appendRecord(g, record::kXf, xf(styleFont, 0, true, 0xF4).str());
    }
    appendRecord(g, record::kXf, xf(0, 0, false, 0x00).str());
    // One cell XF per non-General format, in formats() order, so format i lands at XF 15 + i, as
    // xfOfFormat assumes.
    for (std::size_t i = 1; i < formats.size(); ++i) {
        appendRecord(g, record::kXf, xf(0, formatIds[i], false, 0x04).str());  // own number format
    }
    // The built-in Normal style, on XF 0.
    appendRecord(g, record::kStyle, Bytes().u16(0x8000).u8(0).u8(0xFF).str());

    Bytes boundSheet;
    boundSheet.u32(0).u8(0).u8(0).raw(shortString(utf8ToUtf16(sheet.name())).str());
    // The +4 skips the type and length header that appendRecord writes, pointing at the body's
    // first field, the zero offset.
    sheetOffsetField = g.size() + 4;
    appendRecord(g, record::kBoundSheet, boundSheet.str());

    // The SST gets its own position in the stream, needed for EXTSST. g.size() is that position
    // because the globals start the stream at offset 0.
    g += strings.records(g.size());
    appendRecord(g, record::kEof, {});
    return g;
}

}  // namespace

// Worked example: 10 characters gives floor(70.5) + 5 = 75 pixels, and 75 / 7 * 256 truncates to
// 2742. Half a character gives floor(6.5) = 6 pixels, stored as 219. The maximum of 255 characters
// gives 65462, which still fits 16 bits. Zero, negative and NaN widths return 0.
std::uint16_t biff8ColumnWidth(double characters) {
    // Widths in pixels of a font whose digits are 7 pixels wide, plus 5 pixels of margin.
    constexpr double kDigit = 7.0, kPadding = 5.0;
    if (!(characters > 0)) return 0;
    const double pixels = characters < 1 ? std::floor(characters * (kDigit + kPadding) + 0.5)
                                         : std::floor(characters * kDigit + 0.5) + kPadding;
    return static_cast<std::uint16_t>(pixels / kDigit * 256.0);
}

// After the globals are built, stream.size() is exactly where the worksheet's BOF will start, so
// it becomes BOUNDSHEET's offset.
std::string encodeBiff8Workbook(const SheetModel& sheet) {
    biff8::SharedStrings strings;
    std::string worksheet = SheetEncoder(sheet, strings).encode();
    std::size_t sheetOffsetField = 0;
    std::string stream = encodeGlobals(sheet, strings, sheetOffsetField);
    Bytes offset;
    offset.u32(static_cast<std::uint32_t>(stream.size()));
    stream.replace(sheetOffsetField, 4, offset.str());
    stream += worksheet;
    return stream;
}

}  // namespace nimbo::office
