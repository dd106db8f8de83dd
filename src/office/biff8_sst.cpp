#include "office/biff8_sst.h"

#include <algorithm>

#include "office/biff8_stream.h"
#include "office/unicode_text.h"

namespace nimbo::office::biff8 {
namespace {

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

std::uint32_t SharedStrings::add(const std::string& utf8) {
    ++references_;
    const auto [it, added] = ids_.try_emplace(utf8, static_cast<std::uint32_t>(strings_.size()));
    if (added) strings_.push_back(utf8ToUtf16(utf8));
    return it->second;
}

std::string SharedStrings::records(std::size_t streamOffset) const {
    std::string out;
    Bytes body;
    std::uint16_t type = record::kSst;
    auto flush = [&] {
        appendRecord(out, type, body.str());
        body = Bytes{};
        type = record::kContinue;
    };

    // EXTSST points at every dsst-th string; it has room for at most 128 such buckets.
    const auto count = static_cast<std::uint32_t>(strings_.size());
    const std::uint32_t perBucket = std::max<std::uint32_t>(8, (count + 127) / 128);
    Bytes buckets;
    buckets.u16(static_cast<std::uint16_t>(perBucket));

    body.u32(references_).u32(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::u16string& text = strings_[i];
        const bool compressed = fitsLatin1(text);
        const std::size_t charSize = compressed ? 1 : 2;
        const std::uint8_t flags = compressed ? 0x00 : 0x01;
        // A string's header and its first character (both halves of a surrogate pair) never
        // straddle two records.
        const std::size_t first = text.empty() ? 0 : (isHighSurrogate(text[0]) ? 2 : 1);
        if (body.size() + 3 + first * charSize > kMaxRecordData) flush();
        if (i % perBucket == 0) {
            buckets.u32(static_cast<std::uint32_t>(streamOffset + out.size() + 4 + body.size()));
            buckets.u16(static_cast<std::uint16_t>(4 + body.size())).u16(0);
        }
        body.u16(static_cast<std::uint16_t>(text.size())).u8(flags);
        std::size_t done = 0;
        while (done < text.size()) {
            const std::size_t room = (kMaxRecordData - body.size()) / charSize;
            if (room == 0) {
                // The characters go on in a CONTINUE record, which repeats the option flags.
                flush();
                body.u8(flags);
                continue;
            }
            std::size_t n = std::min(room, text.size() - done);
            // The two halves of a character outside the BMP stay in one record: readers
            // decode each record's characters on their own.
            if (done + n < text.size() && isHighSurrogate(text[done + n - 1])) --n;
            if (n == 0) {
                flush();
                body.u8(flags);
                continue;
            }
            appendChars(body, std::u16string_view(text).substr(done, n), compressed);
            done += n;
        }
    }
    flush();
    appendRecord(out, record::kExtSst, buckets.str());
    return out;
}

}  // namespace nimbo::office::biff8
