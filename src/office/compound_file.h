#pragma once
// A compound file (OLE2, version 3, 512-byte sectors) holding a single stream under the root
// storage: the container of .xls workbooks.
#include <string>
#include <string_view>

namespace nimbo::office {

// The whole file. Streams shorter than 4096 bytes are padded with zeros to that size, so the
// file never needs a mini stream.
std::string buildCompoundFile(std::u16string_view streamName, std::string_view stream);

}  // namespace nimbo::office
