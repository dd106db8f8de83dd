#pragma once
// Windows-1252, the ANSI code page of Portuguese workstations, in which the planner files
// are written.
#include <string>
#include <string_view>

namespace nimbo::text {

// Converts UTF-8 text to Windows-1252. Every character the code page lacks, and every
// byte that is not well-formed UTF-8, becomes the code page's default character "?", so
// the result has exactly one byte per character of the input.
std::string toCp1252(std::string_view utf8);

// The other way, for reading files back.
std::string fromCp1252(std::string_view cp1252);

}  // namespace nimbo::text
