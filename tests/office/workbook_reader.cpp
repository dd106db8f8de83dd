/*
 * Runs the Python reader script named by OFFICE_READER_SCRIPT on a file through /usr/bin/python3,
 * captures its standard output and splits it into lines of tab-separated fields. readWorkbook and
 * readCompoundStream each fill a struct from those lines by the keyword in the first field,
 * unescape the text fields, and report any line they do not recognise as a test failure without
 * stopping. ScratchFolder gives each test an empty folder under gtest's temp folder, named after
 * the running test, and deletes it with everything in it when destroyed.
 */
#include "workbook_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace nimbo::office::testing {
namespace {

// Turns backslash-t, backslash-n and backslash-r into tab, newline and carriage return; a
// backslash before any other character yields that character, so a double backslash gives one
// backslash. A lone backslash at the very end is kept as it is.
std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// getline drops an empty last field, so it is added back when the line ends in a tab: "a\t" gives
// {"a", ""}, and "a\t\tb" gives {"a", "", "b"}.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    return fields;
}

// Wraps the text in single quotes for the shell and turns each quote inside it into '\'' (close,
// escaped quote, reopen); for example, it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Output lines of the reader script, split at tabs.
std::vector<std::vector<std::string>> runReader(const std::string& mode,
                                                const std::filesystem::path& file) {
    const std::string command = "/usr/bin/python3 " + quoted(OFFICE_READER_SCRIPT) + " " + mode +
                                " " + quoted(file.string());
    // popen captures only the script's standard output; its standard error is not read here.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string output;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A non-zero exit status fails the test, but the output is still parsed; the message shows at
    // most its first 2000 characters.
    EXPECT_EQ(status, 0) << command << " failed:\n" << output.substr(0, 2000);

    std::vector<std::vector<std::string>> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) lines.push_back(splitTabs(line));
    return lines;
}

}  // namespace

double ReadCell::number() const {
    // strtod stops at the first character that cannot belong to a number, and gives 0 when the
    // value does not start with one.
    return std::strtod(value.c_str(), nullptr);
}

ReadWorkbook readWorkbook(const std::string& mode, const std::filesystem::path& file) {
    ReadWorkbook book;
    for (const auto& f : runReader(mode, file)) {
        // Each keyword is accepted only with its exact field count. A later line with the same
        // keyword, or for the same cell, replaces the earlier value.
        if (f[0] == "sheets" && f.size() == 2) {
            book.sheets = std::stoi(f[1]);
        } else if (f[0] == "sheet" && f.size() == 2) {
            book.sheetName = unescape(f[1]);
        } else if (f[0] == "width" && f.size() == 3) {
            book.widths[std::stoi(f[1])] = std::stoi(f[2]);
        } else if (f[0] == "cell" && f.size() == 6) {
            // The cell is keyed by the pair of integers in the second and third fields, in the
            // order the script writes them.
            book.cells[{std::stoi(f[1]), std::stoi(f[2])}] =
                ReadCell{f[3], unescape(f[4]), unescape(f[5])};
        } else if (f[0] == "log" && f.size() == 2) {
            book.log.push_back(unescape(f[1]));
        } else {
            ADD_FAILURE() << "unexpected reader line starting with " << f[0];
        }
    }
    return book;
}

StreamDigest readCompoundStream(const std::filesystem::path& file) {
    StreamDigest digest;
    for (const auto& f : runReader("cfb", file)) {
        // The stream line carries the stream's size and then its CRC.
        if (f[0] == "stream" && f.size() == 3) {
            digest.size = std::stoll(f[1]);
            digest.crc = std::stoul(f[2]);
        } else if (f[0] == "log" && f.size() == 2) {
            digest.log.push_back(unescape(f[1]));
        } else {
            ADD_FAILURE() << "unexpected reader line starting with " << f[0];
        }
    }
    return digest;
}

ScratchFolder::ScratchFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test, the folder name falls back to "office".
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "office";
    // Names of parameterized tests contain slashes: "Office/Save" and
    // "ReplacesAnExistingFileWhole/xls" give "Office_Save.ReplacesAnExistingFileWhole_xls".
    std::replace(name.begin(), name.end(), '/', '_');
    path_ = std::filesystem::path(::testing::TempDir()) / name;
    // Removes whatever an earlier run left under the same name, so the folder starts empty.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Errors go into ignored, so the destructor never throws. Owner rights are added to the folder
    // before remove_all deletes it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // The order of directory_iterator is unspecified; sorting makes comparisons with a vector
    // stable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace nimbo::office::testing
