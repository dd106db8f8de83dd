#pragma once
// The shared string table of a BIFF8 workbook: every distinct cell text once, referenced by
// index from the LABELSST cells.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace nimbo::office::biff8 {

class SharedStrings {
  public:
    // Index of the text in the table; each call counts one reference.
    std::uint32_t add(const std::string& utf8);

    // The SST record with its CONTINUE records, then EXTSST, for a stream in which the SST
    // record starts at streamOffset.
    std::string records(std::size_t streamOffset) const;

  private:
    std::vector<std::u16string> strings_;
    std::unordered_map<std::string, std::uint32_t> ids_;
    std::uint32_t references_ = 0;
};

}  // namespace nimbo::office::biff8
