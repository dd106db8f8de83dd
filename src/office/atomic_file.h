#pragma once
// Publishing a file only once it is complete: the content goes to a temporary file in the same
// folder, which is then renamed over the chosen name. A failure leaves the chosen name as it was.
#include <functional>
#include <string>
#include <string_view>

namespace nimbo::office {

// Calls writeTemp with the name of a fresh empty file in the folder of path; writeTemp fills it
// (and throws on failure). Then the file replaces path. Throws nimbo::Error naming path when
// anything fails; the temporary file is always removed.
void publishFile(const std::string& path,
                 const std::function<void(const std::string& tempPath)>& writeTemp);

// Writes bytes to an existing file, replacing its content; throws nimbo::Error naming
// shownName on failure.
void writeWholeFile(const std::string& filePath, std::string_view bytes,
                    const std::string& shownName);

}  // namespace nimbo::office
