#pragma once
// Little-endian byte building for BIFF8 records.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace nimbo::office::biff8 {

// Largest record body BIFF8 allows; longer data goes on in CONTINUE records.
inline constexpr std::size_t kMaxRecordData = 8224;

namespace record {
inline constexpr std::uint16_t kBof = 0x0809;
inline constexpr std::uint16_t kEof = 0x000A;
inline constexpr std::uint16_t kCodepage = 0x0042;
inline constexpr std::uint16_t kWindow1 = 0x003D;
inline constexpr std::uint16_t kDate1904 = 0x0022;
inline constexpr std::uint16_t kFont = 0x0031;
inline constexpr std::uint16_t kFormat = 0x041E;
inline constexpr std::uint16_t kXf = 0x00E0;
inline constexpr std::uint16_t kStyle = 0x0293;
inline constexpr std::uint16_t kBoundSheet = 0x0085;
inline constexpr std::uint16_t kSst = 0x00FC;
inline constexpr std::uint16_t kContinue = 0x003C;
inline constexpr std::uint16_t kExtSst = 0x00FF;
inline constexpr std::uint16_t kDefColWidth = 0x0055;
inline constexpr std::uint16_t kColInfo = 0x007D;
inline constexpr std::uint16_t kDimensions = 0x0200;
inline constexpr std::uint16_t kRow = 0x0208;
inline constexpr std::uint16_t kLabelSst = 0x00FD;
inline constexpr std::uint16_t kNumber = 0x0203;
inline constexpr std::uint16_t kRk = 0x027E;
inline constexpr std::uint16_t kBlank = 0x0201;
inline constexpr std::uint16_t kWindow2 = 0x023E;
}  // namespace record

class Bytes {
  public:
    Bytes& u8(std::uint8_t v) {
        data_ += static_cast<char>(v);
        return *this;
    }
    Bytes& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u32(static_cast<std::uint32_t>(bits)).u32(static_cast<std::uint32_t>(bits >> 32));
    }
    Bytes& raw(std::string_view bytes) {
        data_ += bytes;
        return *this;
    }
    std::size_t size() const { return data_.size(); }
    const std::string& str() const { return data_; }
    std::string& str() { return data_; }

  private:
    std::string data_;
};

// Appends a record (header and body, body at most kMaxRecordData bytes) to a stream.
inline void appendRecord(std::string& stream, std::uint16_t type, std::string_view body) {
    Bytes header;
    header.u16(type).u16(static_cast<std::uint16_t>(body.size()));
    stream += header.str();
    stream += body;
}

// True when every character fits one byte, so BIFF may store the text compressed.
inline bool fitsLatin1(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c > 0xFF) return false;
    }
    return true;
}

// The characters of a BIFF string: one byte each when compressed, else UTF-16LE.
inline void appendChars(Bytes& out, std::u16string_view text, bool compressed) {
    for (const char16_t c : text) {
        if (compressed) {
            out.u8(static_cast<std::uint8_t>(c));
        } else {
            out.u16(c);
        }
    }
}

}  // namespace nimbo::office::biff8
